/*
 * Holds the editable state of the collision shapes and keeps the physics world in step with it.
 * Enabling a collider enters it in PhysicsWorld and disabling takes it out; in between, each
 * setter stores its value first and then calls PhysicsWorld::Changed, so the world finds the new
 * value when told. Fields passes the same members by name to a visitor, without going through the
 * setters.
 */
#include "engine/physics/Collider.h"

#include <utility>

#include "engine/core/FieldVisitor.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::~Collider() {
    // Covers a collider destroyed while still in the world, which would otherwise keep a dangling
    // pointer. The derived shape is already gone here, so the removal can't rely on shapeType() or
    // on sizes.
    if (proxy_) PhysicsWorld::RemoveCollider(this);
}

void Collider::setIsTrigger(bool on) {
    isTrigger_ = on;
    PhysicsWorld::Changed(*this);
}
void Collider::setCenter(const Vector3& c) {
    center_ = c;
    PhysicsWorld::Changed(*this);
}

void Collider::OnEnable() { PhysicsWorld::AddCollider(this); }
void Collider::OnDisable() { PhysicsWorld::RemoveCollider(this); }

void Collider::Fields(FieldVisitor& v) {
    v("isTrigger", isTrigger_);
    v("center", center_);
}

void BoxCollider::Describe(ComponentTypeInfo& info) { info.Inherits<Collider>(); }
void BoxCollider::setSize(const Vector3& s) {
    size_ = s;
    PhysicsWorld::Changed(*this);
}
void BoxCollider::Fields(FieldVisitor& v) {
    // Base fields go first, so a visitor meets isTrigger, center, then size.
    Collider::Fields(v);
    v("size", size_);
}

void SphereCollider::Describe(ComponentTypeInfo& info) { info.Inherits<Collider>(); }
void SphereCollider::setRadius(float r) {
    radius_ = r;
    PhysicsWorld::Changed(*this);
}
void SphereCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("radius", radius_);
}

void CapsuleCollider::Describe(ComponentTypeInfo& info) { info.Inherits<Collider>(); }
void CapsuleCollider::setRadius(float r) {
    radius_ = r;
    PhysicsWorld::Changed(*this);
}
void CapsuleCollider::setHeight(float h) {
    height_ = h;
    PhysicsWorld::Changed(*this);
}
void CapsuleCollider::setDirection(int d) {
    direction_ = d;
    PhysicsWorld::Changed(*this);
}
void CapsuleCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("radius", radius_);
    v("height", height_);
    v("direction", direction_);
}

void MeshCollider::Describe(ComponentTypeInfo& info) { info.Inherits<Collider>(); }
void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    // Raised before Changed, so the world sees the new number along with the new triangles: a
    // first SetMesh takes it from 0 to 1. setConvex leaves it alone, as the triangles stay the
    // same.
    ++meshVersion_;
    PhysicsWorld::Changed(*this);
}
void MeshCollider::setConvex(bool on) {
    convex_ = on;
    PhysicsWorld::Changed(*this);
}
void MeshCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("vertices", vertices_);
    v("triangles", triangles_);
    v("convex", convex_);
    // the visitor may have written new triangles
    ++meshVersion_;
}

void Physics::RegisterComponentTypes() {
    ComponentRegistry::Ensure<Collider>();
    ComponentRegistry::Ensure<BoxCollider>();
    ComponentRegistry::Ensure<SphereCollider>();
    ComponentRegistry::Ensure<CapsuleCollider>();
    ComponentRegistry::Ensure<MeshCollider>();
    ComponentRegistry::Ensure<Rigidbody>();
}

} // namespace engine
