#pragma once
// JSON through the field-description scheme: one reader and one writer for every record type.
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/FieldVisitor.h"

namespace engine {

struct JsonReadOptions {
    // Called for reference fields; without it references are left as they are.
    std::function<bool(const Field& refField, const nlohmann::ordered_json& value)> resolveRef;
};

// Vectors as {"x":..,"y":..,"z":..}, colours as {"r","g","b","a"}, rects as {"x","y","width",
// "height"}, enums as numbers, lists as arrays, maps and records as objects. Floats are written in
// their shortest exact form (0.1f as 0.1). References are written as null. Fields marked NotSaved
// are skipped.
void FieldToJson(const Field& field, nlohmann::ordered_json& out);
// Overwrites only what the JSON names (members of records; lists and maps are replaced whole).
// Returns false on a type mismatch or a number the field's type cannot hold (a float from a
// double too big, 300 into uint8, -1 into unsigned); `error` names the field path. A value that
// fails (a number, a vector, a colour) is left as it was; members read before the failure keep
// what they read, so FromJson reads copyable types into a copy.
bool FieldFromJson(const Field& field, const nlohmann::ordered_json& in, std::string* error = nullptr,
                   const JsonReadOptions& options = {});

template <class T> void ToJson(T& value, nlohmann::ordered_json& out) {
    FieldToJson(Field{"", &value, &OpsOf<T>(), {}}, out);
}
// All or nothing for copyable types: a read that fails part-way leaves `value` as it was. With a
// reference resolver the read goes into `value` itself, whose fields the resolver may remember.
template <class T> bool FromJson(T& value, const nlohmann::ordered_json& in, std::string* error = nullptr,
                                 const JsonReadOptions& options = {}) {
    if constexpr (std::is_copy_constructible_v<T> && std::is_copy_assignable_v<T>) {
        if (!options.resolveRef) {
            T copy = value;
            if (!FieldFromJson(Field{"", &copy, &OpsOf<T>(), {}}, in, error, options)) return false;
            value = std::move(copy);
            return true;
        }
    }
    return FieldFromJson(Field{"", &value, &OpsOf<T>(), {}}, in, error, options);
}
// Text forms of the same.
template <class T> std::string ToJsonText(T& value);
std::string FieldToJsonText(const Field& field);
bool FieldFromJsonText(const Field& field, const std::string& text, std::string* error = nullptr);
template <class T> std::string ToJsonText(T& value) { return FieldToJsonText(Field{"", &value, &OpsOf<T>(), {}}); }
template <class T> bool FromJsonText(T& value, const std::string& text, std::string* error = nullptr) {
    if constexpr (std::is_copy_constructible_v<T> && std::is_copy_assignable_v<T>) {
        T copy = value;
        if (!FieldFromJsonText(Field{"", &copy, &OpsOf<T>(), {}}, text, error)) return false;
        value = std::move(copy);
        return true;
    } else {
        return FieldFromJsonText(Field{"", &value, &OpsOf<T>(), {}}, text, error);
    }
}

} // namespace engine
