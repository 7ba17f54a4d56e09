#pragma once
#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/core/FieldVisitor.h"

namespace Vrel {

// Stored form of a dictionary: {"keys":[...],"values":[...]}, pair i being keys[i] with values[i],
// in the dictionary's enumeration order. `Map` is the held dictionary type.
template <class K, class V, class Map> class SerializationDictionaryOf {
public:
    SerializationDictionaryOf() = default;
    explicit SerializationDictionaryOf(const Map& dictionary) : source_(&dictionary) {}

    void Fields(engine::FieldVisitor& v) {
        v("keys", keys);
        v("values", values);
    }

    // Fills `keys` and `values` from the dictionary, just before writing.
    void OnBeforeSerialize() {
        keys.clear();
        values.clear();
        if (!source_) return;
        keys.reserve(source_->size());
        values.reserve(source_->size());
        for (const auto& [k, v] : *source_) {
            keys.push_back(k);
            values.push_back(v);
        }
    }

    // Builds `target` from the first n pairs, n the shorter of the two lists. Returns the position
    // of the first repeated key (whose pair is skipped; the first one stays), or -1.
    // A repeated key is damage (our own writer never repeats one), so it is reported and loaded
    // past rather than failing the whole load: a failed load would leave the owner's default, and
    // its next save would overwrite every good pair; an error thrown out of the load would reach
    // callers that never expect one. The first pair wins, as a dictionary's add keeps it.
    long OnAfterDeserialize() {
        const size_t n = std::min(keys.size(), values.size());
        target = Map();
        if constexpr (requires(Map m) { m.reserve(n); }) target.reserve(n);
        long firstRepeat = -1;
        for (size_t i = 0; i < n; ++i) {
            if (!target.emplace(keys[i], values[i]).second && firstRepeat < 0) firstRepeat = static_cast<long>(i);
        }
        return firstRepeat;
    }

    Map& ToDictionary() { return target; }

    std::vector<K> keys;
    std::vector<V> values;
    Map target;

private:
    const Map* source_ = nullptr;
};

template <class K, class V> class SerializationDictionary
    : public SerializationDictionaryOf<K, V, std::unordered_map<K, V>> {
public:
    using SerializationDictionaryOf<K, V, std::unordered_map<K, V>>::SerializationDictionaryOf;
};

// Pairs in ascending key order.
template <class K, class V> class SerializationSortedDictionary
    : public SerializationDictionaryOf<K, V, std::map<K, V>> {
public:
    using SerializationDictionaryOf<K, V, std::map<K, V>>::SerializationDictionaryOf;
    std::map<K, V>& ToSortedDictionary() { return this->target; }
};

} // namespace Vrel
