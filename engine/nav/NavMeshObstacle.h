#pragma once
#include <glm/mat4x4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class NavMeshObstacleShape { Capsule = 0, Box = 1 };

// Cuts its volume, widened by the agent radius, out of the world's navigation mesh while it is
// enabled. Moving, resizing, enabling or disabling it rebuilds the mesh before the next query or
// agent step.
class NavMeshObstacle : public Component {
public:
    static constexpr const char* kTypeName = "NavMeshObstacle";
    NavMeshObstacle();
    ~NavMeshObstacle() override;

    NavMeshObstacleShape shape() const { return shape_; }
    void setShape(NavMeshObstacleShape s);
    // Box: centre and full size in the object's space.
    Vector3 center() const { return center_; }
    void setCenter(const Vector3& c);
    Vector3 size() const { return size_; }
    void setSize(const Vector3& s);
    // Capsule: an upright cylinder about the centre.
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavWorld;
    NavMeshObstacleShape shape_ = NavMeshObstacleShape::Box;
    Vector3 center_{0, 0, 0};
    Vector3 size_{1, 1, 1};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    glm::mat4 carved_{0.0f}; // the world placement the mesh was last cut with
    void Changed();
};

} // namespace engine
