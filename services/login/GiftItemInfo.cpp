/*
 * Turns goods texts into records. A JSON text is parsed first, then split into unit texts, either
 * array elements or pieces between ";", and ParseUnit cuts each unit into its fields. A unit that
 * does not parse is dropped without ending the list.
 */
#include "services/login/GiftItemInfo.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "framework/VrelExtend.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/ToleranceJsonData.h"

int32_t GiftItemInfo::Type() const { return Vrel::VrelExtend::TryParseTo<int32_t>(type); }
int32_t GiftItemInfo::ID() const { return Vrel::VrelExtend::TryParseTo<int32_t>(id); }
int32_t GiftItemInfo::Number() const { return Vrel::VrelExtend::TryParseTo<int32_t>(number); }

std::optional<GiftItemInfo> GiftItemInfo::ParseUnit(std::string_view unit) {
    // Empty fields (doubled, leading or trailing "|") do not count; the fourth field is the rest
    // behind the third, further "|" included.
    std::string fields[3];
    size_t count = 0;
    size_t pos = 0;
    // "|2||1001|50|7|8" gives "2", "1001" and "50" here and leaves "7|8" for args.
    while (count < 3) {
        while (pos < unit.size() && unit[pos] == '|') ++pos;
        if (pos >= unit.size()) break;
        const size_t end = std::min(unit.find('|', pos), unit.size());
        fields[count++] = std::string(unit.substr(pos, end - pos));
        pos = end;
    }
    if (count < 3) return std::nullopt;
    while (pos < unit.size() && unit[pos] == '|') ++pos;
    GiftItemInfo info;
    info.type = std::move(fields[0]);
    info.id = std::move(fields[1]);
    info.number = std::move(fields[2]);
    // pos is at most unit.size(), where substr gives an empty text; "2|1001|50|" therefore has
    // empty args.
    info.args = std::string(unit.substr(pos));
    return info;
}

std::optional<GiftItemInfo::List> GiftItemInfo::CreateInfosWithItemJson(const Vrel::ToleranceJsonData& json) {
    // Stays without a value until the first accepted unit, so callers can tell "nothing usable" by
    // the optional alone.
    std::optional<List> result;
    auto accept = [&result](std::string_view unit) {
        if (auto info = ParseUnit(unit)) {
            if (!result) result.emplace();
            result->push_back(std::move(*info));
        }
    };
    if (json.IsArray()) {
        json.ForEachInArray([&accept](int, const Vrel::ToleranceJsonData& element) {
            // The type is checked first because get_ref throws on an element that is not a string.
            if (element.jsonData && element.jsonData->is_string())
                accept(element.jsonData->get_ref<const std::string&>());
            return true;
        });
    } else if (json.jsonData && json.jsonData->is_string()) {
        const std::string& text = json.jsonData->get_ref<const std::string&>();
        size_t pos = 0;
        while (pos <= text.size()) {
            const size_t end = std::min(text.find(';', pos), text.size());
            // Skips empty pieces: "2|1|5;;3|7|1" gives two units. After the last piece pos becomes
            // size + 1, which ends the loop.
            if (end > pos) accept(std::string_view(text).substr(pos, end - pos));
            pos = end + 1;
        }
    }
    return result;
}

std::optional<GiftItemInfo::List> GiftItemInfo::CreateInfosWithItemsString(const std::string& text) {
    engine::OrderedJson parsed;
    if (!Vrel::DataCoder::GetJsonFromString(text, parsed)) return std::nullopt;
    return CreateInfosWithItemJson(Vrel::ToleranceJsonData(parsed));
}
