#pragma once
#include <cstddef>
#include <iterator>
#include <list>
#include <unordered_map>
#include <utility>

namespace Vrel {

// A dictionary that enumerates its entries in the order they were added (the order of the
// table file, or of the records added to a group). Lookups are single hash lookups; removal keeps
// the order of the others.
template <class K, class V> class InfoDictionary {
public:
    using value_type = std::pair<const K, V>;
    using List = std::list<value_type>;
    using iterator = typename List::iterator;
    using const_iterator = typename List::const_iterator;

    InfoDictionary() = default;
    // Moves keep the entries (and so the list iterators the index holds); copies rebuild the index.
    InfoDictionary(InfoDictionary&&) noexcept = default;
    InfoDictionary& operator=(InfoDictionary&&) noexcept = default;
    InfoDictionary(const InfoDictionary& other) { *this = other; }
    InfoDictionary& operator=(const InfoDictionary& other) {
        if (this == &other) return *this;
        Clear();
        for (const auto& [k, v] : other) Add(k, v);
        return *this;
    }

    // False (and nothing changed) when the key is already present.
    bool Add(const K& key, V value) {
        if (index_.count(key)) return false;
        entries_.emplace_back(key, std::move(value));
        index_.emplace(key, std::prev(entries_.end()));
        return true;
    }
    bool Remove(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        entries_.erase(it->second);
        index_.erase(it);
        return true;
    }
    void Clear() {
        entries_.clear();
        index_.clear();
    }
    void Swap(InfoDictionary& other) noexcept {
        entries_.swap(other.entries_);
        index_.swap(other.index_);
    }

    // The value under the key, or null.
    V* Find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &it->second->second;
    }
    const V* Find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &it->second->second;
    }
    bool ContainsKey(const K& key) const { return index_.count(key) > 0; }

    size_t Count() const { return entries_.size(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

private:
    List entries_;
    std::unordered_map<K, iterator> index_;
};

} // namespace Vrel
