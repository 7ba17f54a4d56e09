#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "battle/units/AttributeInfo.h"
#include "battle/units/EquipTypes.h"
#include "engine/core/Math.h"
#include "equipment/EquipTableRow.h"
#include "framework/tables/DynamicInfo.h"

// One row of "table/table_Equipment": an equipment kind.
class EquipInfo : public EquipTableRow {
public:
    static constexpr const char* kTablePath = "table/table_Equipment";

    std::string icon;
    // Bonus type (1..8): groups of the equipment page and the codex.
    int32_t professionSuit = 0;
    int32_t suit = 0;       // EquipSuit
    int32_t profession = 0; // EquipProfession; a weapon's is the hero it makes
    int32_t weaponPos = 0;
    // Display model pieces joined by '|'.
    std::string modelName;
    int32_t quality = 0; // EquipQuality
    int32_t parts = 0;   // EquipPart
    // What the main value adds to: 1 attack, 2 maximum HP, 3 physical defence, 4 magic defence.
    int32_t type = 0;
    // Weapon only: move speed and knock-back bases.
    float speed = 0.0f;
    float repel = 0.0f;
    // Weapon only: base attributes the weapon sets.
    std::vector<OverrideAttribute> overrideAttributes;
    // Coefficients of the main value (A..I) and of the fight value (J).
    float parameterA = 0.0f, parameterB = 0.0f, parameterC = 0.0f, parameterD = 0.0f, parameterE = 0.0f,
          parameterF = 0.0f, parameterG = 0.0f, parameterH = 0.0f, parameterI = 0.0f, parameterJ = 0.0f;
    // The skill card the item gives the hero in a run; 0 for none.
    int32_t skill = 0;
    // "table/table_skillEffect" rows of the three deputy skills.
    int32_t effect1 = 0, effect2 = 0, effect3 = 0;
    // Weapon only: attack interval base and limit.
    float atkInterval = 0.0f;
    float atkIntervalLimit = 0.0f;
    // 1: the row is in use; anything else hides it.
    int32_t open = 0;
    // "table/table_skillEffect" row of the codex attributes.
    int32_t attribute = 0;
    int32_t isNew = 0;
    // Per codex attribute slot, the codex rank that unlocks it.
    std::vector<int32_t> attributeUnlock;
    std::vector<int32_t> nounDes;

    void Fields(engine::FieldVisitor& v);

    std::string Icon() const { return "UI/Equipment/" + icon; }
    std::vector<std::string> allModelName() const;
    bool ShowNoun() const { return !nounDes.empty(); }
    // The deputy effect row of slot 1..3; 0 for another slot.
    int32_t DeputyEffect(int32_t slot) const;

    // Set once the main value met a zero divisor on this row, so that it is logged once.
    bool loggedZeroDivisor = false;

protected:
    const char* TablePath() const override { return kTablePath; }
};

// A deputy skill of an owned item: an effect row used at a level (0 locked; n uses its effect<n>),
// with the ranks at which levels 1, 2, ... unlock.
struct EquipDeputySkill {
    int32_t effectId = 0;
    int32_t curLv = 0;
    std::vector<int32_t> unlockRanks;
    friend bool operator==(const EquipDeputySkill&, const EquipDeputySkill&) = default;
    void Fields(engine::FieldVisitor& v) {
        v("effectId", effectId);
        v("curLv", curLv);
        v("unlockRanks", unlockRanks);
    }
};

// An owned piece of equipment: a saved record of its equipment row, kept by uuid in the owned
// group MultiDynamicGroup<EquipData>. Copies (Clone) hold their own deputy skill lists.
class EquipData : public Vrel::DynamicInfo<EquipInfo> {
public:
    EquipData() = default;
    explicit EquipData(const Vrel::StaticInfoOrId& staticInfoOrId) : Vrel::DynamicInfo<EquipInfo>(staticInfoOrId) {}

    // Written only by the challenge mode's random sets.
    int32_t staticId = 0;
    bool isNewEquipID = true;
    // The level of old saves; moved into lvNew at load.
    int32_t lv = 0;
    int32_t lvNew = 0;
    // The level last given to the item while it is a link item.
    int32_t linkLv = 1;
    int32_t equipRank = 0;
    int32_t awakeNum = 0;
    bool isLinkEquipMaterial = false;
    bool isLinkEquip = false;
    // Break-throughs passed: (level - 1) / 20.
    int32_t breakNum = 0;
    int32_t mainValue = 0;
    // The three deputy skills. Entry 0 acts on the hero's permanent attributes; the others are run
    // effects.
    std::vector<EquipDeputySkill> equipDeputySkills;
    // In at least one hero's set.
    bool isEquip = false;

    void Fields(engine::FieldVisitor& v) override;

    // Localisation keys.
    std::string Name() const { return "equip_name_" + std::to_string(Id()); }
    std::string Rank() const;
    std::string MainValueType() const;
    std::string Profession() const;

    // A link item reads the live link level; otherwise the own level, a stored 0 or less first
    // becoming 1.
    int32_t Lv();
    // Refreshes breakNum; a plain item then has the link materials recomputed, and setting a link
    // material re-levels every link item.
    void SetLv(int32_t value);
    int32_t EquipRank() const { return equipRank; }
    // Stores the rank and re-levels the deputy skills.
    void SetEquipRank(int32_t rank);

    int32_t MaxRankLv() const { return equipRank * 20 + 40; }
    int32_t NextRankMaxLv() const { return equipRank * 20 + 60; }
    // The account level's equipment limit; without a level row, no limit beyond the rank cap.
    int32_t MaxAccoutLv() const;
    int32_t MaxLv() const;
    int32_t CanUpgradMaxLv() const;
    bool isMaxLv() { return Lv() >= MaxLv(); }
    bool IsMaxEquipRank() const;
    // One more level without a break-through can be paid now.
    bool CanUpgradeNoBreak();

    int32_t MainValue() { return GetMainEffectValue(0, 0, true); }
    int32_t NextLvMainValue() { return GetMainEffectValue(0, 1, true); }
    int32_t NextRankMainValue() { return GetMainEffectValue(1, 0, true); }
    float FightValue();
    // The main value at the rank and level offsets, truncated toward zero; 0 without a row.
    int32_t GetMainEffectValue(int32_t offsetRank, int32_t offsetLv, bool isNeedBreakNum);

    engine::Color GetEquipColor() const;
    // The item is its part's entry in the current hero's set.
    bool IsCurProfesssionEquip() const;
    // Whether the item's skill card applies with the worn weapon: never without a weapon, always for
    // the weapon, otherwise when the card fits the weapon's profession.
    bool IsSkillTakeEffect() const;

private:
    int32_t Quality() const;
};

// Declared record types of the subsystem; nothing builds them yet.
struct EquipOverrideAttribute {
    int32_t skillAttribute = 0;
    float value = 0.0f;
};
struct AwakenEquipData {
    EquipData equipData;
    bool isMaterial = false;
};
