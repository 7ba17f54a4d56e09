/*
 * Fires groups of bullets and then steers them by callbacks: one pattern circles a fixed centre,
 * the other flies out, pauses, circles the shooting point and finally chases a target. Bullets are
 * launched through ShotVerbs::FireOrFail, and their circling runs in the fixed update step,
 * chained on by AppendStep. The callbacks outlive the call that made them, so they hold Refs to
 * bullet and shooter and keep the rest by value or in shared state. Two small helpers set up the
 * blades and the spin of a trap.
 */
#include "battle/skills/OrbitVerbs.h"

#include <cmath>
#include <memory>

#include "battle/skills/BulletBase.h"
#include "battle/skills/ShotVerbs.h"
#include "battle/skills/SkillScript.h"
#include "battle/skills/SkillSurround.h"
#include "battle/units/CharacterBase.h"
#include "battle/view/MotionWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using engine::Quaternion;
using engine::Vector3;

namespace OrbitVerbs {

namespace {

// Runs `step` after the bullet's own per-step work and whatever ran there before.
void AppendStep(BulletBase& bullet, std::function<void()> step) {
    // The previous callback is moved into the new one, so each call wraps the chain once more and
    // steps run in the order they were added.
    auto before = std::move(bullet.onFixedUpdate);
    bullet.onFixedUpdate = [before = std::move(before), step = std::move(step)] {
        if (before) before();
        step();
    };
}

// Drops the height, so that headings and distances are measured on the ground plane.
Vector3 Flat(const Vector3& v) { return Vector3(v.x, 0, v.z); }

} // namespace

void SummonBulletRoundSelf(CharacterBase& unit, const std::string& bulletName, int num, float roundSpeed, float radius,
                           float beginEuler, float frontSpeed, float offsetY, bool canCheckBarrier,
                           bool canCheckDefault, int potIndex) {
    const DamageInfo damage = unit.GetDamage(true, unit.nextSkillElement);
    const Vector3 lift(0, offsetY, 0);
    const Vector3 firePos = unit.transform()->position() + lift;
    Vector3 centre = firePos;
    // A negative index circles the unit's own position. An index past the list throws before
    // anything is fired.
    if (potIndex >= 0) {
        if (potIndex >= static_cast<int>(unit.targetPots.size()))
            throw SkillScript::VerbError("aim point " + std::to_string(potIndex) + " of " +
                                         std::to_string(unit.targetPots.size()) + " does not exist");
        centre = unit.targetPots[static_cast<size_t>(potIndex)] + lift;
    }
    const Vector3 facing = unit.transform()->forward();
    // Also guards the division below. The aim point has been checked by now, so a bad index throws
    // even when num is 0.
    if (num <= 0) return;
    // Whole degrees between neighbours: an uneven ring leaves the wider gap before the first.
    const int step = 360 / num;
    const engine::Ref<CharacterBase> shooter(&unit);
    for (int i = 0; i < num; ++i) {
        DamageInfo copy = damage;
        BulletBase& bullet = ShotVerbs::FireOrFail(unit, bulletName, copy, firePos, Quaternion::identity(),
                                                   canCheckBarrier, canCheckDefault);
        // With no speed of its own, the bullet is left to the step below, which sets its position
        // directly.
        bullet.speed = 0;
        // Centre and facing are captured by value at the shot, so the ring stays where it was
        // fired even if the unit walks or turns.
        auto at = [centre, facing](float a, float r) {
            return centre + Quaternion::AngleAxis(a, Vector3::up()) * facing * r;
        };
        // Shared: the bullet copies its step callback before running it.
        struct Orbit {
            float angle;
            float r;
            Vector3 last;
        };
        // With num 7 the step is 51 degrees, so the bullets stand at 0 to 306 plus beginEuler and
        // the last gap is 54.
        const float a0 = static_cast<float>(step * i) + beginEuler;
        auto orbit = std::make_shared<Orbit>(Orbit{a0, radius, at(a0, radius)});
        engine::Ref<BulletBase> self(&bullet);
        AppendStep(bullet, [self, shooter, at, orbit, roundSpeed, frontSpeed] {
            BulletBase* b = self.get();
            if (!b) return;
            // The ring ends with its shooter: once the unit is gone, each bullet disables itself
            // on its next step.
            if (!shooter.get()) {
                b->Disable(true, true);
                return;
            }
            const Vector3 now = at(orbit->angle, orbit->r);
            engine::Transform* t = b->transform();
            t->setPosition(now);
            // Faces along the last movement. On the first step `last` equals the new position, so
            // there is no direction yet and the turn is skipped.
            if (Vector3(now - orbit->last).sqrMagnitude() > 1e-12f) t->LookAt(now + (now - orbit->last));
            orbit->last = now;
            const float dt = engine::Time::fixedDeltaTime();
            // Advanced after placing, so the first step uses the starting angle and radius. A
            // roundSpeed of 90 with a step of 0.02 turns 1.8 degrees.
            orbit->angle += roundSpeed * dt;
            orbit->r += frontSpeed * dt;
        });
    }
}

// Each aim point gets one bullet that runs through timed phases. At distance 10 with arriveTime
// 0.5, stopTime 1 and aroundDis 4, it flies at 20, stops at 0.5, turns back at 1.5 and begins
// circling at 1.8.
void ShotBulletsToAllPotsAndStopAround(CharacterBase& unit, const std::string& bulletName, float arriveTime,
                                       float stopTime, float aroundDis, float aroundSpeed, float aroundTime,
                                       float followSpeed, float followRotateSpeed, float offsetX, float offsetY,
                                       float offsetZ, bool canCheckBarrier, bool canCheckDefault) {
    const DamageInfo damage = unit.GetDamage(true, unit.nextSkillElement);
    const Vector3 s = ShotVerbs::GetPotByOffset(unit, offsetX, offsetY, offsetZ);
    if (unit.targetPots.empty()) return;
    // Written as a negated comparison so that NaN is refused too; the value is a divisor below.
    if (!(arriveTime > 0))
        throw SkillScript::VerbError("arriveTime must be positive, not " + std::to_string(arriveTime));
    const engine::Ref<CharacterBase> shooter(&unit);
    // A copy, so the loop is unaffected if the unit's aim points change while bullets are being
    // fired.
    const auto pots = unit.targetPots;
    for (const Vector3& p : pots) {
        const Vector3 way = Flat(p - s);
        // An aim point straight above or below the start has no ground direction, so the unit's
        // own rotation is used instead.
        const Quaternion look =
            way.sqrMagnitude() > 1e-12f ? Quaternion::LookRotation(way) : unit.transform()->rotation();
        DamageInfo copy = damage;
        BulletBase& bullet =
            ShotVerbs::FireOrFail(unit, bulletName, copy, s, look, canCheckBarrier, canCheckDefault, &p);
        const float d = way.magnitude();
        const float v = d / arriveTime;
        const float back = d - aroundDis;
        bullet.speed = v;
        // On its way out it passes over ground and scenery.
        bullet.checkDefault = false;
        engine::Ref<BulletBase> self(&bullet);
        bullet.AddTimePot(arriveTime, [self] {
            if (auto* b = self.get()) b->speed = 0;
        });
        bullet.AddTimePot(arriveTime + stopTime, [self, v, back] {
            BulletBase* b = self.get();
            if (!b) return;
            b->speed = v;
            // Nearer circle: turn round toward the shooting point; farther: fly on outward.
            const Vector3 dir = b->transform()->forward() * -back;
            // The sign of back picks the direction: 6 turns the bullet round, -3 keeps its
            // heading, and 0 leaves the rotation alone.
            if (dir.sqrMagnitude() > 1e-12f) b->transform()->setRotation(Quaternion::LookRotation(dir));
        });
        // Time to cover the remaining distance to the circle. v is 0 when the aim point lies at
        // the start on the ground plane, and the test avoids dividing by it.
        const float reach = v > 0 ? std::abs(back) / v : 0.0f;
        bullet.AddTimePot(
            arriveTime + stopTime + reach,
            [self, shooter, s, aroundDis, aroundSpeed, aroundTime, followSpeed, followRotateSpeed, canCheckDefault] {
                BulletBase* b = self.get();
                if (!b) return;
                b->checkDefault = canCheckDefault;
                b->speed = 0;
                engine::Transform* t = b->transform();
                Vector3 out = t->position() - s;
                if (out.sqrMagnitude() <= 1e-12f) out = t->forward();
                // Timed flight may end slightly off the circle, so the bullet is put at exactly
                // aroundDis. With no offset from the centre, its forward direction is taken.
                t->setPosition(s + out.normalized() * aroundDis);
                const float endTime = engine::Time::time() + aroundTime;
                // Shared between copies of the callback. The step stays attached after circling
                // ends, and this flag makes the hand-over to the chase happen once.
                auto done = std::make_shared<bool>(false);
                AppendStep(*b, [self, shooter, s, endTime, done, aroundSpeed, followSpeed, followRotateSpeed] {
                    BulletBase* b = self.get();
                    if (!b || *done) return;
                    engine::Transform* t = b->transform();
                    if (engine::Time::time() <= endTime) {
                        t->RotateAround(s, Vector3::up(), aroundSpeed * engine::Time::fixedDeltaTime());
                        return;
                    }
                    *done = true;
                    CharacterBase* owner = shooter.get();
                    CharacterBase* target = owner ? owner->target.get() : nullptr;
                    // Without a living shooter or target there is no chase, and the bullet keeps
                    // speed 0.
                    if (!target) return;
                    b->speed = followSpeed;
                    const Vector3 aim = target->transform()->position();
                    const Vector3 face = Flat(aim - t->position());
                    // Turns only on the ground plane, while the follow data below receives the
                    // target's full position.
                    if (face.sqrMagnitude() > 1e-12f) t->setRotation(Quaternion::LookRotation(face));
                    b->followInfo.isFollow = true;
                    b->followInfo.target = engine::Ref<engine::Transform>(target->transform());
                    b->followInfo.targetPos = aim;
                    b->followInfo.rotateSpeed = followRotateSpeed;
                });
            },
            1.0f);
    }
}

void InitTrapSkillSurround(CharacterBase& unit) {
    for (SkillSurround* blade : unit.GetComponentsInChildren<SkillSurround>())
        blade->SetDamageAndInit(&unit, 1, 0, unit.enemyCamp);
}

void SetTrapRotation(CharacterBase& unit, float rotateSpeed) {
    // Acts on the first Rotate found and replaces all three axes, so any x or z spin is cleared;
    // nothing happens if there is none.
    if (Rotate* spin = unit.GetComponentInChildren<Rotate>()) spin->rotate = Vector3(0, rotateSpeed, 0);
}

} // namespace OrbitVerbs
