#pragma once
#include "battle/ai/FSMCharacterBase.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class CharacterBase;

// The decision component a state machine asks: what is blocked, where the target is, which skill
// comes next; it also carries out each state's action. What is here is the contract the state
// machines call and the limit flags read from the unit's counters; the decisions themselves
// (targets, skill groups, move modes) come with the decision triggers' own work.
class EventTriggerBase : public engine::Component {
public:
    static constexpr const char* kTypeName = "EventTriggerBase";

    // Rebuilds the unit's limit counters (and picks the next skill group and move mode).
    virtual void RefreshLimitStatus() {}
    // The flag is set when its counter on the unit is above 0; without a unit every flag is clear.
    virtual bool IsLimit(CharacterStatus status) const;
    virtual void IdleEvent() {}
    virtual void MoveEvent() {}
    virtual void BeAtkEvent() {}
    virtual void MoveAtkEvent() {}
    virtual void FindTarget() {}
    virtual void GetNextSkillIdByStatus() {}

    CharacterBase* Unit() const;
};
