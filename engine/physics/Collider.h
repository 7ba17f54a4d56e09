#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"

namespace engine {

class Rigidbody;
struct ColliderProxy;

struct ContactPoint {
    Vector3 point;
    // Points from the other collider towards this one.
    Vector3 normal;
    float separation = 0; // negative while overlapping
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// One side's view of a contact between two colliders.
struct Collision {
    Collider* collider = nullptr; // the other collider
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    // The other's velocity minus this one's, as they met (before the step's response).
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

// A shape in the physics world. It joins the world while enabled on an active object, as part of
// the nearest Rigidbody above it (or on its object) or as a static collider. Size and centre are
// in the object's local space and follow its scale.
class Collider : public Component {
public:
    static constexpr const char* kTypeName = "Collider";
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool on);
    Vector3 center() const { return center_; }
    void setCenter(const Vector3& c);

    // World-space box around the collider as placed now.
    Bounds bounds() const;
    Rigidbody* attachedRigidbody() const;
    // This collider alone against the ray.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
    // The nearest point on (or in) the collider to a world point.
    Vector3 ClosestPoint(const Vector3& position) const;

    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldVisitor& v) override;

    enum class Shape { Box, Sphere, Capsule, Mesh };
    virtual Shape shapeType() const = 0;

    // Internal to the physics world: this collider's entry while it is in the world.
    ColliderProxy* proxy_ = nullptr;

protected:
    Collider() = default;

private:
    bool isTrigger_ = false;
    Vector3 center_;
};

class BoxCollider final : public Collider {
public:
    static constexpr const char* kTypeName = "BoxCollider";
    static void Describe(ComponentTypeInfo& info);
    Vector3 size() const { return size_; }
    void setSize(const Vector3& s);
    Shape shapeType() const override { return Shape::Box; }
    void Fields(FieldVisitor& v) override;

private:
    Vector3 size_{1, 1, 1};
};

class SphereCollider final : public Collider {
public:
    static constexpr const char* kTypeName = "SphereCollider";
    static void Describe(ComponentTypeInfo& info);
    float radius() const { return radius_; }
    void setRadius(float r);
    Shape shapeType() const override { return Shape::Sphere; }
    void Fields(FieldVisitor& v) override;

private:
    float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
public:
    static constexpr const char* kTypeName = "CapsuleCollider";
    static void Describe(ComponentTypeInfo& info);
    float radius() const { return radius_; }
    void setRadius(float r);
    // End to end, caps included; never less than the diameter.
    float height() const { return height_; }
    void setHeight(float h);
    // Axis of the capsule: 0 x, 1 y, 2 z.
    int direction() const { return direction_; }
    void setDirection(int d);
    Shape shapeType() const override { return Shape::Capsule; }
    void Fields(FieldVisitor& v) override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// Triangles in the object's local space. A convex mesh collider uses the hull of the vertices;
// a rigid body that is not kinematic always does.
class MeshCollider final : public Collider {
public:
    static constexpr const char* kTypeName = "MeshCollider";
    static void Describe(ComponentTypeInfo& info);
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    bool convex() const { return convex_; }
    void setConvex(bool on);
    // Bumped by SetMesh.
    uint32_t meshVersion() const { return meshVersion_; }
    Shape shapeType() const override { return Shape::Mesh; }
    void Fields(FieldVisitor& v) override;

private:
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
    bool convex_ = false;
    uint32_t meshVersion_ = 0;
};

} // namespace engine
