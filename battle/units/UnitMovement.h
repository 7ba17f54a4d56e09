#pragma once
#include <functional>

#include "engine/core/Math.h"

class CharacterBase;

// The unit's movement orders to its mover (walk, follow, turn, sprint, chaos, skill speeds) and
// the blocked-ground check of the physics step. It owns the sprint flag and the last position at
// which the unit stood on allowed ground; the mover itself is a component of the unit's object.
class UnitMovement {
public:
    explicit UnitMovement(CharacterBase& unit) : unit_(unit) {}
    UnitMovement(const UnitMovement&) = delete;
    UnitMovement& operator=(const UnitMovement&) = delete;

    bool IsSprinting() const { return sprinting_; }
    const engine::Vector3& LastLegalPos() const { return lastLegalPos_; }
    // The unit stands where it may: set-up and room entry.
    void SetLegalHere();

    void Idle();
    void Stop();
    void MoveTo(const engine::Vector3& pot);
    void FollowWith(const engine::Vector3& dir, bool lookAtTarget);
    void FollowTarget();
    void BeginFollowTarget();
    void EndFollowTarget();
    void BeginSprint();
    void EndSprint();
    void SetChaos(bool value);
    void SetSkillSpeed(float value);
    void SetSkillRotateSpeed(float value);
    void LookAt(const engine::Vector3& pot);
    void FaceToTarget();
    void AddMoveFixedEvent(std::function<void()> action);
    void ClearMoveFixedEvent();
    // Puts the unit back at the last allowed position when it stands on a wall or water that it
    // may not pass; otherwise the current position becomes the allowed one.
    void CheckMoveHit();

private:
    // Starts the walk clip unless the unit attacks while it moves.
    void PlayWalk();

    CharacterBase& unit_;
    bool sprinting_ = false;
    engine::Vector3 lastLegalPos_{};
};
