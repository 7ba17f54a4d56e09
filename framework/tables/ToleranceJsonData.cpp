/*
 * Reads JSON values without errors by turning each scalar into text and parsing that text as the
 * type asked for. The constructors and Child keep an empty pointer for a missing value or JSON
 * null, so the kind checks need only test jsonData before looking at the value. Indexing returns
 * another view, so a chain such as v["a"]["b"] gives an empty view when "a" is missing.
 */
#include "framework/tables/ToleranceJsonData.h"

#include "engine/io/Json.h"
#include "framework/tools/NumberText.h"

namespace Vrel {
namespace {
std::shared_ptr<const engine::OrderedJson> Wrap(std::shared_ptr<const engine::OrderedJson> v) {
    return v && !v->is_null() ? std::move(v) : nullptr;
}
} // namespace

ToleranceJsonData::ToleranceJsonData(const engine::OrderedJson* value) {
    // No ownership: the caller keeps the tree.
    if (value)
        jsonData =
            Wrap(std::shared_ptr<const engine::OrderedJson>(std::shared_ptr<const engine::OrderedJson>(), value));
}

ToleranceJsonData::ToleranceJsonData(std::shared_ptr<const engine::OrderedJson> value)
    : jsonData(Wrap(std::move(value))) {}

ToleranceJsonData ToleranceJsonData::Child(const engine::OrderedJson* child) const {
    // Sharing goes no further than jsonData's own: a child of a view made from a plain pointer
    // owns nothing either.
    ToleranceJsonData view;
    // Shares the ownership of the tree this view was made on.
    if (child && !child->is_null()) view.jsonData = std::shared_ptr<const engine::OrderedJson>(jsonData, child);
    return view;
}

bool ToleranceJsonData::IsMap() const { return jsonData && jsonData->is_object(); }
bool ToleranceJsonData::IsArray() const { return jsonData && jsonData->is_array(); }
bool ToleranceJsonData::IsValue() const { return jsonData && !jsonData->is_object() && !jsonData->is_array(); }

std::string ToleranceJsonData::ScalarText(const engine::OrderedJson& v) {
    switch (v.type()) {
    case nlohmann::json::value_t::string: return v.get_ref<const std::string&>();
    // AsBool relies on this form: it tests for "False" as well as "false".
    case nlohmann::json::value_t::boolean: return v.get<bool>() ? "True" : "False";
    case nlohmann::json::value_t::number_integer: return NumberText::Format(v.get<int64_t>());
    // Kept apart from the signed case so that values above the int64_t maximum do not turn
    // negative.
    case nlohmann::json::value_t::number_unsigned: return NumberText::Format(v.get<uint64_t>());
    case nlohmann::json::value_t::number_float: return NumberText::FormatGeneral(v.get<double>(), 15);
    // A node made by the program and never given a kind (a section of an init-argument text
    // without keys).
    case nlohmann::json::value_t::discarded: return kUntypedText;
    default: return "";
    }
}

std::string ToleranceJsonData::AsString() const { return IsValue() ? ScalarText(*jsonData) : std::string(); }

bool ToleranceJsonData::AsBool() const {
    if (!IsValue()) return false;
    std::string t = ScalarText(*jsonData);
    // The test is on exact text, so "0.0", "FALSE" and "no" all count as true.
    return !(t.empty() || t == "0" || t == "false" || t == "False");
}

int32_t ToleranceJsonData::AsInt() const {
    int32_t out = 0;
    // A number stored as a string reads the same as a bare one: "12" and 12 both give 12.
    if (IsValue() && NumberText::ParseInteger(ScalarText(*jsonData), out)) return out;
    return 0;
}

int64_t ToleranceJsonData::AsLong() const {
    int64_t out = 0;
    if (IsValue() && NumberText::ParseInteger(ScalarText(*jsonData), out)) return out;
    return 0;
}

float ToleranceJsonData::AsFloat() const {
    float out = 0;
    if (IsValue() && NumberText::ParseFloat(ScalarText(*jsonData), out, true)) return out;
    return 0;
}

double ToleranceJsonData::AsDouble() const {
    double out = 0;
    if (IsValue() && NumberText::ParseFloat(ScalarText(*jsonData), out, true)) return out;
    return 0;
}

ToleranceJsonData ToleranceJsonData::operator[](std::string_view key) const {
    if (!IsMap()) return {};
    auto it = jsonData->find(key);
    if (it == jsonData->end()) return {};
    return Child(&*it);
}

ToleranceJsonData ToleranceJsonData::operator[](int index) const {
    // The negative check comes first, since the cast would turn -1 into a huge index.
    if (!IsArray() || index < 0 || static_cast<size_t>(index) >= jsonData->size()) return {};
    return Child(&(*jsonData)[static_cast<size_t>(index)]);
}

void ToleranceJsonData::ForEachInMap(
    const std::function<bool(const std::string&, const ToleranceJsonData&)>& onUnitAction) const {
    if (!IsMap() || !onUnitAction) return;
    // A member holding JSON null is still visited, with an empty view.
    for (auto it = jsonData->begin(); it != jsonData->end(); ++it)
        if (!onUnitAction(it.key(), Child(&it.value()))) break;
}

void ToleranceJsonData::ForEachInArray(const std::function<bool(int, const ToleranceJsonData&)>& onUnitAction) const {
    if (!IsArray() || !onUnitAction) return;
    const size_t n = jsonData->size();
    // Null elements keep their place: in [5, null, 7] the callback gets index 1 with an empty
    // view, then 7 at index 2.
    for (size_t i = 0; i < n; ++i)
        if (!onUnitAction(static_cast<int>(i), Child(&(*jsonData)[i]))) break;
}

} // namespace Vrel
