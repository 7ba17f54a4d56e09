#pragma once
#include <map>
#include <string>
#include <type_traits>
#include <utility>

#include "framework/save/DataCoder.h"
#include "framework/save/ValueText.h"

namespace Vrel {

// The bounds a number read from the save must lie in, both included.
template <class T> struct SavedRange { T min, max; };

namespace detail {
template <class T> constexpr bool IsRangedNumber = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;
// The numbers of a saved value that bounds apply to: the number itself, or every value of a map.
template <class T> struct Bounded { using type = void; };
template <class T>
requires IsRangedNumber<T>
struct Bounded<T> {
    using type = T;
};
template <class K, class V, class C, class A>
requires IsRangedNumber<V>
struct Bounded<std::map<K, V, C, A>> {
    using type = V;
};
template <class T> using BoundedOf = typename Bounded<T>::type;
template <class T> constexpr bool HasBounds = !std::is_void_v<BoundedOf<T>>;
// Logs a stored number that lies outside its bounds; the value held stays.
void LogOutOfRange(const std::string& key, const std::string& value, const std::string& min, const std::string& max);
// Logs a stored record whose fields fail their check; the value held stays.
void LogUnsound(const std::string& key, const std::string& value);
template <class T, bool = HasBounds<T>> struct LoadBounds {
    bool Admits(const std::string&, const T&) const { return true; }
};
template <class T> struct LoadBounds<T, true> {
    using N = BoundedOf<T>;
    bool set = false;
    N min{}, max{};
    // False for a number outside the bounds, NaN included.
    bool In(const std::string& key, const N& v, const std::string& where) const {
        if (v >= min && v <= max) return true;
        LogOutOfRange(key, ValueText(v) + where, ValueText(min), ValueText(max));
        return false;
    }
    bool Admits(const std::string& key, const T& v) const {
        if (!set) return true;
        if constexpr (IsRangedNumber<T>) {
            return In(key, v, "");
        } else {
            for (const auto& [k, n] : v)
                if (!In(key, n, " at " + ValueText(k))) return false;
            return true;
        }
    }
};
} // namespace detail

// A value bound to one save key. The first read of Value loads the key once; every assignment
// writes it at once (while isAutoSave). Nothing is read at construction. A stored value replaces
// the default whole.
//
// T is a number, flag, enumeration, text (std::string; empty text is stored as a record of no
// bytes), a value record (any type with Fields, copied like a value), or a nullable form:
// std::optional<T> or std::shared_ptr<Record> (a shared class record: Value hands out the held
// object itself). Assigning none to a nullable value removes the key.
template <class T> class AutoSaveValue {
public:
    explicit AutoSaveValue(std::string key) : key_(std::move(key)), value_{} {}
    AutoSaveValue(std::string key, T defaultValue) : key_(std::move(key)), value_(std::move(defaultValue)) {}
    // A number (or a map of numbers) whose stored value must lie in range: one outside it (a
    // damaged or edited save) is logged with its key and the value held (the default, or what was
    // set) stays whole, so that the sums made with it later cannot overflow. The store keeps its
    // bytes until the next write.
    AutoSaveValue(std::string key, T defaultValue, SavedRange<detail::BoundedOf<T>> range) requires detail::HasBounds<T>
        : key_(std::move(key)), value_(std::move(defaultValue)) {
        bounds_.set = true;
        bounds_.min = range.min;
        bounds_.max = range.max;
    }
    // A record whose stored fields must pass sound (numbers in their bounds); one that does not
    // is logged with its key and the value held stays whole.
    AutoSaveValue(std::string key, T defaultValue, bool (*sound)(const T&)) requires(!detail::HasBounds<T>)
        : key_(std::move(key)), value_(std::move(defaultValue)), sound_(sound) {}

    const std::string& Key() const { return key_; }

    // Loads on first use, then gives the held value.
    const T& Value() {
        AutoLoad(false);
        return value_;
    }
    // Holds the value without reading the store, then saves it while isAutoSave (also when it
    // did not change). False when a save was due and did not happen.
    bool SetValue(T value) {
        value_ = std::move(value);
        hasInit_ = true;
        return isAutoSave ? Save() : true;
    }
    // Writes the held value (after a first load); a nullable value that holds none removes the key.
    bool Save() {
        AutoLoad(false);
        if constexpr (detail::IsNullable<T>) {
            if (!value_) return DataCoder::RemoveKey(key_);
        }
        return DataCoder::SaveValue(key_, value_);
    }
    void AutoLoad(bool isForceLoad = false) {
        if (hasInit_ && !isForceLoad) return;
        T loaded{};
        if (DataCoder::LoadValue(key_, loaded) && bounds_.Admits(key_, loaded) && Sound(loaded))
            value_ = std::move(loaded);
        hasInit_ = true;
    }
    // Holds defaultValue, then loads again: a key absent from the store gives that default.
    void Reload(T defaultValue = T{}) {
        value_ = std::move(defaultValue);
        AutoLoad(true);
    }

    operator const T&() { return Value(); }
    std::string ToString() { return ValueText(Value()); }

    bool isAutoSave = true;

private:
    bool Sound(const T& loaded) const {
        if (!sound_ || sound_(loaded)) return true;
        detail::LogUnsound(key_, ValueText(loaded));
        return false;
    }

    std::string key_;
    T value_;
    bool hasInit_ = false;
    [[no_unique_address]] detail::LoadBounds<T> bounds_;
    bool (*sound_)(const T&) = nullptr;
};

} // namespace Vrel
