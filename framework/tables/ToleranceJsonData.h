#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/io/JsonFwd.h"

namespace Vrel {

// A read-only view on one value of a parsed JSON tree whose every read succeeds: a missing
// member, a member of the wrong kind or a text that does not parse gives an empty view, 0, false
// or "" instead of an error. Views share the tree (no copy); a view made from a shared tree keeps
// it alive, one made from a plain pointer relies on the caller to keep the tree.
class ToleranceJsonData {
public:
    // The wrapped value; null means an error view. JSON null counts as no value.
    std::shared_ptr<const engine::OrderedJson> jsonData;

    ToleranceJsonData() = default;
    ToleranceJsonData(const engine::OrderedJson* value);
    ToleranceJsonData(const engine::OrderedJson& value) : ToleranceJsonData(&value) {}
    ToleranceJsonData(std::shared_ptr<const engine::OrderedJson> value);
    ToleranceJsonData(std::shared_ptr<engine::OrderedJson> value)
        : ToleranceJsonData(std::shared_ptr<const engine::OrderedJson>(std::move(value))) {}

    bool HasError() const { return jsonData == nullptr; }
    bool IsMap() const;
    bool IsArray() const;
    // A scalar: neither an object nor an array.
    bool IsValue() const;

    bool AsBool() const;
    int32_t AsInt() const;
    int64_t AsLong() const;
    float AsFloat() const;
    double AsDouble() const;
    std::string AsString() const;

    ToleranceJsonData operator[](std::string_view key) const;
    ToleranceJsonData operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    ToleranceJsonData operator[](const std::string& key) const { return (*this)[std::string_view(key)]; }
    ToleranceJsonData operator[](int index) const;

    // Members in the object's order; stops when the callback returns false. Nothing for a non-object.
    void ForEachInMap(const std::function<bool(const std::string&, const ToleranceJsonData&)>& onUnitAction) const;
    // Elements in order; stops when the callback returns false. Nothing for a non-array.
    void ForEachInArray(const std::function<bool(int, const ToleranceJsonData&)>& onUnitAction) const;

    // The text form of an untyped value.
    static constexpr const char* kUntypedText = "Uninitialized JsonData";
    // The text form of a scalar that every typed read starts from ("" for no scalar).
    static std::string ScalarText(const engine::OrderedJson& value);

private:
    ToleranceJsonData Child(const engine::OrderedJson* child) const;
};

} // namespace Vrel
