/*
 * Times one crowd scenario twice, first with agent components advanced by the engine's tick, then
 * with direct calls to Detour. Both rows draw the floor, block, start points and goals from the
 * same helpers, so a change there moves both. The agent settings are not shared: speed and the
 * Detour parameters are written in the rows themselves and must be kept in step by hand. Setup
 * stays outside the timed loop, while handing out new goals falls inside it.
 */
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"

// 100 agents walking to and fro across a 60 x 60 arena with a block in the middle, one 30 Hz frame
// per iteration: through the engine (components, transforms, the frame) and on a bare Detour crowd
// over the same mesh with the same agent settings. The ratio of the two is the engine's cost.
namespace {

constexpr int kAgents = 100;
constexpr float kDt = 1.0f / 30.0f;
constexpr int kTurnFrames = 300; // the agents turn back every ten seconds

// Integer division picks the row and the remainder the column: agent 37 is column 7, row 3, so it
// starts at x = -20 + 14 = -6, z = -12 + 7.5 = -4.5.
engine::Vector3 Start(int i) { return {-20.0f + (i % 10) * 2.0f, 0, -12.0f + (i / 10) * 2.5f}; }
// Even legs lead 40 units along +x, odd legs back to the start: agent 0 goes from x = -20 to 20,
// then returns, with z unchanged.
engine::Vector3 Goal(int i, int leg) {
    engine::Vector3 s = Start(i);
    return leg % 2 ? s : engine::Vector3(s.x + 40.0f, 0, s.z);
}
engine::NavMeshBuildSource Floor() { return engine::NavMeshBuildSource::Box({0, -0.05f, 0}, {60, 0.1f, 60}); }
const engine::Vector3 kBlockAt{0, 1, 0}, kBlockSize{4, 2, 10};

void BM_NavAgentsEngine(benchmark::State& state) {
    using namespace engine;
    Engine::Reset();
    auto* surface = GameObject::Create("arena")->AddComponent<NavMeshSurface>();
    surface->AddSource(Floor());
    auto* block = GameObject::Create("block");
    block->transform()->setPosition(kBlockAt);
    // The obstacle is in place before the mesh is built, as the carve is an input to the build in
    // the raw row.
    block->AddComponent<NavMeshObstacle>()->setSize(kBlockSize);
    surface->BuildNavMesh();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < kAgents; ++i) {
        auto* go = GameObject::Create("agent");
        go->transform()->setPosition(Start(i));
        agents.push_back(go->AddComponent<NavMeshAgent>());
        agents.back()->setSpeed(4);
    }
    int frame = 0;
    for (auto _ : state) {
        // True at frame 0 too, so the first iteration sets the agents walking; frame 300 begins
        // leg 1.
        if (frame % kTurnFrames == 0)
            for (int i = 0; i < kAgents; ++i) agents[i]->SetDestination(Goal(i, frame / kTurnFrames));
        Engine::Tick(kDt);
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * kAgents);
    Engine::Reset();
}
BENCHMARK(BM_NavAgentsEngine)->Unit(benchmark::kMicrosecond);

void BM_NavAgentsRawDetour(benchmark::State& state) {
    using namespace engine;
    NavMeshBuilder::Carve carve;
    // The scale applies first, then the move; the other way round the block's height offset of 1
    // would be doubled by its y size.
    carve.transform = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(kBlockAt)), glm::vec3(kBlockSize));
    auto data = NavMeshBuilder::Build({}, {Floor()}, {carve});
    dtCrowd* crowd = dtAllocCrowd();
    // 128 is the crowd's capacity and must stay at least kAgents; 1.5 is the largest agent radius
    // it accepts.
    crowd->init(128, 1.5f, data->detourNavMesh());
    dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 7;
    avoid.adaptiveRings = 3;
    avoid.adaptiveDepth = 3;
    // Slot 3 must match obstacleAvoidanceType below; fields not set here keep slot 0's values.
    crowd->setObstacleAvoidanceParams(3, &avoid);
    dtCrowdAgentParams p{};
    p.radius = 0.5f;
    p.height = 2.0f;
    p.maxAcceleration = 8.0f;
    p.maxSpeed = 4.0f;
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.updateFlags =
        DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = 3;
    const dtNavMeshQuery* query = crowd->getNavMeshQuery();
    const float ext[3] = {2, 4, 2};
    std::vector<int> ids;
    for (int i = 0; i < kAgents; ++i) {
        const Vector3 s = Start(i);
        ids.push_back(crowd->addAgent(&s.x, &p));
    }
    std::vector<Vector3> positions(kAgents);
    int frame = 0;
    for (auto _ : state) {
        if (frame % kTurnFrames == 0)
            for (int i = 0; i < kAgents; ++i) {
                Vector3 g = Goal(i, frame / kTurnFrames), onMesh;
                dtPolyRef ref = 0;
                // A move request takes a polygon as well as a point, so the goal is first
                // projected onto the mesh, searching 2 units either way in x and z and 4 in y.
                query->findNearestPoly(&g.x, ext, crowd->getFilter(0), &ref, &onMesh.x);
                crowd->requestMoveTarget(ids[i], ref, &onMesh.x);
            }
        crowd->update(kDt, nullptr);
        for (int i = 0; i < kAgents; ++i) {
            const float* n = crowd->getAgent(ids[i])->npos;
            positions[i] = Vector3(n[0], n[1], n[2]);
        }
        benchmark::DoNotOptimize(positions.data());
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * kAgents);
    // The crowd refers to the mesh held by data, so it is freed while data is still in scope.
    dtFreeCrowd(crowd);
}
BENCHMARK(BM_NavAgentsRawDetour)->Unit(benchmark::kMicrosecond);

} // namespace
