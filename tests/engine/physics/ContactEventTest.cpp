#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestUtil.h"
#include "tests/support/LevelLog.h"

using namespace engine;
using namespace physics_test;

namespace {
std::vector<std::string> g_events;

class Listener : public Component {
public:
    std::string id = "?";
    Collision last;
    void OnTriggerEnter(Collider* o) override { g_events.push_back(id + ".TriggerEnter:" + o->name()); }
    void OnTriggerStay(Collider* o) override { g_events.push_back(id + ".TriggerStay:" + o->name()); }
    void OnTriggerExit(Collider* o) override { g_events.push_back(id + ".TriggerExit:" + o->name()); }
    void OnCollisionEnter(const Collision& c) override {
        last = c;
        g_events.push_back(id + ".CollisionEnter:" + c.gameObject->name());
    }
    void OnCollisionStay(const Collision& c) override {
        g_events.push_back(id + ".CollisionStay:" + c.gameObject->name());
    }
    void OnCollisionExit(const Collision& c) override {
        g_events.push_back(id + ".CollisionExit:" + c.gameObject->name());
    }
};

// Handles only entering and leaving triggers, privately: the engine still finds it.
class EnterOnly : public Component {
    void OnTriggerEnter(Collider*) override {}
};
class Derived : public Listener {};

int Count(const std::string& what) {
    int n = 0;
    for (auto& e : g_events) n += e == what;
    return n;
}

class ContactEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorld();
        g_events.clear();
    }
};

// A kinematic trigger sphere (a projectile) and a sphere on a body without gravity.
struct Pair {
    SphereCollider* trigger;
    SphereCollider* target;
    Listener* triggerListener;
    Listener* targetListener;
};
Pair MakePair(const Vector3& targetPos) {
    Pair p;
    p.trigger = Make<SphereCollider>("shot", Vector3::zero());
    p.trigger->setIsTrigger(true);
    p.trigger->gameObject()->AddComponent<Rigidbody>()->setIsKinematic(true);
    p.triggerListener = p.trigger->gameObject()->AddComponent<Listener>();
    p.triggerListener->id = "shot";
    p.target = Make<SphereCollider>("unit", targetPos);
    p.target->gameObject()->AddComponent<Rigidbody>()->setUseGravity(false);
    p.targetListener = p.target->gameObject()->AddComponent<Listener>();
    p.targetListener->id = "unit";
    return p;
}
} // namespace

TEST_F(ContactEventTest, SpheresWhoseBoxesOverlapButDoNotTouchRaiseNothing) {
    // radius 0.5: the boxes overlap on every axis (0.75 < 1), the centres are 1.3 apart (> 1)
    auto p = MakePair({0.75f, 0.75f, 0.75f});
    EXPECT_TRUE(p.trigger->bounds().Intersects(p.target->bounds()));
    Steps(5);
    EXPECT_TRUE(g_events.empty());
}

TEST_F(ContactEventTest, TriggerEntersStaysAndExitsOnRealContact) {
    auto p = MakePair({3, 0, 0});
    Steps(2);
    EXPECT_TRUE(g_events.empty());
    p.trigger->transform()->setPosition({2.2f, 0, 0});
    Steps(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"shot.TriggerEnter:unit", "unit.TriggerEnter:shot"}));
    g_events.clear();
    Steps(3);
    EXPECT_EQ(Count("shot.TriggerStay:unit"), 3);
    EXPECT_EQ(Count("unit.TriggerStay:shot"), 3);
    p.trigger->transform()->setPosition({-3, 0, 0});
    g_events.clear();
    Steps(2);
    EXPECT_EQ(g_events, (std::vector<std::string>{"shot.TriggerExit:unit", "unit.TriggerExit:shot"}));
}

TEST_F(ContactEventTest, DisabledColliderLeavesWithExitAndDestroyedOneRaisesNothingMore) {
    auto p = MakePair({0.5f, 0, 0});
    Steps(1);
    ASSERT_EQ(Count("unit.TriggerEnter:shot"), 1);
    g_events.clear();
    p.trigger->setEnabled(false);
    Steps(1);
    EXPECT_EQ(Count("unit.TriggerExit:shot"), 1);
    EXPECT_EQ(Count("unit.TriggerStay:shot"), 0);
    p.trigger->setEnabled(true);
    Steps(1);
    EXPECT_EQ(Count("unit.TriggerEnter:shot"), 1);
    g_events.clear();
    Object::DestroyImmediate(p.trigger->gameObject());
    Steps(2);
    EXPECT_TRUE(g_events.empty());
}

TEST_F(ContactEventTest, IgnoredLayersNeverMeet) {
    auto p = MakePair({0.5f, 0, 0});
    p.trigger->gameObject()->setLayer(10);
    p.target->gameObject()->setLayer(12);
    Physics::IgnoreLayerCollision(10, 12);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(12, 10));
    Steps(3);
    EXPECT_TRUE(g_events.empty());
    Physics::IgnoreLayerCollision(10, 12, false);
    Steps(1);
    EXPECT_EQ(Count("unit.TriggerEnter:shot"), 1);
}

TEST_F(ContactEventTest, FallingBodyCollidesWithContactsNormalAndRelativeVelocity) {
    Ground();
    auto* ball = Make<SphereCollider>("ball", {0, 3, 0});
    auto* rb = ball->gameObject()->AddComponent<Rigidbody>();
    auto* l = ball->gameObject()->AddComponent<Listener>();
    l->id = "ball";
    Steps(100);
    EXPECT_EQ(Count("ball.CollisionEnter:ground"), 1);
    ASSERT_GT(l->last.contactCount(), 0);
    EXPECT_NEAR(l->last.GetContact(0).normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(l->last.GetContact(0).point.y, 0.0f, 0.1f);
    EXPECT_EQ(l->last.GetContact(0).thisCollider, ball);
    EXPECT_GT(l->last.relativeVelocity.y, 5.0f);
    EXPECT_GT(Count("ball.CollisionStay:ground"), 10);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);
    // lifting it off the ground ends the contact
    rb->setVelocity({0, 0, 0});
    ball->transform()->setPosition({0, 10, 0});
    Steps(1);
    EXPECT_EQ(Count("ball.CollisionExit:ground"), 1);
}

TEST_F(ContactEventTest, ChildColliderEventsReachTheBodyObjectToo) {
    Ground();
    auto* unit = GameObject::Create("unit");
    unit->transform()->setPosition({0, 2, 0});
    unit->AddComponent<Rigidbody>();
    auto* l = unit->AddComponent<Listener>();
    l->id = "unit";
    auto* child = unit->AddChild("feet");
    child->AddComponent<BoxCollider>();
    Steps(80);
    EXPECT_EQ(Count("unit.CollisionEnter:ground"), 1);
    EXPECT_NEAR(unit->transform()->position().y, 0.5f, 0.05f);
}

TEST_F(ContactEventTest, AStaticColliderMovedByCodeIsMetWhereItWasPut) {
    // Only the steps run: no query refreshes the moved box in between.
    auto* ledge = Make<BoxCollider>("ledge", {0, -20.5f, 0});
    ledge->setSize({4, 1, 4});
    auto* ball = Make<SphereCollider>("ball", {0, 3, 0});
    ball->gameObject()->AddComponent<Rigidbody>();
    auto* l = ball->gameObject()->AddComponent<Listener>();
    l->id = "ball";
    Steps(2);
    ledge->transform()->setPosition({0, -0.5f, 0});
    Steps(100);
    EXPECT_EQ(Count("ball.CollisionEnter:ledge"), 1);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);
}

TEST_F(ContactEventTest, ABodyAddedAboveAStandingColliderTakesItIn) {
    // The child's box is already in the world on its own when the body arrives on its parent.
    Ground();
    auto* unit = GameObject::Create("unit");
    unit->transform()->setPosition({0, 2, 0});
    auto* child = unit->AddChild("feet");
    child->AddComponent<BoxCollider>();
    Steps(5);
    EXPECT_NEAR(unit->transform()->position().y, 2.0f, 1e-4f) << "no body yet: it does not fall";
    unit->AddComponent<Rigidbody>();
    auto* l = unit->AddComponent<Listener>();
    l->id = "unit";
    Steps(80);
    EXPECT_EQ(Count("unit.CollisionEnter:ground"), 1);
    EXPECT_NEAR(unit->transform()->position().y, 0.5f, 0.05f) << "it rests on the child's box";
}

TEST(ContactHandlers, TypesAreKnownByTheContactCallbacksTheyOverride) {
    struct Case {
        uint8_t phases;
        uint8_t expected;
    } cases[] = {
        {ComponentRegistry::Ensure<EnterOnly>().phases, kHandlesTriggerEnterExit},
        {ComponentRegistry::Ensure<Listener>().phases, kHandlesAllContacts},
        {ComponentRegistry::Ensure<Derived>().phases, kHandlesAllContacts},
        {ComponentRegistry::Ensure<BoxCollider>().phases, 0},
    };
    for (auto& c : cases) EXPECT_EQ(c.phases & kHandlesAllContacts, c.expected);
}

// A trigger on a child of a solid body rides along as an object of its own: it meets what the
// body carries it to, stops meeting once destroyed, and one added later rides too.
TEST_F(ContactEventTest, TriggersRidingABodyFollowItAndMayComeAndGo) {
    auto* hull = Make<SphereCollider>("hull", Vector3::zero());
    auto* body = hull->gameObject()->AddComponent<Rigidbody>();
    body->setUseGravity(false);
    auto addSensor = [&](const char* name) {
        auto* go = GameObject::Create(name);
        go->transform()->SetParent(hull->transform(), false);
        go->transform()->setLocalPosition({2, 0, 0});
        auto* s = go->AddComponent<SphereCollider>();
        s->setIsTrigger(true);
        return s;
    };
    auto* sensor = addSensor("sensor");
    auto* post = Make<SphereCollider>("post", {6, 0, 0.8f});
    post->gameObject()->AddComponent<Listener>()->id = "post";
    Steps(2);
    EXPECT_TRUE(g_events.empty());
    body->setVelocity({50, 0, 0}); // one meter a step
    for (int i = 0; i < 6 && g_events.empty(); ++i) Steps(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"post.TriggerEnter:sensor"}));
    // where the step left it, for queries before the next step as well
    const Vector3 at = hull->transform()->position() + Vector3(2, 0, 0);
    EXPECT_NEAR(sensor->transform()->position().x, at.x, 1e-4f);
    const auto found = Physics::OverlapSphere(at - Vector3(0, 0, 0.4f), 0.05f);
    EXPECT_EQ(found, (std::vector<Collider*>{sensor}));
    body->setVelocity({0, 0, 0});
    hull->transform()->setPosition({4, 0, 0}); // a sensor on it is on the post
    g_events.clear();
    Object::DestroyImmediate(sensor->gameObject());
    Steps(2);
    EXPECT_TRUE(g_events.empty());
    addSensor("second");
    Steps(2);
    EXPECT_EQ(Count("post.TriggerEnter:second"), 1);
}

namespace {
class ThrowsOnEnter : public Component {
    void OnTriggerEnter(Collider*) override { throw 7; }
};
} // namespace

TEST_F(ContactEventTest, AContactCallbackThrowingWhatIsNoStdExceptionIsLoggedWithItsPlace) {
    arpg::test::LevelLog log(LogLevel::Exception);
    Pair p = MakePair({3, 0, 0});
    p.target->gameObject()->AddComponent<ThrowsOnEnter>();
    Steps(2);
    p.trigger->transform()->setPosition({2.2f, 0, 0});
    Steps(1);
    EXPECT_EQ(log.Count({"OnTriggerEnter of ", "on 'unit'", "threw an unknown exception"}), 1) << log.Lines().size();
    EXPECT_EQ(Count("unit.TriggerEnter:shot"), 1);
}

// Standing colliders piled on one spot can never pair with one another (a pair needs a body): the
// broadphase puts to the pairing rules only their pairs with what can move, whether the pile is
// new or moved as one, so the checks grow with the pile, not with its pairs. Its tree stays as
// shallow as a balanced one, so each insert and move takes a logarithmic number of steps. What can move still meets
// them: a resting body under a pile added later, and a body the moved pile lands on.
TEST_F(ContactEventTest, APileOfStandingCollidersCostsNoPairOfThem) {
    constexpr int kN = 2000;
    const int balanced = 2 * std::bit_width(static_cast<unsigned>(kN)) + 4;
    auto* resting = Make<SphereCollider>("resting", {0, 0, 0});
    resting->gameObject()->AddComponent<Rigidbody>()->setUseGravity(false);
    resting->gameObject()->AddComponent<Listener>()->id = "resting";
    auto* away = Make<SphereCollider>("away", {50, 0, 0});
    away->gameObject()->AddComponent<Rigidbody>()->setUseGravity(false);
    away->gameObject()->AddComponent<Listener>()->id = "away";
    Steps(3);
    std::vector<BoxCollider*> pile;
    for (int i = 0; i < kN; ++i) {
        pile.push_back(Make<BoxCollider>("pile", {0, 0, 0}));
        pile.back()->setIsTrigger(true);
    }
    const uint64_t before = PhysicsWorld::pairChecks();
    Steps(2);
    EXPECT_LE(PhysicsWorld::pairChecks() - before, 4u * kN) << "a new pile";
    EXPECT_LE(PhysicsWorld::restingTreeHeight(), balanced) << "a new pile";
    EXPECT_EQ(Count("resting.TriggerEnter:pile"), kN);
    EXPECT_EQ(Count("away.TriggerEnter:pile"), 0);

    g_events.clear();
    const uint64_t beforeMove = PhysicsWorld::pairChecks();
    for (BoxCollider* b : pile) b->transform()->setPosition({50, 0, 0});
    Steps(2);
    EXPECT_LE(PhysicsWorld::pairChecks() - beforeMove, 4u * kN) << "the pile moved";
    EXPECT_EQ(Count("resting.TriggerExit:pile"), kN);
    EXPECT_EQ(Count("away.TriggerEnter:pile"), kN);
    EXPECT_LE(PhysicsWorld::restingTreeHeight(), balanced) << "the pile moved";
}
