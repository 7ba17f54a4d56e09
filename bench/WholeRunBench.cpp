// The whole chapter run of the whole-run test (its steps 1 to 7, from a fresh data folder to the main
// scene after the won result), headless, beside the same number of frames of the battle room
// alone, and the resident memory after one run and after twenty in one process.
//
// Both sides fight the same way: the run leaves each of its fights to the hero, as the room alone
// does, and the room alone starts its fight again whenever it is won, so both count how many of
// their frames hold a live monster (live_pct). Each run's frame then costs the fight plus all its
// screens, loads and saves; the room's frame is the fight on its own.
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

#include "battle/screens/BattleScene.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "bench/BenchClock.h"
#include "bench/BenchFolder.h"
#include "bench/BenchState.h"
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

// The room alone's fight lasts about 850 frames; each of the run's fights gets as many.
constexpr int kHeroFightFrames = 900;

// Frames that held a live monster, counted at every frame's end.
int liveFrames = 0;
void CountLiveFrames() {
    engine::Engine::AddHook(engine::FramePhase::EndOfFrame, [] {
        if (CharacterManager* registry = CharacterManager::instance.get())
            for (const auto& ref : registry->monsters)
                if (CharacterBase* m = ref.get(); m && !m->IsDead()) {
                    ++liveFrames;
                    return;
                }
    });
}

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

// One whole run; its frame count, or 0 when the road broke (logged). `heroFights`: each fight is
// left to the hero (else the script strikes its monsters dead at once).
int PlayOnce(int n, double* us, bool heroFights) {
    FreshStart(n);
    arpg::script::RunScript script(kDt);
    if (heroFights) script.heroFightFrames = kHeroFightFrames;
    if (std::getenv("ARPG_BENCH_TRACE"))
        script.trace = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    // No network: no run waits on time servers, and no resolver thread of a lookup left behind
    // outlives its run (each would keep an allocator arena of its own).
    script.onLaunch = [] {
        engine::DeviceInfo::SetReachability(engine::NetworkReachability::NotReachable);
        CountLiveFrames();
    };
    const double begin = ThreadCpuUs();
    const bool done = script.PlayChapterRun();
    if (us) *us = ThreadCpuUs() - begin;
    script.Kill();
    if (!done) std::fprintf(stderr, "whole run %d: %s\n", n, script.fault().c_str());
    return done ? script.frames() : 0;
}

void BM_WholeChapterRun(benchmark::State& state) {
    const bench::StateGuard kept;
    int run = 0;
    double best = 0;
    double livePct = 0;
    for (auto _ : state) {
        double us = 0;
        liveFrames = 0;
        const int frames = PlayOnce(run++, &us, true);
        if (frames == 0) {
            state.SkipWithError("the run's road broke");
            break;
        }
        runFrames = frames;
        livePct = liveFrames * 100.0 / frames;
        const double perFrame = us / frames;
        best = best == 0 ? perFrame : std::min(best, perFrame);
    }
    runFrameUs = best;
    state.counters["frames"] = runFrames;
    state.counters["us_per_frame"] = best;
    state.counters["live_pct"] = livePct;
}
BENCHMARK(BM_WholeChapterRun)->Unit(benchmark::kMillisecond)->Iterations(3);

// The battle room, fresh, with the run's seed (untimed).
void BuildRoom(int n) {
    FreshStart(n);
    engine::Engine::Reset();
    engine::Random::InitState(arpg::script::RunScript::kChapterSeed);
    RegisterGameComponentTypes();
    BattleScene::Build(nullptr);
    CountLiveFrames();
}

// The battle room alone for as many frames as the run took, its fight started again (untimed)
// each time it is won.
void BM_BattleRoomAloneSameFrames(benchmark::State& state) {
    const bench::StateGuard kept;
    const int frames = runFrames > 0 ? runFrames : 900;
    double best = 0;
    double livePct = 0;
    int n = 0;
    for (auto _ : state) {
        liveFrames = 0;
        BuildRoom(1000 + n++);
        double us = 0;
        for (int i = 0; i < frames;) {
            const double begin = ThreadCpuUs();
            for (; i < frames && BattleScene::instance->roomPasses == 0; ++i) engine::Engine::Tick(kDt);
            us += ThreadCpuUs() - begin;
            if (i < frames) BuildRoom(1000 + n++);
        }
        const double perFrame = us / frames;
        best = best == 0 ? perFrame : std::min(best, perFrame);
        livePct = liveFrames * 100.0 / frames;
        engine::Engine::Reset();
    }
    state.counters["frames"] = frames;
    state.counters["us_per_frame"] = best;
    state.counters["live_pct"] = livePct;
    if (runFrameUs > 0 && best > 0) state.counters["run_over_room"] = runFrameUs / best;
}
BENCHMARK(BM_BattleRoomAloneSameFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

// Resident memory after the first whole run and after the twentieth, in one process.
void BM_WholeRunResidentMemory(benchmark::State& state) {
    const bench::StateGuard kept;
    for (auto _ : state) {
        double first = 0, last = 0, heapFirst = 0, heapLast = 0;
        for (int n = 0; n < 20; ++n) {
            if (PlayOnce(2000 + n, nullptr, false) == 0) {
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
