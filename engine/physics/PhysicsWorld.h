#pragma once
// Internal to engine/physics: how colliders and rigid bodies reach the world.
namespace engine {

class Collider;
class Rigidbody;

class PhysicsWorld {
public:
    static void AddCollider(Collider* c);
    static void RemoveCollider(Collider* c);
    static void AddBody(Rigidbody* rb);
    static void RemoveBody(Rigidbody* rb);
    // Something that shapes the world changed; the next query syncs first.
    static void Touch();
    // A collider's shape, centre or trigger flag, or a body's mass, gravity, kinematics,
    // constraints or sleep threshold changed: the next sync reads them again.
    static void Changed(Collider& c);
    static void Changed(Rigidbody& rb);
};

} // namespace engine
