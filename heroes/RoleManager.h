#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "battle/cards/SkillInfo.h"
#include "battle/units/AttributeInfo.h"
#include "engine/core/Engine.h"
#include "framework/tables/StaticInfo.h"
#include "player/RewardUnits.h"

namespace Vrel {
class EventListener;
}

// One row of "table/table_role". Row 1 is the hero in every mode but the challenge mode; rows
// 101..303 (one per hero) give each hero's starting star level and are the hero row of a challenge
// run. Cells marked "thousandths" are divided by 1000 once the row is loaded.
class RoleInfo : public Vrel::StaticInfo {
public:
    int32_t hp = 0;
    float atk = 0.0f;
    float crit = 0.0f;           // thousandths
    float criticalDamage = 0.0f; // thousandths
    int32_t collisionDefense = 0;
    int32_t bulletDefense = 0;
    // Used only while the weapon part is empty.
    float atkInterval = 0.0f; // thousandths
    float speed = 0.0f;
    float damagerelief = 0.0f; // thousandths; not read
    int32_t Repulse = 0;       // not read
    float atkSpeedLimit = 0.0f;
    float injuryInterval = 0.0f; // thousandths
    // Row 1: medals at the start of a run.
    int32_t medal = 0;
    // Row 1: the quality weights of granted card choices, the relic library and the curse library.
    std::vector<WeightSkillLibUnit> skill;
    std::vector<WeightItemLibUnit> item;
    std::vector<WeightItemLibUnit> item1;
    float rest = 0.0f;     // thousandths: the camp's heal ratio
    float activity = 0.0f; // thousandths: the camp's attack upgrade
    // Rows 101..303: the star level the hero starts with.
    int32_t starLevel = 0;
    float attribute = 0.0f; // thousandths; not read

    void Fields(engine::FieldVisitor& v);
    bool OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) override;
};

// One row of "table/table_starLevel": a hero at one star level; id = profession x 100 + level.
class RoleStarUpDataInfo : public Vrel::StaticInfo {
public:
    static constexpr const char* kTablePath = "table/table_starLevel";

    int32_t profession = 0;
    int32_t level = 0;
    // Description lines; line n shows "starLevel_des_" + n.
    std::vector<int32_t> describe;
    // The level's attribute effects (record and modifier id = level, source HeroStarUp).
    SkillInfoList effect;
    // Flat level L: attack + L, max HP + 4.5 L, each defence + 0.5 L (not in challenge runs).
    int32_t effect1 = 0;
    // Percentage P on those four final values; written in thousandths.
    float effect2 = 0.0f;
    // Paid to go from this level to the next.
    std::vector<ResourceItem> require;

    void Fields(engine::FieldVisitor& v);
    // Parses the effect cell when the row is complete; a malformed cell is logged and stops the
    // table's load.
    bool OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) override;

private:
    std::string effectText;
};

// The hero's attributes outside battle and at the start of a run: the hero row, the worn weapon and
// set, the artifacts, the codex and the star level folded into one final map, and the power rating.
// Also keeps the saved star level of every hero.
//
// The final map is one object for the whole process, refreshed in place: the hero unit holds it as
// its base-value map, so a recompute during a run reaches the hero at its next refresh.
// Change events only mark the attributes dirty; one recompute runs at the end of the frame.
class RoleManager {
public:
    static constexpr const char* kTablePath = "table/table_role";
    static constexpr const char* kStarLvKey = "RoleProfessionStarLvDic";
    static constexpr const char* kStarUpEvent = "RoleStarUpLevel";
    // The hero row outside the challenge mode.
    static constexpr int32_t kHeroRow = 1;

    RoleManager();
    ~RoleManager();
    RoleManager(const RoleManager&) = delete;
    RoleManager& operator=(const RoleManager&) = delete;

    // The singleton; its change listeners and end-of-frame hook are in place once it is reached.
    static RoleManager& Instance();
    // Start-up: every hero gets its starting star level, and the attributes are recomputed at the
    // end of this frame (after the equipment's own start-up has equipped the first weapon).
    void StartUp();

    AttributeValues baseCharacterAttributes;
    AttributeStores changeCharacterAttributes;
    std::shared_ptr<AttributeValues> finalCharacterAttributes = std::make_shared<AttributeValues>();
    AttributeTotals totalValue;
    // Shown last: power, attack, max HP, physical defence, magic defence, dodge.
    std::vector<int> curAttributeVal;
    // Dirty: a recompute is due at the end of the frame.
    bool IsCharacterAttributes = false;
    // Effects of the equipment, codex and stars that are not immediate: the hero's skill
    // controller takes them when a run starts.
    SkillInfoList roleSkillInfos;
    bool isAlreadyInit = false;
    // Recomputes done by this object.
    int32_t refreshCount = 0;

    // Loads the role table when it is not loaded yet; false (logged) when it cannot be read.
    static bool EnsureTable();
    static bool EnsureStarTable();

    // Recomputes everything. False (logged; the map keeps the defaults and what the equipment
    // gives) when the hero row is missing.
    bool RefreshCharacterAttributes();
    int32_t GetFight() const;
    // [power, attack, max HP, physical defence, magic defence, dodge], truncated toward zero.
    std::vector<int> GetNewAttributeVal() const;
    // Stores GetNewAttributeVal as the values last shown.
    void GetCurAttributeVal();

    // The row profession x 100 + level of "table/table_starLevel"; null when there is none.
    static std::shared_ptr<RoleStarUpDataInfo> GetRoleStarLvInfo(int32_t profession, int32_t level);
    // The picture index of a hero in sprite lists.
    static int32_t GetProfessionEnumIndex(int32_t profession);

    // Immediate entries become modifiers of the hero; the others go to roleSkillInfos.
    void AddInfo(const SkillInfoList& infos);
    void TriggerSkill(const DataStruct::SkillInfo& info);
    void AddCharacterAttribute(int32_t id, AttributeSource attributeSource, SkillTriggerType triggerType,
                               SkillAttribute attribute, SkillAttributeType valueType, int32_t roomNum,
                               bool hasAtkCountlimit, float value, int32_t atkCount);
    void RefreshAllAttributes();
    float RefreshAttribute(SkillAttribute attribute, bool isSkill);
    void ClearTotalValue() { totalValue.Clear(); }
    // ((percent of base + 1) x base + fixed) x product of (1 + percent of total).
    float GetValue(float base) const { return totalValue.Apply(base); }

    // ---- star levels (saved under "RoleProfessionStarLvDic") ----
    // Adds the starting level of every hero the saved levels lack (never changes one) and saves.
    static void InitAllRoleStarLv();
    // The hero's saved star level; 0 when it has none.
    static int32_t GetRoleStarLv(int32_t profession);
    // Stores and saves the hero's star level.
    static void SetRoleStarLv(int32_t profession, int32_t level);
    // The star-up: checks that every cost is held and the hero is below `maxLevel`, then takes the
    // costs and raises the level by one as one change. False, nothing taken, when refused.
    static bool PayAndStarUp(int32_t profession, const std::vector<ResourceItem>& cost, int32_t maxLevel);
    static std::unordered_map<int32_t, int32_t> RoleProfessionStarLvDic();

private:
    void EnsureHooks();
    void EndOfFrame();

    engine::FrameHook hook_;
    std::vector<std::shared_ptr<Vrel::EventListener>> listeners_;
};
