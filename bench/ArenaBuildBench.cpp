// Building the largest authored arena ("5010": 11 x 45 tiles with its walls, obstacles, decoration
// and ground border): the first build, when every piece is made from its template, against a build
// again from the warm pool, when the previous arena's pieces are taken back. Both read, check and
// build the same map file the same way; only where the pieces come from differs.
#include <benchmark/benchmark.h>

#include "battle/skills/ObjectPool.h"
#include "battle/units/CharacterManager.h"
#include "bench/BenchFolder.h"
#include "bench/BenchState.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "map/arena/ArenaTemplates.h"
#include "map/arena/MapManager.h"
#include "ui/GameComponentTypes.h"

namespace {

constexpr const char* kLargest = "5010";

MapManager* SetUpScene() {
    engine::Log::SetConsole(false);
    engine::Engine::Reset();
    engine::Application::SetPersistentDataPath(bench::TempFolder("arena-build").string());
    RegisterGameComponentTypes();
    RegisterArenaTemplates();
    engine::GameObject::Create("Pool")->AddComponent<ObjectPool>();
    engine::GameObject::Create("Characters")->AddComponent<CharacterManager>();
    return engine::GameObject::Create("Map")->AddComponent<MapManager>();
}

void BM_ArenaBuildFirst(benchmark::State& state) {
    const bench::StateGuard kept;
    for (auto _ : state) {
        state.PauseTiming();
        MapManager* map = SetUpScene();
        state.ResumeTiming();
        if (!map->CreateMap(kLargest)) state.SkipWithError("the arena did not build");
    }
}
BENCHMARK(BM_ArenaBuildFirst)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ArenaBuildAgainFromThePool(benchmark::State& state) {
    const bench::StateGuard kept;
    MapManager* map = SetUpScene();
    if (!map->CreateMap(kLargest)) state.SkipWithError("the arena did not build");
    for (auto _ : state)
        if (!map->CreateMap(kLargest)) state.SkipWithError("the arena did not build");
}
BENCHMARK(BM_ArenaBuildAgainFromThePool)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
