/*
 * Flies a pooled bullet from launch to recycling. The shooter fills in speed, target and special
 * behaviours, then calls SetDamageAndInit(), which starts the clock and lays out any curve. Each
 * fixed step first records lastPot and then moves the bullet; the contact handlers cast a ray from
 * lastPot to find the struck point. A contact deals damage and then jumps, pierces, bounces,
 * returns or ends the bullet. Disable() is the single ending: it spawns split children and
 * explosions, runs the callbacks and recycles the object once its trail is gone. OnDisable()
 * clears the special settings for the next user.
 */
#include "battle/skills/BulletBase.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleDataManager.h"
#include "battle/skills/EffectType.h"
#include "battle/skills/ExplosionBase.h"
#include "battle/skills/ObjectPool.h"
#include "battle/skills/ParticleManager.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/view/MotionWidgets.h"
#include "engine/anim/LineRenderer.h"
#include "engine/audio/Audio.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "framework/tools/MusicManager.h"
#include "map/arena/MapManager.h"

using engine::Vector3;

namespace {

// Walls and the ground: what a wall bounce's ray looks for.
constexpr int kBounceMask = (1 << TriggerCollision::kDefaultLayer) | (1 << TriggerCollision::kBarrierLayer);
// A return ends this close to the owner, beyond the distance of the last step.
constexpr float kArrivalMargin = 0.5f;
// Children thrown by a high split land this far away, on an arc this high, and ignore contacts
// for a moment so that they do not end on the spot they start from.
constexpr float kHighChildMinDistance = 3.0f;
// The distance is drawn between the two limits for each child, so the children scatter in a ring.
constexpr float kHighChildMaxDistance = 6.0f;
constexpr float kHighChildArc = 9.0f;
// Also given to the children of a wall bounce, which start right at the wall.
constexpr float kChildGraceTime = 0.3f;

// Accepts null, so a vanished owner counts as dead.
bool Alive(const CharacterBase* unit) { return unit && !unit->IsDead(); }

float Sq(const Vector3& v) { return v.sqrMagnitude(); }

} // namespace

void BulletBase::Describe(engine::ComponentTypeInfo& info) { info.Inherits<TriggerCollision>(); }

void BulletBase::Fields(engine::FieldVisitor& v) {
    TriggerCollision::Fields(v);
    v("disableEffect", disableEffect);
    v("hitEffect", hitEffect);
    v("trailDuration", trailDuration);
    v("splitBulletName", splitBulletName);
    v("bulletHitSound", bulletHitSound);
    v("bulletDisableSound", bulletDisableSound);
    v("bulletLoopSound", bulletLoopSound);
    // Only the base value is a stored field; finalValue is the one read and cleared during flight.
    v("recycleWhenSourceDead", recycleWhenSourceDead.baseValue);
}

void BulletBase::Awake() {
    TriggerCollision::Awake();
    recycleWhenSourceDead.Reset();
    // Either child may be missing from a template. The references are then empty, and each use
    // checks for that.
    model = engine::Ref<engine::Transform>(transform()->Find("Effect"));
    trail = engine::Ref<engine::Transform>(transform()->Find("Trail"));
    // Needs the trail reference found just above.
    SetTrailTime();
    mainCollider = engine::Ref<engine::Collider>(GetComponent<engine::Collider>());
    SetBulletEnable(true);
    tempExplosions.clear();
    rotates.clear();
    for (auto* r : GetComponentsInChildren<Rotate>(true)) rotates.emplace_back(r);
}

float BulletBase::SinceLaunch() const { return engine::Time::time() - spawnTime; }

CharacterBase* BulletBase::Source() const { return damageInfo.source.get(); }

// Gives the distance from the collider's centre to its front. The contact rays start at the
// centre, so without this addition they would stop short of the surface that the bullet's front
// has touched.
float BulletBase::ColliderDepth() const {
    // From the shape itself: asking the world for the collider's box would sync the world first.
    const engine::Collider* c = mainCollider.get();
    if (!c) return 0.0f;
    const Vector3 scale = c->transform()->lossyScale();
    const float s = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    switch (c->shapeType()) {
    case engine::Collider::Shape::Box:
        // Half the scaled depth: size 1.2 at scale 2 gives 1.2.
        return std::abs(static_cast<const engine::BoxCollider*>(c)->size().z * scale.z) * 0.5f;
    // A sphere grows with the largest axis, so radius 0.5 at scale (1, 2, 1) gives 1.0.
    case engine::Collider::Shape::Sphere: return static_cast<const engine::SphereCollider*>(c)->radius() * s;
    case engine::Collider::Shape::Capsule: return static_cast<const engine::CapsuleCollider*>(c)->radius() * s;
    default: return 0.0f;
    }
}

// ---- arming ----

void BulletBase::SetDamageAndInit(const DamageInfo& info) {
    damageInfo = info;
    checkCharacterCamp = info.checkCamp;
    // The object may have been moved here from elsewhere; a stale lastPot would make the first
    // contact ray start at the old place.
    lastPot = transform()->position();
    Init();
}

// Starts the flight from the fields as they are now, so speed, target, facing and curve settings
// must be final before it runs.
void BulletBase::Init() {
    spawnTime = engine::Time::time();
    MapManager::HoldFreeObject(transform());
    SetBulletRenderer(true);
    SetBulletEnable(true);
    if (!bulletLoopSound.empty())
        if (auto* music = Vrel::MusicManager::instance.get())
            loopSound = engine::Ref<engine::AudioSource>(music->PlaySoundLoop(bulletLoopSound));
    // Drops points recorded before this launch, which would otherwise draw a streak to the new
    // start.
    for (auto& t : trails)
        if (auto* r = t.get()) r->Clear();
    if (bezierInfo.followBezier) {
        auto* t = transform();
        const Vector3 pos = t->position();
        bezierInfo.endPot = targetPot;
        const float d = Vector3::Distance(pos, targetPot);
        // Zero means "not set": a distance of 30 at speed 20 gives 1.5 s. A duration chosen by the
        // shooter is kept.
        if (bezierInfo.duration == 0) bezierInfo.duration = speed > 0 ? d / speed : 0.0f;
        // A curve needs a length of time: a still bullet or a zero distance lands in one step.
        if (!(bezierInfo.duration > 0)) bezierInfo.duration = engine::Time::fixedDeltaTime();
        if (bezierInfo.controlPotDisZ == 0) bezierInfo.controlPotDisZ = d * 0.5f;
        bezierInfo.beginPot = pos;
        // The offsets run along the bullet's own axes, so its rotation decides which way the curve
        // bulges.
        bezierInfo.controlPot = pos + t->forward() * bezierInfo.controlPotDisZ +
                                t->right() * bezierInfo.controlPotDisX + t->up() * bezierInfo.controlPotDisY;
        // The curve ends above or below the target at launch height: from (0, 1.5, 0) to a target
        // at (10, 0, 0) it ends at (10, 1.5, 0).
        bezierInfo.endPot = Vector3(targetPot.x, pos.y, targetPot.z);
    }
}

// ---- per frame ----

void BulletBase::Update() {
    PersonalTimer::Update();
    if (recycleWhenSourceDead.finalValue && !Alive(Source())) {
        // Cleared so that the owner's death is handled once per flight.
        recycleWhenSourceDead.finalValue = false;
        Disable(true, true);
    }
    if (auto* sound = loopSound.get()) {
        auto* run = BattleDataManager::instance.get();
        const bool pause = engine::Time::timeScale() == 0 || !enable || (run && run->isGameMapOpen);
        // The audio source is touched only when the state changes, not on every frame.
        if (pause != lastPauseStatus) {
            lastPauseStatus = pause;
            if (pause)
                sound->Pause();
            else
                sound->UnPause();
            sound->setEnabled(!pause);
        }
    }
}

void BulletBase::LateUpdate() {
    PersonalTimer::LateUpdate();
    // Lifts the hold that a wall bounce put on flight steps; fixed steps between the bounce and
    // this point are skipped.
    waitUpdate = false;
}

void BulletBase::FixedUpdate() { FlightStep(); }

// One step in fixed order: ending by height or age, steering, return, wait, movement, arrival at
// the owner, split, then the hook. Steering comes before movement so that the new heading already
// counts in this step.
void BulletBase::FlightStep() {
    if (waitUpdate) return;
    auto* t = transform();
    // Recorded before any movement, because the contact handlers measure the step from here.
    lastPot = t->position();
    if (!enable) return;
    const float since = SinceLaunch();
    const float step = engine::Time::fixedDeltaTime();
    // A bullet below ground or past its liveTime goes on until checkTime has passed, which lets
    // bullets launched at height 0 get off the ground.
    if ((lastPot.y <= 0 || since >= liveTime) && since >= checkTime) {
        Disable(true, true);
        return;
    }
    // Homing: turn about the bullet's own up axis, never by more than the step allows.
    if (followInfo.isFollow) {
        // A live target wins over the fixed point. With neither, the bullet keeps its heading.
        const engine::Transform* aimAt = followInfo.target.get();
        if (aimAt || followInfo.targetPos) {
            const Vector3 aim = aimAt ? aimAt->position() : *followInfo.targetPos;
            const Vector3 dir = aim - lastPot;
            if (dir.sqrMagnitude() > 1e-12f) {
                const Vector3 up = t->up();
                const Vector3 fwd = t->forward();
                float a = Vector3::Angle(fwd, dir);
                // Angle() has no sign, so the cross product tells which side the aim lies on.
                if (Vector3::Dot(Vector3::Cross(fwd, dir), up) < 0) a = -a;
                // At 180 degrees per second and a step of 0.02 s the bullet turns at most 3.6
                // degrees, however far off the aim is.
                const float limit = followInfo.rotateSpeed * step;
                t->Rotate(Vector3::up(), std::clamp(a, -limit, limit), engine::Space::Self);
            }
        }
    }
    CharacterBase* source = Source();
    // Back type 0 flies straight and is re-aimed at the living owner on each step. Once the owner
    // is dead it holds its last heading.
    if (bulletBackInfo.isBacking && bulletBackInfo.backType == 0 && Alive(source)) {
        const Vector3 home = Vrel::ExTools::GetPos(source->transform(), lastPot.y);
        if (Sq(home - lastPot) > 1e-12f) t->LookAt(home);
    }
    if (bulletBackInfo.enable && since > bulletBackInfo.backTime) BulletBack();
    bool move = true;
    if (bulletWaitInfo.enable) {
        auto& w = bulletWaitInfo;
        // With timeToWait 1 and waitTime 0.5 the bullet stops at 1 s and flies on at 1.5 s with
        // the speed saved in between.
        if (w.isWait && since >= w.timeToWait + w.waitTime) {
            w.isWait = false;
            w.enable = false;
            speed = w.speedBeforeWait;
        } else if (!w.isWait && since >= w.timeToWait) {
            w.isWait = true;
            w.speedBeforeWait = speed;
            speed = 0;
        }
        // A waiting bullet also skips the curve branch, so its curve timer stands still and the
        // path resumes where it stopped.
        move = !w.isWait;
    }
    if (move) {
        // Back type 1 follows a curve, whose end is moved to the owner's current place on each
        // step.
        if (bulletBackInfo.isBacking && bulletBackInfo.backType == 1 && Alive(source))
            bezierInfo.endPot = Vrel::ExTools::GetPos(source->transform(), lastPot.y);
        if (bezierInfo.followBezier) {
            auto& b = bezierInfo;
            t->setPosition(
                Vrel::ExTools::CalculateCubicBezierPoint(b.timer / b.duration, b.beginPot, b.controlPot, b.endPot));
            // The bullet is placed for the old timer value first, so the first step puts it on the
            // starting point. The advanced timer then gives the next point, used only to face
            // along the curve.
            b.timer += step;
            const Vector3 next =
                Vrel::ExTools::CalculateCubicBezierPoint(b.timer / b.duration, b.beginPot, b.controlPot, b.endPot);
            if (Sq(next - t->position()) > 1e-12f) t->LookAt(next);
            // At the curve's end a pending curved return begins. Otherwise the curve is dropped,
            // and the next steps fly straight on in the last direction.
            if (b.timer >= b.duration) {
                if (bulletBackInfo.enable && bulletBackInfo.backType == 1)
                    BulletBack();
                else
                    b.Reset();
            }
        } else {
            t->setPosition(lastPot + t->forward() * (speed * step));
        }
    }
    const Vector3 pos = t->position();
    if (bulletBackInfo.isBacking && Alive(source)) {
        const float moved = Vector3::Distance(pos, lastPot);
        // Adding the last step's length keeps a fast bullet from jumping over its owner: at speed
        // 20 and 0.02 s it moves 0.4 and is caught within 0.9.
        if (Vector3::Distance(pos, Vrel::ExTools::GetPos(source->transform(), pos.y)) <= moved + kArrivalMargin) {
            Disable(false, false);
            return;
        }
    }
    if (bulletSplitInfo.splitCount > 0 && !bulletSplitInfo.highBullet && since >= bulletSplitInfo.splitTime) {
        // Lowered before the children are cloned, because they inherit the count. A count of 1
        // gives children with 0, which do not split again.
        --bulletSplitInfo.splitCount;
        SpawnSplitChildren(false);
        Disable(true, true);
    }
    if (onFixedUpdate) {
        // Called through a copy, since the hook may end the bullet, and OnDisable() clears the
        // stored function.
        auto step = onFixedUpdate;
        step();
    }
}

// ---- children ----

BulletBase* BulletBase::TakeFromPool(const std::string& bulletName, const Vector3& pos,
                                     const engine::Quaternion& rotation) {
    auto* pool = ObjectPool::GetInstance();
    engine::GameObject* go = pool ? pool->GetObj(bulletName, pos, rotation, nullptr) : nullptr;
    if (!go) return nullptr;
    auto* bullet = go->GetComponent<BulletBase>();
    if (!bullet) {
        engine::Log::Error("BulletBase: the template \"" + bulletName + "\" has no bullet");
        // The object was already taken out of the pool, so it is handed back before null is
        // returned.
        ObjectPool::Recycle(go);
    }
    return bullet;
}

// Makes a bullet at this one's place but does not launch it. The caller still has to adjust it and
// call SetDamageAndInit().
BulletBase* BulletBase::Clone(const std::string& bulletName, bool inheritBulletInfo) {
    auto* t = transform();
    BulletBase* child = TakeFromPool(bulletName, t->position(), t->rotation());
    if (!child) return nullptr;
    MapManager::HoldFreeObject(child->transform());
    child->targetPot = targetPot;
    // Split children take over the special behaviours. Wall bounce children pass false and so
    // neither bounce, pierce nor split.
    if (inheritBulletInfo) {
        child->followInfo = followInfo;
        child->bezierInfo = bezierInfo;
        child->bounce = bounce;
        child->jumpInEnemy = jumpInEnemy;
        child->penetrate = penetrate;
        child->bulletSplitInfo = bulletSplitInfo;
        child->bulletBackInfo = bulletBackInfo;
        child->tempExplosions.insert(child->tempExplosions.end(), tempExplosions.begin(), tempExplosions.end());
    }
    child->speed = speed;
    child->liveTime = liveTime;
    child->checkBarrier = checkBarrier;
    child->checkDefault = checkDefault;
    return child;
}

// High children are thrown on arcs to random spots, low ones fan out evenly in a circle. Both
// carry scaled damage.
void BulletBase::SpawnSplitChildren(bool high) {
    const auto split = bulletSplitInfo;
    DamageInfo childDamage = damageInfo;
    childDamage.ChangeDamageByMult(split.damageScale);
    for (int i = 0; i < split.childrenNum; ++i) {
        BulletBase* child = Clone(splitBulletName, true);
        if (!child) break;
        // The inherited explosions hold their own damage records, so they are scaled separately:
        // 0.5 turns a hit of 100 and a blast of 100 into 50 each.
        for (auto& e : child->tempExplosions) e.damageInfo.ChangeDamageByMult(split.damageScale);
        child->speed *= split.speedScale;
        auto* ct = child->transform();
        if (high) {
            child->bezierInfo.Reset();
            const Vector3 ground = Vrel::ExTools::GetPos(ct->position(), 0);
            // The child starts at height 0, where FlightStep() would end it at once without the
            // checkTime set below.
            ct->setPosition(ground);
            auto& rnd = engine::Random::Gameplay();
            const float angle = rnd.Range(0.0f, 360.0f);
            const float distance = rnd.Range(kHighChildMinDistance, kHighChildMaxDistance);
            const Vector3 dir = engine::Quaternion::AngleAxis(angle, Vector3::up()) * Vector3::forward();
            child->targetPot = ground + dir * distance;
            ct->setForward(dir);
            child->checkTime = kChildGraceTime;
            child->bezierInfo.followBezier = true;
            // Zero makes Init() compute both values anew from this child's own distance instead of
            // the parent's path.
            child->bezierInfo.duration = 0;
            child->bezierInfo.controlPotDisZ = 0;
            child->bezierInfo.controlPotDisY = kHighChildArc;
        } else {
            // Four children leave at 0, 90, 180 and 270 degrees from the parent's heading.
            ct->Rotate(Vector3::up(), 360.0f / static_cast<float>(split.childrenNum) * static_cast<float>(i),
                       engine::Space::World);
            child->targetPot = Vrel::ExTools::GetPos(ct->position(), 0);
        }
        DamageInfo d = childDamage;
        // Each child is the carrier of its own hit, so the record is copied per child.
        d.damageCarrier = engine::Ref<engine::Transform>(ct);
        child->SetDamageAndInit(d);
    }
}

// ---- ending ----

void BulletBase::Disable(bool playDisableParticle, bool playDisableSound) {
    // Several contacts or limits can ask for the end in one step; only the first call does the
    // work.
    if (!enable) return;
    auto* t = transform();
    const Vector3 pos = t->position();
    if (playDisableParticle) PlayHitEffect(pos, false);
    if (playDisableSound) PlayDisableSound();
    if (auto* m = model.get()) m->gameObject()->SetActive(false);
    // Switched off before children, explosions and callbacks run, so a nested Disable() returns at
    // once.
    SetBulletEnable(false);
    StopLoopSound();
    if (bulletSplitInfo.splitCount > 0) {
        --bulletSplitInfo.splitCount;
        SpawnSplitChildren(bulletSplitInfo.highBullet);
    }
    if (!tempExplosions.empty()) {
        // The list may be replaced while explosions arm (a hit hook): walk a copy.
        const auto explosions = tempExplosions;
        for (const auto& e : explosions) {
            ExplosionBase* explosion = ExplosionBase::TakeFromPool(e.explosionName);
            if (!explosion) continue;
            engine::GameObject* go = explosion->gameObject();
            // Blasts are set on the ground below the point where the bullet ended.
            go->transform()->setPosition(Vrel::ExTools::GetPos(pos, 0));
            Vrel::ExTools::SetParticleSize(go, e.scale);
            // The carrier becomes the explosion, because the bullet itself is about to be
            // recycled.
            DamageInfo d = e.damageInfo;
            d.damageCarrier = engine::Ref<engine::Transform>(go->transform());
            explosion->SetDamageAndInit(d);
        }
    }
    // Moved out and cleared before the call, so the callback cannot be run a second time.
    if (auto fn = std::move(onDisable)) {
        onDisable = nullptr;
        fn();
    }
    lockCharacter = {};
    hitEvent = nullptr;
    // Must come before AddTimePot() below, or it would remove the timer that recycles this object.
    RemoveAllPot();
    engine::Ref<engine::GameObject> self(gameObject());
    auto recycle = [self] { ObjectPool::Recycle(self.get()); };
    // The recycling waits for the longest trail to fade, or for the trail's particles to stop, so
    // the trail is not cut off. Without either it happens now.
    if (trailDuration > 0) {
        AddTimePot(trailDuration, recycle);
    } else if (auto* tr = trail.get()) {
        Vrel::ExTools::StopParticles(tr->gameObject(), recycle);
    } else {
        recycle();
    }
}

void BulletBase::BulletBack() {
    // Clearing enable makes the return a one-time event; isBacking steers the following steps.
    bulletBackInfo.enable = false;
    bulletBackInfo.isBacking = true;
    CharacterBase* source = Source();
    if (bulletBackInfo.backType == 1 && Alive(source)) {
        const Vector3 pos = transform()->position();
        auto& b = bezierInfo;
        b.followBezier = true;
        b.beginPot = pos;
        b.endPot = Vrel::ExTools::GetPos(source->transform(), pos.y);
        // The way back takes as long as the way out so far: 0.8 s on the curve means 0.8 s home.
        // The control point is kept, so it bends through the same side.
        b.duration = b.timer;
        // A return that starts off the curve has flown no curve time: it takes as long as the way
        // home at its speed.
        if (!(b.duration > 0))
            b.duration = speed > 0 ? Vector3::Distance(pos, b.endPot) / speed : engine::Time::fixedDeltaTime();
        if (!(b.duration > 0)) b.duration = engine::Time::fixedDeltaTime();
        b.timer = 0;
    }
    // Applies to both back types, once, as the return begins.
    damageInfo.ChangeDamageByMult(bulletBackInfo.backDamageScale);
}

// ---- contacts ----

void BulletBase::CheckCharacter(engine::Collider* other) {
    // A bullet that ended earlier in this physics step hits nothing more.
    if (!enable) return;
    auto* t = transform();
    const Vector3 pos = t->position();
    const Vector3 delta = pos - lastPot;
    const float moved = delta.magnitude();
    if (moved > 0) {
        // Contacts arrive right after the step: the world as stepped is the one they came from.
        engine::SteppedWorldQueries stepped;
        engine::RaycastHit hit;
        // Looks only for the touched collider along the last step and moves the bullet to the
        // struck point, so that the effect appears on the surface and not inside the unit.
        if (Vrel::ExTools::GetHitInfo(mainCollider.get(), lastPot, delta / moved, moved + ColliderDepth(),
                                      1 << kCharacterLayer, hit, other))
            t->setPosition(hit.point);
    }
    CharacterBase* unit = CharacterOf(other);
    if (!unit) return;
    // A locked bullet passes through everyone else without damage or effect.
    if (lockCharacter && lockCharacter.get() != unit) return;
    // The damage or a hook may remove the unit, so later uses go through this reference.
    engine::Ref<CharacterBase> hitUnit(unit);
    unit->TakeDamage(damageInfo);
    if (hitEvent && hitUnit) {
        // Called through a copy, because a hook that ends the bullet makes Disable() clear
        // hitEvent.
        auto fn = hitEvent;
        fn(*hitUnit);
    }
    PlayHitEffect(t->position(), true);
    PlayHitSound();
    if (!enable) return; // a hit hook ended it
    // Jumping comes before piercing. A jump uses up no penetration, and when no neighbour is in
    // range the bullet falls through to the penetration check.
    if (!jumpInEnemy.IsExhausted() && hitUnit) {
        if (CharacterBase* next = GetCharacterAroundCharacter(*hitUnit, kJumpRange)) {
            Vector3 dir = next->transform()->position() - t->position();
            dir.y = 0;
            if (dir.sqrMagnitude() > 1e-12f) t->setForward(dir);
            damageInfo.canBeat = false;
            // Each jump multiplies what is left: a factor of 0.7 takes 100 to 70 and then 49.
            damageInfo.ChangeDamageByMult(jumpInEnemy.multPerTime);
            jumpInEnemy.Use();
            return;
        }
    }
    if (penetrate.IsExhausted()) {
        // Ends without the disable effect and sound, since the hit's own have just been played.
        Disable(false, false);
        return;
    }
    damageInfo.ChangeDamageByMult(penetrate.multPerTime);
    penetrate.Use();
}

void BulletBase::CheckBarrier(engine::Collider*) { WallOrGround(); }

void BulletBase::CheckDefault(engine::Collider*) { WallOrGround(); }

void BulletBase::WallOrGround() {
    if (!enable) return;
    // The order is the rule: remaining bounces first, then a pending return, and only then the
    // end.
    if (Reflection()) return;
    if (bulletBackInfo.enable && !bulletBackInfo.isBacking)
        BulletBack();
    else
        Disable(true, true);
}

// Returns true whenever bounces remain, so the caller does not end the bullet. If the ray finds no
// surface, the bullet flies on unchanged and the bounce is not used up.
bool BulletBase::Reflection() {
    if (bounce.IsExhausted()) return false;
    auto* t = transform();
    const Vector3 delta = t->position() - lastPot;
    const float moved = delta.magnitude();
    engine::RaycastHit hit;
    bool found = false;
    if (moved > 0) {
        // Contacts arrive right after the step: the world as stepped is the one they came from.
        engine::SteppedWorldQueries stepped;
        found = Vrel::ExTools::GetHitInfo(mainCollider.get(), lastPot, delta / moved, moved + ColliderDepth(),
                                          kBounceMask, hit);
    }
    if (found) {
        const Vector3 dir = delta / moved;
        const Vector3 n = hit.normal.normalized();
        t->setPosition(hit.point);
        PlayHitEffect(hit.point, false);
        // Mirrors the heading at the wall: (0.6, 0, 0.8) against the normal (0, 0, -1) becomes
        // (0.6, 0, -0.8).
        const Vector3 reflected = dir - 2.0f * Vector3::Dot(dir, n) * n;
        if (reflected.sqrMagnitude() > 1e-12f) t->setForward(reflected);
        damageInfo.ChangeDamageByMult(bounce.multPerTime);
        // Holds the next flight steps until LateUpdate().
        waitUpdate = true;
        bounce.Use();
        if (bulletBounceInfo.enable && bulletBounceInfo.spawnNum > 0) {
            const auto fan = bulletBounceInfo;
            for (int i = 0; i < fan.spawnNum; ++i) {
                BulletBase* child = Clone(splitBulletName, false);
                if (!child) break;
                child->checkTime = kChildGraceTime;
                // Spreads the children from beginEuler, with endEuler itself not reached: -60 to
                // 60 with 4 children gives -60, -30, 0 and 30 degrees around the wall's normal.
                const float angle =
                    (fan.endEuler - fan.beginEuler) / static_cast<float>(fan.spawnNum) * static_cast<float>(i) +
                    fan.beginEuler;
                const Vector3 f = engine::Quaternion::AngleAxis(angle, Vector3::up()) * n;
                if (f.sqrMagnitude() > 1e-12f) child->transform()->setForward(f);
                // Copied after the bounce factor was applied, so the children carry the reduced
                // damage.
                DamageInfo d = damageInfo;
                d.damageCarrier = engine::Ref<engine::Transform>(child->transform());
                child->SetDamageAndInit(d);
            }
        }
    }
    return true;
}

// Finds the nearest other unit registered under the struck unit's camp. Distances are compared
// squared, which spares the roots.
CharacterBase* BulletBase::GetCharacterAroundCharacter(const CharacterBase& character, float checkRange) {
    auto* registry = CharacterManager::instance.get();
    const auto* list = registry ? registry->GetCanAtkCharacter(character.characterCamp) : nullptr;
    if (!list) return nullptr;
    const Vector3 at = character.transform()->position();
    CharacterBase* best = nullptr;
    float bestSq = checkRange * checkRange;
    for (const auto& ref : *list) {
        CharacterBase* u = ref.get();
        if (!u || u == &character) continue;
        const float sq = Sq(u->transform()->position() - at);
        // A unit exactly at the range limit is accepted while nothing else was found; between
        // equal distances the first in the list stays.
        if (sq < bestSq || (!best && sq == bestSq)) {
            best = u;
            bestSq = sq;
        }
    }
    return best;
}

// ---- effects, sounds, parts ----

void BulletBase::PlayHitEffect(const Vector3& pot, bool isHit) {
    // A disableEffect of -1 silences hit effects too, even when hitEffect is set. Otherwise a hit
    // without its own effect borrows the disable effect.
    if (disableEffect == -1) return;
    const int type = isHit && hitEffect != -1 ? hitEffect : disableEffect;
    if (engine::GameObject* fx = ParticleManager::PlayParticle(static_cast<PrefabTypes::EffectType>(type)))
        fx->transform()->setPosition(pot);
}

void BulletBase::PlayHitSound() {
    if (!bulletHitSound.empty()) Vrel::MusicManager::PlayBattleSound(bulletHitSound);
}

void BulletBase::PlayDisableSound() {
    if (!bulletDisableSound.empty()) Vrel::MusicManager::PlayBattleSound(bulletDisableSound);
}

void BulletBase::AddOnDisable(std::function<void()> action) {
    if (!action) return;
    if (!onDisable) {
        onDisable = std::move(action);
        return;
    }
    // Wraps the earlier callback instead of replacing it, so they run in the order in which they
    // were added.
    onDisable = [first = std::move(onDisable), then = std::move(action)] {
        first();
        then();
    };
}

void BulletBase::AddHitEvent(std::function<void(CharacterBase&)> action) {
    if (!action) return;
    if (!hitEvent) {
        hitEvent = std::move(action);
        return;
    }
    // Chained like AddOnDisable(), and both actions receive the same struck unit.
    hitEvent = [first = std::move(hitEvent), then = std::move(action)](CharacterBase& u) {
        first(u);
        then(u);
    };
}

// Keeps collider, flag and spinning parts in step, so an ended bullet neither touches anything nor
// keeps turning.
void BulletBase::SetBulletEnable(bool value) {
    if (auto* c = mainCollider.get()) c->setEnabled(value);
    enable = value;
    for (const auto& r : rotates)
        if (auto* spin = r.get()) spin->setEnabled(value);
}

void BulletBase::SetBulletRenderer(bool value) {
    if (auto* m = model.get()) m->gameObject()->SetActive(value);
    if (auto* tr = trail.get()) {
        tr->gameObject()->SetActive(value);
        // The particles are restarted on each launch, since the previous flight's ending stopped
        // them.
        if (value) Vrel::ExTools::PlayParticles(tr->gameObject());
    }
}

void BulletBase::SetTrailTime() {
    trails.clear();
    auto* tr = trail.get();
    if (!tr) return;
    for (auto* r : tr->gameObject()->GetComponentsInChildren<engine::TrailRenderer>(true)) {
        trails.emplace_back(r);
        // The duration can only grow: a field of 0.5 with a trail of 0.8 s gives 0.8, so recycling
        // does not cut the longest trail.
        trailDuration = std::max(trailDuration, r->time);
    }
}

void BulletBase::StopLoopSound() {
    if (auto* s = loopSound.get()) s->Stop();
    loopSound = {};
    // The next loop sound starts out playing, so the remembered state must say "not paused".
    lastPauseStatus = false;
}

// ---- pool life ----

void BulletBase::OnDisable() {
    // A pooled object keeps its fields between uses, so the per-shot behaviours are put back here
    // and must be set again for each launch.
    bounce.Reset();
    jumpInEnemy.Reset();
    penetrate.Reset();
    followInfo.Reset();
    bezierInfo.Reset();
    bulletBounceInfo.Reset();
    bulletBackInfo.Reset();
    // Split and wait settings are cleared too: a child made at a wall bounce must not split or
    // pause with what the pooled object's last user left.
    bulletSplitInfo.Reset();
    bulletWaitInfo.Reset();
    tempExplosions.clear();
    recycleWhenSourceDead.Reset();
    checkTime = 0;
    onFixedUpdate = nullptr;
    RemoveAllPot();
    // Undoes any size change made for the last shot.
    Vrel::ExTools::SetParticleSize(gameObject(), 1);
}

// An object can be destroyed in mid-flight without passing through Disable(), so the loop sound is
// stopped here as well.
void BulletBase::OnDestroy() { StopLoopSound(); }
