// The whole chapter run of the whole-run test (its steps 1 to 7, from a fresh data folder to the main
// scene after the won result), headless, beside the same number of frames of the battle room
// alone, and the resident memory after one run and after twenty in one process.
//
// Each run's frame costs all its screens, loads and saves; the room's frame is a fight on its own.
// Goal: a frame of the run at most 1.5 times a frame of the room. Memory: the twentieth run within
// 5% of the first, so nothing a run leaves behind grows across runs. Both are goals to read off the
// counters, not checks.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include <malloc.h>
#include <unistd.h>

#include "battle/BattleScene.h"
#include "bench/BenchClock.h"
#include "bench/BenchFolder.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/DeviceInfo.h"
#include "tests/run/RunScript.h"
#include "ui/GameComponentTypes.h"

namespace {

constexpr float kDt = 0.05f;
// The run's frames, once measured; the room alone plays as many.
int runFrames = 0;
double runFrameUs = 0;

using bench::ThreadCpuUs;

double ResidentMb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

int Threads() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// The heap the program holds now (what malloc handed out and was not given back), in MB.
double HeapInUseMb() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

// A fresh data folder for run `n` (a first start each time) and the test's fixed clock.
void FreshStart(int n) {
    engine::Log::SetConsole(false);
    const auto folder = bench::TempFolder("whole-run") / ("run-" + std::to_string(n));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    engine::Application::SetPersistentDataPath(folder.string());
    engine::Clock::Set(1772366400000LL);
    engine::Time::setTimeScale(1);
}

// One whole run; its frame count, or 0 when the road broke (logged).
int PlayOnce(int n, double* us) {
    FreshStart(n);
    arpg::script::RunScript script(kDt);
    // No network: no run waits on time servers, and no resolver thread of a lookup left behind
    // outlives its run (each would keep an allocator arena of its own).
    script.onLaunch = [] { engine::DeviceInfo::SetReachability(engine::NetworkReachability::NotReachable); };
    const double begin = ThreadCpuUs();
    const bool done = script.PlayChapterRun();
    if (us) *us = ThreadCpuUs() - begin;
    script.Kill();
    if (!done) std::fprintf(stderr, "whole run %d: %s\n", n, script.fault().c_str());
    return done ? script.frames() : 0;
}

void BM_WholeChapterRun(benchmark::State& state) {
    int run = 0;
    double best = 0;
    for (auto _ : state) {
        double us = 0;
        const int frames = PlayOnce(run++, &us);
        if (frames == 0) {
            state.SkipWithError("the run's road broke");
            break;
        }
        runFrames = frames;
        const double perFrame = us / frames;
        best = best == 0 ? perFrame : std::min(best, perFrame);
    }
    runFrameUs = best;
    state.counters["frames"] = runFrames;
    state.counters["us_per_frame"] = best;
}
BENCHMARK(BM_WholeChapterRun)->Unit(benchmark::kMillisecond)->Iterations(3);

// The battle room alone for as many frames as the run took.
void BM_BattleRoomAloneSameFrames(benchmark::State& state) {
    const int frames = runFrames > 0 ? runFrames : 900;
    double best = 0;
    int n = 0;
    for (auto _ : state) {
        FreshStart(1000 + n++);
        engine::Engine::Reset();
        engine::Random::InitState(arpg::script::RunScript::kChapterSeed);
        RegisterGameComponentTypes();
        BattleScene::Build(nullptr);
        const double begin = ThreadCpuUs();
        for (int i = 0; i < frames; ++i) engine::Engine::Tick(kDt);
        const double perFrame = (ThreadCpuUs() - begin) / frames;
        best = best == 0 ? perFrame : std::min(best, perFrame);
        engine::Engine::Reset();
    }
    state.counters["frames"] = frames;
    state.counters["us_per_frame"] = best;
    if (runFrameUs > 0 && best > 0) state.counters["run_over_room"] = runFrameUs / best;
}
BENCHMARK(BM_BattleRoomAloneSameFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

// Resident memory after the first whole run and after the twentieth, in one process.
void BM_WholeRunResidentMemory(benchmark::State& state) {
    for (auto _ : state) {
        double first = 0, last = 0, heapFirst = 0, heapLast = 0;
        for (int n = 0; n < 20; ++n) {
            if (PlayOnce(2000 + n, nullptr) == 0) {
                state.SkipWithError("the run's road broke");
                return;
            }
            if (n == 0) {
                first = ResidentMb();
                heapFirst = HeapInUseMb();
            }
            last = ResidentMb();
            heapLast = HeapInUseMb();
            if (std::getenv("ARPG_BENCH_RSS"))
                std::fprintf(stderr, "run %d: resident %.1f MB, heap %.1f MB, %d threads\n", n + 1, last, heapLast,
                             Threads());
        }
        state.counters["rss_mb_after_1"] = first;
        state.counters["rss_mb_after_20"] = last;
        state.counters["growth_pct"] = first > 0 ? (last - first) * 100.0 / first : 0;
        // The heap in use tells a leak (it grows) from the allocator keeping freed pages (it stays).
        state.counters["heap_mb_after_1"] = heapFirst;
        state.counters["heap_mb_after_20"] = heapLast;
    }
}
BENCHMARK(BM_WholeRunResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
