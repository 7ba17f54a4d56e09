#include "battle/skills/SkillSurround.h"

#include "battle/units/CharacterBase.h"
#include "engine/core/FieldVisitor.h"

void SkillSurround::Fields(engine::FieldVisitor& v) {
    v("damageCD", damageCD);
    v("runEnable", runEnable);
}

void SkillSurround::SetDamageAndInit(CharacterBase* unit, float scale, int buff, Camp hitCamp) {
    owner = engine::Ref<CharacterBase>(unit);
    damageScale = scale;
    buffId = buff;
    camp = hitCamp;
}

void SkillPet::Fields(engine::FieldVisitor& v) {
    v("damage", damage);
    v("interval", interval);
    v("range", range);
}

void SkillPet::SetDamageAndInit(CharacterBase* unit, float damageScale, float attackInterval, float attackRange,
                                int targets, ElementAttribute petElement) {
    owner = engine::Ref<CharacterBase>(unit);
    damage = damageScale;
    interval = attackInterval;
    range = attackRange;
    targetCount = targets;
    element = petElement;
}
