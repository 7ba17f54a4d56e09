#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/tables/StaticInfo.h"

// One row of "table/table_equipcustom", keyed by a weapon's equipment id: the pieces that go well
// with that weapon in a challenge set.
class ChallengeModeEquipCustom : public Vrel::StaticInfo {
public:
    static constexpr const char* kTablePath = "table/table_equipcustom";

    std::vector<int32_t> equip1; // highly recommended
    std::vector<int32_t> equip2; // recommended

    void Fields(engine::FieldVisitor& v) {
        v("equip1", equip1);
        v("equip2", equip2);
        Vrel::StaticInfo::Fields(v);
    }
    // The row, loading the table on first use; null for a weapon without one.
    static std::shared_ptr<ChallengeModeEquipCustom> Find(int32_t weaponId);
};
