/*
 * Carries out script verbs that need work after the call: rings of bullets that circle a unit
 * before firing, bullets that drop after a warning, medals that scatter and wait to be picked up,
 * and jumps to a chosen point. Each verb sets up its state at the call and leaves the rest to a
 * bullet's physics step, a timer or a move event. Those callbacks outlive the call, so they hold
 * units and bullets through Ref and check them on every run, and keep their own state in shared
 * pointers. SaveJumpPot appends to the unit's targetPots, from which JumpHack later reads by
 * index.
 */
#include "battle/skills/RingVerbs.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "battle/skills/BulletBase.h"
#include "battle/skills/ObjectPool.h"
#include "battle/skills/ShotVerbs.h"
#include "battle/skills/SkillScript.h"
#include "battle/skills/StrikeVerbs.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "map/arena/MapManager.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using SkillScript::VerbError;

namespace RingVerbs {

namespace {

using Vrel::ExTools;

Vector3 Flat(const Vector3& v) { return Vector3(v.x, 0, v.z); }
Vector3 AtHeight(const Vector3& v, float y) { return Vector3(v.x, y, v.z); }
// World forward turned by `euler` degrees about the vertical axis.
Vector3 WorldTurned(float euler) { return Quaternion::AngleAxis(euler, Vector3::up()) * Vector3::forward(); }
float Now() { return engine::Time::time(); }

// A unit that is dead but still present counts as gone too, so its ring ends at its death.
bool Gone(const engine::Ref<CharacterBase>& unit) { return !unit.get() || unit->IsDead(); }

// One bullet of a ring: its curve onto the ring, its place on it and when it fires.
struct RingBullet {
    // The three points are fixed at the call, in world space, and serve only the flight onto the
    // ring.
    Vector3 beginPot, controlPot, endPot;
    float endBezierTime = 0;
    float timer = 0;
    float endTime = 0;
    float euler = 0;
    bool isShoted = false;
    float bulletSpeed = 0;
};

// Shared by all bullets of one call; what differs from bullet to bullet is in RingBullet.
struct Ring {
    engine::Ref<CharacterBase> unit;
    float bezierTime = 0;
    float offsetY = 0;
    float radius = 0;
    float roundSpeed = 0;
    std::string shotSound;

    // Reads the unit's position anew at each call, so the circling ring moves along with the unit.
    // The angle counts from world forward, so turning the unit does not turn the ring.
    Vector3 Place(float euler) const {
        return unit->transform()->position() + Vector3::up() * offsetY + WorldTurned(euler) * radius;
    }
};

// The bullet's work for one physics step; the bullet itself flies only once fired.
void RingStep(BulletBase& bullet, const Ring& ring, RingBullet& b) {
    // After firing, the bullet flies by its own speed and this step must not move it any more.
    if (b.isShoted) return;
    if (Gone(ring.unit)) {
        bullet.Disable(true, true);
        return;
    }
    engine::Transform* t = bullet.transform();
    const float now = Now();
    const float dt = engine::Time::fixedDeltaTime();
    // With a bezierTime of 0 the end time is the moment of the call, so this branch is never
    // entered and the division by bezierTime below is never reached.
    if (now < b.endBezierTime) {
        b.timer += dt;
        if (b.timer <= ring.bezierTime)
            t->setPosition(
                ExTools::CalculateCubicBezierPoint(b.timer / ring.bezierTime, b.beginPot, b.controlPot, b.endPot));
        return;
    }
    if (now <= b.endTime) {
        // The place is set before the angle grows, so circling starts at the bullet's own angle.
        // At 90 degrees per second and a step of 0.02 seconds the angle grows by 1.8 degrees each
        // time.
        t->setPosition(ring.Place(b.euler));
        b.euler += ring.roundSpeed * dt;
        return;
    }
    // Set before the target is looked up: a bullet gets one chance to fire, and without a target
    // it ends instead of circling on.
    b.isShoted = true;
    CharacterBase* target = ring.unit->target.get();
    if (!target) {
        bullet.Disable(true, true);
        return;
    }
    // Aims on the level, ignoring the height difference. A bullet right above or below its target
    // has no level direction and keeps the rotation it has.
    const Vector3 face = Flat(target->transform()->position() - t->position());
    if (face.sqrMagnitude() > 1e-12f) t->setRotation(Quaternion::LookRotation(face));
    bullet.speed = b.bulletSpeed;
    if (!ring.shotSound.empty()) Vrel::MusicManager::PlayBattleSound(ring.shotSound);
}

// The side of the curve: away from the unit's back, so bullets from a bone swing out round it.
Vector3 ControlPot(const CharacterBase& unit, const Vector3& begin, const Vector3& end) {
    // The control point is the middle of the way moved one unit sideways: from (0,1,0) to (2,1,0)
    // it is (1,1,1) or (1,1,-1), by the sign below. When begin and end coincide, direction and
    // side are zero and the curve shrinks to that one point.
    const Vector3 way = end - begin;
    const Vector3 d = way.sqrMagnitude() > 1e-12f ? way.normalized() : Vector3::zero();
    const Vector3 side = Vector3::Cross(d, Vector3::up());
    const Vector3 back = unit.transform()->forward() * -1.0f;
    const float sign = ExTools::AngleSigned(back, d, Vector3::up()) > 0 ? 1.0f : -1.0f;
    return (begin + end) * 0.5f + side * sign;
}

} // namespace

void ReleaseBulletRoundAndShot(CharacterBase& unit, const std::string& bulletName, int num, float roundSpeed,
                               float radius, float minRoundTime, float shotDelay, float offsetY, bool canCheckBarrier,
                               bool canCheckDefault, int spawnBoneIndex, float bezierTime, float beginEuler,
                               const std::string& shotSound) {
    // Taken once, so all bullets of the ring carry the same damage; each gets its own copy further
    // down.
    const DamageInfo damage = unit.GetDamage(true, unit.nextSkillElement);
    if (num < 1) return;
    const engine::Transform* bone = nullptr;
    // A negative index means no bone: the bullets then appear at their places on the ring. An
    // index past the list, or an empty entry, throws before any bullet is made.
    if (spawnBoneIndex >= 0) {
        if (static_cast<size_t>(spawnBoneIndex) >= unit.particleBones.size() ||
            !unit.particleBones[static_cast<size_t>(spawnBoneIndex)])
            throw VerbError("ReleaseBulletRoundAndShot: effect bone " + std::to_string(spawnBoneIndex) + " of " +
                            std::to_string(unit.particleBones.size()) + " does not exist");
        bone = unit.particleBones[static_cast<size_t>(spawnBoneIndex)].get();
    }
    auto ring = std::make_shared<Ring>(
        Ring{engine::Ref<CharacterBase>(&unit), bezierTime, offsetY, radius, roundSpeed, shotSound});
    // Whole degrees between neighbours: an uneven ring leaves the wider gap before the first.
    const int step = 360 / num;
    const float now = Now();
    for (int i = 0; i < num; ++i) {
        auto b = std::make_shared<RingBullet>();
        // With 7 bullets the step is 51 degrees: they stand at 0, 51 and so on up to 306, which
        // leaves 54 degrees before the first. Above 360 bullets the step is 0 and all share one
        // angle.
        b->euler = static_cast<float>(step * i) + beginEuler;
        b->endBezierTime = now + bezierTime;
        // Bullets fire one after another: with minRoundTime 2 and shotDelay 0.2, bullet 3 leaves
        // 2.6 seconds after its curve ends.
        b->endTime = b->endBezierTime + minRoundTime + static_cast<float>(i) * shotDelay;
        b->endPot = ring->Place(b->euler);
        // The bone gives only the level position; the height is the ring's, so the flight onto the
        // ring stays level.
        b->beginPot = bone ? AtHeight(bone->position(), b->endPot.y) : b->endPot;
        b->controlPot = ControlPot(unit, b->beginPot, b->endPot);
        DamageInfo copy = damage;
        BulletBase& bullet = ShotVerbs::FireOrFail(unit, bulletName, copy, b->beginPot, Quaternion::identity(),
                                                   canCheckBarrier, canCheckDefault);
        // The speed the bullet was fired with is put aside and set to 0, so that only RingStep
        // moves it; RingStep gives it back on firing.
        b->bulletSpeed = bullet.speed;
        bullet.speed = 0;
        // It cannot hit before it is on the ring.
        bullet.checkTime = bezierTime;
        // A fresh bullet has no step of its own; this one goes with the bullet when it ends.
        engine::Ref<BulletBase> self(&bullet);
        bullet.onFixedUpdate = [self, ring, b] {
            if (BulletBase* live = self.get()) RingStep(*live, *ring, *b);
        };
    }
}

// The bullet is made at once but hidden and switched off, and the damage is handed over for its
// start only when the warning time is up.
void SummonBulletAt(CharacterBase& unit, const std::string& bulletName, const Vector3& spot, float bulletHeight,
                    const std::string& warnningEffect, float warnningTime) {
    // Worked out at the call and copied into the timer's callback, so the callback needs nothing
    // from the unit, which may be gone by then.
    DamageInfo damage = unit.GetDamage(true, unit.nextSkillElement);
    const engine::Ref<GameObject> warning = StrikeVerbs::ShowWarning(warnningEffect, spot);
    if (warning) StrikeVerbs::PlayPacedWarning(warning.get(), warnningTime);
    const Vector3 ground = AtHeight(spot, 0);
    // Forward straight down.
    BulletBase& bullet = ShotVerbs::FireOrFail(unit, bulletName, damage, spot + Vector3::up() * bulletHeight,
                                               Quaternion::Euler(90, 0, 0), false, true, &ground);
    bullet.SetBulletRenderer(false);
    bullet.SetBulletEnable(false);
    // A bullet ended while it waits (its source gone) may already serve another owner: never arm it.
    auto ended = std::make_shared<bool>(false);
    bullet.AddOnDisable([ended] { *ended = true; });
    engine::Ref<BulletBase> held(&bullet);
    // A negative warning time counts as 0. The timer hangs on the arena's holder, not on the unit.
    auto timer = ExTools::GetTimer(StrikeVerbs::ArenaHolder(unit), warnningTime > 0 ? warnningTime : 0.0f);
    timer->OnComplete([warning, held, ended, damage] {
        StrikeVerbs::EndWarning(warning);
        if (BulletBase* b = held.get(); b && !*ended) b->SetDamageAndInit(damage);
    });
}

void SummonBullet(CharacterBase& unit, const std::string& bulletName, bool toPlayerPos, float bulletHeight,
                  const std::string& warnningEffect, float warnningTime) {
    SummonBulletAt(unit, bulletName, StrikeVerbs::TargetOrRandomFloor(unit, toPlayerPos, "SummonBullet"),
                   bulletHeight, warnningEffect, warnningTime);
}

void SummonBulletByIndex(CharacterBase& unit, const std::string& bulletName, int potIndex, float bulletHeight,
                         const std::string& warnningEffect, float warnningTime) {
    // The aim point is turned into a position here, so changing the unit's aim points afterwards
    // does not move the drop.
    const Vector3 spot = StrikeVerbs::PotAt(unit, potIndex, "SummonBulletByIndex");
    SummonBulletAt(unit, bulletName, spot, bulletHeight, warnningEffect, warnningTime);
}

namespace {

// The medals of one SpawnLoot call.
struct Loot {
    // The lists run in parallel, one slot per medal in the order of dropping. Slots from `spawned`
    // on are not filled yet and must not be read.
    std::vector<engine::Ref<GameObject>> loots;
    std::vector<float> spawnTimes;
    std::vector<Vector3> failPots, targetPots, controlPots;
    std::vector<bool> canGet;
    // Back in the pool (picked up or expired): the object may serve another owner by now.
    std::vector<bool> gone;
    int spawned = 0;
    float disableTime = 0;

    explicit Loot(int num)
        : loots(static_cast<size_t>(num)), spawnTimes(static_cast<size_t>(num)), failPots(static_cast<size_t>(num)),
          targetPots(static_cast<size_t>(num)), controlPots(static_cast<size_t>(num)),
          canGet(static_cast<size_t>(num), false), gone(static_cast<size_t>(num), false) {}
};

void SpawnOneLoot(Loot& loot, const Vector3& from) {
    const size_t i = static_cast<size_t>(loot.spawned);
    auto* pool = ObjectPool::GetInstance();
    auto* map = MapManager::instance.get();
    GameObject* go = pool ? pool->GetObj(kLootMedal) : nullptr;
    if (!go) {
        engine::Log::Error(std::string("SpawnLoot: no '") + kLootMedal + "' in the object pool");
        // A failed drop still uses up its slot, marked gone, so that the count reaches the end and
        // the updates can stop.
        loot.gone[i] = true;
        ++loot.spawned;
        return;
    }
    if (map && map->BulletRecycleNode) go->transform()->SetParent(map->BulletRecycleNode->transform(), true);
    go->transform()->setPosition(from);
    auto& random = engine::Random::Gameplay();
    // Both draws come from the gameplay random stream; adding, dropping or reordering draws here
    // changes what later draws from it give.
    const float bearing = random.Range(0.0f, 360.0f);
    const float reach = random.Range(2.0f, 4.0f);
    loot.loots[i] = engine::Ref<GameObject>(go);
    loot.spawnTimes[i] = Now();
    loot.failPots[i] = from;
    loot.targetPots[i] = AtHeight(from + WorldTurned(bearing) * reach, 0);
    // Lies above the middle of the way, 10 units over the start: from (0,1,0) to (3,0,0) it is
    // (1.5,11,0).
    loot.controlPots[i] = from + Flat(loot.targetPots[i] - from) * 0.5f + Vector3(0, 10, 0);
    loot.canGet[i] = false;
    ++loot.spawned;
}

// One update of the medals spawned so far; false once every one of them is gone for good.
bool LootUpdate(Loot& loot) {
    auto* manager = CharacterManager::instance.get();
    CharacterBase* hero = manager ? manager->CurrentControllerPalyer.get() : nullptr;
    auto* pool = ObjectPool::GetInstance();
    bool anyLeft = false;
    for (size_t i = 0; i < static_cast<size_t>(loot.spawned); ++i) {
        if (loot.gone[i]) continue;
        GameObject* go = loot.loots[i].get();
        // Something else has removed or switched off the medal; the slot is closed for good, even
        // if the pool later hands the same object out again.
        if (!go || !go->activeSelf()) {
            loot.gone[i] = true;
            continue;
        }
        // Set before the medal may be collected below, so the update that takes the last one still
        // returns true and the next returns false.
        anyLeft = true;
        const float age = Now() - loot.spawnTimes[i];
        if (age <= kLootFlightTime) {
            go->transform()->setPosition(ExTools::CalculateCubicBezierPoint(age / kLootFlightTime, loot.failPots[i],
                                                                            loot.controlPots[i], loot.targetPots[i]));
            continue;
        }
        // The last step along the curve may stop short of its end, so the medal is put exactly on
        // its landing point once.
        if (!loot.canGet[i]) {
            go->transform()->setPosition(loot.targetPots[i]);
            loot.canGet[i] = true;
        }
        // The age counts from the drop, flight included. Expiry goes before picking up: a medal
        // that reaches its time in this update is not counted, even with the hero on it.
        const bool expired = age >= loot.disableTime;
        const bool pickedUp = !expired && hero &&
                              Vector3::Distance(hero->transform()->position(), go->transform()->position()) <=
                                  kPickUpReach;
        // The room's reward counts what was picked up.
        if (pickedUp) ++manager->playerPickMedal;
        if (expired || pickedUp) {
            loot.gone[i] = true;
            if (pool) pool->RecycleObj(go);
        }
    }
    // Medals still to be dropped keep the updates going, even when all those dropped so far are
    // gone.
    return anyLeft || loot.spawned < static_cast<int>(loot.loots.size());
}

} // namespace

void SpawnLoot(CharacterBase& unit, int num, int itemType, float disableTime, float dropUnit, float offsetX,
               float offsetY, float offsetZ) {
    // Any other item type is passed over without an error.
    if (itemType != kMedalItemType || num < 1) return;
    // Checked before any tween is made, so a missing medal stops the script here and not at each
    // drop.
    if (ObjectPool::GetPathByName(kLootMedal).empty())
        throw VerbError(std::string("SpawnLoot: no '") + kLootMedal + "' in the object pool");
    auto loot = std::make_shared<Loot>(num);
    loot->disableTime = disableTime;
    const engine::Ref<CharacterBase> source(&unit);
    auto seq = ExTools::GetSequence(&unit);
    // The first medal drops without a wait and the others follow at dropUnit: 5 medals at 0.2
    // seconds fall at 0, 0.2, 0.4, 0.6 and 0.8.
    for (int i = 0; i < num; ++i) {
        seq->AppendCallback([source, loot, offsetX, offsetY, offsetZ] {
            CharacterBase* u = source.get();
            if (!u) return;
            SpawnOneLoot(*loot, ShotVerbs::GetPotByOffset(*u, offsetX, offsetY, offsetZ));
        });
        seq->AppendInterval(dropUnit);
    }
    // Long enough for the last medal: 5 drops at 0.2 seconds and a disableTime of 10 give 11
    // seconds, while the last one, dropped at 0.8, expires at 10.8.
    auto timer = ExTools::GetTimer(StrikeVerbs::ArenaHolder(unit),
                                   static_cast<float>(num) * dropUnit + std::max(disableTime, 0.0f));
    // The timer owns its update callback; a shared pointer to the timer in there would keep both
    // alive for ever.
    std::weak_ptr<engine::Tween> self = timer;
    timer->OnUpdate([loot, self, source] {
        // The unit gone before its last drop: what it dropped is all there is.
        if (!source.get()) loot->loots.resize(static_cast<size_t>(loot->spawned));
        if (LootUpdate(*loot)) return;
        if (auto t = self.lock()) t->Kill();
    });
}

namespace {

// Casts of a ring of rays round `at`, outward and inward, and one straight down through it.
bool Free(const Vector3& at, float halfStep, int mask) {
    constexpr float kHalfAngle = 180;
    constexpr int kIntervals = 135;
    if (!ExTools::SectorRayCast(at, Quaternion::identity(), kHalfAngle, kIntervals, halfStep, mask).empty())
        return false;
    if (!ExTools::SectorRayCast(at, Quaternion::identity(), kHalfAngle, kIntervals, halfStep, mask, true).empty())
        return false;
    engine::RaycastHit hit;
    // The candidate is at height 0.2, so this ray runs from 10.2 down to -0.8 and also finds an
    // obstacle that lies over or around the point.
    return !engine::Physics::Raycast(at + Vector3(0, 10, 0), Vector3(0, -1, 0), hit, 11, mask);
}

// Line i of the fan: 0, +1, -1, +2, -2, ... steps of angle / (lines - 1).
float LineAngle(int i, int lines, float angle) {
    // With 5 lines over 60 degrees the step is 15 and the order is 0, 15, -15, 30, -30. An even
    // count leans to one side: 4 lines give 0, 20, -20, 40.
    if (lines <= 1) return 0;
    const int k = (i + 1) / 2;
    const float turn = angle / static_cast<float>(lines - 1) * static_cast<float>(k);
    return i % 2 == 1 ? turn : -turn;
}

} // namespace

// Appends exactly one point to targetPots on each way out that does not throw, falling back on the
// unit's own position, so a script can count on the index of the new point.
void SaveJumpPot(CharacterBase& unit, float length, float castSphereNum, float angle, int castLineNum,
                 float offsetDis) {
    CharacterBase* target = unit.target.get();
    if (!target) throw VerbError("SaveJumpPot: the unit has no target");
    if (!(castSphereNum > 0))
        throw VerbError("SaveJumpPot: castSphereNum must be positive, not " + std::to_string(castSphereNum));
    const Vector3 self = unit.transform()->position();
    const Vector3 from = target->transform()->position();
    const Vector3 away = Flat(self - from);
    const Vector3 a = away.sqrMagnitude() > 1e-12f ? away.normalized() : Vector3::zero();
    const float d = Vector3::Distance(self, from);
    // Already close enough: at distance 5 from a target of radius 1, an offsetDis of 4 or more
    // keeps the unit where it stands.
    if (offsetDis >= d - target->characterRadius) {
        unit.targetPots.push_back(self);
        return;
    }
    // At distance 10 with radius 1 and offsetDis 2, the goal is 3 from the target and 7 from the
    // unit. A length of 6 cuts the reach to 6, and a castSphereNum of 3 makes the step 2 and half
    // of it 1.
    const Vector3 goal = from + a * (target->characterRadius + offsetDis);
    const float reach = std::min(Vector3::Distance(goal, self), length);
    const float step = reach / castSphereNum;
    const float half = step * 0.5f;
    // Only the layers this unit cannot cross count as obstacles; with both abilities the mask
    // stays 0.
    int mask = 0;
    if (unit.Final(SkillAttribute::PassWalls) <= 0) mask |= 1 << UnitLayers::kWalls;
    if (unit.Final(SkillAttribute::PassWater) <= 0) mask |= 1 << UnitLayers::kWater;
    for (int i = 0; i < castLineNum; ++i) {
        const Vector3 dir = Quaternion::AngleAxis(LineAngle(i, castLineNum, angle), Vector3::up()) * a;
        // Tries points from the goal back towards the unit, in the example 1, 3 and 5 units from
        // the goal, before turning to the next line. The first free one wins, so the order of
        // lines and steps is the order of preference. A castSphereNum of 2.5 still gives three
        // points.
        for (int m = 0; static_cast<float>(m) < castSphereNum; ++m) {
            const Vector3 candidate = AtHeight(goal + dir * (half + step * static_cast<float>(m)), 0.2f);
            if (!Free(candidate, half, mask)) continue;
            unit.targetPots.push_back(candidate);
            return;
        }
    }
    // No candidate was free, so a ray from the unit to the goal looks for the obstacle between
    // them.
    const Vector3 start = AtHeight(self, 0.2f);
    const Vector3 toGoal = goal - start;
    engine::RaycastHit hit;
    if (toGoal.sqrMagnitude() > 1e-12f &&
        engine::Physics::Raycast(start, toGoal.normalized(), hit, toGoal.magnitude(), mask)) {
        // Stops half a step short of the obstacle, on the unit's side, because `a` points from the
        // target to the unit.
        unit.targetPots.push_back(hit.point + a * half);
        return;
    }
    unit.targetPots.push_back(self);
    engine::Log::Error("找点失败,想想自己的问题");
}

void JumpHack(CharacterBase& unit, const std::string& jumpHackClip, float duration, int index) {
    if (index < 0) throw VerbError("JumpHack: aim point " + std::to_string(index) + " does not exist");
    // An index past the list gives the unit's own position: the clip plays and the unit stays in
    // place. Only a negative index is an error.
    const Vector3 pot = static_cast<size_t>(index) < unit.targetPots.size() ? unit.targetPots[static_cast<size_t>(index)]
                                                                            : unit.transform()->position();
    JumpAttack(unit, jumpHackClip, duration, pot);
}

void JumpAttack(CharacterBase& unit, const std::string& jumpHackClip, float duration, const Vector3& pot) {
    // Written as a negated test so that NaN is refused too; the duration divides the distance
    // below.
    if (!(duration > 0)) throw VerbError("JumpAttack: duration must be positive, not " + std::to_string(duration));
    unit.PlayAnimationClip(jumpHackClip, duration, 0);
    const Vector3 way = pot - unit.transform()->position();
    // A jump of 6 units in 0.5 seconds has speed 12, or 0.24 units per physics step of 0.02
    // seconds. Height is part of the way, so the unit also rises or sinks towards the point.
    const float speed = way.magnitude() / duration;
    const Vector3 dir = way.sqrMagnitude() > 1e-12f ? way.normalized() : Vector3::zero();
    const engine::Ref<CharacterBase> self(&unit);
    // It flies on past the point: the script ends the move with ClearMoveFixedEvent.
    unit.AddMoveFixedEvent([self, dir, speed] {
        CharacterBase* u = self.get();
        if (!u) return;
        // Scaled by the animator's speed so that move and clip stay together: at half speed both
        // take twice as long, and at 0 the unit hangs still.
        const float animSpeed = u->anim ? u->anim->speed : 1.0f;
        engine::Transform* t = u->transform();
        t->setPosition(t->position() + dir * (speed * engine::Time::fixedDeltaTime() * animSpeed));
    });
}

} // namespace RingVerbs
