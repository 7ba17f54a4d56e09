#include "engine/nav/NavMeshAgent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "tests/support/TestEnv.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 30.0f;

class NavMeshAgentTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        auto* surface = GameObject::Create("arena")->AddComponent<NavMeshSurface>();
        surface->AddSource(NavMeshBuildSource::Box({0, -0.05f, 0}, {60, 0.1f, 60})); // top at y = 0
        ASSERT_TRUE(surface->BuildNavMesh());
    }
    static NavMeshAgent* Spawn(const Vector3& at, const std::string& name = "unit") {
        auto* go = GameObject::Create(name);
        go->transform()->setPosition(at);
        return go->AddComponent<NavMeshAgent>();
    }
    static float Planar(const Vector3& a, const Vector3& b) { return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }
};

} // namespace

TEST_F(NavMeshAgentTest, WalksToItsDestinationTurningAndBrakesToTheStoppingDistance) {
    auto* agent = Spawn({-8, 0, 0});
    ASSERT_TRUE(agent->isOnNavMesh());
    agent->setStoppingDistance(1.0f);
    ASSERT_TRUE(agent->SetDestination({8, 0.5f, 0})); // above the floor: the mesh point below is used
    EXPECT_TRUE(agent->hasPath());
    EXPECT_NEAR(agent->destination().y, 0.0f, 0.2f);

    arpg::test::RunFrames(30, kDt);
    const float midway = agent->remainingDistance();
    EXPECT_NEAR(agent->velocity().magnitude(), agent->speed(), 0.05f);
    EXPECT_GT(agent->transform()->forward().x, 0.99f); // turned to face its way
    EXPECT_NEAR(midway, Planar(agent->transform()->position(), {8, 0, 0}), 0.05f);

    arpg::test::RunFrames(150, kDt);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_LE(agent->remainingDistance(), 1.0f);
    EXPECT_GT(agent->remainingDistance(), 0.8f); // braked, did not overrun
    EXPECT_LT(agent->velocity().magnitude(), 0.01f);
    EXPECT_NEAR(agent->transform()->position().y, 0.0f, 0.2f);
}

TEST_F(NavMeshAgentTest, WithoutAutoBrakingItKeepsFullSpeedUpToTheStoppingDistance) {
    // the ground movers' set-up: near-instant acceleration, no braking
    auto* agent = Spawn({-8, 0, 0});
    agent->setAcceleration(10000);
    agent->setAutoBraking(false);
    agent->setSpeed(4);
    agent->setStoppingDistance(2);
    ASSERT_TRUE(agent->SetDestination({8, 0, 0}));
    float slowest = 1e9f;
    int frames = 0;
    while (agent->remainingDistance() > 2.0f && frames < 300) {
        Engine::Tick(kDt);
        if (++frames > 1 && agent->remainingDistance() > 2.0f)
            slowest = std::min(slowest, agent->velocity().magnitude());
    }
    EXPECT_NEAR(slowest, 4.0f, 0.05f);
    EXPECT_GT(agent->remainingDistance(), 2.0f - 4 * kDt - 0.05f);
    Engine::Tick(kDt);
    EXPECT_LT(agent->velocity().magnitude(), 0.01f);
}

TEST_F(NavMeshAgentTest, StopKeepsThePathResumeGoesOnAndWarpDropsIt) {
    auto* agent = Spawn({-8, 0, 0});
    ASSERT_TRUE(agent->SetDestination({8, 0, 0}));
    arpg::test::RunFrames(20, kDt);
    agent->setIsStopped(true);
    arpg::test::RunFrames(30, kDt);
    const Vector3 held = agent->transform()->position();
    arpg::test::RunFrames(10, kDt);
    EXPECT_EQ(agent->transform()->position(), held);
    EXPECT_LT(agent->velocity().magnitude(), 0.001f);
    EXPECT_TRUE(agent->hasPath());

    agent->setIsStopped(false);
    arpg::test::RunFrames(200, kDt);
    EXPECT_LT(Planar(agent->transform()->position(), {8, 0, 0}), 0.1f);

    ASSERT_TRUE(agent->SetDestination({-8, 0, 0}));
    ASSERT_TRUE(agent->Warp({3, 0, 5}));
    EXPECT_LT(Planar(agent->transform()->position(), {3, 0, 5}), 0.01f);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    arpg::test::RunFrames(10, kDt);
    EXPECT_LT(Planar(agent->transform()->position(), {3, 0, 5}), 0.01f);

    EXPECT_FALSE(agent->Warp({100, 0, 0})); // nowhere near the mesh: stays
    EXPECT_LT(Planar(agent->transform()->position(), {3, 0, 5}), 0.01f);
}

TEST_F(NavMeshAgentTest, AnAgentOffTheMeshJoinsWhenMovedOntoItAndCodeMovesCarryItsPath) {
    std::vector<std::string> errors;
    int sink = Log::AddSink([&](LogLevel l, std::string_view m) {
        if (l >= LogLevel::Error) errors.emplace_back(m);
    });
    auto* agent = Spawn({0, 50, 0}, "floating");
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({5, 0, 5}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'floating'"), std::string::npos);
    Log::RemoveSink(sink);

    agent->transform()->setPosition({-8, 0.3f, -8});
    Engine::Tick(kDt);
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({8, 0, -8}));
    arpg::test::RunFrames(10, kDt);

    // moved by code (a slide past the agent): it goes on from there to the same place
    const Vector3 p = agent->transform()->position();
    agent->transform()->setPosition(p + Vector3(0, 0, 6));
    Engine::Tick(kDt);
    EXPECT_GT(agent->transform()->position().z, -2.5f);
    EXPECT_TRUE(agent->hasPath());
    arpg::test::RunFrames(200, kDt);
    EXPECT_LT(Planar(agent->transform()->position(), {8, 0, -8}), 0.1f);
}

TEST_F(NavMeshAgentTest, DisablingLeavesTheCrowdAndTemplatesCarryTheSettings) {
    auto tmpl = GameObject::CreateTemplate("monster");
    auto* a = tmpl->AddComponent<NavMeshAgent>();
    a->setSpeed(6);
    a->setAngularSpeed(360);
    a->setStoppingDistance(1.5f);
    a->setAutoBraking(false);
    a->setRadius(0.4f);
    a->setObstacleAvoidanceType(ObstacleAvoidanceType::NoObstacleAvoidance);
    EXPECT_EQ(ComponentRegistry::Find("NavMeshAgent"), &ComponentRegistry::Ensure<NavMeshAgent>());

    auto* go = Instantiate(tmpl.get(), Vector3(2, 0, 2), Quaternion::identity());
    auto* agent = go->GetComponent<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->speed(), 6);
    EXPECT_EQ(agent->angularSpeed(), 360);
    EXPECT_EQ(agent->stoppingDistance(), 1.5f);
    EXPECT_FALSE(agent->autoBraking());
    EXPECT_EQ(agent->radius(), 0.4f);
    EXPECT_EQ(agent->obstacleAvoidanceType(), ObstacleAvoidanceType::NoObstacleAvoidance);
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({10, 0, 2}));

    agent->setEnabled(false);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath());
    const Vector3 held = go->transform()->position();
    arpg::test::RunFrames(10, kDt);
    EXPECT_EQ(go->transform()->position(), held);

    agent->setEnabled(true);
    EXPECT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({10, 0, 2}));
    arpg::test::RunFrames(60, kDt);
    EXPECT_LT(agent->remainingDistance(), 1.5f + 0.01f);
}

namespace {

struct CrowdRun {
    std::vector<Vector3> finals;
    int framesToArrive = -1;
    float closestPair = 1e9f;    // planar distance between any two agents, any frame
    float closestToBlock = 1e9f; // planar distance from any agent to the block
};

// 50 agents in two groups of 25 swap sides across a block in the middle of the arena.
CrowdRun RunCrossing() {
    auto* block = GameObject::Create("block");
    block->transform()->setPosition({0, 1, 0});
    block->AddComponent<NavMeshObstacle>()->setSize({4, 2, 8}); // x in [-2, 2], z in [-4, 4]
    std::vector<NavMeshAgent*> agents;
    std::vector<Vector3> goals;
    for (int i = 0; i < 50; ++i) {
        const int side = i < 25 ? -1 : 1;
        const int k = i % 25;
        const Vector3 start(side * (12.0f + (k % 5) * 2.5f), 0, -6.0f + (k / 5) * 3.0f);
        auto* go = GameObject::Create("agent" + std::to_string(i));
        go->transform()->setPosition(start);
        auto* a = go->AddComponent<NavMeshAgent>();
        a->setSpeed(4);
        a->setAcceleration(20);
        a->setStoppingDistance(0.1f);
        agents.push_back(a);
        goals.emplace_back(-start.x, 0, start.z);
        EXPECT_TRUE(a->SetDestination(goals.back()));
    }
    CrowdRun run;
    for (int frame = 1; frame <= 900 && run.framesToArrive < 0; ++frame) {
        Engine::Tick(kDt);
        bool all = true;
        for (size_t i = 0; i < agents.size(); ++i) {
            const Vector3 p = agents[i]->transform()->position();
            const float dx = std::max({-2 - p.x, 0.0f, p.x - 2}), dz = std::max({-4 - p.z, 0.0f, p.z - 4});
            run.closestToBlock = std::min(run.closestToBlock, std::sqrt(dx * dx + dz * dz));
            for (size_t j = i + 1; j < agents.size(); ++j) {
                const Vector3 q = agents[j]->transform()->position();
                run.closestPair = std::min(run.closestPair, Vector3::Distance({p.x, 0, p.z}, {q.x, 0, q.z}));
            }
            all = all && Vector3::Distance({p.x, 0, p.z}, {goals[i].x, 0, goals[i].z}) < 0.5f;
        }
        if (all) run.framesToArrive = frame;
    }
    for (auto* a : agents) run.finals.push_back(a->transform()->position());
    return run;
}

} // namespace

TEST_F(NavMeshAgentTest, FiftyAgentsCrossWithoutPassingThroughEachOtherOrTheBlock) {
    const CrowdRun first = RunCrossing();
    EXPECT_GT(first.framesToArrive, 0) << "not every agent arrived";
    // two radii are 1.0 apart; the crowd's pushing may let them touch a little, never pass
    EXPECT_GT(first.closestPair, 0.8f);
    EXPECT_GT(first.closestToBlock, 0.4f); // the mesh keeps an agent radius off it

    // The same scene again gives the same result.
    SetUp();
    const CrowdRun second = RunCrossing();
    EXPECT_EQ(second.framesToArrive, first.framesToArrive);
    EXPECT_EQ(second.finals, first.finals);
}
