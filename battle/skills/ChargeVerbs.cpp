/*
 * Runs the charge, whirlwind and ground smash attacks of a unit. The sprint check and the
 * whirlwind each hang a callback on the unit's update; it works until a shared flag drops, then
 * moves the unit on through UseSkill or AtkEnd. The sprint hit and the whirlwind deal damage
 * through one common fan of rays, while the sprint check decides with rays downwards and ahead
 * whether the way is blocked, breaking walls as it goes if allowed. The callbacks hold the unit by
 * reference, so it must outlive them.
 */
#include "battle/skills/ChargeVerbs.h"

#include <cmath>
#include <memory>
#include <vector>

#include "battle/ai/MoveBase.h"
#include "battle/cards/SkillInfo.h"
#include "battle/skills/ExplosionBase.h"
#include "battle/skills/ObjectPool.h"
#include "battle/skills/ParticleManager.h"
#include "battle/skills/ShotVerbs.h"
#include "battle/skills/SkillScript.h"
#include "battle/skills/WeaponVerbs.h"
#include "battle/units/CharacterBase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Geometry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "framework/tools/ExTools.h"

using engine::Vector3;
using A = SkillAttribute;

namespace ChargeVerbs {

namespace {

constexpr int kUnitMask = 1 << UnitLayers::kUnits;
constexpr int kBarrierMask = 1 << UnitLayers::kWalls;
// The plain 1 is the bit of layer 0, which Blocked treats as solid whatever the unit may pass.
constexpr int kObstacleMask = 1 | (1 << UnitLayers::kWater) | kBarrierMask;

// Grows with castRange so that a wider fan is not cast more coarsely: 60 gives 45, 120 gives 90.
int Precision(float castRange) { return static_cast<int>(std::lrint(castRange * 0.75f)); }

// One fan of rays; every enemy it meets takes a copy of the damage, with the hit effect on it.
void FanHit(CharacterBase& unit, const Vector3& origin, float castRange, float length, const DamageInfo& damage,
            const std::string& hitParticle) {
    // Hits are cut down to one per unit, so a body met by several rays is hurt once. The reach
    // grows with the model: length 3 at scale 2 casts 6 far.
    const auto hits = ShotVerbs::FirstHitPerUnit(
        Vrel::ExTools::GetResultsBySectorRayCast(origin, unit.transform()->rotation(), castRange, Precision(castRange),
                                                 length * unit.modelInfo.curScale, kUnitMask));
    for (const engine::RaycastHit& hit : hits) {
        CharacterBase* victim = WeaponVerbs::SectorVictim(unit, hit);
        if (!victim) continue;
        // Played before the damage, while the victim it is attached to has not yet taken a hit
        // that may kill it, then moved from the unit's origin to the point the ray met.
        if (!hitParticle.empty())
            if (engine::GameObject* fx = ParticleManager::PlayParticle(hitParticle, victim->transform()))
                fx->transform()->setPosition(hit.point);
        victim->TakeDamage(damage);
    }
}

// Tells whether the charge must end. It looks first at the ground under the unit, then ahead, and
// walls it may break are removed along the way without counting as blocked.
bool Blocked(CharacterBase& unit, engine::CapsuleCollider& body, bool canDestoryBarrier) {
    const engine::Transform* t = unit.transform();
    const float r = body.radius();
    const bool passWalls = unit.Final(A::PassWalls) != 0;
    const bool passWater = unit.Final(A::PassWater) != 0;
    // Three rays cover the width of the body: with radius 0.5 they fall 0.5 to the left, at the
    // centre and 0.5 to the right. Each starts at height 5 and runs 6 down, to just below zero.
    for (int k = -1; k <= 1; ++k) {
        Vector3 from = t->position() + t->right() * (r * static_cast<float>(k));
        from.y = 5;
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(from, Vector3(0, -1, 0), hit, 6, kBarrierMask) || passWalls) continue;
        if (!canDestoryBarrier) return true;
        DestoryBarrier(unit, hit.collider->gameObject());
    }
    const Vector3 c = t->position() + body.center();
    // The distance covered in one physics step plus the radius, because the rays start at the
    // body's centre: speed 10, step 0.02 and radius 0.5 give 0.7. A unit without a mover looks
    // only as far as its own edge.
    const float reach = (unit.mover ? unit.mover->skillMoveSpeed : 0) * engine::Time::fixedDeltaTime() + r;
    for (const Vector3 side : {Vector3(t->right() * r), Vector3::zero(), Vector3(t->right() * -r)}) {
        Vector3 from = c + side;
        from.y = 1;
        const engine::Ray ray(from, t->forward());
        // Enemies are looked for 5 ahead, whatever the speed. The collider may sit on a child
        // object, so the unit is searched for upwards; the charging unit itself and units without
        // the enemy tag do not stop it.
        for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(ray, 5, kUnitMask)) {
            auto* other = hit.collider ? hit.collider->gameObject()->GetComponentInParent<CharacterBase>() : nullptr;
            if (other && other != &unit && other->gameObject()->CompareTag(unit.enemyTag)) return true;
        }
        // All hits are walked, not just the first, so water or a wall the unit may pass does not
        // hide something solid behind it. Layer 0 always blocks, water blocks unless passWater is
        // set, and only walls can be broken.
        for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(ray, reach, kObstacleMask)) {
            if (!hit.collider) continue;
            const int layer = hit.collider->gameObject()->layer();
            if (layer == 0) return true;
            if (layer == UnitLayers::kWater && !passWater) return true;
            if (layer != UnitLayers::kWalls || passWalls) continue;
            if (!canDestoryBarrier) return true;
            DestoryBarrier(unit, hit.collider->gameObject());
        }
    }
    return false;
}

} // namespace

void DestoryBarrier(CharacterBase& unit, engine::GameObject* barrier) {
    if (!barrier) return;
    // Played unattached and then placed, so the effect does not go away with the barrier.
    if (engine::GameObject* fx = ParticleManager::PlayParticle("Hit_Zhuankuai"))
        fx->transform()->setPosition(barrier->transform()->position());
    unit.PlaySoundOnce("Sound/hammer_bump");
    // Off the rays at once; the object itself goes at the end of the frame.
    barrier->SetActive(false);
    engine::Object::Destroy(barrier);
}

void CheckFrontStatusOverTime(CharacterBase& unit, float duration, int useSkillId, int stopSkillId,
                              bool canDestoryBarrier) {
    // The key is tested first because at() throws on a missing one; a missing body and one of
    // another shape both end up as null here.
    auto* body = dynamic_cast<engine::CapsuleCollider*>(unit.colliders.ContainsKey(ColliderType::Character)
                                                            ? unit.colliders.dic.at(ColliderType::Character).get()
                                                            : nullptr);
    if (!body) throw SkillScript::VerbError("CheckFrontStatusOverTime: the unit's body is not a capsule");
    const float endTime = CharacterBase::Now() + duration;
    // Shared by the callback's copies. Once it is false the callback returns at once, so at most
    // one of the two skill groups is played, and only once.
    auto running = std::make_shared<bool>(true);
    engine::Ref<engine::CapsuleCollider> bodyRef(body);
    unit.AddOnUpdateEvent([&unit, running, bodyRef, endTime, useSkillId, stopSkillId, canDestoryBarrier] {
        if (!*running) return;
        // Time is tested before the way ahead, so if both happen in the same frame the stop group
        // wins.
        if (CharacterBase::Now() > endTime) {
            *running = false;
            unit.UseSkill(stopSkillId);
            return;
        }
        // If the capsule is gone the check stays quiet, but the stop group still plays when time
        // is up.
        engine::CapsuleCollider* capsule = bodyRef.get();
        if (!capsule || !Blocked(unit, *capsule, canDestoryBarrier)) return;
        *running = false;
        unit.UseSkill(useSkillId);
    });
}

void SprintRangeAttack(CharacterBase& unit, float castRange, float length, float yOffset, float zOffset, int sprintType,
                       const std::string& hitParticle) {
    const engine::Transform* t = unit.transform();
    const Vector3 origin = t->position() + t->up() * yOffset + t->forward() * zOffset;
    // Fixed before the buff below is added, so that buff cannot raise this hit.
    const DamageInfo damage = WeaponVerbs::ResetDamageInfoByWeaponSkill(
        unit, unit.GetDamage(true, unit.nextSkillElement), WeaponSkillType::Sprit);
    FanHit(unit, origin, castRange, length, damage, hitParticle);
    if (sprintType == 4) {
        int buffId = -1;
        if (WeaponVerbs::SearchCardBuff(unit, static_cast<int>(SkillType::SavageCharge), A::SavageChargeLevel,
                                        A::SavageChargeEquipLevel, buffId))
            unit.AddBuff(buffId, &unit, unit.gameObject(), false);
    }
}

void RotateAttackCheckSkill(CharacterBase& unit, float castRange, float length, float offsetX, float offsetY,
                            float offsetZ, const std::string& hitParticle) {
    unit.isMoveCasting = true;
    // Interval, end time and damage are read once, so changes to the unit's attributes during the
    // spin have no effect on it.
    const float interval = unit.Final(A::WhirlwindChargeDamageInterval);
    const float endTime = CharacterBase::Now() + unit.Final(A::WhirlwindChargeSpinTime);
    const DamageInfo damage = WeaponVerbs::ResetDamageInfoByWeaponSkill(
        unit, unit.GetDamage(true, unit.nextSkillElement), WeaponSkillType::HammerRotateAttack);
    unit.canStepWeaponCD = false;
    // The handler already set is kept and called first. The weapon cooldown starts to run again
    // only when this break event fires, so replacing the handler without calling it would leave
    // the cooldown held.
    auto previous = std::move(unit.onBreakEvent);
    unit.onBreakEvent = [&unit, previous] {
        if (previous) previous();
        unit.canStepWeaponCD = true;
    };
    // Starting at zero makes the first fan land on the first update. Afterwards the full interval
    // is set again and any overshoot is dropped: interval 0.3 with frames of 0.2 hits every second
    // frame, so every 0.4 seconds.
    auto countdown = std::make_shared<float>(0.0f);
    auto running = std::make_shared<bool>(true);
    unit.AddOnUpdateEvent([&unit, countdown, running, interval, endTime, damage, castRange, length, offsetX, offsetY,
                           offsetZ, hitParticle] {
        if (!*running) return;
        *countdown -= engine::Time::deltaTime();
        // Tested before the fan, so no hit falls on the frame in which the spin ends.
        if (CharacterBase::Now() >= endTime) {
            *running = false;
            unit.AtkEnd();
            return;
        }
        if (*countdown > 0) return;
        // The origin is worked out again for each fan, so the hits follow the unit as it moves.
        FanHit(unit, ShotVerbs::GetPotByOffset(unit, offsetX, offsetY, offsetZ), castRange, length, damage,
               hitParticle);
        *countdown = interval;
    });
}

void SpawnExplosionCheckSkill(CharacterBase& unit, const std::string& explosionName, float euler, float offsetX,
                              float offsetY, float offsetZ) {
    auto* pool = ObjectPool::GetInstance();
    engine::GameObject* go =
        pool ? pool->GetObj(explosionName, ShotVerbs::GetPotByOffset(unit, offsetX, offsetY, offsetZ),
                            ShotVerbs::TurnedBy(unit, euler))
             : nullptr;
    auto* explosion = go ? go->GetComponent<ExplosionBase>() : nullptr;
    // Covers three cases alike: no pool, no such object, or an object without an explosion
    // component.
    if (!explosion) {
        engine::Log::Error("SpawnExplosionCheckSkill: no explosion '" + explosionName + "' in the pool");
        return;
    }
    explosion->SetDamageAndInit(WeaponVerbs::ResetDamageInfoByWeaponSkill(
        unit, unit.GetDamage(true, unit.nextSkillElement), WeaponSkillType::HammerHitGround));
}

} // namespace ChargeVerbs
