#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "battle/units/AttributeInfo.h"
#include "battle/units/BattleTypes.h"
#include "battle/units/DamageInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class AdditionInfo;
struct BuffEventInfo;
class CharacterBase;
namespace engine {
class GameObject;
}

// A unit's running buffs, oldest first: stacking and replacing by type, the events at each point,
// the interval ticks while a battle runs, and their ends by time, attacks, rooms or attack end.
// Main thread only. Event actions may add or end buffs while a walk runs: the walks go from last
// to first and skip positions that no longer exist.
class BuffSystem : public engine::Component {
public:
    static constexpr const char* kTypeName = "BuffSystem";
    using Action = std::function<void()>;

    std::vector<std::shared_ptr<AdditionInfo>> buffs;
    engine::Ref<CharacterBase> character;

    void Awake() override;
    void Update() override;

    // Makes and adds buff `buffId`; the new instance (also when stacking refused it), or none for
    // an id of 0 or below, an id without a row, or a duration that came to 0 or less.
    std::shared_ptr<AdditionInfo> AddBuff(int buffId, CharacterBase* source, engine::GameObject* sourceObj,
                                          bool atkEndClear = false);
    // The buffs that react at that point (3, 4, 5), in list order; none for the other points.
    std::vector<std::shared_ptr<AdditionInfo>> GetBuffListByPoint(int point) const;
    // Ends the buff at that position: its effect (when stopParticle), its modifiers, its end events.
    void StopPersistentBuff(int index, bool stopParticle = true);
    void StopPersistentBuff(const std::shared_ptr<AdditionInfo>& buff, bool stopParticle = true);
    // Ends the buffs added to last only until the attack ends.
    void ResetTempBuffs();
    void StopBuffById(int buffId);
    // Ends every buff bound to that owner.
    void StopBuffBySkillId(int skillId, AttributeSource sourceType);
    // One counted attack: attack-limited buffs count down and end at 0.
    void AtkCount();
    // One room's fight over: every buff counts down and ends at 0 (so 0 and 1 end at once).
    void RoomCount();
    // One frame of the running buffs: intervals (at most one per frame, none skipped) and timeouts.
    void RefreshPersistentBuff(float deltaTime);
    // The hit of a buff's damage event from a source snapshot.
    DamageInfo GetDamage(const AttributeValues& characterAttribute, ElementAttribute element, Camp characterCamp,
                         CharacterBase* source = nullptr) const;

protected:
    // Stacks or replaces a same-type buff, then adds the new one and runs its add events.
    virtual void PersistentBuff(const std::shared_ptr<AdditionInfo>& buffInfo, const Action& onAddNew);
    // The last buff of that type; false when a same-type buff of higher priority blocks.
    bool ContainsBuff(int type, int priority, int& index) const;

private:
    Action RecalculationAdditionEvent(int id, AdditionInfo& addition, int buffCount);
    Action AddActionByEventInfo(int id, const std::vector<BuffEventInfo>& events, AdditionInfo& addition,
                                int buffCount);
    CharacterBase* Unit();
    // Nested adds (an add event adding a buff that adds ...) stop at this depth.
    int addDepth = 0;
};
