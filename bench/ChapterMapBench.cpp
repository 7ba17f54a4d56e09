// Generating one chapter map of the largest authored fixed chapter (chapter 3, 16 rows) and one
// random endless map (chapter 2, 14 rows: room draws and link building), tables loaded once.
#include <benchmark/benchmark.h>

#include "bench/BenchFolder.h"
#include "bench/BenchState.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "map/chapter/PlayerMapManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "run/GameManager.h"

namespace {

// The engine reset comes first and the save folder is set after it. The result is only whether the
// tables loaded, so callers must check it before generating.
bool SetUp() {
    engine::Log::SetConsole(false);
    engine::Engine::Reset();
    engine::Application::SetPersistentDataPath(bench::TempFolder("chapter-map").string());
    return PlayerMapManager::LoadTables();
}

void BM_ChapterMapLargestStoryChapter(benchmark::State& state) {
    // Taken before SetUp, which moves the save folder, so that the guard records the earlier
    // folder and can give it back.
    const bench::StateGuard kept;
    // An error raised before the loop makes the range loop run zero times, so nothing is generated
    // or timed without tables.
    if (!SetUp()) state.SkipWithError("the map tables did not load");
    GameManager::gameSchemaType = GameSchemaType::NormalSchema;
    for (auto _ : state) {
        auto grid = PlayerMapManager::CreateOneLineMap(PlayerMapManager::CreateOnMap({3, 1}, 3));
        // Ties the timing to the intended size: with any other row count the row reports an error
        // instead of a figure.
        if (grid.XSize() != 16) state.SkipWithError("chapter 3 is not 16 rows");
        benchmark::DoNotOptimize(grid);
    }
}
BENCHMARK(BM_ChapterMapLargestStoryChapter)->Unit(benchmark::kMicrosecond);

void BM_ChapterMapRandomEndless(benchmark::State& state) {
    const bench::StateGuard kept;
    if (!SetUp()) state.SkipWithError("the map tables did not load");
    GameManager::gameSchemaType = GameSchemaType::EndlessDeepSchema;
    EndLessDeepManager::SetEndLessDeepdifficulty(3);
    PlayerMapManager::SetLastEndLessMapChapter(1);
    // Seeded once per call, outside the loop: iterations carry on along the stream instead of
    // restarting it, yet each call begins from the same state.
    engine::Random::InitState(5);
    for (auto _ : state) {
        auto grid = PlayerMapManager::CreateOneLineMap(PlayerMapManager::CreateOnMap({1, 1}, 3));
        benchmark::DoNotOptimize(grid);
    }
}
BENCHMARK(BM_ChapterMapRandomEndless)->Unit(benchmark::kMicrosecond);

} // namespace
