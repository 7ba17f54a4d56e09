#pragma once
// 2D physics on the xy plane for the one 2D mini game: box and circle colliders, triggers, bodies
// and contacts. It steps in the engine's fixed step, apart from the 3D world.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Collider2D;
struct Collider2DProxy;
struct Body2DProxy;

// Components that want 2D contacts derive from this as well; every such component of an
// object hears its colliders' contacts.
class Contact2DListener {
public:
    virtual ~Contact2DListener() = default;
    virtual void OnTriggerEnter2D(Collider2D* other) {}
    virtual void OnTriggerStay2D(Collider2D* other) {}
    virtual void OnTriggerExit2D(Collider2D* other) {}
    virtual void OnCollisionEnter2D(Collider2D* other) {}
    virtual void OnCollisionStay2D(Collider2D* other) {}
    virtual void OnCollisionExit2D(Collider2D* other) {}
};

class Collider2D : public Component {
public:
    static constexpr const char* kTypeName = "Collider2D";
    ~Collider2D() override;
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool on) { isTrigger_ = on; }
    Vector2 offset() const { return offset_; }
    void setOffset(const Vector2& o) { offset_ = o; }
    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldVisitor& v) override;
    virtual bool isCircle() const = 0;

    Collider2DProxy* proxy_ = nullptr; // internal to the 2D world

protected:
    Collider2D() = default;

private:
    bool isTrigger_ = false;
    Vector2 offset_;
};

class BoxCollider2D final : public Collider2D {
public:
    static constexpr const char* kTypeName = "BoxCollider2D";
    static void Describe(ComponentTypeInfo& info);
    Vector2 size() const { return size_; }
    void setSize(const Vector2& s) { size_ = s; }
    bool isCircle() const override { return false; }
    void Fields(FieldVisitor& v) override;

private:
    Vector2 size_{1, 1};
};

class CircleCollider2D final : public Collider2D {
public:
    static constexpr const char* kTypeName = "CircleCollider2D";
    static void Describe(ComponentTypeInfo& info);
    float radius() const { return radius_; }
    void setRadius(float r) { radius_ = r; }
    bool isCircle() const override { return true; }
    void Fields(FieldVisitor& v) override;

private:
    float radius_ = 0.5f;
};

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

// A 2D body; the colliders on its object are its fixtures.
class Rigidbody2D final : public Component {
public:
    static constexpr const char* kTypeName = "Rigidbody2D";
    static void Describe(ComponentTypeInfo& info);
    ~Rigidbody2D() override;
    RigidbodyType2D bodyType() const { return bodyType_; }
    void setBodyType(RigidbodyType2D t) { bodyType_ = t; }
    float mass() const { return mass_; }
    void setMass(float m) { mass_ = m > 0 ? m : 1e-4f; }
    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float g) { gravityScale_ = g; }
    Vector2 velocity() const;
    void setVelocity(const Vector2& v);
    void AddForce(const Vector2& force, bool impulse = false);
    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldVisitor& v) override;

    Body2DProxy* proxy_ = nullptr; // internal to the 2D world
    Vector2 velocity_;

private:
    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    float mass_ = 1.0f;
    float gravityScale_ = 1.0f;
};

struct Physics2D {
    static Vector2 gravity();
    static void setGravity(const Vector2& g);
    static void Simulate(float step);
    // Colliders containing the point, triggers included.
    static std::vector<Collider2D*> OverlapPointAll(const Vector2& point);
    static void RegisterComponentTypes();
};

} // namespace engine
