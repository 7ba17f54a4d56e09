#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class NavMeshPath;

enum class ObstacleAvoidanceType {
    NoObstacleAvoidance = 0,
    LowQualityObstacleAvoidance = 1,
    MedQualityObstacleAvoidance = 2,
    GoodQualityObstacleAvoidance = 3,
    HighQualityObstacleAvoidance = 4,
};

// An agent of the world's crowd: walks its object along the navigation mesh to a destination,
// steering around other agents. It moves the transform once a frame, after Update. Moving the
// transform from code takes the agent along (its path is kept).
class NavMeshAgent : public Component {
public:
    static constexpr const char* kTypeName = "NavMeshAgent";
    NavMeshAgent();
    ~NavMeshAgent() override;

    float speed() const { return speed_; }
    void setSpeed(float v);
    float angularSpeed() const { return angularSpeed_; } // degrees per second
    void setAngularSpeed(float v) { angularSpeed_ = v; }
    float acceleration() const { return acceleration_; }
    void setAcceleration(float v);
    float stoppingDistance() const { return stoppingDistance_; }
    void setStoppingDistance(float v) { stoppingDistance_ = v < 0 ? 0 : v; }
    // Slows down ahead of the destination so as to stop at the stopping distance.
    bool autoBraking() const { return autoBraking_; }
    void setAutoBraking(bool v) { autoBraking_ = v; }
    float radius() const { return radius_; }
    void setRadius(float v);
    float height() const { return height_; }
    void setHeight(float v);
    ObstacleAvoidanceType obstacleAvoidanceType() const { return avoidance_; }
    void setObstacleAvoidanceType(ObstacleAvoidanceType v);
    bool updatePosition() const { return updatePosition_; }
    void setUpdatePosition(bool v) { updatePosition_ = v; }
    bool updateRotation() const { return updateRotation_; }
    void setUpdateRotation(bool v) { updateRotation_ = v; }

    // A stopped agent keeps its path and slows to a halt; un-stopping resumes it.
    bool isStopped() const { return isStopped_; }
    void setIsStopped(bool v) { isStopped_ = v; }
    // Heads for the mesh point nearest the target. False (and nothing changes) when the agent is
    // not on the mesh or the target is not near it.
    bool SetDestination(const Vector3& target);
    Vector3 destination() const { return destination_; }
    void ResetPath();
    // Moves the agent at once to the mesh point nearest the position, dropping its path. False
    // when no mesh is near.
    bool Warp(const Vector3& position);

    bool isOnNavMesh() const { return slot_ >= 0; }
    bool hasPath() const { return slot_ >= 0 && hasDestination_; }
    bool pathPending() const;
    // Along the path to the destination; 0 without a path, infinity while the path is pending.
    float remainingDistance() const;
    Vector3 velocity() const;
    Vector3 desiredVelocity() const;
    Vector3 nextPosition() const;
    Vector3 steeringTarget() const;
    bool CalculatePath(const Vector3& target, NavMeshPath& path) const;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavWorld;
    float speed_ = 3.5f;
    float angularSpeed_ = 120.0f;
    float acceleration_ = 8.0f;
    float stoppingDistance_ = 0.0f;
    bool autoBraking_ = true;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    ObstacleAvoidanceType avoidance_ = ObstacleAvoidanceType::HighQualityObstacleAvoidance;
    bool updatePosition_ = true;
    bool updateRotation_ = true;

    // run-time state, owned by the world
    int slot_ = -1; // index in the crowd, -1 when off the mesh
    bool isStopped_ = false;
    bool hasDestination_ = false;
    Vector3 destination_;
    Vector3 written_;         // where the agent last put its transform
    bool paramsDirty_ = true; // crowd parameters need pushing
    float appliedMaxSpeed_ = -1;
};

} // namespace engine
