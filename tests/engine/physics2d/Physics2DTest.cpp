/*
 * Runs the 2D physics through whole engine ticks and checks which contact callbacks reach the
 * components of a game object. A listener turns each callback into a string in g_events, and the
 * tests compare that list as a whole, so a repeated or missing event fails them. The list and the
 * engine outlive a single test, so the fixture resets both first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Physics2D.h"
#include "tests/support/LevelLog.h"

using namespace engine;

namespace {
std::vector<std::string> g_events;

class Listener2D : public Component, public Contact2DListener {
public:
    void OnTriggerEnter2D(Collider2D* o) override { g_events.push_back("TriggerEnter:" + o->name()); }
    void OnTriggerExit2D(Collider2D* o) override { g_events.push_back("TriggerExit:" + o->name()); }
    void OnCollisionEnter2D(Collider2D* o) override { g_events.push_back("CollisionEnter:" + o->name()); }
};

class Physics2DTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        // Equal to the time each tick in Steps passes, so 100 steps stand for 2 s.
        Time::setFixedDeltaTime(0.02f);
        g_events.clear();
    }
    static void Steps(int n) {
        for (int i = 0; i < n; ++i) Engine::Tick(0.02f);
    }
};
} // namespace

TEST_F(Physics2DTest, BallFallsOntoFloorAndCollides) {
    auto* floor = GameObject::Create("floor");
    floor->AddComponent<BoxCollider2D>()->setSize({20, 1});
    auto* ball = GameObject::Create("ball");
    ball->transform()->setPosition({0, 3, 0});
    ball->AddComponent<CircleCollider2D>();
    ball->AddComponent<Rigidbody2D>();
    ball->AddComponent<Listener2D>();
    Steps(100);
    // The ball stays in contact after landing, so a single entry shows that lasting contact is
    // reported once.
    EXPECT_EQ(g_events, std::vector<std::string>{"CollisionEnter:floor"});
    // The floor is 1 high around y 0, so its top is at 0.5; a circle of radius 0.5 rests at 1.0.
    EXPECT_NEAR(ball->transform()->position().y, 1.0f, 0.05f);
}

TEST_F(Physics2DTest, TriggerEntersAndExitsOnlyOnTouch) {
    auto* zone = GameObject::Create("zone");
    auto* box = zone->AddComponent<BoxCollider2D>();
    box->setIsTrigger(true);
    zone->AddComponent<Listener2D>();
    auto* coin = GameObject::Create("coin");
    coin->transform()->setPosition({3, 0, 0});
    coin->AddComponent<CircleCollider2D>();
    auto* rb = coin->AddComponent<Rigidbody2D>();
    // Without gravity the coin moves only through the setPosition calls below.
    rb->setGravityScale(0);
    Steps(2);
    EXPECT_TRUE(g_events.empty());
    coin->transform()->setPosition({0.9f, 0, 0});
    Steps(2);
    EXPECT_EQ(g_events, std::vector<std::string>{"TriggerEnter:coin"});
    // The point is 0.7 from the coin's centre, outside its radius of 0.5, so the one hit is the
    // trigger box.
    EXPECT_EQ(Physics2D::OverlapPointAll({0.2f, 0}).size(), 1u);
    coin->transform()->setPosition({5, 0, 0});
    Steps(2);
    EXPECT_EQ(g_events, (std::vector<std::string>{"TriggerEnter:coin", "TriggerExit:coin"}));
}

namespace {
class Throws2D : public Component, public Contact2DListener {
public:
    // An int slips past a handler for std::exception.
    void OnTriggerEnter2D(Collider2D*) override { throw 7; }
};
} // namespace

TEST_F(Physics2DTest, AContactCallbackThrowingWhatIsNoStdExceptionIsLoggedWithItsPlace) {
    arpg::test::LevelLog log(LogLevel::Exception);
    auto* zone = GameObject::Create("zone");
    zone->AddComponent<BoxCollider2D>()->setIsTrigger(true);
    zone->AddComponent<Throws2D>();
    // Added after Throws2D: a listener told before the throw would prove nothing about delivery
    // going on.
    zone->AddComponent<Listener2D>();
    auto* coin = GameObject::Create("coin");
    coin->AddComponent<CircleCollider2D>();
    coin->AddComponent<Rigidbody2D>()->setGravityScale(0);
    Steps(2);
    EXPECT_EQ(log.Count({"OnTriggerEnter2D of ", "on 'zone'", "threw"}), 1) << log.Lines().size();
    EXPECT_EQ(g_events, std::vector<std::string>{"TriggerEnter:coin"}); // the next listener still heard it
}
