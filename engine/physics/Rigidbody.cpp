/*
 * Keeps a 3D rigid body's settings within range and tells the physics world when one it has read
 * is out of date. Drag, angular drag and the spin limit are stored without that notice, while
 * mass, gravity, kinematics, constraints and sleep threshold are followed by
 * PhysicsWorld::Changed. Enabling and disabling the component enter it in the world and take it
 * out.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Rigidbody::Describe(ComponentTypeInfo&) {}

Rigidbody::~Rigidbody() {
    // A set proxy_ means the world still has an entry for this body, which must not outlive it.
    if (proxy_) PhysicsWorld::RemoveBody(this);
}

void Rigidbody::setMass(float m) {
    // Written as a negation so that NaN is caught as well as zero and negative values.
    if (!(m > 0)) {
        Log::Warning("Rigidbody mass must be above 0; " + std::to_string(m) + " is kept at 1e-7");
        m = 1e-7f;
    }
    mass_ = m;
    PhysicsWorld::Changed(*this);
}
// With 0 as the first argument, std::max also turns NaN into 0.
void Rigidbody::setDrag(float d) { drag_ = std::max(0.0f, d); }
void Rigidbody::setAngularDrag(float d) { angularDrag_ = std::max(0.0f, d); }
void Rigidbody::setUseGravity(bool on) {
    useGravity_ = on;
    PhysicsWorld::Changed(*this);
}
void Rigidbody::setIsKinematic(bool on) {
    isKinematic_ = on;
    PhysicsWorld::Changed(*this);
}
void Rigidbody::setConstraints(int flags) {
    constraints_ = flags;
    PhysicsWorld::Changed(*this);
}
void Rigidbody::setSleepThreshold(float t) {
    sleepThreshold_ = std::max(0.0f, t);
    PhysicsWorld::Changed(*this);
}
void Rigidbody::setMaxAngularVelocity(float w) { maxAngularVelocity_ = std::max(0.0f, w); }

void Rigidbody::OnEnable() { PhysicsWorld::AddBody(this); }
void Rigidbody::OnDisable() { PhysicsWorld::RemoveBody(this); }

void Rigidbody::Fields(FieldVisitor& v) {
    v("mass", mass_);
    v("drag", drag_);
    v("angularDrag", angularDrag_);
    v("useGravity", useGravity_);
    v("isKinematic", isKinematic_);
    v("constraints", constraints_);
    v("interpolation", interpolation_);
    v("sleepThreshold", sleepThreshold_);
    v("maxAngularVelocity", maxAngularVelocity_);
}

} // namespace engine
