#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct BodyProxy;

enum class ForceMode { Force = 0, Acceleration = 5, Impulse = 1, VelocityChange = 2 };
enum class RigidbodyInterpolation { None = 0, Interpolate = 1, Extrapolate = 2 };

// Bit flags freezing motion along world axes.
enum RigidbodyConstraints : int {
    FreezeNone = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

// A body moved by the physics world. It gathers the colliders on its object and below it (down
// to the next Rigidbody). Each fixed step writes its pose back to the transform; moving the
// transform by hand moves (teleports) the body. Kinematic bodies follow their transform.
class Rigidbody final : public Component {
public:
    static constexpr const char* kTypeName = "Rigidbody";
    static void Describe(ComponentTypeInfo& info);
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float m);
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool on);
    int constraints() const { return constraints_; }
    void setConstraints(int flags);
    RigidbodyInterpolation interpolation() const { return interpolation_; }
    void setInterpolation(RigidbodyInterpolation i) { interpolation_ = i; }
    // Mass-normalised kinetic energy below which the body may fall asleep.
    float sleepThreshold() const { return sleepThreshold_; }
    void setSleepThreshold(float t);
    // Radians per second the body may spin at most (7 by default).
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float w);

    Vector3 velocity() const;
    void setVelocity(const Vector3& v);
    // Radians per second.
    Vector3 angularVelocity() const;
    void setAngularVelocity(const Vector3& w);
    Vector3 position() const;
    Quaternion rotation() const;
    // Kinematic bodies sweep to the pose in the next step; others are placed there.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    // Rest detection: a body at rest long enough sleeps until something touches or pushes it.
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldVisitor& v) override;

    // Internal to the physics world: its entry, and the motion kept while out of the world.
    BodyProxy* proxy_ = nullptr;
    Vector3 velocity_;
    Vector3 angularVelocity_;

private:
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = FreezeNone;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    float sleepThreshold_ = 0.005f;
    float maxAngularVelocity_ = 7.0f;
};

} // namespace engine
