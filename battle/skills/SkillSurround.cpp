/*
 * Glides a blade toward the distance set for its owner's current state and damages the units it
 * touches. SetDamageAndInit supplies the owner, which both Run and CheckCharacter need before they
 * do anything. FixedUpdate drives the movement while runEnable is set; contact damage does not
 * depend on that flag.
 */
#include "battle/skills/SkillSurround.h"

#include <algorithm>
#include <cmath>

#include "battle/skills/ParticleManager.h"
#include "battle/units/CharacterBase.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void SkillStatusInfo::Fields(engine::FieldVisitor& v) {
    v("status", status);
    v("targetDis", targetDis);
    v("speed", speed);
}

void SkillSurround::Describe(engine::ComponentTypeInfo& info) { info.Inherits<TriggerCollision>(); }

void SkillSurround::Fields(engine::FieldVisitor& v) {
    TriggerCollision::Fields(v);
    v("skillStatusInfos", skillStatusInfos);
    v("damageCD", damageCD);
    v("runEnable", runEnable);
    v("hitEffect", hitEffect);
}

void SkillSurround::Awake() {
    TriggerCollision::Awake();
    lastDamageTimes.clear();
    // Only a direct child counts as the trail; otherwise the reference stays null.
    engine::Transform* t = transform()->Find("Trail");
    trail = engine::Ref<engine::Transform>(t && t->parent() == transform() ? t : nullptr);
}

void SkillSurround::FixedUpdate() {
    if (runEnable) Run();
}

void SkillSurround::SetDamageAndInit(CharacterBase* owner, float scale, int buff, Camp checkCamp) {
    character = engine::Ref<CharacterBase>(owner);
    damageScale = scale;
    buffId = buff;
    checkCharacterCamp = checkCamp;
}

void SkillSurround::Run() {
    CharacterBase* owner = character.get();
    if (!owner || owner->IsDead() || skillStatusInfos.empty()) return;
    const FSMStatus state = owner->FSM ? owner->FSM->curStatus : FSMStatus::Idle;
    const auto rule = std::find_if(skillStatusInfos.begin(), skillStatusInfos.end(),
                                   [state](const SkillStatusInfo& s) { return s.status == state; });
    if (rule == skillStatusInfos.end()) return;
    engine::Transform* t = transform();
    const engine::Vector3 local = t->localPosition();
    // The distance is the length of the local position, but the move follows the blade's local
    // forward, so that must point away from the centre for the gap to close. With a gap of 2,
    // speed 3 and a 0.02 s step, the blade moves 0.06 outward.
    const float gap = rule->targetDis - local.magnitude();
    // Never past the wanted distance, whatever the speed.
    const float step = std::min(rule->speed * engine::Time::fixedDeltaTime(), std::abs(gap));
    const engine::Vector3 facing = t->localRotation() * engine::Vector3(0, 0, 1);
    t->setLocalPosition(local + facing * (gap >= 0 ? step : -step));
}

void SkillSurround::CheckCharacter(engine::Collider* other) {
    CharacterBase* unit = CharacterOf(other);
    CharacterBase* owner = character.get();
    if (!unit || !owner) return;
    const float now = engine::Time::time();
    const int32_t key = unit->GetInstanceID();
    if (auto it = lastDamageTimes.find(key); it != lastDamageTimes.end()) {
        // A refused touch leaves the stored time alone, so constant contact cannot postpone the
        // next hit. After a hit at 10.0 with damageCD 0.5, 10.4 is refused and 10.5 hits.
        if (now - it->second < damageCD) return;
        it->second = now;
    } else {
        lastDamageTimes.emplace(key, now);
    }
    DamageInfo hit = owner->GetDamage(false, ElementAttribute::None);
    hit.ChangeDamageByMult(damageScale);
    // Replaces the buff list that came with the owner's damage instead of adding to it.
    hit.damageBuffInfos = {buffId};
    hit.playHitSound = true;
    unit->TakeDamage(hit);
    engine::Vector3 pot = unit->transform()->position();
    pot.y = transform()->position().y;
    PlayHitEffect(pot);
}

void SkillSurround::PlayHitEffect(const engine::Vector3& pot) {
    if (hitEffect == PrefabTypes::EffectType::Null) return;
    if (engine::GameObject* effect = ParticleManager::PlayParticle(hitEffect)) effect->transform()->setPosition(pot);
}
