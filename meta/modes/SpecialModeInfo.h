#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/tables/StaticInfo.h"
#include "player/RewardUnits.h"

// One wave's enemy multiplier: the wave number and the factor.
struct MonsterProperty {
    int32_t idx = 0;
    float addition = 1.0f;
};

// One row of "table/table_specialMode": one difficulty of one special sub-mode.
class SpecialModeInfo : public Vrel::StaticInfo {
public:
    static constexpr const char* kTablePath = "table/table_specialMode";

    // A SpecialMode value.
    int32_t mode = 0;
    // 1..5.
    int32_t difficulty = 0;
    // Arena stage ids; a run plays one of them.
    std::vector<int32_t> stages;
    // "type|id|num", read into rewardBox.
    std::string reward;
    DataStruct::BoxUnit rewardBox;
    // Combat power that unlocks the difficulty.
    int32_t fighting = 0;
    // "wave|thousandths;..." for attack and for HP, read into the lists.
    std::string monsterProperty1;
    std::string monsterProperty2;
    std::vector<MonsterProperty> monsterPropertyList1;
    std::vector<MonsterProperty> monsterPropertyList2;

    void Fields(engine::FieldVisitor& v);
    // Refuses a row whose reward or multiplier cell does not read.
    bool OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) override;

    // The factor of a wave's enemy attack (HP); 1 for a wave without an entry.
    float GetMonsterPropertyAdditionAtk(int idx) const;
    float GetMonsterPropertyAdditionHp(int idx) const;

    // The multiplier cell syntax; throws Vrel::ConvertError naming the bad entry. "", "0" and "-"
    // hold no entry.
    static std::vector<MonsterProperty> ParseMonsterProperty(std::string_view cell);
};
