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

// An element pet that fights on its own next to its unit; its AI comes with the skill system.
class SkillPet : public engine::Component {
public:
    static constexpr const char* kTypeName = "SkillPet";
    engine::Ref<CharacterBase> owner;
    float damage = 0.0f;
    float interval = 0.0f;
    float range = 0.0f;
    int targetCount = 0;
    ElementAttribute element = ElementAttribute::None;
    // The next attack is the special one; set by the staff's element power.
    bool useSpcialSkill = false;
    void Fields(engine::FieldVisitor& v) override;
    void Pet_SpcialSkill() { useSpcialSkill = true; }
    // Frenzy: how long it lasts and the attack-speed change meanwhile; a duration of 0 ends it.
    float violentTime = 0.0f;
    float addAtkTime = 0.0f;
    void PetViolent(float duration, float addSpeed) {
        violentTime = duration;
        addAtkTime = addSpeed;
    }

    void SetDamageAndInit(CharacterBase* unit, float damageScale, float attackInterval, float attackRange, int targets,
                          ElementAttribute petElement);
};
