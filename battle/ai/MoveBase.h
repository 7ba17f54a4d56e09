#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

enum class MoveStatus : int32_t { Normal = 0, Skill = 1 };

// Moves and turns a unit's body in the physics step: to a point, along a direction, or after a
// target, at the unit's move speed (or the skill speed while the move status is Skill), turning
// at its rotate speed. The unit's steering (path finding, avoidance) comes with the movers' own
// work; this moves in a straight line on the ground plane.
class MoveBase : public engine::Component {
public:
    static constexpr const char* kTypeName = "MoveBase";
    using Action = std::function<void()>;

    MoveStatus moveStatus = MoveStatus::Normal;
    bool isChaos = false;
    float skillMoveSpeed = 0.0f;
    float skillRotateSpeed = 0.0f;
    float moveSpeed = 0.0f;
    float rotateSpeed = 720.0f;
    float stopDistance = 1.0f;
    bool canSelect = true;
    // The unit's current move speed; read every step.
    std::function<float()> speedSource;
    std::vector<Action> fixedEvents;

    void MoverInit(float speed, float rotate, float stop);
    void Stop();
    void MoveTo(const engine::Vector3& pot, Action onArrive);
    void FollowWith(const engine::Vector3& dir, bool lookAtTarget);
    void FollowTarget(engine::Transform* target, Action onEnd);
    void LookAt(const engine::Vector3& pot);
    // One step along `dir` at the current speed (sprints).
    void MoveDir(const engine::Vector3& dir);
    void SetCanSelect(bool value) { canSelect = value; }
    void RefreshSpeed();
    bool IsMoving() const { return mode_ != Mode::None; }
    float CurrentSpeed() const;
    float CurrentRotateSpeed() const;

    void FixedUpdate() override;

private:
    enum class Mode { None, Point, Direction, Target };
    Mode mode_ = Mode::None;
    engine::Vector3 goal_{};
    engine::Vector3 dir_{};
    bool lookAtTarget_ = true;
    engine::Ref<engine::Transform> target_;
    Action onArrive_;
    float speed_ = 0.0f;

    void StepTowards(const engine::Vector3& dir, float dt);
    void TurnTowards(const engine::Vector3& dir, float dt);
};

// The mover of flying units, the hero and traps.
class MoveController : public MoveBase {
public:
    static constexpr const char* kTypeName = "MoveController";
};

// The mover of ground units.
class MoveControllerGround : public MoveBase {
public:
    static constexpr const char* kTypeName = "MoveControllerGround";
};
