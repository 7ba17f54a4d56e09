#pragma once
// Adjusters that change a model's bones or transform after animation has posed it: the staff
// hero's upper-body twist toward its move direction, and a transform that copies another.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class Transform;
} // namespace engine

// Turns `model` toward a direction by at most maxRotate degrees either way and counter-turns the
// listed bones by the same angle about their own axes; excluded bones keep their world pose.
class SimpleIK : public engine::Component {
public:
    static constexpr const char* kTypeName = "SimpleIK";
    using Bones = std::vector<engine::Ref<engine::Transform>>;

    engine::Ref<engine::Animator> anim;
    float curFrameRotate = 0;
    Bones xBones, yBones, zBones;
    Bones xBonesFlip, yBonesFlip, zBonesFlip;
    // Set on the template; not read here.
    Bones onlySelfBonesX, onlySelfBonesY, onlySelfBonesZ;
    Bones onlySelfBonesFilpX, onlySelfBonesFilpY, onlySelfBonesFilpZ;
    Bones excludeBones;
    std::vector<engine::Vector3> excludePots;
    std::vector<engine::Quaternion> excludeRotates;
    engine::Ref<engine::Transform> model;
    float maxRotate = 60;
    void Fields(engine::FieldVisitor& v) override;

    // The model's turn for a y angle in 0..360: kept within maxRotate of 0, else the mirrored
    // side clamped to maxRotate.
    static float ClampTurn(float yaw, float maxRotate);

    void Awake() override;
    // Called after every frame's updates with the move direction.
    void Rebind(const engine::Vector3& dir);
};

// Copies its target's position and rotation every frame, and its local or world scale.
class ConstraintTransform : public engine::Component {
public:
    static constexpr const char* kTypeName = "ConstraintTransform";
    enum class ScaleMode { LocalScale = 0, HierarchyScale = 1 };

    float m_version = 1.102f;
    engine::Ref<engine::Transform> m_target;
    ScaleMode scaleMode = ScaleMode::LocalScale;
    engine::Ref<engine::Transform> m_transform;
    void Fields(engine::FieldVisitor& v) override;

    void Start() override;
    void Update() override;
};
