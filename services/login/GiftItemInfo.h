#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "framework/text/I18NText.h"

namespace Vrel {
class ToleranceJsonData;
}

// One unit of goods as servers and notices write it: type, id, number and optional arguments
// ("2|1001|50" is 50 of item 1001; "3|20011|1|2|5" carries the arguments "2|5"). A small value
// record; the texts stay as written and are converted only by the typed readers.
class GiftItemInfo {
public:
    using List = std::vector<GiftItemInfo>;

    // A JSON array of unit texts (other elements skipped) or one JSON string of unit texts joined
    // by ";". Units with fewer than three fields are skipped. None when no unit was accepted,
    // never an empty list.
    static std::optional<List> CreateInfosWithItemJson(const Vrel::ToleranceJsonData& json);
    // The same from a JSON text; none when it is not JSON (a bare "2|1001|50" is not).
    static std::optional<List> CreateInfosWithItemsString(const std::string& text);
    // One unit text; none when it has fewer than three fields.
    static std::optional<GiftItemInfo> ParseUnit(std::string_view unit);

    std::string type;
    std::string id;
    std::string number;
    std::string args;
    std::string cloudItemId;
    Vrel::I18NText cloudItemTitle;
    Vrel::I18NText cloudItemDescription;

    // The texts read as 32-bit integers; 0 when not a number.
    int32_t Type() const;
    int32_t ID() const;
    int32_t Number() const;

    void Fields(engine::FieldVisitor& v) {
        v("type", type);
        v("id", id);
        v("number", number);
        v("args", args);
        v("cloudItemId", cloudItemId);
        v("cloudItemTitle", cloudItemTitle);
        v("cloudItemDescription", cloudItemDescription);
    }
};
