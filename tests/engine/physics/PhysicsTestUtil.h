/*
 * Scene helpers shared by the physics tests: they reset the engine to known step and gravity
 * settings, build objects with one collider, and advance the simulation by whole fixed steps.
 */
#pragma once
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace physics_test {

inline void ResetWorld() {
    engine::Engine::Reset();
    engine::Time::setFixedDeltaTime(0.02f);
    engine::Physics::setGravity({0, -9.81f, 0});
}

// Runs whole frames of exactly one fixed step each.
inline void Steps(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Tick(0.02f);
}

template <class C> C* Make(const char* name, const engine::Vector3& pos, int layer = 0) {
    auto* go = engine::GameObject::Create(name);
    go->setLayer(layer);
    go->transform()->setPosition(pos);
    return go->AddComponent<C>();
}

// Centred half a unit below y and one unit thick, so the top face lies exactly at y.
inline engine::BoxCollider* Ground(float y = 0) {
    auto* b = Make<engine::BoxCollider>("ground", {0, y - 0.5f, 0});
    b->setSize({40, 1, 40});
    return b;
}

} // namespace physics_test
