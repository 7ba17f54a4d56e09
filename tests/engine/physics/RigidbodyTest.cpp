/*
 * Checks how bodies move: forces, drag, constraints, sleep, teleports, interpolation, cloning, and
 * leaving and rejoining the world. With a fixed step of 0.02 s, a speed of 1 moves a body 0.02 per
 * step, which gives most of the expected positions. The dice test goes further and demands that
 * two throws from one seed agree exactly, so it resets the world before each throw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Random.h"
#include "tests/engine/physics/PhysicsTestUtil.h"

using namespace engine;
using namespace physics_test;

namespace {
class RigidbodyTest : public ::testing::Test {
protected:
    void SetUp() override { ResetWorld(); }
};

// The face a die shows: its local axis pointing most nearly up (later axes win ties).
int UpFace(const Transform& t) {
    const std::pair<Vector3, int> faces[] = {{Vector3::forward(), 2}, {Vector3::back(), 4},  {Vector3::up(), 3},
                                             {Vector3::down(), 1},    {Vector3::right(), 5}, {Vector3::left(), 6}};
    int face = 0;
    // Zero is a low enough start: of the six directions at least one has an upward part of 1/√3,
    // about 0.58, so some face is picked.
    float best = 0;
    for (auto& [axis, f] : faces) {
        float d = Vector3::Dot(t.TransformDirection(axis), Vector3::up());
        if (d >= best) {
            best = d;
            face = f;
        }
    }
    return face;
}

// What one throw ended in, compared between runs. A face of 0 means the die was still moving when
// the step limit was reached.
struct Throw {
    int face;
    int steps;
    Vector3 position;
};

// A die thrown onto a plane under strong gravity, as the dice game throws it.
Throw ThrowDie(uint64_t seed) {
    // Needed here besides SetUp because one test throws several times. Gravity is set afterwards,
    // since the reset puts it back to -9.81.
    ResetWorld();
    Physics::setGravity({0, -50, 0});
    Ground()->setSize({400, 1, 400});
    // Supplies the rotation, push and spin, so the seed alone sets how a throw starts.
    Random rng(seed);
    auto* die = Make<BoxCollider>("die", {0, 6, 0});
    die->transform()->setRotation(
        Quaternion::Euler(rng.Range(10.0f, 200.0f), rng.Range(10.0f, 200.0f), rng.Range(10.0f, 200.0f)));
    auto* rb = die->gameObject()->AddComponent<Rigidbody>();
    rb->setAngularDrag(0.05f);
    rb->AddForce(Vector3(0.3f, -1, 1).normalized() * static_cast<float>(rng.Range(20, 30)) * 1.5f,
                 ForceMode::VelocityChange);
    rb->AddTorque(Vector3(static_cast<float>(rng.Range(0, 500)), static_cast<float>(rng.Range(0, 500)),
                          static_cast<float>(rng.Range(0, 500))),
                  ForceMode::VelocityChange);
    int steps = 0;
    // The limit of 3000 steps, 60 simulated seconds, ends the loop for a die that never falls
    // asleep.
    while (!rb->IsSleeping() && steps < 3000) {
        Steps(1);
        ++steps;
    }
    return {rb->IsSleeping() ? UpFace(*die->transform()) : 0, steps, die->transform()->position()};
}
} // namespace

TEST_F(RigidbodyTest, ThrownDieComesToRestAndReadsTheSameFaceEveryRun) {
    for (uint64_t seed : {1u, 7u, 42u}) {
        Throw a = ThrowDie(seed);
        Throw b = ThrowDie(seed);
        ASSERT_GE(a.face, 1) << "seed " << seed << " never came to rest";
        EXPECT_LE(a.face, 6);
        // Compared without tolerance: a difference in the last bit of the simulation could grow
        // with each bounce into another face.
        EXPECT_EQ(a.face, b.face) << "seed " << seed;
        EXPECT_EQ(a.steps, b.steps) << "seed " << seed;
        EXPECT_EQ(a.position, b.position) << "seed " << seed;
        // resting flat on the plane
        EXPECT_NEAR(a.position.y, 0.5f, 0.05f);
    }
}

TEST_F(RigidbodyTest, ForcesImpulsesAndDragChangeVelocity) {
    auto* go = Make<SphereCollider>("b", {0, 10, 0})->gameObject();
    auto* rb = go->AddComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setMass(2);
    // An impulse is divided by the mass, 4 / 2 = 2, and shows in the velocity without a step; the
    // velocity change after it ignores the mass and adds a full 1.
    rb->AddForce({4, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-4f);
    rb->AddForce({1, 0, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-4f);
    rb->AddForce({0, 0, 100}, ForceMode::Force); // 50 m/s² for one step of 0.02 s
    Steps(1);
    EXPECT_NEAR(rb->velocity().z, 1.0f, 1e-3f);
    EXPECT_NEAR(go->transform()->position().x, 3.0f * 0.02f, 1e-3f);
    rb->setDrag(5);
    // Ten steps are 0.2 s, so a drag of 5 leaves roughly e^-1, about 0.37 of the speed, clearly
    // under the half checked for.
    Steps(10);
    EXPECT_LT(rb->velocity().x, 3.0f * 0.5f);
    rb->setAngularVelocity({0, 100, 0});
    Steps(1);
    EXPECT_LE(rb->angularVelocity().magnitude(), rb->maxAngularVelocity() + 1e-3f);
}

TEST_F(RigidbodyTest, GravityKinematicAndConstraints) {
    auto* falling = Make<SphereCollider>("f", {0, 10, 0})->gameObject()->AddComponent<Rigidbody>();
    auto* floating = Make<SphereCollider>("g", {5, 10, 0})->gameObject()->AddComponent<Rigidbody>();
    floating->setUseGravity(false);
    auto* kin = Make<SphereCollider>("k", {10, 10, 0})->gameObject()->AddComponent<Rigidbody>();
    kin->setIsKinematic(true);
    auto* locked = Make<SphereCollider>("l", {15, 10, 0})->gameObject()->AddComponent<Rigidbody>();
    // Gravity stays on for this body, so only the frozen axis holds it up; x is free, and one
    // second at speed 1 takes it from 15 to 16.
    locked->setConstraints(FreezePositionY | FreezeRotation);
    locked->setVelocity({1, 0, 0});
    Steps(50); // one second
    // The exact fall is 4.905. Stepping differs slightly: updating velocity before position gives
    // 9.81 * 0.0004 * 1275, about 5.0, which the tolerance of 0.2 covers.
    EXPECT_NEAR(falling->transform()->position().y, 10 - 0.5f * 9.81f, 0.2f);
    EXPECT_FLOAT_EQ(floating->transform()->position().y, 10);
    EXPECT_FLOAT_EQ(kin->transform()->position().y, 10);
    EXPECT_FLOAT_EQ(locked->transform()->position().y, 10);
    EXPECT_NEAR(locked->transform()->position().x, 16, 1e-3f);
    // a kinematic body follows its transform and MovePosition
    kin->MovePosition({10, 5, 0});
    Steps(1);
    EXPECT_FLOAT_EQ(kin->transform()->position().y, 5);
    // settings changed once the bodies were built take effect on the next step
    floating->setUseGravity(true);
    falling->setIsKinematic(true);
    // The body was falling at nearly 10 units per second when it turned kinematic, so staying at
    // this height also shows that the old speed no longer moves it.
    const float fallingAt = falling->transform()->position().y;
    Steps(10);
    EXPECT_LT(floating->transform()->position().y, 10) << "gravity on";
    EXPECT_FLOAT_EQ(falling->transform()->position().y, fallingAt) << "kinematic: stays put";
}

TEST_F(RigidbodyTest, SleepsAtRestAndWakesWhenPushed) {
    Ground();
    // Placed with its underside exactly on the ground, so it has no drop to recover from before it
    // can sleep.
    auto* box = Make<BoxCollider>("box", {0, 0.5f, 0});
    auto* rb = box->gameObject()->AddComponent<Rigidbody>();
    Steps(200);
    ASSERT_TRUE(rb->IsSleeping());
    rb->AddForce({0, 5, 0}, ForceMode::VelocityChange);
    // The push wakes the body at once, before a step runs. One step at 5 then lifts it by almost
    // 0.1, past the 0.55 checked below.
    EXPECT_FALSE(rb->IsSleeping());
    Steps(1);
    EXPECT_GT(box->transform()->position().y, 0.55f);
}

TEST_F(RigidbodyTest, TeleportingTheTransformMovesTheBody) {
    auto* rb = Make<SphereCollider>("b", {0, 0, 0})->gameObject()->AddComponent<Rigidbody>();
    rb->setUseGravity(false);
    // Steps once before the jump, so that the next step meets an existing body and must take the
    // transform's new place rather than write the old pose back over it.
    Steps(1);
    rb->transform()->setPosition({0, 0, 30});
    Steps(1);
    EXPECT_FLOAT_EQ(rb->transform()->position().z, 30);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100));
    EXPECT_EQ(hit.rigidbody(), rb);
}

TEST_F(RigidbodyTest, FieldsCloneWithTheObject) {
    auto* rb = Make<CapsuleCollider>("unit", {0, 0, 0})->gameObject()->AddComponent<Rigidbody>();
    rb->setMass(3);
    rb->setIsKinematic(true);
    rb->gameObject()->GetComponent<CapsuleCollider>()->setRadius(0.8f);
    GameObject* copy = Instantiate(rb->gameObject());
    ASSERT_NE(copy->GetComponent<Rigidbody>(), nullptr);
    EXPECT_FLOAT_EQ(copy->GetComponent<Rigidbody>()->mass(), 3);
    EXPECT_TRUE(copy->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_FLOAT_EQ(copy->GetComponent<CapsuleCollider>()->radius(), 0.8f);
    EXPECT_NE(ComponentRegistry::Find("SphereCollider"), nullptr);
    // Original and clone each count as a body, although no step has run.
    EXPECT_EQ(Physics::bodyCount(), 2);
}

TEST_F(RigidbodyTest, InterpolationShowsThePoseBetweenStepsAndLeavesTheSimulationAlone) {
    auto make = [](const char* name, RigidbodyInterpolation mode) {
        auto* rb = Make<SphereCollider>(name, {0, 0, 0})->gameObject()->AddComponent<Rigidbody>();
        rb->setUseGravity(false);
        rb->setInterpolation(mode);
        rb->setVelocity({1, 0, 0});
        return rb;
    };
    Rigidbody* smooth = make("smooth", RigidbodyInterpolation::Interpolate);
    Rigidbody* plain = make("plain", RigidbodyInterpolation::None);
    // Moved aside because both spheres start on the same spot and would push each other apart.
    plain->transform()->setPosition({0, 0, 10});
    Steps(2); // simulated at x = 0.02 and 0.04; shown one step behind
    EXPECT_NEAR(smooth->transform()->position().x, 0.02f, 1e-5f);
    Engine::Tick(0.01f); // half way to the next step
    // Half of the next step has passed, so the shown pose is half way from 0.02 to 0.04. The plain
    // body stays at its last simulated 0.04.
    EXPECT_NEAR(smooth->transform()->position().x, 0.03f, 1e-5f);
    EXPECT_NEAR(plain->transform()->position().x, 0.04f, 1e-5f);
    Engine::Tick(0.01f); // the step starts from the simulated pose, not the shown one
    EXPECT_NEAR(plain->transform()->position().x, 0.06f, 1e-5f);
    EXPECT_NEAR(smooth->transform()->position().x, 0.04f, 1e-5f);
    Engine::Tick(0.01f);
    EXPECT_NEAR(smooth->transform()->position().x, 0.05f, 1e-5f);
    EXPECT_NEAR(smooth->velocity().x, 1, 1e-5f);
    // code placing the transform between steps wins, and nothing is shown across the jump
    smooth->transform()->setPosition({5, 0, 0});
    // Together with the 0.01 s left over, this tick completes a step: 5 + 0.02 = 5.02. Shown one
    // step behind, it would read 5.00, and blended with the old pose, something far lower.
    Engine::Tick(0.01f);
    EXPECT_NEAR(smooth->transform()->position().x, 5.02f, 1e-5f);
}

// A body that leaves hands its parts back to the world as standing colliders; back, it takes them in
// again, whatever joined the world meanwhile.
TEST_F(RigidbodyTest, ABodyThatLeavesGivesUpItsCollidersAndTakesThemBackWhenItReturns) {
    auto* unit = GameObject::Create("unit");
    auto* rb = unit->AddComponent<Rigidbody>();
    rb->setIsKinematic(true);
    auto* go = unit->AddChild("part");
    go->transform()->setLocalPosition({0, 0, 5});
    auto* part = go->AddComponent<SphereCollider>();
    // Checks both where the part is and which body it belongs to. The ASSERT leaves only this
    // lambda, so the test carries on after a miss.
    const auto metAt = [&](float distance, Rigidbody* body) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100));
        EXPECT_EQ(hit.collider, part);
        EXPECT_NEAR(hit.distance, distance, 1e-3f);
        EXPECT_EQ(hit.rigidbody(), body);
    };
    Steps(1);
    metAt(4.5f, rb);
    rb->setEnabled(false);
    Make<BoxCollider>("later", {20, 0, 0}); // joins while the body is away
    Steps(1);
    // The part keeps its place and stays in the world, but the hit now names no body.
    metAt(4.5f, nullptr);
    EXPECT_EQ(part->attachedRigidbody(), nullptr);
    rb->setEnabled(true);
    Steps(1);
    unit->transform()->setPosition({0, 0, 3});
    Steps(1);
    // Moving the object to z = 3 puts the part at 3 + 5 = 8 and its surface at 7.5.
    metAt(7.5f, rb);
    EXPECT_EQ(part->attachedRigidbody(), rb);
}
