#pragma once
#include "battle/units/BattleTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class CharacterBase;

// An object orbiting a unit (element ball or sword) that damages what it touches. What is here is
// what the unit sets up; the touch damage ticks come with the skill system's own work.
class SkillSurround : public engine::Component {
public:
    static constexpr const char* kTypeName = "SkillSurround";
    engine::Ref<CharacterBase> owner;
    float damageScale = 0.0f;
    int buffId = 0;
    Camp camp = Camp::Enemy;
    float damageCD = 0.5f;
    // Off while the unit rebuilds its orbit.
    bool runEnable = false;
    void Fields(engine::FieldVisitor& v) override;

    void SetDamageAndInit(CharacterBase* unit, float scale, int buff, Camp hitCamp);
};
