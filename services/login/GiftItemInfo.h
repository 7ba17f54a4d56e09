#pragma once
#include <cstdint>
#include <string>

#include "engine/core/FieldVisitor.h"
#include "framework/text/I18NText.h"

// One unit of goods as servers and notices write it: type, id, number and optional arguments
// ("2|1001|50" is 50 of item 1001). A small value record. The unit-text parser joins with the
// redeem codes and the notice receivers.
class GiftItemInfo {
public:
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
