#include "battle/ai/MoveBase.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void MoveBase::MoverInit(float speed, float rotate, float stop) {
    moveSpeed = speed;
    rotateSpeed = rotate;
    stopDistance = stop;
    Stop();
    RefreshSpeed();
}

void MoveBase::Stop() {
    mode_ = Mode::None;
    onArrive_ = nullptr;
    target_ = {};
}

void MoveBase::MoveTo(const engine::Vector3& pot, Action onArrive) {
    mode_ = Mode::Point;
    goal_ = pot;
    onArrive_ = std::move(onArrive);
}

void MoveBase::FollowWith(const engine::Vector3& dir, bool lookAtTarget) {
    mode_ = Mode::Direction;
    dir_ = engine::Vector3(dir.x, 0, dir.z);
    lookAtTarget_ = lookAtTarget;
}

void MoveBase::FollowTarget(engine::Transform* target, Action onEnd) {
    if (!target) {
        Stop();
        return;
    }
    mode_ = Mode::Target;
    target_ = engine::Ref<engine::Transform>(target);
    onArrive_ = std::move(onEnd);
}

void MoveBase::LookAt(const engine::Vector3& pot) {
    engine::Vector3 d = pot - transform()->position();
    d.y = 0;
    if (d.sqrMagnitude() > 1e-8f) transform()->setRotation(engine::Quaternion::LookRotation(d.normalized()));
}

void MoveBase::RefreshSpeed() { speed_ = CurrentSpeed(); }

float MoveBase::CurrentSpeed() const {
    if (moveStatus == MoveStatus::Skill && skillMoveSpeed > 0) return skillMoveSpeed;
    return speedSource ? speedSource() : moveSpeed;
}

float MoveBase::CurrentRotateSpeed() const {
    return moveStatus == MoveStatus::Skill && skillRotateSpeed > 0 ? skillRotateSpeed : rotateSpeed;
}

void MoveBase::MoveDir(const engine::Vector3& dir) { StepTowards(dir, engine::Time::deltaTime()); }

void MoveBase::StepTowards(const engine::Vector3& dir, float dt) {
    engine::Vector3 d(dir.x, 0, dir.z);
    if (d.sqrMagnitude() < 1e-8f) return;
    d = d.normalized();
    if (isChaos) d = d * -1.0f;
    transform()->setPosition(transform()->position() + d * (CurrentSpeed() * dt));
}

void MoveBase::TurnTowards(const engine::Vector3& dir, float dt) {
    engine::Vector3 d(dir.x, 0, dir.z);
    if (d.sqrMagnitude() < 1e-8f) return;
    const auto goal = engine::Quaternion::LookRotation(d.normalized());
    transform()->setRotation(
        engine::Quaternion::RotateTowards(transform()->rotation(), goal, CurrentRotateSpeed() * dt));
}

void MoveBase::FixedUpdate() {
    // Callbacks may add or clear callbacks: walk the list as it stood.
    const size_t n = fixedEvents.size();
    for (size_t i = 0; i < n && i < fixedEvents.size(); ++i) {
        Action fn = fixedEvents[i];
        if (fn) fn();
    }
    const float dt = engine::Time::deltaTime();
    const engine::Vector3 pos = transform()->position();
    switch (mode_) {
    case Mode::None: return;
    case Mode::Direction:
        if (lookAtTarget_) TurnTowards(dir_, dt);
        StepTowards(dir_, dt);
        return;
    case Mode::Point:
    case Mode::Target: {
        if (mode_ == Mode::Target && !target_) {
            Stop();
            return;
        }
        const engine::Vector3 goal = mode_ == Mode::Target ? target_->position() : goal_;
        engine::Vector3 d = goal - pos;
        d.y = 0;
        const float dist = d.magnitude();
        const float stop = mode_ == Mode::Target ? stopDistance : 0.0f;
        const float step = CurrentSpeed() * dt;
        if (dist <= stop + step) {
            if (dist > stop && dist > 1e-6f) transform()->setPosition(pos + d * ((dist - stop) / dist));
            Action done = std::move(onArrive_);
            Stop();
            if (done) done();
            return;
        }
        TurnTowards(d, dt);
        StepTowards(d, dt);
        return;
    }
    }
}
