#pragma once
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "framework/save/ValueText.h"

namespace Vrel {

// A key and a value held together. `UniPair<>` holds both as untyped objects; `UniPair<K,V>`
// gives typed access to the same two members. A pair with a text key serves as a saved value
// that is loaded and saved only when its owner asks (DataCoder::LoadUniPair / SaveUniPair).
template <class K = void, class V = void> class UniPair;

template <> class UniPair<void, void> {
public:
    UniPair() = default;
    UniPair(std::any key, std::any value) : uniKey(std::move(key)), uniValue(std::move(value)) {}
    virtual ~UniPair() = default;

    // The key's text, ":" and the value's text; an absent member gives empty text.
    virtual std::string ToString() const { return AnyText(uniKey) + ":" + AnyText(uniValue); }

    std::any uniKey;
    std::any uniValue;

protected:
    static std::string AnyText(const std::any& a) {
        if (!a.has_value()) return {};
        if (auto* s = std::any_cast<std::string>(&a)) return *s;
        if (auto* b = std::any_cast<bool>(&a)) return ValueText(*b);
        if (auto* i = std::any_cast<int>(&a)) return ValueText(*i);
        if (auto* l = std::any_cast<int64_t>(&a)) return ValueText(*l);
        if (auto* f = std::any_cast<float>(&a)) return ValueText(*f);
        if (auto* d = std::any_cast<double>(&a)) return ValueText(*d);
        return a.type().name();
    }
};

template <class K, class V> class UniPair : public UniPair<void, void> {
public:
    UniPair() = default;
    UniPair(K key, V value) : UniPair<void, void>(std::any(std::move(key)), std::any(std::move(value))) {}

    // Typed views. A member of another type is a std::bad_any_cast; an absent member reads as
    // none (empty) for texts and shared or optional types, and is a std::bad_any_cast for numbers
    // and flags.
    K Key() const { return Read<K>(uniKey); }
    void SetKey(K key) { uniKey = std::move(key); }
    V Value() const { return Read<V>(uniValue); }
    // The held value itself, for changes in place (then save the pair).
    V& ValueRef() {
        if (!uniValue.has_value()) {
            if constexpr (std::is_arithmetic_v<V> || std::is_enum_v<V>) throw std::bad_any_cast();
            uniValue = V{};
        }
        return std::any_cast<V&>(uniValue);
    }
    void SetValue(V value) { uniValue = std::move(value); }

    std::string ToString() const override {
        return (uniKey.has_value() ? ValueText(Key()) : std::string()) + ":" +
               (uniValue.has_value() ? ValueText(Value()) : std::string());
    }

private:
    template <class T> static T Read(const std::any& a) {
        if (!a.has_value()) {
            if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
                throw std::bad_any_cast();
            else
                return T{};
        }
        return std::any_cast<T>(a);
    }
};

} // namespace Vrel
