#pragma once
#include <cstdint>

#include "framework/tables/StaticInfo.h"

// One row of "table/table_level", keyed by account level.
class LevelTableInfo : public Vrel::StaticInfo {
public:
    int32_t account = 0;    // experience that passes this level
    int32_t equipMaxLv = 0; // highest equipment level at this account level
    float offLineItem1 = 0.0f, offLineItem2 = 0.0f, offLineItem3 = 0.0f;

    void Fields(engine::FieldVisitor& v) {
        v("account", account);
        v("equipMaxLv", equipMaxLv);
        v("offLineItem1", offLineItem1);
        v("offLineItem2", offLineItem2);
        v("offLineItem3", offLineItem3);
        Vrel::StaticInfo::Fields(v);
    }
};
