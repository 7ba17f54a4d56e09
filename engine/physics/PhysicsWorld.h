#pragma once
// Internal to engine/physics: how colliders and rigid bodies reach the world.
#include <cstdint>

namespace engine {

class Collider;
class Rigidbody;

class PhysicsWorld {
public:
    static void AddCollider(Collider* c);
    static void RemoveCollider(Collider* c);
    static void AddBody(Rigidbody* rb);
    static void RemoveBody(Rigidbody* rb);
    // A collider's shape, centre or trigger flag, or a body's mass, gravity, kinematics,
    // constraints or sleep threshold changed: the next query syncs first and reads them again.
    static void Changed(Collider& c);
    static void Changed(Rigidbody& rb);
    // Counts the candidate pairs the broadphase has put to the pairing rules, so that tests can
    // show that colliders piled on one spot which can never pair cost no pair each.
    static uint64_t pairChecks();
    // The height of the broadphase's tree of resting proxies: the steps an insert or move of a
    // standing collider takes.
    static int restingTreeHeight();
    // The narrow-phase contact pairs the world keeps: one per two shapes whose boxes overlap and
    // whose layers meet, the parts of two bodies included.
    static int contactPairs();
};

} // namespace engine
