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
