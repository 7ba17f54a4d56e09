#pragma once
#include <set>
#include <unordered_set>
#include <vector>

#include "engine/core/FieldVisitor.h"

namespace Vrel {

// Stored form of a list: {"target":[...]}. Wraps the list itself, no copy.
template <class T> class SerializationList {
public:
    SerializationList() : target_(&own_) {}
    explicit SerializationList(std::vector<T>& list) : target_(&list) {}
    // A copy holds its own list with the same elements.
    SerializationList(const SerializationList& other) : own_(*other.target_), target_(&own_) {}
    SerializationList& operator=(const SerializationList& other) {
        if (this != &other) *target_ = *other.target_;
        return *this;
    }

    void Fields(engine::FieldVisitor& v) { v("target", *target_); }
    std::vector<T>& ToList() { return *target_; }

private:
    std::vector<T> own_;
    std::vector<T>* target_;
};

// Stored form of a set: {"target":[...]}, the elements in the set's enumeration order. Loading
// collapses repeated elements into one.
template <class T> class SerializationHashSet {
public:
    SerializationHashSet() = default;
    template <class Set> explicit SerializationHashSet(const Set& set) : target(set.begin(), set.end()) {}

    void Fields(engine::FieldVisitor& v) { v("target", target); }
    template <class Set = std::unordered_set<T>> Set ToHashSet() const { return Set(target.begin(), target.end()); }

    std::vector<T> target;
};

} // namespace Vrel
