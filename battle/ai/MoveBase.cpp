/*
 * Carries out movement orders one physics step at a time. MoveTo and FollowTarget store a goal and
 * a callback and take a first step; FixedUpdate then repeats it through FollowWith, which either
 * moves the transform directly or steers a navigation agent. RefreshSpeed copies the speeds for
 * the current MoveStatus into curSpeed and curRotaSpeed, so a change to the source fields counts
 * only once it has run. MoverInit comes before any order, as it sets those speeds. A separate
 * component shuttles an object between two points.
 */
#include "battle/ai/MoveBase.h"

#include <algorithm>
#include <cmath>

#include "battle/view/MotionWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"

using engine::Quaternion;
using engine::Vector3;

float MoveBase::StepLength() { return engine::Time::deltaTime(); }

// Values below 1 are raised to 1, so a source giving 0.4 yields 1. An unchanged value returns
// early, which spares a RefreshSpeed on each step.
void MoveBase::SyncSpeedSource() {
    if (!speedSource) return;
    const float s = std::max(1.0f, speedSource());
    if (s == speed) return;
    speed = s;
    RefreshSpeed();
}

void MoveBase::FixedUpdate() {
    SyncSpeedSource();
    const float dt = StepLength();
    engine::Transform* t = transform();
    if (rotateTime > 0) {
        rotateTime -= dt;
        // The last step sets the final facing outright, which removes the error the small turns
        // have built up.
        if (rotateTime <= 0)
            t->setRotation(tragetRotate);
        else
            t->setRotation(t->rotation() *
                           Quaternion::AngleAxis(dt * curRotaSpeed * static_cast<float>(rotateSymbol), Vector3::up()));
    }
    if (isMoving) {
        if (Vector3::Distance(t->position(), targetPot) <= stopDistance) {
            // The callback is copied before the call because it may give a new order, which
            // replaces reachEvent while it is running.
            if (Action fn = reachEvent) fn();
        } else {
            FollowWith(targetPot, true);
        }
    }
    if (isFollowing) {
        // An empty targetTransform counts as the end of the follow, just like a target within
        // stopDistance.
        if (targetTransform && Vector3::Distance(t->position(), targetTransform->position()) > stopDistance) {
            FollowWith(targetTransform->position(), true);
        } else if (Action fn = followEndEvent) {
            fn();
        }
    }
    if (isMoveByDir && moveDir.sqrMagnitude() > 0)
        t->setPosition(t->position() + moveDir.normalized() * (dt * curSpeed));
    // Callbacks may add or clear callbacks: walk the list as it stood.
    const size_t n = fixedEvents.size();
    for (size_t i = 0; i < n && i < fixedEvents.size(); ++i)
        if (Action fn = fixedEvents[i]) fn();
}

void MoveBase::SetMoveStatus(MoveStatus status) {
    moveStatus = status;
    RefreshSpeed();
}

// The order is stored before the callback can run, so a new order given inside it is not
// overwritten. Within stopDistance, onReach fires during this very call. A slide begun by
// MoveByDir goes on alongside.
void MoveBase::MoveTo(const Vector3& pot, Action onReach) {
    targetPot = pot;
    isMoving = true;
    isFollowing = false;
    reachEvent = std::move(onReach);
    if (Vector3::Distance(transform()->position(), targetPot) <= stopDistance) {
        if (Action fn = reachEvent) fn();
    } else {
        FollowWith(targetPot, true);
    }
}

void MoveBase::MoveByDir(const Vector3& dir) {
    moveDir = dir;
    isMoveByDir = true;
}

void MoveBase::FollowTarget(engine::Transform* target, Action onEnd) {
    targetTransform = engine::Ref<engine::Transform>(target);
    isMoving = false;
    isFollowing = true;
    followEndEvent = std::move(onEnd);
    if (targetTransform && Vector3::Distance(transform()->position(), targetTransform->position()) > stopDistance) {
        FollowWith(targetTransform->position(), true);
    } else if (Action fn = followEndEvent) {
        fn();
    }
}

// A timed turn under way and the fixedEvents callbacks carry on after this.
void MoveBase::Stop() {
    isMoving = false;
    isFollowing = false;
    isMoveByDir = false;
}

void MoveBase::LookAt(const Vector3& pot) {
    engine::Transform* t = transform();
    const Vector3 pos = t->position();
    if (Vector3(pos.x, pot.y, pos.z) == pot) return; // straight above or below: no facing to take
    const Vector3 dir = Vector3(pot - pos).normalized();
    tragetRotate = Quaternion::LookRotation(dir);
    // The angle has no sign, so the cross product against the up axis supplies the side to turn
    // to. The turn lasts angle over speed: 90 degrees at 180 per second gives a rotateTime of 0.5,
    // which FixedUpdate counts down.
    const float a = Vector3::Angle(t->forward(), dir);
    const float sigma = Vector3::Dot(Vector3::Cross(t->forward(), dir), t->up()) >= 0 ? 1.0f : -1.0f;
    rotateSymbol = a * sigma >= 0 ? 1 : -1;
    // A turn speed of 0 keeps the facing.
    rotateTime = curRotaSpeed != 0 ? std::fabs(a * sigma / curRotaSpeed) : 0.0f;
}

void MoveBase::RefreshSpeed() {
    const float oldRota = curRotaSpeed;
    if (moveStatus == MoveStatus::Skill) {
        curSpeed = skillMoveSpeed;
        curRotaSpeed = skillRotateSpeed;
    } else {
        curSpeed = speed;
        curRotaSpeed = rotateSpeed;
    }
    // A turn under way goes on toward the same final facing at the new speed.
    if (curRotaSpeed != oldRota && rotateTime > 0) LookAt(transform()->position() + tragetRotate * Vector3::forward());
}

void MoveBase::WarpTo(const Vector3& pos) { transform()->setPosition(pos); }

Vector3 MoveBase::ApplyChaos(const Vector3& target) const {
    if (!isChaos) return target;
    const Vector3 pos = transform()->position();
    // Mirrors the target through the unit: from x 2 with a target at x 5 the result is x -1,
    // equally far on the other side.
    return pos + (pos - target);
}

void MoveBase::MoveDir(const Vector3& dir) {
    if (dir.sqrMagnitude() <= 0) return;
    transform()->setPosition(transform()->position() + dir.normalized() * (StepLength() * curSpeed));
}

// ---- direct mover ----

void MoveController::MoverInit(float s, float rSpeed, float stopDis) {
    speed = s;
    curRotaSpeed = rSpeed;
    rotateSpeed = rSpeed;
    // This runs RefreshSpeed, so speed and rotateSpeed have to be set before it.
    SetMoveStatus(MoveStatus::Normal);
    SetStopDistance(stopDis);
}

void MoveController::FollowWith(const Vector3& target, bool lookAtTarget) {
    const Vector3 goal = ApplyChaos(target);
    if (lookAtTarget) LookAt(goal);
    const Vector3 d = goal - transform()->position();
    if (d.sqrMagnitude() <= 0) return;
    // One step per call; it does not stop at the goal.
    transform()->setPosition(transform()->position() + d.normalized() * (StepLength() * curSpeed));
}

// ---- ground mover ----

void MoveControllerGround::MoverInit(float s, float rSpeed, float stopDis) {
    auto* agent = GetComponent<engine::NavMeshAgent>();
    if (!agent) agent = gameObject()->AddComponent<engine::NavMeshAgent>();
    // Stored before the calls below, since RefreshSpeed and SetStopDistance reach the agent only
    // through nav.
    nav = engine::Ref<engine::NavMeshAgent>(agent);
    speed = s;
    skillRotateSpeed = curRotaSpeed = rotateSpeed = rSpeed;
    SetMoveStatus(MoveStatus::Normal);
    agent->setAcceleration(10000);
    agent->setAutoBraking(false);
    SetStopDistance(stopDis);
    if (auto* capsule = gameObject()->GetComponentInChildren<engine::CapsuleCollider>(true)) {
        agent->setRadius(capsule->radius());
        agent->setHeight(capsule->height());
    }
}

void MoveControllerGround::FollowWith(const Vector3& target, bool) {
    const Vector3 goal = ApplyChaos(target);
    // The agent turns the unit itself.
    if (!nav || !nav->enabled() || !nav->isOnNavMesh()) return;
    // Lifts the halt an earlier Stop put on the agent. When the agent can't take the order, the
    // check above leaves the order's flags set, so FixedUpdate tries again on the next step.
    nav->setIsStopped(false);
    nav->SetDestination(goal);
}

void MoveControllerGround::Stop() {
    // A disabled agent keeps the orders: enabled again, the unit resumes them.
    if (!nav || !nav->enabled()) return;
    if (nav->isOnNavMesh()) nav->setIsStopped(true);
    MoveBase::Stop();
}

void MoveControllerGround::RefreshSpeed() {
    MoveBase::RefreshSpeed();
    if (!nav) return;
    nav->setSpeed(curSpeed);
    nav->setAngularSpeed(curRotaSpeed);
}

void MoveControllerGround::WarpTo(const Vector3& pos) {
    if (nav) nav->Warp(pos);
}

void MoveControllerGround::SetStopDistance(float value) {
    MoveBase::SetStopDistance(value);
    // Both values have to match: FixedUpdate tests arrival with stopDistance, and an agent halting
    // farther out would not set off the callback.
    if (nav) nav->setStoppingDistance(value);
}

void MoveControllerGround::SetCanSelect(bool value) {
    if (nav) nav->setEnabled(value);
}

// ---- shuttle ----

void MovePly::Awake() { rotateInfo = engine::Ref<Rotate>(GetComponent<Rotate>()); }

void MovePly::OnEnable() {
    if (beginPot) transform()->setPosition(beginPot->position());
    isTo = true;
}

void MovePly::FixedUpdate() {
    engine::Transform* goalT = isTo ? endPot.get() : beginPot.get();
    if (!goalT) return;
    const Vector3 pos = transform()->position();
    const Vector3 goal = goalT->position();
    float step = speed * engine::Time::deltaTime();
    const float dist = Vector3::Distance(pos, goal);
    // A step that would overshoot is cut to land exactly on the end: with 0.04 to go and a step of
    // 0.05, the object moves 0.04 and heads back on the next step.
    if (step >= dist) {
        if (rotateInfo) rotateInfo->rotate = rotateInfo->rotate * -1.0f;
        isTo = !isTo;
        step = dist;
    }
    // The check avoids a division by zero when the object already stands on its goal.
    if (dist > 0) transform()->setPosition(pos + (goal - pos) * (step / dist));
}
