// One battle frame (a fixed step, the updates, the HUD) in the code-built battle room: 20 units and
// 100 bullets against 200 units and 1,000 bullets. Bullets fly through the crowd hurting what they
// touch and are fired again as they end, so both counts hold over the run.
//
// Two arenas: the room itself, where ten times the units and bullets on the same floor make ten
// times the density (contacts, hits and crowd avoidance grow with its square), and a floor that
// grows with the crowd so that the density stays that of the small battle where they start (the
// monsters still close in on the one hero as the battle goes on). Each prints both costs and their
// ratio; at a constant density the cost should grow at most linearly (ratio <= 12). Each run times
// the same 200 frames of the same seeded battle.
//
// The small battle's data fits a core's own cache, the large one's does not: it lives in the cache
// the whole host shares, and on a host whose other guests load their memory the large frame slows
// alone. So each line also prints how long a load that misses a core's own cache took just before the
// fastest large run.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "battle/screens/BattleScene.h"
#include "battle/skills/BulletBase.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "bench/BenchClock.h"
#include "bench/BenchFolder.h"
#include "bench/BenchState.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/LargePages.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "map/arena/ArenaMapFile.h"
#include "map/arena/MapManager.h"
#include "ui/GameComponentTypes.h"

namespace {

constexpr float kDt = 0.02f;
constexpr float kTile = 2.0f;
// The meadow's floor: 11 tiles along x, 15 along z.
constexpr int kFloorRows = 15, kFloorCols = 11;

// A floor of plain tiles, cols along x and rows along z, the hero in the middle of its near edge.
ArenaMapFile PlainFloor(int rows, int cols) {
    ArenaMapFile f;
    const int tile = f.IdFor("Tile_floor_1_101");
    f.tile.assign(static_cast<size_t>(cols), std::vector<ArenaTileEntry>(static_cast<size_t>(rows)));
    for (auto& column : f.tile)
        for (auto& t : column) t.id = tile;
    f.role = ArenaRole{engine::Vector3(kTile * (cols / 2), 0, kTile * 2), engine::Vector3()};
    return f;
}
constexpr int kSmallUnits = 20;
constexpr int kEnemyIds[] = {10101, 10102, 10106};

// The fastest run of each size, so that the repetitions shed the noise of a busy machine.
struct Tally {
    double smallFrameUs = 0;
    double largeFrameUs = 0;
    double largeLoadNs = 0; // the host's load time just before the fastest large run
};
Tally room, spread;
long unitsHit = 0;

using bench::ThreadCpuUs;

// Nanoseconds a load: a chase through 8 MB (about the large battle's data) in a seeded random
// cycle, so that every load waits for the one before and misses a core's own cache.
double HostLoadNs() {
    struct alignas(64) Line {
        uint32_t next = 0;
    };
    constexpr uint32_t kLines = (8u << 20) / sizeof(Line);
    std::vector<uint32_t> order(kLines);
    std::iota(order.begin(), order.end(), 0u);
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    std::vector<Line> lines(kLines);
    for (uint32_t i = 0; i < kLines; ++i) lines[order[i]].next = order[(i + 1) % kLines];
    uint32_t at = order[0];
    for (uint32_t i = 0; i < kLines; ++i) at = lines[at].next;
    constexpr uint32_t kLoads = 2 * kLines;
    const double begin = ThreadCpuUs();
    for (uint32_t i = 0; i < kLoads; ++i) at = lines[at].next;
    const double us = ThreadCpuUs() - begin;
    benchmark::DoNotOptimize(at);
    return us * 1000.0 / kLoads;
}

void Sturdy(CharacterBase& u) {
    u.attributes.Base()[SkillAttribute::MaxHp] = 1e9f;
    u.RefreshAllAttributes();
    u.SetCurHp(1000000000);
}

class Battle {
public:
    Battle(int units, int bullets, float floorScale) {
        engine::Log::SetConsole(false);
        engine::Engine::Reset();
        engine::Time::setTimeScale(1);
        engine::Time::setFixedDeltaTime(kDt);
        engine::Random::InitState(11);
        engine::Application::SetPersistentDataPath(bench::TempFolder("battle-frame").string());
        RegisterGameComponentTypes();
        const int rows = static_cast<int>(std::lround(kFloorRows * floorScale));
        const int cols = static_cast<int>(std::lround(kFloorCols * floorScale));
        width_ = kTile * static_cast<float>(cols - 1);
        depth_ = kTile * static_cast<float>(rows - 1);
        BattleScene::Build(nullptr);
        // The room's stage builds on its first frames; the floor is then replaced by a plain one
        // of the measured size (its first wave stays and fights on).
        for (int i = 0; i < 3; ++i) engine::Engine::Tick(kDt);
        if (auto* map = MapManager::instance.get()) map->CreateMap("bench", PlainFloor(rows, cols));
        auto* registry = CharacterManager::instance.get();
        hero_ = BattleScene::instance->hero.get();
        for (auto& m : BattleScene::instance->spawned)
            if (m) Sturdy(*m);
        if (hero_) Sturdy(*hero_);
        auto& rnd = engine::Random::Gameplay();
        for (int i = static_cast<int>(registry->allCharacters.size()); i < units; ++i) {
            const engine::Vector3 at(rnd.Range(0.0f, width_), 0, rnd.Range(0.0f, depth_));
            if (auto* u = registry->CreateEnemy(kEnemyIds[i % 3], at, engine::Quaternion::identity(), true)) Sturdy(*u);
        }
        bullets_.resize(static_cast<size_t>(bullets), nullptr);
        for (auto& b : bullets_) b = Launch();
        for (int i = 0; i < 60; ++i) Frame();
    }
    ~Battle() { engine::Engine::Reset(); }
    float width() const { return width_; }
    // The units that took a hit in the last frame.
    static int UnitsHit() {
        int n = 0;
        const float now = CharacterBase::Now();
        if (auto* registry = CharacterManager::instance.get())
            for (const auto& ref : registry->allCharacters)
                if (const CharacterBase* u = ref.get(); u && u->damageResolver.LastTakeDamageTime() == now) ++n;
        return n;
    }
    float depth() const { return depth_; }
    void Frame() {
        engine::Engine::Tick(kDt);
        engine::LargePages::Refresh();
        for (auto& b : bullets_)
            if (!b || !b->gameObject()->activeSelf()) b = Launch();
    }

private:
    BulletBase* Launch() {
        auto& rnd = engine::Random::Gameplay();
        const engine::Vector3 at(rnd.Range(0.0f, width_), 1, rnd.Range(0.0f, depth_));
        const auto facing = engine::Quaternion::Euler(0, rnd.Range(0.0f, 360.0f), 0);
        BulletBase* b = BulletBase::TakeFromPool("EnemyBullet", at, facing);
        if (!b) return nullptr;
        b->speed = 8;
        b->liveTime = rnd.Range(0.5f, 2.5f);
        b->penetrate = {1000000, 0, 1};
        DamageInfo d;
        d.damage = 1;
        d.checkCamp = Camp::Enemy;
        d.source = engine::Ref<CharacterBase>(hero_);
        b->SetDamageAndInit(d);
        return b;
    }
    // First, so the row gives the folders, the clock and the streams back after the reset below.
    bench::StateGuard kept_;
    float width_ = 0, depth_ = 0;
    CharacterBase* hero_ = nullptr;
    std::vector<BulletBase*> bullets_;
};

// The timed frames only, apart from the set-up ones (callgrind --toggle-collect='*MeasuredFrame*').
[[gnu::noinline]] void MeasuredFrame(Battle& battle) { battle.Frame(); }

void Run(benchmark::State& state, Tally& tally, bool growFloor, const char* label) {
    const int units = static_cast<int>(state.range(0));
    const int bullets = static_cast<int>(state.range(1));
    const float scale = growFloor ? std::sqrt(static_cast<float>(units) / kSmallUnits) : 1.0f;
    const double loadNs = units == kSmallUnits ? 0.0 : HostLoadNs();
    Battle battle(units, bullets, scale);
    unitsHit = 0;
    // Thread CPU time: waiting for a core on a busy machine is not the frame's cost.
    const double begin = ThreadCpuUs();
    for (auto _ : state) {
        MeasuredFrame(battle);
        unitsHit += Battle::UnitsHit();
    }
    const double us = (ThreadCpuUs() - begin) / static_cast<double>(state.iterations());
    state.counters["frame_us"] = us;
    state.counters["units_hit_per_frame"] = static_cast<double>(unitsHit) / static_cast<double>(state.iterations());
    auto fastest = [&](double& kept) {
        const bool faster = kept <= 0 || us < kept;
        if (faster) kept = us;
        return faster;
    };
    if (units == kSmallUnits) {
        fastest(tally.smallFrameUs);
    } else if (tally.smallFrameUs > 0) {
        state.counters["host_load_ns"] = loadNs;
        if (fastest(tally.largeFrameUs)) tally.largeLoadNs = loadNs;
        const double ratio = tally.largeFrameUs / tally.smallFrameUs;
        state.counters["ratio"] = ratio;
        std::printf("battle frame, %s: 20 units + 100 bullets %.0f us, 200 units + 1000 bullets %.0f us, ratio %.1f"
                    " (host memory then: %.0f ns a load)\n",
                    label, tally.smallFrameUs, tally.largeFrameUs, ratio, tally.largeLoadNs);
    }
}

// The same seed and the same number of frames for every run of a size: the units close in on the
// hero as the battle goes on, so each run times the same stretch of the same battle, and only the
// machine's noise differs between runs (the fastest is kept). The sizes take turns, so that a
// busy spell of the machine's cores falls on both rather than only on one (a spell of the host's
// shared memory still slows the large one alone).
constexpr int kFrames = 200;
constexpr int kRuns = 8;

void Sizes(benchmark::internal::Benchmark* b) {
    for (int run = 0; run < kRuns; ++run) b->Args({20, 100})->Args({200, 1000});
    b->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
}

void BM_BattleFrameRoom(benchmark::State& state) { Run(state, room, false, "the room"); }
BENCHMARK(BM_BattleFrameRoom)->Apply(Sizes);

void BM_BattleFrameSpread(benchmark::State& state) { Run(state, spread, true, "floor grown with the crowd"); }
BENCHMARK(BM_BattleFrameSpread)->Apply(Sizes);

// N monsters spawned on one spot of a wide floor (as a console summons a group, or a wave lands
// where others stand), then a second of frames: the heap they take at its peak, per monster, and
// the contact pairs after the first frame. Set down beside each other, both grow with N.
void BM_MonstersSpawnedOnOneSpot(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    size_t peak = 0;
    int pairs = 0;
    std::unique_ptr<Battle> battle;
    for (auto _ : state) {
        state.PauseTiming();
        battle.reset();
        battle = std::make_unique<Battle>(0, 0, 4.0f);
        auto* registry = CharacterManager::instance.get();
        const engine::Vector3 spot(battle->width() / 2, 0, battle->depth() / 2);
        const size_t base = mallinfo2().uordblks;
        state.ResumeTiming();
        for (int i = 0; i < n; ++i)
            if (auto* u = registry->CreateEnemy(kEnemyIds[0], spot, engine::Quaternion::identity(), true)) Sturdy(*u);
        for (int k = 0; k < 50; ++k) {
            battle->Frame();
            if (k == 0) pairs = engine::PhysicsWorld::contactPairs();
            const size_t now = mallinfo2().uordblks;
            peak = std::max(peak, now - std::min(base, now));
        }
    }
    battle.reset();
    state.counters["contact_pairs"] = static_cast<double>(pairs);
    state.counters["heap_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
    state.counters["heap_kB_per_monster"] = static_cast<double>(peak) / 1024.0 / n;
}
BENCHMARK(BM_MonstersSpawnedOnOneSpot)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
