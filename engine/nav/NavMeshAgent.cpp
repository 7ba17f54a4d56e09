/*
 * Passes an agent's orders to the shared nav world and reads its motion back from the Detour
 * crowd. The component keeps the settings and a few flags, while the crowd holds the live
 * position, velocity and corners, looked up again on each call. Setters that affect the crowd only
 * mark its parameters stale. Without a crowd entry, velocities read as zero and the position falls
 * back to the transform.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavWorld.h"

namespace engine {

NavMeshAgent::NavMeshAgent() = default;
NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::setSpeed(float v) {
    speed_ = v < 0 ? 0 : v;
    paramsDirty_ = true;
}
void NavMeshAgent::setAcceleration(float v) {
    acceleration_ = v < 0 ? 0 : v;
    paramsDirty_ = true;
}
void NavMeshAgent::setRadius(float v) {
    radius_ = v < 0 ? 0 : v;
    paramsDirty_ = true;
}
void NavMeshAgent::setHeight(float v) {
    height_ = v < 0 ? 0 : v;
    paramsDirty_ = true;
}
void NavMeshAgent::setObstacleAvoidanceType(ObstacleAvoidanceType v) {
    avoidance_ = v;
    paramsDirty_ = true;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    auto& w = NavWorld::Get();
    // Comes before the mesh test, so that the test sees the agent's slot after pending changes are
    // taken in.
    w.EnsureUpToDate();
    if (!isOnNavMesh()) {
        Log::Error("NavMeshAgent on '" + (gameObject() ? gameObject()->name() : std::string()) +
                   "': SetDestination needs an active agent on the navigation mesh");
        return false;
    }
    return w.RequestTarget(*this, target);
}

void NavMeshAgent::ResetPath() { NavWorld::Get().ResetTarget(*this); }

bool NavMeshAgent::Warp(const Vector3& position) {
    if (!isActiveAndEnabled()) return false;
    auto& w = NavWorld::Get();
    w.EnsureUpToDate();
    // Cleared before placing, so the old path is gone even when no mesh is near and the result is
    // false.
    hasDestination_ = false;
    return w.Place(*this, position, false);
}

bool NavMeshAgent::pathPending() const {
    const dtCrowdAgent* ag = NavWorld::Get().CrowdAgent(*this);
    // The null test must stay first, as the last term dereferences the pointer. An agent without a
    // crowd entry reports false.
    return ag && hasDestination_ && NavWorld::Pending(*ag);
}

float NavMeshAgent::remainingDistance() const { return NavWorld::Get().RemainingDistance(*this); }

Vector3 NavMeshAgent::velocity() const {
    const dtCrowdAgent* ag = NavWorld::Get().CrowdAgent(*this);
    return ag ? Vector3(ag->vel[0], ag->vel[1], ag->vel[2]) : Vector3::zero();
}

Vector3 NavMeshAgent::desiredVelocity() const {
    const dtCrowdAgent* ag = NavWorld::Get().CrowdAgent(*this);
    return ag ? Vector3(ag->dvel[0], ag->dvel[1], ag->dvel[2]) : Vector3::zero();
}

Vector3 NavMeshAgent::nextPosition() const {
    const dtCrowdAgent* ag = NavWorld::Get().CrowdAgent(*this);
    return ag ? Vector3(ag->npos[0], ag->npos[1], ag->npos[2]) : transform()->position();
}

Vector3 NavMeshAgent::steeringTarget() const {
    const dtCrowdAgent* ag = NavWorld::Get().CrowdAgent(*this);
    if (!ag || !hasDestination_) return nextPosition();
    // With no corner to steer by, the destination itself is the answer; otherwise the first three
    // floats are the next corner.
    if (ag->ncorners == 0) return destination_;
    return Vector3(ag->cornerVerts[0], ag->cornerVerts[1], ag->cornerVerts[2]);
}

bool NavMeshAgent::CalculatePath(const Vector3& target, NavMeshPath& path) const {
    // Starts from nextPosition(), so an agent outside the crowd plans from its transform. Its own
    // destination and path stay as they are.
    return NavMesh::CalculatePath(nextPosition(), target, path);
}

void NavMeshAgent::Fields(FieldVisitor& v) {
    v("speed", speed_);
    v("angularSpeed", angularSpeed_);
    v("acceleration", acceleration_);
    v("stoppingDistance", stoppingDistance_);
    v("autoBraking", autoBraking_);
    v("radius", radius_);
    v("height", height_);
    v("obstacleAvoidanceType", avoidance_);
    v("updatePosition", updatePosition_);
    v("updateRotation", updateRotation_);
}

void NavMeshAgent::OnEnable() {
    // Set before joining, so the settings count as not yet pushed, whatever was applied during an
    // earlier enabling.
    paramsDirty_ = true;
    NavWorld::Get().AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
    auto& w = NavWorld::Get();
    w.RemoveAgent(*this);
    // A disabled agent forgets its path; the stopped flag stays for when it comes back.
    hasDestination_ = false;
}

} // namespace engine
