/*
 * Drives movers through fixed 0.05 s steps and checks where they stand, which way they face and
 * how often their callbacks ran. Most tests build a bare unit with Direct, give it an order and
 * let Steps run the frames that carry it out; the last two cover a mover that walks a navigation
 * mesh and a shuttle between two points. Expected positions follow from speed times step count, so
 * step length, speeds and frame counts have to change together.
 */
#include <gtest/gtest.h>

#include "battle/ai/MoveBase.h"
#include "battle/view/MotionWidgets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "tests/support/TestEnv.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr float kDt = 0.05f;

class UnitMoversTest : public ::testing::Test {
protected:
    // The fixed step equals the frame length that Steps passes, so one frame stands for one
    // physics step. With another value the distances and angles below would no longer match their
    // frame counts.
    void SetUp() override {
        engine::Engine::Reset();
        engine::Time::setTimeScale(1);
        engine::Time::setFixedDeltaTime(kDt);
    }
    // speed 2 per second, turns at 90 degrees per second, stops within 1
    static MoveController* Direct(Vector3 at = {}, float turn = 90) {
        auto* go = GameObject::Create("unit");
        go->transform()->setPosition(at);
        auto* m = go->AddComponent<MoveController>();
        m->MoverInit(2, turn, 1);
        return m;
    }
    static void Steps(int n) { arpg::test::RunFrames(n, kDt); }
};

} // namespace

TEST_F(UnitMoversTest, AMoveToArrivesWithinItsStopDistanceAndReportsOnEveryStepUntilReplaced) {
    MoveController* m = Direct();
    int reached = 0;
    m->MoveTo(Vector3(0, 0, 0.5f), [&] { ++reached; });
    EXPECT_EQ(reached, 1) << "already within the stop distance: at once, inside MoveTo";
    Steps(3);
    EXPECT_EQ(reached, 4) << "the order stays active and keeps reporting";

    reached = 0;
    m->Stop();
    m->MoveTo(Vector3(0, 0, 5), [&] { ++reached; });
    Steps(20); // 2 per second: 4 to go takes 2 s
    EXPECT_EQ(reached, 0);
    // MoveTo takes a first step of its own, so 20 frames make 21 steps of 2 x 0.05 = 0.1 and end
    // at 2.1, not 2.0.
    EXPECT_NEAR(m->transform()->position().z, 2.1f, 1e-3f);
    // Unchecked, 43 steps would reach 4.3; the unit halts near 4, 1 short of the point at 5. The
    // tolerance of 0.11 allows for one step of 0.1.
    Steps(22);
    EXPECT_GT(reached, 0);
    EXPECT_NEAR(m->transform()->position().z, 4.0f, 0.11f) << "stops at the stop distance";
    EXPECT_GT(m->transform()->forward().z, 0.99f);
}

TEST_F(UnitMoversTest, AFollowEndsAtOnceOnAGoneTargetAndAtTheStopDistanceOtherwise) {
    MoveController* m = Direct();
    auto* target = GameObject::Create("target");
    target->transform()->setPosition(Vector3(3, 0, 0));
    int ended = 0;
    m->FollowTarget(target->transform(), [&] { ++ended; });
    EXPECT_EQ(ended, 0);
    // From 3 away to the stop distance of 1 is 2 units, or 1 s at speed 2; 30 frames give 1.5 s.
    Steps(30);
    EXPECT_GT(ended, 0);
    EXPECT_NEAR(Vector3::Distance(m->transform()->position(), target->transform()->position()), 1.0f, 0.11f);

    engine::Object::DestroyImmediate(target);
    ended = 0;
    // Without a target the callback runs once inside FollowTarget, so a caller waiting for the end
    // of the follow is still told.
    m->FollowTarget(nullptr, [&] { ++ended; });
    EXPECT_EQ(ended, 1);
}

TEST_F(UnitMoversTest, TurnsAreTimedTakeTheShorterWayAndEndExactlyOnTheFacing) {
    MoveController* m = Direct();
    engine::Transform* t = m->transform();
    // A quarter turn to the right at 90 per second: one second, then exact.
    m->LookAt(Vector3(5, 0, 0));
    EXPECT_FLOAT_EQ(m->rotateTime, 1.0f);
    EXPECT_EQ(m->rotateSymbol, 1);
    // Ten steps are 0.5 s, half of the quarter turn, hence the sine of 45 degrees. Unlike MoveTo,
    // LookAt takes no step of its own.
    Steps(10);
    EXPECT_NEAR(t->forward().x, std::sin(glm::radians(45.0f)), 1e-3f);
    Steps(11);
    EXPECT_NEAR(t->forward().x, 1.0f, 1e-5f);
    // To the left is the negative sense; exactly behind turns the positive way.
    m->LookAt(Vector3(0, 0, 5));
    EXPECT_EQ(m->rotateSymbol, -1);
    Steps(21);
    // Facing +z again puts the next point exactly 180 degrees behind, where neither way is
    // shorter: 180 / 90 = 2 s.
    t->setRotation(Quaternion::identity());
    m->LookAt(Vector3(0, 0, -5));
    EXPECT_EQ(m->rotateSymbol, 1);
    EXPECT_FLOAT_EQ(m->rotateTime, 2.0f);
    // A new turn speed halfway restarts the turn toward the same facing.
    Steps(20);
    m->rotateSpeed = 180;
    // After 1 s of the 2 s turn 90 degrees remain, and at 180 per second they take 0.5 s. The 12
    // steps that follow give 0.6 s, enough to finish.
    m->RefreshSpeed();
    EXPECT_NEAR(m->rotateTime, 0.5f, 0.06f);
    Steps(12);
    EXPECT_NEAR(t->forward().z, -1.0f, 1e-4f);
    // Straight above or below: nothing to face.
    m->LookAt(t->position() + Vector3(0, 3, 0));
    EXPECT_LE(m->rotateTime, 0.0f);
    Steps(1);
    EXPECT_NEAR(t->forward().z, -1.0f, 1e-4f);
    // A turn speed of 0 keeps the facing.
    MoveController* still = Direct(Vector3(10, 0, 0), 0);
    still->LookAt(Vector3(20, 0, 0));
    Steps(5);
    EXPECT_GT(still->transform()->forward().z, 0.99f);
}

TEST_F(UnitMoversTest, ChaosSendsEveryStepAwayAndThePointIsNeverReached) {
    MoveController* m = Direct();
    m->isChaos = true;
    int reached = 0;
    // The unit starts out facing the point and backs away while it is still turning: 45 steps of
    // 0.1 carry it past -4, whereas waiting for the turn would leave only 5 of them for moving.
    m->MoveTo(Vector3(0, 0, 3), [&] { ++reached; });
    Steps(45); // the half turn takes 2 s
    EXPECT_EQ(reached, 0);
    EXPECT_LT(m->transform()->position().z, -4.0f);
    EXPECT_LT(m->transform()->forward().z, -0.99f) << "turned away as well";
}

TEST_F(UnitMoversTest, SkillStatusUsesTheSkillSpeedsAndSlidesKeepTheirDirection) {
    MoveController* m = Direct();
    m->skillMoveSpeed = 6;
    m->SetMoveStatus(MoveStatus::Skill);
    EXPECT_FLOAT_EQ(m->curSpeed, 6);
    EXPECT_FLOAT_EQ(m->curRotaSpeed, 0) << "a skill turn speed stays 0 until a skill sets it";
    // Only the direction of the vector counts, not its length of 2: ten steps at speed 6 cover 6 x
    // 0.5 = 3 units.
    m->MoveByDir(Vector3(0, 0, -2));
    Steps(10);
    EXPECT_NEAR(m->transform()->position().z, -3.0f, 1e-3f);
    m->Stop();
    EXPECT_FALSE(m->IsMoving());
}

TEST_F(UnitMoversTest, AGroundMoverWalksTheMeshAndADisabledAgentKeepsItsOrders) {
    auto* surface = GameObject::Create("arena")->AddComponent<engine::NavMeshSurface>();
    surface->AddSource(engine::NavMeshBuildSource::Box({0, -0.05f, 0}, {40, 0.1f, 40}));
    ASSERT_TRUE(surface->BuildNavMesh());
    auto* go = GameObject::Create("wolf");
    // The collider is added and sized before the mover, because the agent takes its radius and
    // height from it, as the checks below show.
    auto* capsule = go->AddComponent<engine::CapsuleCollider>();
    capsule->setRadius(0.3f);
    capsule->setHeight(1.2f);
    auto* m = go->AddComponent<MoveControllerGround>();
    m->MoverInit(3, 360, 1);
    ASSERT_TRUE(m->nav);
    EXPECT_FLOAT_EQ(m->nav->radius(), 0.3f);
    EXPECT_FLOAT_EQ(m->nav->height(), 1.2f);
    EXPECT_FLOAT_EQ(m->nav->acceleration(), 10000);
    EXPECT_FALSE(m->nav->autoBraking());
    EXPECT_FLOAT_EQ(m->nav->stoppingDistance(), 1);
    EXPECT_FLOAT_EQ(m->nav->speed(), 3);

    int reached = 0;
    m->MoveTo(Vector3(6, 0, 0), [&] { ++reached; });
    Steps(10);
    const float x = go->transform()->position().x;
    EXPECT_NEAR(x, 1.5f, 0.2f) << "the agent walks at the mover's speed";

    // This disables the agent. Stop then has no effect on the order, and the unit stands still
    // until the agent is enabled again.
    m->SetCanSelect(false);
    m->Stop();
    EXPECT_TRUE(m->isMoving) << "a disabled agent leaves the order in place";
    Steps(10);
    EXPECT_NEAR(go->transform()->position().x, x, 1e-3f);
    m->SetCanSelect(true);
    // About 3.5 units are left to the stop at x = 5, some 1.2 s at speed 3; 40 frames give 2 s.
    Steps(40);
    EXPECT_GT(reached, 0) << "enabled again, it resumed the old order";
    EXPECT_NEAR(go->transform()->position().x, 5.0f, 0.2f);
    m->Stop();
    EXPECT_FALSE(m->IsMoving());
}

TEST_F(UnitMoversTest, AShuttleArrivesExactlyAndTurnsBackReversingItsSpin) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    b->transform()->setPosition(Vector3(2, 0, 0));
    auto* go = GameObject::Create("platform");
    // Inactive while it is put together: the jump to the start happens on enabling and needs the
    // end points set by then.
    go->SetActive(false);
    auto* spin = go->AddComponent<Rotate>();
    spin->rotate = Vector3(0, 30, 0);
    auto* ply = go->AddComponent<MovePly>();
    ply->beginPot = engine::Ref<engine::Transform>(a->transform());
    ply->endPot = engine::Ref<engine::Transform>(b->transform());
    ply->speed = 100; // more than the whole way in one step
    go->transform()->setPosition(Vector3(9, 9, 9));
    go->SetActive(true);
    EXPECT_EQ(go->transform()->position(), Vector3(0, 0, 0)) << "enabled, it jumps to its start";
    // One step could cover 100 x 0.05 = 5 units of a 2-unit way, so the shuttle has to be held at
    // the end point. On arrival isTo flips and the spin changes sign.
    Steps(1);
    EXPECT_EQ(go->transform()->position(), Vector3(2, 0, 0));
    EXPECT_FALSE(ply->isTo);
    EXPECT_FLOAT_EQ(spin->rotate.y, -30);
    Steps(1);
    EXPECT_EQ(go->transform()->position(), Vector3(0, 0, 0));
    EXPECT_TRUE(ply->isTo);
    EXPECT_FLOAT_EQ(spin->rotate.y, 30);
}
