#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/units/SkillAttribute.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "framework/tools/ExTools.h"

class CharacterBase;

// How a modifier's value acts on an attribute.
enum class SkillAttributeType : int32_t { Fixed = 0, PercentOfBase = 1, PercentOfTotal = 2, AddBuffToSelf = 3 };
inline constexpr int32_t kSkillAttributeTypeCount = 4;

// Where a modifier comes from (no value 0).
enum class AttributeSource : int32_t {
    Skill = 1,
    Prop = 2,
    Buff = 3,
    Equipment = 4,
    Other = 5,
    HeroStarUp = 6,
    ChallengeMode = 7,
};

// When a modifier acts: Immediate always, the others while the card system's trigger checks
// keep them (they fill and clear those lists).
enum class SkillTriggerType : int32_t {
    Immediate = 0,
    InWall = 1,
    OnWater = 2,
    EveryXAttacksNextY = 3,
    IdleLongerThanX = 4,
    PerAttackUntilMove = 5,
    BattleStart = 6,
    EachAttack = 7,
    EachAttackUntilStop = 8,
};
inline constexpr int32_t kSkillTriggerTypeCount = 9;

enum class SkillAttrubeTarget : int32_t { Self = 0, Enemy = 1 };

// One value per attribute. Every unit map holds all 388, so a lookup never misses.
struct AttributeValues {
    std::array<float, kSkillAttributeCount> values{};
    float& operator[](SkillAttribute a) { return values[static_cast<size_t>(a)]; }
    float operator[](SkillAttribute a) const { return values[static_cast<size_t>(a)]; }
};

class BaseAttributeInfo {
public:
    SkillAttributeType valueType = SkillAttributeType::Fixed;
    // A fraction for the two percent types: 0.1 is ten percent.
    float value = 0.0f;

    BaseAttributeInfo() = default;
    BaseAttributeInfo(SkillAttributeType type, float v) : valueType(type), value(v) {}
    virtual ~BaseAttributeInfo() = default;
    void Fields(engine::FieldVisitor& v) {
        v("valueType", valueType, 0);
        v("value", value, 1);
    }
};

class AddAttributeInfo : public BaseAttributeInfo {
public:
    int32_t id = 0;
    AttributeSource attributeSource = AttributeSource::Skill;
    // Rooms it still lasts; at 0 or below it is dropped at the next fold.
    int32_t roomNum = 0;
    bool hasAtkCountlimit = false;
    int32_t atkCount = 0;
    engine::Ref<CharacterBase> source;
    SkillAttrubeTarget target = SkillAttrubeTarget::Self;

    std::shared_ptr<AddAttributeInfo> Clone() const { return std::make_shared<AddAttributeInfo>(*this); }
};

using BaseAttributeList = std::vector<std::shared_ptr<BaseAttributeInfo>>;

// The save form of one attribute's persistent extra modifiers.
class SaveBaseAttributeInfo {
public:
    std::vector<BaseAttributeInfo> baseAttributeInfos;
    void Fields(engine::FieldVisitor& v) { v("baseAttributeInfos", baseAttributeInfos); }
};

// The scratch totals of one attribute computation, by value type.
struct AttributeTotals {
    std::array<float, kSkillAttributeTypeCount> totals{};
    float& operator[](SkillAttributeType t) { return totals[static_cast<size_t>(t)]; }
    float operator[](SkillAttributeType t) const { return totals[static_cast<size_t>(t)]; }
    // PercentOfTotal starts at 1 (a multiplier), the others at 0.
    void Clear() {
        totals.fill(0.0f);
        (*this)[SkillAttributeType::PercentOfTotal] = 1.0f;
    }
    // ((P + 1) x base + F) x M.
    float Apply(float baseValue) const {
        return (((*this)[SkillAttributeType::PercentOfBase] + 1.0f) * baseValue + (*this)[SkillAttributeType::Fixed]) *
               (*this)[SkillAttributeType::PercentOfTotal];
    }
    void Count(SkillAttributeType t, float v) {
        if (t == SkillAttributeType::PercentOfTotal)
            (*this)[t] *= v + 1.0f;
        else
            (*this)[t] += v;
    }
};

// What the modifier stores of one owner (a unit, a camp) share: a count of their changes, and
// whether they may hold attack-limited entries (set when one is added, cleared by an attack count
// that finds none).
struct AttributeStoreOwner {
    std::atomic<std::uint64_t> changes{1};
    std::atomic<bool> mayCountAttacks{false};
};

// The modifier store of one attribute of one unit (or of one camp).
//
// Every change that can alter a fold's result advances the change counter of the store's owner
// (all stores of one unit, or of one camp, share one), so a unit can keep its folded totals and
// fold again only after one of its own or its camp's stores changed: a hit refreshes all 388
// attributes of the defender, and walking every store of 200 units does not stay in cache. The
// lists are therefore reachable only through the store's own operations.
class ChangeCharacterAttribute {
public:
    using InfoList = std::vector<std::shared_ptr<AddAttributeInfo>>;

    void Add(int32_t skillId, AttributeSource attributeSource, SkillTriggerType triggerType, SkillAttributeType type,
             float value, int32_t room, bool hasAtkCountLimit, int32_t atkCount);
    void AddTempAttribute(SkillAttributeType valueType, float value);
    void ClearTempAttribute();
    void AddOtherInfos(SkillAttributeType valueType, float value);
    void ClearOtherInfos();
    // Persistent extra modifiers (the hero's are saved under "OtherInfos"). A resumed run hands its
    // loaded list in as it is; null means none.
    void SetOtherInfos(std::shared_ptr<BaseAttributeList> infos);
    const BaseAttributeList& OtherInfos() const { return *curOtherInfos; }
    std::shared_ptr<const BaseAttributeList> SharedOtherInfos() const { return curOtherInfos; }
    // Modifiers of the current attack; emptied when the unit's attack is reset.
    const BaseAttributeList& TempList() const { return tempValueList; }
    // One list per trigger type (0 to 8 in enum order).
    const InfoList& List(SkillTriggerType t) const { return addValueList.at(static_cast<size_t>(t)); }
    // Removes at most one entry: the first met walking lists and entries from the last.
    bool RemoveByIdAndSource(int32_t id, AttributeSource attributeSource);
    void ClearTriggerAttribute(SkillTriggerType triggerType);
    // Folds the modifiers into the totals; the skill value counts only unconditional, non-buff ones.
    // Entries whose rooms ran out are dropped here.
    void GetTotalValue(AttributeTotals& totals, bool isSkillDamage);
    // Both folds in one walk: the full value into `all`, the skill value into `skill`, each summed
    // in the order its own fold would sum it.
    void GetTotalValues(AttributeTotals& all, AttributeTotals& skill);
    // One attack done: attack-limited entries of EveryXAttacksNextY lose one.
    void AtkCount();
    // One room passed: every entry loses one room.
    void RoomCount();

    using Owner = AttributeStoreOwner;
    ChangeCharacterAttribute() = default;
    // A copy has the original's owner; an assigned store keeps its own. Both count as changes.
    ChangeCharacterAttribute(const ChangeCharacterAttribute& other);
    ChangeCharacterAttribute& operator=(const ChangeCharacterAttribute& other);
    // The owner this store's changes count for from now on (null: the one of stores without an
    // owner); setting it counts as a change of it.
    void SetOwner(std::shared_ptr<Owner> owner);
    Owner& OwnerState() const { return owner_ ? *owner_ : unowned; }
    static const Owner& Unowned() { return unowned; }
    // Whether an EveryXAttacksNextY entry counts attacks (what AtkCount works on).
    bool CountsAttacks() const;

private:
    void Changed() const { OwnerState().changes.fetch_add(1, std::memory_order_relaxed); }
    void MayCountAttacks() const {
        if (CountsAttacks()) OwnerState().mayCountAttacks.store(true, std::memory_order_relaxed);
    }
    static inline Owner unowned;

    std::array<InfoList, kSkillTriggerTypeCount> addValueList;
    BaseAttributeList tempValueList;
    std::shared_ptr<BaseAttributeList> curOtherInfos = std::make_shared<BaseAttributeList>();
    std::shared_ptr<Owner> owner_;
};

// One store per attribute, keys in the order of CharacterManager::allAttributes.
using AttributeStores = Vrel::ExTools::DicPlus<SkillAttribute, ChangeCharacterAttribute>;
// Every store gets `owner` as its change counter (see ChangeCharacterAttribute).
AttributeStores MakeAttributeStores(std::shared_ptr<ChangeCharacterAttribute::Owner> owner = nullptr);

// A fixed base value of one attribute, as table rows give it ("attribute|value", entries joined
// by ";").
struct OverrideAttribute {
    SkillAttribute skillAttribute = SkillAttribute::MaxHp;
    float value = 0.0f;
    void Fields(engine::FieldVisitor& v) {
        v("skillAttribute", skillAttribute, 0);
        v("value", value, 1);
    }
};
