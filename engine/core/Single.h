#pragma once
#include <cstddef>

#include "engine/core/Ref.h"

namespace engine {

// The one live instance of a class the game reaches by its class (a manager, a screen, a node).
// It reads like a `Ref`, and only this class sets it, under one rule: the first object that claims
// it stays the instance until it is destroyed or releases it; a later claimant is refused and
// stands down. Nothing can assign it, so no caller can make a second rule. Since it holds its
// object weakly, the instance reads as null once the object is destroyed (and so after a reset).
template <class T> class Single {
public:
    Single() = default;
    Single(const Single&) = delete;
    Single& operator=(const Single&) = delete;

    T* get() const { return ref_.get(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    bool Is(const T* obj) const { return obj && get() == obj; }

    // Makes `self` the instance unless a live other one holds it; true when `self` is the instance.
    bool Claim(T* self) {
        if (!self) return false;
        if (T* held = get(); held && held != self) return false;
        ref_ = Ref<T>(self);
        return true;
    }
    // Gives the instance up when `self` holds it; the next claimant takes it.
    void Release(const T* self) {
        if (Is(self)) ref_ = Ref<T>();
    }

    friend bool operator==(const Single& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Single& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    Ref<T> ref_;
};

} // namespace engine
