#pragma once
// Text forms of stored values, for ToString and messages. Numbers are written independently of
// the locale.
#include <charconv>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/FieldJson.h"
#include "engine/core/FieldVisitor.h"

namespace Vrel {

template <class T> std::string ValueText(const T& value);

namespace detail {
template <class T> struct IsSequence : std::false_type {};
template <class T, class A> struct IsSequence<std::vector<T, A>> : std::true_type {};
template <class T, class H, class E, class A> struct IsSequence<std::unordered_set<T, H, E, A>> : std::true_type {};
template <class T, class C, class A> struct IsSequence<std::set<T, C, A>> : std::true_type {};
template <class T> struct IsKeyed : std::false_type {};
template <class K, class V, class H, class E, class A> struct IsKeyed<std::unordered_map<K, V, H, E, A>>
    : std::true_type {};
template <class K, class V, class C, class A> struct IsKeyed<std::map<K, V, C, A>> : std::true_type {};

template <class T> std::string NumberText(T value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}
} // namespace detail

template <class T> std::string ValueText(const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_same_v<T, char16_t>) {
        return detail::NumberText(static_cast<uint32_t>(value));
    } else if constexpr (std::is_enum_v<T>) {
        return detail::NumberText(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_arithmetic_v<T>) {
        if constexpr (sizeof(T) == 1)
            return detail::NumberText(static_cast<int>(value));
        else
            return detail::NumberText(value);
    } else if constexpr (requires {
                             value.has_value();
                             *value;
                         }) {
        return value ? ValueText(*value) : std::string();
    } else if constexpr (requires {
                             value.get();
                             *value;
                         }) {
        return value ? ValueText(*value) : std::string();
    } else if constexpr (detail::IsKeyed<T>::value) {
        std::string out = "{";
        bool first = true;
        for (const auto& [k, v] : value) {
            if (!first) out += ", ";
            first = false;
            out += ValueText(k) + ": " + ValueText(v);
        }
        return out + "}";
    } else if constexpr (detail::IsSequence<T>::value || requires {
                             value.begin();
                             value.end();
                         }) {
        std::string out = "[";
        bool first = true;
        for (const auto& e : value) {
            if (!first) out += ", ";
            first = false;
            out += ValueText(static_cast<typename T::value_type>(e));
        }
        return out + "]";
    } else {
        static_assert(engine::detail::HasFields<T>::value, "no text form for this type");
        return engine::ToJsonText(const_cast<T&>(value));
    }
}

} // namespace Vrel
