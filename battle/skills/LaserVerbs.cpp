/*
 * Releases lasers and aiming lines for skill scripts, keeps them fitted to their surroundings, and
 * turns units. The verbs take a pooled object, place it by the unit's offsets and angle, then fill
 * in and arm a LaserStretch or ReflexLine on it. From then on that component casts its own ray
 * each frame, using the layer mask the verb chose, until the object is disabled and the component
 * disarmed. The verbs must therefore set the component up anew on each release.
 */
#include "battle/skills/LaserVerbs.h"

#include <cmath>
#include <limits>
#include <vector>

#include "battle/ai/MoveBase.h"
#include "battle/skills/ExplosionBase.h"
#include "battle/skills/ObjectPool.h"
#include "battle/skills/ShotVerbs.h"
#include "battle/skills/SkillScript.h"
#include "battle/skills/StrikeVerbs.h"
#include "battle/skills/TriggerCollision.h"
#include "battle/units/CharacterBase.h"
#include "engine/anim/Animator.h"
#include "engine/anim/LineRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/tools/ExTools.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using SkillScript::VerbError;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// The ray helper appends to the list, so a hit shows as growth. Callers may pass a list that
// already holds points, and the newest hit is the last element.
bool RayHits(const Vector3& from, const Vector3& dir, float length, int mask, std::vector<Vector3>& points) {
    const size_t before = points.size();
    Vrel::ExTools::GetPotsByReflexRay(points, from, dir, length, mask, 0);
    return points.size() > before;
}

Vector3 Turned(const Vector3& v, float euler) { return Quaternion::AngleAxis(euler, Vector3::up()) * v; }

} // namespace

// Divides out the parent's scale so that the length holds in world units. A beam 16 long at scale
// 1, under a parent of scale 2, needs z = 8 / 16 / 2 = 0.25 to reach 8 units. The parent's x scale
// is used for this, so it has to match the scale along the beam.
void LaserStretch::SetLength(float length) {
    engine::Transform* t = transform();
    const engine::Transform* parent = t->parent();
    const float parentScale = parent ? parent->lossyScale().x : 1.0f;
    Vector3 s = t->localScale();
    s.z = length / laserLength / parentScale;
    t->setLocalScale(s);
}

void LaserStretch::LateUpdate() {
    if (!armed) return;
    engine::Transform* t = transform();
    const Vector3 p = t->position();
    std::vector<Vector3> points;
    if (!aimed) {
        // A ray that meets nothing keeps the last length.
        if (RayHits(p, t->forward(), kInf, layerMask, points)) SetLength(Vector3::Distance(p, points.back()));
        return;
    }
    // An end point on the laser's own position gives no direction, so the old heading stays.
    if (end != p) t->setForward(end - p);
    if (RayHits(p, t->forward(), kInf, layerMask, points)) SetLength(Vector3::Distance(p, end));
    const float dt = engine::Time::deltaTime();
    CharacterBase* unit = owner.get();
    if (!unit) return;
    // The end point moves after the beam has been fitted, so the new place shows in the next
    // frame. Two motions add up: a drift along the unit's forward turned by moveEuler, and a pull
    // towards the unit's current target. Both are speeds per second: a moveSpeed of 4 over a frame
    // of 0.02 seconds shifts it by 0.08.
    end = end + Turned(unit->transform()->forward(), moveEuler) * (moveSpeed * dt);
    if (CharacterBase* target = unit->target.get())
        end = end + Vector3(target->transform()->position() - end).normalized() * (followTargetSpeed * dt);
}

void ReflexLine::Update() {
    if (!armed) return;
    auto* line = GetComponent<engine::LineRenderer>();
    if (!line) return;
    const Vector3 p = transform()->position();
    const Vector3 forward = transform()->forward();
    std::vector<Vector3> points{p};
    Vrel::ExTools::GetPotsByReflexRay(points, p, forward, maxLength, layerMask, reflexCount);
    // Only the start point is in the list when the ray met nothing, and a line needs two, so it is
    // drawn straight ahead at full length.
    if (points.size() < 2) points.push_back(p + forward * maxLength);
    line->SetPositions(points);
}

void RegisterLaserTemplates() {
    engine::Resources::RegisterTemplate("Effect/ReflexLine", [] {
        auto t = GameObject::CreateTemplate("ReflexLine");
        t->AddComponent<engine::LineRenderer>();
        t->AddComponent<ReflexLine>();
        return t;
    });
}

namespace LaserVerbs {

int ObstacleMask(bool canCheckBarrier, bool canCheckDefult) {
    // Each flag adds one layer bit; with both off the mask is 0 and selects no layer.
    return (canCheckBarrier ? 1 << TriggerCollision::kBarrierLayer : 0) |
           (canCheckDefult ? 1 << TriggerCollision::kDefaultLayer : 0);
}

void DrawLine(CharacterBase& unit, const std::string& lineObjName, float euler, bool canCheckBarrier,
              bool canCheckDefult, int reflexCount, float beginWidth, float endWidth, float maxLength, float offsetX,
              float offsetY, float offsetZ) {
    auto* pool = ObjectPool::GetInstance();
    GameObject* go = pool ? pool->GetObj(lineObjName) : nullptr;
    auto* line = go ? go->GetComponent<engine::LineRenderer>() : nullptr;
    if (!line) {
        // The pool may hold an object of this name that has no line; it is handed back before the
        // error leaves this function.
        if (go) ObjectPool::Recycle(go);
        throw VerbError("DrawLine: no line '" + lineObjName + "' in the object pool");
    }
    unit.warningObjs.emplace_back(go);
    go->transform()->SetParent(unit.transform(), false);
    // Position and rotation are set in world space after parenting, so they override whatever pose
    // the pooled object brought along, and the line then moves with the unit.
    go->transform()->setPosition(ShotVerbs::GetPotByOffset(unit, offsetX, offsetY, offsetZ));
    go->transform()->setRotation(ShotVerbs::TurnedBy(unit, euler));
    line->SetWidth(beginWidth, endWidth);
    line->loop = false;
    auto* redraw = go->GetComponent<ReflexLine>();
    if (!redraw) redraw = go->AddComponent<ReflexLine>();
    redraw->layerMask = ObstacleMask(canCheckBarrier, canCheckDefult);
    redraw->reflexCount = reflexCount;
    // An infinite length would put the end point of an unobstructed line at infinity, so it is
    // replaced by the finite limit.
    redraw->maxLength = std::isfinite(maxLength) ? maxLength : kLineMaxLength;
    redraw->armed = true;
    // Draws at once; otherwise the line could show the points of its previous use until its next
    // update.
    redraw->Update();
}

namespace {

LaserStretch& Stretcher(ExplosionBase& laser, float laserLength, int mask) {
    GameObject* go = laser.gameObject();
    auto* s = go->GetComponent<LaserStretch>();
    if (!s) s = go->AddComponent<LaserStretch>();
    // SetLength divides by this value, so zero and negative lengths are replaced by 1.
    s->laserLength = laserLength > 0 ? laserLength : 1;
    s->layerMask = mask;
    // A pooled laser may have been aimed in its last use. ReleaseLaserToPot has to switch this on
    // again after the call.
    s->aimed = false;
    s->armed = true;
    return *s;
}

ExplosionBase& Spawn(CharacterBase& unit, const std::string& laserName, bool hasParent, bool atkCount, float euler,
                     float offsetX, float offsetY, float offsetZ, bool atkEndStop) {
    return StrikeVerbs::SpawnExplosionImmediately(
        unit, laserName, hasParent, atkCount, ShotVerbs::TurnedBy(unit, euler),
        ShotVerbs::GetPotByOffset(unit, offsetX, offsetY, offsetZ), atkEndStop, 1, -1, -1);
}

} // namespace

ExplosionBase* ReleaseLaser(CharacterBase& unit, const std::string& laserName, float laserLength, bool canCheckBarrier,
                            bool canCheckDefult, bool hasParent, bool atkCount, float euler, float offsetX,
                            float offsetY, float offsetZ, bool atkEndStop) {
    ExplosionBase& laser = Spawn(unit, laserName, hasParent, atkCount, euler, offsetX, offsetY, offsetZ, atkEndStop);
    Stretcher(laser, laserLength, ObstacleMask(canCheckBarrier, canCheckDefult));
    return &laser;
}

void ReleaseLaserToPot(CharacterBase& unit, const std::string& laserName, float laserLength, int potIndex,
                       bool canCheckBarrier, bool canCheckDefult, bool hasParent, bool atkCount, float euler,
                       float offsetX, float offsetY, float offsetZ, bool atkEndStop, float followTargetSpeed,
                       int particleBoneIndex, float moveEuler, float moveSpeed, float endPotOffsetY) {
    // The point and the bone are looked up before anything is spawned, so a bad bone index throws
    // without leaving a laser behind. A negative index means no bone.
    const Vector3 pot = StrikeVerbs::PotAt(unit, potIndex, "ReleaseLaserToPot");
    engine::Transform* bone = nullptr;
    if (particleBoneIndex >= 0) {
        if (particleBoneIndex >= static_cast<int>(unit.particleBones.size()) ||
            !(bone = unit.particleBones[particleBoneIndex].get()))
            throw VerbError("ReleaseLaserToPot: no particle bone " + std::to_string(particleBoneIndex));
    }
    ExplosionBase& laser = Spawn(unit, laserName, hasParent, atkCount, euler, offsetX, offsetY, offsetZ, atkEndStop);
    if (bone) {
        if (hasParent) laser.transform()->SetParent(bone, true);
        // With a bone, the offsets count along the bone's axes and replace the place Spawn chose
        // from the unit. Parenting comes first and keeps the world pose, so the laser's rotation
        // is not changed by the bone.
        laser.transform()->setPosition(bone->position() + bone->right() * offsetX + bone->up() * offsetY +
                                       bone->forward() * offsetZ);
    }
    LaserStretch& s = Stretcher(laser, laserLength, ObstacleMask(canCheckBarrier, canCheckDefult));
    s.aimed = true;
    s.end = pot + Vector3(0, endPotOffsetY, 0);
    s.moveEuler = moveEuler;
    s.moveSpeed = moveSpeed;
    s.followTargetSpeed = followTargetSpeed;
    s.owner = engine::Ref<CharacterBase>(&unit);
}

void RotateByEuler(CharacterBase& unit, float euler) {
    const engine::Transform* t = unit.transform();
    // Looks at a point one unit away in the turned direction, at the unit's own height if its
    // forward is level.
    unit.LookAt(t->position() + Turned(t->forward(), euler));
}

void RotateOverTime(CharacterBase& unit, float totalEuler, float duration) {
    // Written as a negation so that a NaN duration also takes this branch, along with zero and
    // negative ones; the division below then has a positive divisor.
    if (!(duration > 0)) {
        // No time to spread the turn over: all of it now (a dead unit turns no more).
        if (!unit.IsDead())
            unit.transform()->setRotation(Quaternion::AngleAxis(totalEuler, Vector3::up()) *
                                          unit.transform()->rotation());
        return;
    }
    const float endTime = engine::Time::time() + duration;
    const float speed = totalEuler / duration;
    CharacterBase* self = &unit;
    // A turn of 90 over 0.5 seconds runs at 180 degrees per second, or 3.6 in a physics step of
    // 0.02. The end time is fixed in game time while the animation speed scales each step, so an
    // animation at half speed throughout yields only about 45 degrees. After the end time the
    // event does nothing.
    unit.AddMoveFixedEvent([self, endTime, speed] {
        if (engine::Time::time() >= endTime) return;
        const float animSpeed = self->anim ? self->anim->speed : 1.0f;
        engine::Transform* t = self->transform();
        t->setRotation(Quaternion::AngleAxis(speed * engine::Time::fixedDeltaTime() * animSpeed, Vector3::up()) *
                       t->rotation());
    });
}

} // namespace LaserVerbs
