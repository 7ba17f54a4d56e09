#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class NavMeshAgent;
class Transform;
} // namespace engine
class Rotate;

enum class MoveStatus : int32_t { Normal = 0, Skill = 1 };

// Carries out a unit's movement orders on every physics step: move to a point, follow a target,
// slide along a direction, timed turns, plus the extra per-step callbacks skills add. Arrival and
// follow-end callbacks fire on every step while their order stays active and its end holds; the
// next order replaces or stops it. With chaos set, every step goes away from where it was sent.
class MoveBase : public engine::Component {
public:
    static constexpr const char* kTypeName = "MoveBase";
    using Action = std::function<void()>;

    MoveStatus moveStatus = MoveStatus::Normal;
    bool isMoving = false;
    bool isFollowing = false;
    bool isMoveByDir = false;
    engine::Vector3 moveDir{};
    engine::Vector3 targetPot{};
    engine::Ref<engine::Transform> targetTransform;
    float stopDistance = 1.0f;
    float speed = 0.0f;
    float skillMoveSpeed = 0.0f;
    float skillRotateSpeed = 0.0f;
    float curSpeed = 0.0f;
    float curRotaSpeed = 0.0f;
    float rotateSpeed = 0.0f;
    Action reachEvent;
    Action followEndEvent;
    float rotateTime = 0.0f;
    int rotateSymbol = 1;
    engine::Quaternion tragetRotate = engine::Quaternion::identity();
    // Extra per-step callbacks added by skills.
    std::vector<Action> fixedEvents;
    bool isChaos = false;
    // The unit's move-speed attribute: when set, `speed` follows max(1, its value) on every step.
    std::function<float()> speedSource;

    void FixedUpdate() override;
    virtual void MoverInit(float speed, float rSpeed, float stopDis) = 0;
    virtual void SetMoveStatus(MoveStatus status);
    virtual void BeatBack(const engine::Vector3&, float, float) {}
    virtual void MoveTo(const engine::Vector3& pot, Action onReach);
    virtual void MoveByDir(const engine::Vector3& dir);
    // One step toward `target`.
    virtual void FollowWith(const engine::Vector3& target, bool lookAtTarget) = 0;
    virtual void FollowTarget(engine::Transform* target, Action onEnd);
    virtual void Stop();
    virtual void RefreshSpeed();
    virtual void WarpTo(const engine::Vector3& pos);
    virtual void SetStopDistance(float value) { stopDistance = value; }
    virtual void SetCanSelect(bool) {}
    // A timed turn toward `pot` along the shorter way at the turn speed in force, ending exactly on it.
    void LookAt(const engine::Vector3& pot);
    // One step along `dir` at the speed in force (sprints).
    void MoveDir(const engine::Vector3& dir);
    bool IsMoving() const { return isMoving || isFollowing || isMoveByDir; }
    // Takes the speed source's value now (also done on every step).
    void SyncSpeedSource();
    // The speed the next step moves at.
    float CurrentSpeed() const { return curSpeed; }

protected:
    static float StepLength();
    // Chaos sends the step the other way.
    engine::Vector3 ApplyChaos(const engine::Vector3& target) const;
};

// Moves the transform directly: the hero, flying units and traps.
class MoveController : public MoveBase {
public:
    static constexpr const char* kTypeName = "MoveController";
    void MoverInit(float speed, float rSpeed, float stopDis) override;
    void FollowWith(const engine::Vector3& target, bool lookAtTarget) override;
};

// Steers the navigation-mesh agent: ground units.
class MoveControllerGround : public MoveBase {
public:
    static constexpr const char* kTypeName = "MoveControllerGround";
    engine::Ref<engine::NavMeshAgent> nav;

    void MoverInit(float speed, float rSpeed, float stopDis) override;
    void FollowWith(const engine::Vector3& target, bool lookAtTarget) override;
    void Stop() override;
    void RefreshSpeed() override;
    void WarpTo(const engine::Vector3& pos) override;
    void SetStopDistance(float value) override;
    void SetCanSelect(bool value) override;
};

// Shuttles its object between two points, reversing its spin at each end.
class MovePly : public engine::Component {
public:
    static constexpr const char* kTypeName = "MovePly";
    engine::Ref<engine::Transform> beginPot;
    engine::Ref<engine::Transform> endPot;
    float speed = 1.0f;
    bool isTo = true;
    engine::Ref<Rotate> rotateInfo;

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
};
