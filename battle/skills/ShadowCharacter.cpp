/*
 * Puts a short-lived attacking clone beside a target. SpawnShadowAttack picks a script id from the
 * hero's weapon, Spawn places a pooled object facing the target, and Init ties it to its owner
 * before starting the script. The script's verbs then run on the clone: positions come from the
 * clone's transform, while damage comes from the owner and is multiplied by damageScale. DeadAfter
 * hands the object back to the pool, so Init has to reset whatever an earlier use left behind.
 */
#include "battle/skills/ShadowCharacter.h"

#include <cmath>

#include "battle/ai/WeaponSystem.h"
#include "battle/skills/ObjectPool.h"
#include "battle/skills/ParticleManager.h"
#include "battle/skills/ShotVerbs.h"
#include "battle/skills/SkillSystem.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/DamageInfo.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Mesh.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "map/arena/MapManager.h"

using engine::Quaternion;
using engine::Vector3;

void ShadowCharacter::SetAnimSpeedScale(float scale) {
    SkillTimer::SetAnimSpeedScale(scale);
    // The base call above handles the main animator; this loop covers the others. Each entry is
    // tested because a Ref can go empty.
    for (auto& a : otherAnim)
        if (a) a->speed = scale;
}

void ShadowCharacter::SetAtkSpd(float value) {
    SkillTimer::SetAtkSpd(value);
    // Passes on the atkSpd field as it stands after the base call, not the raw argument, so the
    // extra animators follow the value the timer holds.
    for (auto& a : otherAnim)
        if (a) a->SetFloat("AtkSpd", atkSpd);
}

void ShadowCharacter::PlayClip(const std::string& clipName, int layer, float timePot, float fadeCrossTime) {
    SkillTimer::PlayClip(clipName, layer, timePot, fadeCrossTime);
    // The extra animators blend while the main one switches at once.
    const float t = timePot >= 0 ? timePot : engine::Animator::kNoTime;
    // A negative timePot has become kNoTime by now, while the base call received it unchanged.
    for (auto& a : otherAnim)
        if (a) a->CrossFadeInFixedTime(clipName, fadeCrossTime, layer, t);
}

void ShadowCharacter::ChangeShader(const std::shared_ptr<engine::Material>& shadowMaterial) {
    // The true argument takes in inactive children too, so a part that is switched on later
    // already wears the material.
    for (auto* r : gameObject()->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true))
        r->setSharedMaterial(shadowMaterial);
}

void ShadowCharacter::Init(CharacterBase* owner, float scale, int skillIds) {
    controller = engine::Ref<CharacterBase>(owner);
    damageScale = scale;
    // The object is reused from the pool, so the animators gathered for its last run are dropped
    // first. The main one is left out below, or the overrides would drive it twice.
    otherAnim.clear();
    for (auto* a : gameObject()->GetComponentsInChildren<engine::Animator>(true))
        if (a != anim.get()) otherAnim.emplace_back(a);
    // Comes last: the script's verbs read controller and damageScale, which must already belong to
    // this run.
    UseSkill(skillIds);
}

void ShadowCharacter::RangeAttack(bool atkCount, float euler, float castRange, float length, float offsetX,
                                  float offsetY, float offsetZ, int layerMask, const std::string& hitParticle) {
    CharacterBase* owner = controller.get();
    // The clone can outlast its owner; with no one to take damage and enemyTag from, the swing
    // does nothing.
    if (!owner) return;
    engine::Transform* t = transform();
    const Vector3 origin = t->position() + t->right() * offsetX + t->up() * offsetY + t->forward() * offsetZ;
    const Quaternion rotation = t->rotation() * Quaternion::Euler(0, euler, 0);
    // The ray count follows the angle: a castRange of 60 gives 45 rays. Repeated hits on one unit
    // are dropped before any damage is dealt.
    const auto hits = ShotVerbs::FirstHitPerUnit(Vrel::ExTools::GetResultsBySectorRayCast(
        origin, rotation, castRange, static_cast<int>(std::lrint(castRange * 0.75f)), length, layerMask));
    // Asked for once per swing, before the hits are looked at, so atkCount is passed on once
    // whether the fan meets nobody or five enemies. The element is None whatever the owner's next
    // skill element is.
    DamageInfo damage = owner->GetDamage(atkCount, ElementAttribute::None);
    damage.ChangeDamageByMult(damageScale);
    damage.playHitSound = true;
    for (const engine::RaycastHit& hit : hits) {
        if (!hit.collider) continue;
        auto* victim = hit.collider->gameObject()->GetComponentInParent<CharacterBase>();
        if (!victim || !victim->gameObject()->CompareTag(owner->enemyTag)) continue;
        if (!hitParticle.empty())
            if (engine::GameObject* fx = ParticleManager::PlayParticle(hitParticle))
                fx->transform()->setPosition(hit.point);
        victim->TakeDamage(damage);
    }
    // Looks at the raw hits, not at the victims: a fan that meets only a collider without a unit
    // still plays the sound.
    if (!hits.empty()) Vrel::MusicManager::PlayBattleSound("Sound/hero_jz");
}

void ShadowCharacter::PlayParticle(const std::string& particleName, bool hasParent, float forwardOffset,
                                   float rightOffset, float upOffset, float euler, bool, float xEuler, float zEuler,
                                   int, bool) {
    engine::Transform* t = transform();
    engine::GameObject* fx = ParticleManager::PlayParticle(particleName, hasParent ? t : nullptr);
    if (!fx) return;
    // Rotation and position are set in world space after the parent is chosen, so the effect
    // starts at the same place either way; the parent only decides whether it then moves with the
    // clone.
    fx->transform()->setRotation(t->rotation() * Quaternion::Euler(xEuler, euler, zEuler));
    fx->transform()->setPosition(t->position() + t->right() * rightOffset + t->forward() * forwardOffset +
                                 t->up() * upOffset);
}

void ShadowCharacter::DeadAfter() { ObjectPool::Recycle(gameObject()); }

ShadowCharacter* ShadowCharacter::Spawn(CharacterBase& owner, const Vector3& targetPos, float scale, float minRange,
                                        float maxRange, int skillId) {
    // A clone without a script would stand in the arena for good: none steps in. Weapons without
    // clones pass 0; any other id is content that is missing.
    if (!SkillSystem::FindGroup(skillId)) {
        if (skillId != 0)
            engine::Log::Error("ShadowCharacter: skill " + std::to_string(skillId) + " has no script group; no clone");
        return nullptr;
    }
    auto* pool = ObjectPool::GetInstance();
    engine::GameObject* go = pool ? pool->GetObjByDynamicName(kPoolName) : nullptr;
    auto* shadow = go ? go->GetComponent<ShadowCharacter>() : nullptr;
    if (!shadow) {
        engine::Log::Error("ShadowCharacter: no pooled \"ShadowCharacter\" with its component");
        return nullptr;
    }
    MapManager::HoldFreeObject(go->transform());
    auto& rng = engine::Random::Gameplay();
    const float yaw = rng.Range(0.0f, 360.0f);
    const float distance = rng.Range(minRange, maxRange);
    // The yaw turns a unit forward vector, so the clone stands at the target's own height, exactly
    // `distance` away on the level.
    const Vector3 at = targetPos + Quaternion::Euler(0, yaw, 0) * Vector3(0, 0, 1) * distance;
    go->transform()->setPosition(at);
    Vector3 look = targetPos - at;
    look.y = 0;
    // At a distance near zero there is no direction to look in, and the object keeps the rotation
    // it had.
    if (look.sqrMagnitude() > 1e-6f) go->transform()->setRotation(Quaternion::LookRotation(look));
    shadow->Init(&owner, scale, skillId);
    return shadow;
}

void CharacterBase::SpawnShadowAttack(const Vector3& targetPot, float scale) {
    const auto* weapons = GetComponent<WeaponSystem>();
    // A unit without a WeaponSystem counts as a bow. Weapons other than sword and hammer leave the
    // id at 0, which Spawn turns down without an error when no script group has that id.
    const WeaponType weapon = weapons ? weapons->curWeapon : WeaponType::Bow;
    auto& rng = engine::Random::Gameplay();
    int skill = 0;
    if (weapon == WeaponType::Sword)
        skill = rng.Range(213, 216);
    else if (weapon == WeaponType::Hammer)
        skill = rng.Range(216, 218);
    // Equal limits fix the distance at 5, so only the direction is random. The sound depends on a
    // clone having really appeared.
    if (ShadowCharacter::Spawn(*this, targetPot, scale, 5, 5, skill)) PlaySoundOnce("Sound/skill_fsfj");
}
