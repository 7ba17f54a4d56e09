#pragma once
// Skill card rows, equipment effect rows and the effect records both are written in.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "battle/units/AttributeInfo.h"
#include "battle/units/BattleTypes.h"
#include "framework/tables/StaticInfo.h"

// A skill card; the value is the card's row id in "table/table_skill". Only the cards other
// systems name in code are listed; every other card is a plain number.
enum class SkillType : int32_t {
    None = 0,
    RangedFireEnchant = 1005,
    RangedWaterEnchant = 1006,
    RangedEarthEnchant = 1007,
    RangedWindEnchant = 1008,
    FullSalvo = 1306,
    SoreLoser = 1307,
    FlameJewel = 1308,
    FrostJewel = 1309,
    EarthJewel = 1311,
    BraverInBattle = 1401,
    Deterrence = 1402,
    GuardianWeapon = 1403,
    MeleeFireEnchant = 1408,
    MeleeWaterEnchant = 1409,
    MeleeEarthEnchant = 1410,
    MeleeWindEnchant = 1411,
    LeapSlash = 1504,
    SavageCharge = 1604,
};
// The member name ("FullSalvo"), or the number as text for an unnamed card.
std::string SkillTypeName(SkillType type);

enum class SkillQuality : int32_t { Grey = 1, Blue = 2, Gold = 3 };

// How a condition check changed an effect: turned on, turned off, or neither.
enum class TriggerStatus : int32_t { Keep = 0, Add = 1, Remove = 2 };

// A malformed effect list; the text names the entry and what is wrong with it.
class SkillEffectError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace DataStruct {

// One effect: a trigger with its bookkeeping and the modifier applied each time it fires.
class SkillInfo {
public:
    // The owner: a card's SkillType, a prop's type or an equipment effect row; an upgrade entry
    // names the card it upgrades.
    int32_t id = 0;
    int32_t lv = 0;
    // Upgrade entries: the position of the targeted effect in the card's level list.
    int32_t index = 0;
    AttributeSource attributeSource = AttributeSource::Skill;
    SkillTriggerType type = SkillTriggerType::Immediate;
    bool isSkillUp = false;
    // The parsers put exactly one modifier.
    Vrel::ExTools::DicPlus<SkillAttribute, AddAttributeInfo> infos;
    bool lastStatus = false;
    bool curStatus = false;
    // IdleLongerThanX: seconds of idling needed, and counted so far.
    float triggerTime = 0.0f;
    float curTime = 0.0f;
    // EveryXAttacksNextY: X, Y, the attacks counted towards X, the empowered attacks still to pass.
    int32_t conditionNum = 0;
    int32_t effectiveNum = 0;
    int32_t atkCount = 0;
    int32_t restEffectiveNum = 0;
    // Most firings allowed (0: no limit) and the firings counted against it.
    int32_t maxEffectNum = 0;
    int32_t curEffectCount = 0;

    virtual ~SkillInfo() = default;
    // A copy that shares nothing with this record (the modifiers are held by value).
    virtual std::shared_ptr<SkillInfo> Clone() const { return std::make_shared<SkillInfo>(*this); }

    TriggerStatus SetCurStatus(bool curValue);
    void ResetTimer() { curTime = 0.0f; }
    TriggerStatus TimeTick(float deltaTime);
    void ResetCount() {
        atkCount = 0;
        restEffectiveNum = 0;
    }
    // Counts one attack; true when the effect fires on it.
    bool AtkCount();
    void ResetCurEffectCount() { curEffectCount = 0; }

private:
    TriggerStatus Turned(bool curValue);
};

} // namespace DataStruct

using SkillInfoPtr = std::shared_ptr<DataStruct::SkillInfo>;
using SkillInfoList = std::vector<SkillInfoPtr>;

// Where an effect cell was read: named by every line logged about it.
struct EffectCellOrigin {
    std::string table;
    std::string row;
    std::string column;
};

// The one effect-list cell syntax: entries split by ";", each
// "trigger[,arg...]:attribute|valueType|value". A negative attribute targets the opposing camp;
// percent values are written in thousandths. Equipment cells may also hold upgrade entries
// "S<card>|<index>|<entry>" that strengthen a card's effect instead of acting themselves.
// Pieces after the ones an entry reads are ignored. An entry whose trigger, attribute or value
// type is no known value is left out and logged with its origin; the rest of the cell still counts.
class SkillEffectParser {
public:
    // Card, prop and stage lists: every record gets the owner id, level and source; a trigger's
    // optional maximum is read. "0", "-" and the empty cell give no records. Throws
    // SkillEffectError on a malformed entry.
    static SkillInfoList ParseList(std::string_view cell, int32_t ownerId, int32_t lv, AttributeSource source,
                                   const EffectCellOrigin& origin = {});
    // Equipment and artifact lists of one row at one level (the record's source is Equipment, or
    // the one given, its modifier's Skill); no trigger reads a maximum. Throws SkillEffectError on a
    // malformed entry.
    static SkillInfoList ParseEquipList(std::string_view cell, int32_t rowId, int32_t lv,
                                        AttributeSource recordSource = AttributeSource::Equipment,
                                        const EffectCellOrigin& origin = {});

    // Hero star-level lists: every record and modifier gets the level as id, level 1 and the source
    // HeroStarUp; "200" is one more empty marker; no upgrade entries, no trigger maximum. Throws
    // SkillEffectError on a malformed entry.
    static SkillInfoList ParseStarUpList(std::string_view cell, int32_t level, const EffectCellOrigin& origin = {});
    // Challenge effect lists: every record and modifier gets the row id, level 1 and the source
    // ChallengeMode; "200" is one more empty marker; no upgrade entries, no trigger maximum. Throws
    // SkillEffectError on a malformed entry.
    static SkillInfoList ParseChallengeList(std::string_view cell, int32_t rowId, const EffectCellOrigin& origin = {});

    // The data-error lines the readers log for a malformed cell, as the table designers know them:
    // "id:<owner>,<column>字段填写错误，请检查,出错数据 <cell>" and "id:<row>,请检查。".
    static std::string CellErrorText(int32_t ownerId, std::string_view column, std::string_view cell);
    static std::string RowErrorText(std::string_view rowId);
    // Logs a malformed cell: `text` on its own line, then the origin, what is wrong and what the
    // reader does about it.
    static void LogBadCell(const std::string& text, const EffectCellOrigin& origin, std::string_view cell,
                           std::string_view what, std::string_view outcome);
};

// One row of "table/table_skill": a skill card. The row id is the card's SkillType.
class SkillTableInfo : public Vrel::StaticInfo {
public:
    static constexpr const char* kTablePath = "table/table_skill";

    std::string skillname;
    // Equipment profession: 0 general, 100/200/300 a weapon family, 101.. one weapon.
    int32_t job = 0;
    SkillType type = SkillType::None;
    SkillQuality quality = SkillQuality::Grey;
    ElementAttribute elements = ElementAttribute::None;
    // Effects of level 1 and level 2.
    SkillInfoList effect1;
    SkillInfoList effect2;
    std::string icon;
    std::vector<SkillType> front;
    std::vector<SkillType> mutex;
    int32_t value = 0;
    int32_t isOpen = 0;
    int32_t defaultOpen = 0;
    int32_t isShow = 0;
    std::vector<int32_t> nounDes;

    void Fields(engine::FieldVisitor& v);
    bool OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) override;

    std::string Icon() const { return "UI/SkillCard/" + icon; }
    // Localisation keys at the hero's current level of the card, and at the next level.
    std::string Name() const { return GetSkillName(HeldLevel()); }
    std::string NextName() const { return GetSkillName(HeldLevel() + 1); }
    std::string Desc() const { return GetSkillDesc(HeldLevel()); }
    std::string NextDesc() const { return GetSkillDesc(HeldLevel() + 1); }
    std::string skillUpDesc() const { return "skill_des_" + std::to_string(Id()) + "_up"; }
    std::string GetSkillName(int32_t lv) const {
        return "skill_name_" + std::to_string(Id()) + "_" + std::to_string(lv);
    }
    std::string GetSkillDesc(int32_t lv) const {
        return "skill_des_" + std::to_string(Id()) + "_" + std::to_string(lv);
    }
    bool ShowNoun() const { return !nounDes.empty(); }

    // The card's row, loading the table on first use; null for an unknown card.
    static std::shared_ptr<SkillTableInfo> Find(int32_t id);

private:
    std::string effect1Text;
    std::string effect2Text;
    int32_t HeldLevel() const;
};

// One row of "table/table_skillEffect": an equipment skill effect at its four levels.
class SkillEffectInfo : public Vrel::StaticInfo {
public:
    static constexpr const char* kTablePath = "table/table_skillEffect";

    SkillInfoList effect1;
    SkillInfoList effect2;
    SkillInfoList effect3;
    SkillInfoList effect4;
    // The cells as written.
    std::string tempEffect1;
    std::string tempEffect2;
    std::string tempEffect3;
    std::string tempEffect4;
    std::string icon;

    void Fields(engine::FieldVisitor& v);
    bool OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) override;

    // Sprite under "UI/EquipSkillIcon/"; empty when the row has no icon.
    std::string Icon() const { return icon.empty() ? std::string() : "UI/EquipSkillIcon/" + icon; }
    // Parses one level's cell into effect1..effect4 (other levels store nothing). A malformed
    // cell is logged and leaves that level empty; false then.
    bool SplitValue(int32_t intKey, std::string_view value);
    // The list of a level 1..4; null for another level.
    const SkillInfoList* Effects(int32_t lv) const;

    // The effect row, loading the table on first use; null for an unknown row.
    static std::shared_ptr<SkillEffectInfo> Find(int32_t id);

private:
    SkillInfoList* Level(int32_t lv);
};

// Rows read by equipment: the effect slot a level unlocks, and the slots an equipment quality and
// rank unlock.
class SkillEffectUnlock : public Vrel::StaticInfo {
public:
    static constexpr const char* kTablePath = "table/table_skilleffectunlock";
    int32_t level = 0;
    int32_t unlockSkillEffect = 0;
    void Fields(engine::FieldVisitor& v) {
        v("level", level);
        v("unlockSkillEffect", unlockSkillEffect);
        Vrel::StaticInfo::Fields(v);
    }
};

class SkillEffectUnlockNew : public Vrel::StaticInfo {
public:
    static constexpr const char* kTablePath = "table/table_skilleffectunlockNew";
    int32_t quality = 0;
    int32_t rank = 0;
    std::vector<int32_t> unlockSkillEffect;
    void Fields(engine::FieldVisitor& v) {
        v("quality", quality);
        v("rank", rank);
        v("unlockSkillEffect", unlockSkillEffect);
        Vrel::StaticInfo::Fields(v);
    }
};
