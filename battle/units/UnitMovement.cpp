// Movement orders of a unit to its mover, and the blocked-ground check of the physics step.
#include "battle/units/UnitMovement.h"

#include "battle/ai/FSMCharacterBase.h"
#include "battle/ai/MoveBase.h"
#include "battle/units/CharacterBase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

using engine::Vector3;

// Set-up and room entry call this so that CheckMoveHit has a valid place to go back to. Without
// it, a unit that comes to rest on a wall in a new room would be thrown back to a position from
// the former one.
void UnitMovement::SetLegalHere() { lastLegalPos_ = unit_.transform()->position(); }

void UnitMovement::PlayWalk() {
    if (!unit_.isMoveCasting) unit_.PlayClip(unit_.walkClip, 0, -1, 0);
}

void UnitMovement::Idle() {
    unit_.PlayClip(unit_.idleClip, 0, -1, 0.5f);
    if (unit_.mover) unit_.mover->Stop();
}

void UnitMovement::Stop() {
    if (unit_.mover) unit_.mover->Stop();
}

void UnitMovement::MoveTo(const Vector3& pot) {
    MoveBase* mover = unit_.mover.get();
    if (!mover) return;
    mover->Stop();
    PlayWalk();
    // The callback captures the FSM and not the unit, and tests it when the move ends, since a
    // unit may have none.
    mover->MoveTo(pot, [fsm = unit_.FSM] {
        if (fsm) fsm->ChangeStatus();
    });
}

void UnitMovement::FollowWith(const Vector3& dir, bool lookAtTarget) {
    MoveBase* mover = unit_.mover.get();
    if (!mover) return;
    mover->Stop();
    PlayWalk();
    mover->FollowWith(dir, lookAtTarget);
}

void UnitMovement::FollowTarget() {
    MoveBase* mover = unit_.mover.get();
    if (!mover) return;
    mover->Stop();
    PlayWalk();
    // With no target the former order has already been stopped and the walk clip started, but no
    // follow begins.
    if (!unit_.target) return;
    mover->FollowTarget(unit_.target->transform(), [fsm = unit_.FSM] {
        if (fsm) fsm->ChangeStatus();
    });
}

void UnitMovement::BeginFollowTarget() {
    MoveBase* mover = unit_.mover.get();
    if (!mover) return;
    mover->moveStatus = MoveStatus::Skill;
    // The null callback keeps the end of a skill's follow from changing the FSM's status, unlike
    // FollowTarget.
    if (unit_.target) mover->FollowTarget(unit_.target->transform(), nullptr);
}

void UnitMovement::EndFollowTarget() {
    MoveBase* mover = unit_.mover.get();
    if (!mover) return;
    mover->moveStatus = MoveStatus::Normal;
    mover->Stop();
}

void UnitMovement::BeginSprint() {
    sprinting_ = true;
    unit_.PlayParticle("Charge01", true, 0, 0, 0, 0, true, 0, 0, -1, false, 1);
    MoveBase* mover = unit_.mover.get();
    if (!mover) return;
    mover->moveStatus = MoveStatus::Skill;
    // The push reads the sprint flag and the forward direction each time it runs. Turning during
    // the sprint therefore steers it, and clearing the flag in EndSprint is enough to make it
    // idle.
    mover->fixedEvents.push_back([self = engine::Ref<CharacterBase>(&unit_)] {
        if (self && self->movement.IsSprinting() && self->mover) self->mover->MoveDir(self->transform()->forward());
    });
}

void UnitMovement::EndSprint() {
    sprinting_ = false;
    MoveBase* mover = unit_.mover.get();
    if (!mover) return;
    mover->moveStatus = MoveStatus::Normal;
    mover->Stop();
}

void UnitMovement::SetChaos(bool value) {
    if (unit_.mover) unit_.mover->isChaos = value;
}

void UnitMovement::SetSkillSpeed(float value) {
    MoveBase* mover = unit_.mover.get();
    if (!mover) return;
    mover->skillMoveSpeed = value;
    // The mover takes up the new value through RefreshSpeed, so the call has to follow the
    // assignment.
    mover->RefreshSpeed();
}

void UnitMovement::SetSkillRotateSpeed(float value) {
    MoveBase* mover = unit_.mover.get();
    if (!mover) return;
    mover->skillRotateSpeed = value;
    mover->RefreshSpeed();
}

void UnitMovement::LookAt(const Vector3& pot) {
    // The point is moved to the unit's own height, so the unit turns on the ground plane and
    // doesn't tilt towards a higher or lower target.
    if (unit_.mover) unit_.mover->LookAt(Vector3(pot.x, unit_.transform()->position().y, pot.z));
}

void UnitMovement::FaceToTarget() {
    if (unit_.target) LookAt(unit_.target->transform()->position());
}

void UnitMovement::AddMoveFixedEvent(std::function<void()> action) {
    if (unit_.IsDead() || !unit_.mover) return;
    unit_.mover->fixedEvents.push_back(std::move(action));
}

void UnitMovement::ClearMoveFixedEvent() {
    if (unit_.mover) unit_.mover->fixedEvents.clear();
}

void UnitMovement::CheckMoveHit() {
    engine::Transform* t = unit_.transform();
    const Vector3 p = t->position();
    engine::SteppedWorldQueries stepped; // walls and water only
    // In a room without walls or water nothing can push the unit back: the look-ups of its
    // colliders can wait.
    if (!engine::Physics::AnyColliderOnLayers(UnitLayers::kInWallMask | UnitLayers::kOnWaterMask)) {
        // Even on this early way out the position is stored, so it is up to date when a wall or
        // water appears later.
        lastLegalPos_ = p;
        return;
    }
    const auto& colliders = unit_.colliders;
    if (!colliders.ContainsKey(ColliderType::Character)) return;
    int mask = 0;
    // A collider that is absent, null or disabled counts as not enabled, and the unit then passes
    // that kind of ground.
    auto enabled = [&](ColliderType type) {
        auto it = colliders.dic.find(type);
        return it != colliders.dic.end() && it->second && it->second->enabled();
    };
    if (enabled(ColliderType::Barrier)) mask |= UnitLayers::kInWallMask;
    if (enabled(ColliderType::Water)) mask |= UnitLayers::kOnWaterMask;
    // The ray runs from y 5 down to y -5 at the unit's x and z, so the unit's own height plays no
    // part and its centre decides, not its width. With a mask of 0 no ray is cast and the position
    // counts as allowed.
    if (mask != 0 && engine::Physics::Raycast(Vector3(p.x, 5, p.z), Vector3::down(), 10.0f, mask))
        t->setPosition(lastLegalPos_);
    else
        lastLegalPos_ = p;
}
