#pragma once
// The weighted rows of the fight's draw tables, plain values that the reward tables share.
#include <cstdint>

#include "engine/core/FieldVisitor.h"
#include "framework/WeightInfo.h"
#include "framework/save/UniversalValueConverter.h"

// "skillQuality|weight".
struct WeightSkillLibUnit : Vrel::WeightInfo {
    int32_t skillQuality = 0;
    void Fields(engine::FieldVisitor& v) {
        v("skillQuality", skillQuality, Vrel::OrdinalAttribute(0));
        Vrel::WeightInfo::Fields(v);
    }
};

// "itemID|weight", itemID a prop type.
struct WeightItemLibUnit : Vrel::WeightInfo {
    int32_t itemID = 0;
    void Fields(engine::FieldVisitor& v) {
        v("itemID", itemID, Vrel::OrdinalAttribute(0));
        Vrel::WeightInfo::Fields(v);
    }
};
