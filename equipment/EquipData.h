#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/tables/DynamicInfo.h"
#include "framework/tables/StaticInfo.h"

// One row of "table/table_Equipment": an equipment kind.
class EquipInfo : public Vrel::StaticInfo {
public:
    std::string icon;
    int32_t professionSuit = 0;
    int32_t suit = 0;
    int32_t profession = 0;
    int32_t weaponPos = 0;
    std::string modelName;
    int32_t quality = 0;
    int32_t parts = 0;
    int32_t type = 0;
    float speed = 0.0f;
    float repel = 0.0f;
    // The skill card the item gives the hero in a run; 0 for none.
    int32_t skill = 0;

    void Fields(engine::FieldVisitor& v) {
        v("icon", icon);
        v("professionSuit", professionSuit);
        v("suit", suit);
        v("profession", profession);
        v("weaponPos", weaponPos);
        v("modelName", modelName);
        v("quality", quality);
        v("parts", parts);
        v("type", type);
        v("speed", speed);
        v("repel", repel);
        v("skill", skill);
        Vrel::StaticInfo::Fields(v);
    }
};

// One secondary skill of an owned item: an equipment effect row at a level (0 locked), with the
// ranks at which its levels unlock.
struct EquipDeputySkill {
    int32_t effectId = 0;
    int32_t curLv = 0;
    std::vector<int32_t> unlockRanks;
    void Fields(engine::FieldVisitor& v) {
        v("effectId", effectId);
        v("curLv", curLv);
        v("unlockRanks", unlockRanks);
    }
};

// An owned piece of equipment: a saved record of its equipment row, kept by uuid in the owned
// group MultiDynamicGroup<EquipData>.
class EquipData : public Vrel::DynamicInfo<EquipInfo> {
public:
    EquipData() = default;
    explicit EquipData(const Vrel::StaticInfoOrId& staticInfoOrId) : Vrel::DynamicInfo<EquipInfo>(staticInfoOrId) {}

    // Whether the item's skill card applies with the equipped weapon: always for the weapon, else
    // when the item is of no profession, of the weapon's, or of the weapon's family (101 in 100).
    bool IsSkillTakeEffect() const;

    // Entry 0 acts on the hero's permanent attributes; the others are run effects.
    std::vector<EquipDeputySkill> equipDeputySkills;

    void Fields(engine::FieldVisitor& v) override {
        Vrel::DynamicInfo<EquipInfo>::Fields(v);
        v("equipDeputySkills", equipDeputySkills);
    }
};
