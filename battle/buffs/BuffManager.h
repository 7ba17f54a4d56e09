#pragma once
// The buff table and the scene's buff lookup.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/units/AdditionInfo.h"
#include "battle/units/AttributeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "framework/tables/StaticInfo.h"

enum class BuffEvent : int32_t {
    ChangeAttribute = 0,
    TakeDamage = 1,
    TakeFireDamage = 2,
    TakePoisonDamage = 3,
    TakeIceDamage = 4,
    ThunderLink = 5,
    PlayParticle = 6,
    BreakEvent = 7,
    AddBuff = 8,
    BeatBack = 9,
    ReplyHpByMaxHp = 10,
    Draw = 11,
    SetModelSize = 12,
    AddBuffToAllEnemy = 13,
};
inline constexpr int32_t kBuffEventCount = 14;

// One event of a buff: what happens at one of its points.
struct BuffEventInfo {
    BuffEvent eventType = BuffEvent::ChangeAttribute;
    SkillAttribute buffAttribute = SkillAttribute::MaxHp;
    SkillAttributeType valueType = SkillAttributeType::Fixed;
    float value = 0.0f;
    float otherValue = 0.0f;
    void Fields(engine::FieldVisitor& v) {
        v("eventType", eventType, 0);
        v("buffAttribute", buffAttribute, 1);
        v("valueType", valueType, 2);
        v("value", value, 3);
        v("otherValue", otherValue, 4);
    }
};
using BuffEventList = std::vector<BuffEventInfo>;

// One row of "table/table_buff".
class BuffTableInfo : public Vrel::StaticInfo {
public:
    static constexpr const char* kTablePath = "table/table_buff";

    // Buffs of one type on a unit replace or stack on each other.
    int32_t type = 0;
    // Seconds; infinite for "-".
    float duration = 0.0f;
    int32_t priority = 0;
    BuffEventList beginInfos, unitInfos, stopInfos, takeDamageInfos, giveBackInfos, atkInfos;
    // The six lists by the point they act at; built when the row is complete.
    std::map<BuffPoint, BuffEventList> buffInfos;
    // Seconds between interval events; 0 for none.
    float unit = 0.0f;
    int32_t particleId = 0;
    bool hasAtkCountLimt = false;
    int32_t atkCount = 0;
    int32_t roomNum = 0;
    // Skill id, skill level, equipment level that pick this buff; empty for none.
    std::vector<int32_t> search;
    int32_t maxBuffNum = 0;
    // The receiving unit's attribute that shortens the duration; 0 for none.
    int32_t resistanceId = 0;

    void Fields(engine::FieldVisitor& v);
    bool OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) override;

    // An event list cell: "0" is empty, else events by ";", fields by "," (event, attribute, value
    // type by number or member name, value, other value; missing ones 0). Throws Vrel::ConvertError.
    static BuffEventList ParseEvents(std::string_view cell);
    // The list of one point; empty for a point without events.
    const BuffEventList& Events(BuffPoint point) const;

private:
    std::vector<std::string> cellErrors;
};

// Loads the buff table and finds the buff a skill at given levels adds. The first created manager
// is the scene's instance.
class BuffManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "BuffManager";
    static inline engine::Single<BuffManager> instance;

    // Buff id -> its (skill, skill level, equipment level), in table order.
    Vrel::ExTools::DicPlus<int32_t, std::vector<int32_t>> searchList;
    // The source attributes a buff keeps a snapshot of when it is made.
    std::vector<SkillAttribute> buffAttributes;

    void Awake() override;
    void Init();
    // The first row (in table order) for that skill at those levels; false and -1 when none or at
    // a skill level of 0 or less. Works before any manager exists (the table is read on demand).
    static bool SearchBuffId(int skillId, int skillLv, int equipLv, int& buffId);
    // The row of a buff, reading the table on first use; null for an unknown id.
    static std::shared_ptr<BuffTableInfo> GetBuffInfo(int32_t id);
    static bool LoadTable();
    // The snapshot attributes, also without a manager.
    static const std::vector<SkillAttribute>& SnapshotAttributes();
};
