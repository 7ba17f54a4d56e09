// One battle frame (a fixed step, the updates, the HUD) in the code-built battle room: 20 units and
// 100 bullets against 200 units and 1,000 bullets. Bullets fly through the crowd hurting what they
// touch and are fired again as they end, so both counts hold over the run.
//
// Two arenas: the room itself, where ten times the units and bullets on the same floor make ten
// times the density (contacts, hits and crowd avoidance grow with its square), and a floor that
// grows with the crowd so that the density stays that of the small battle. Each prints both costs
// and their ratio; at a constant density the cost should grow at most linearly (ratio <= 12).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "battle/BattleScene.h"
#include "battle/skills/BulletBase.h"
#include "battle/skills/ObjectPool.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "bench/BenchFolder.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "ui/GameComponentTypes.h"

namespace {

constexpr float kDt = 0.02f;
constexpr float kTile = 2.0f;
constexpr int kSmallUnits = 20;
constexpr int kEnemyIds[] = {10101, 10102, 10106};

struct Tally {
    double smallFrameUs = 0;
};
Tally room, spread;
long hits = 0;

void Sturdy(CharacterBase& u) {
    (*u.baseCharacterAttributes)[SkillAttribute::MaxHp] = 1e9f;
    u.RefreshAllAttributes();
    u.curHp = 1e9f;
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
        const int rows = static_cast<int>(std::lround(BattleScene::kFloorRows * floorScale));
        const int cols = static_cast<int>(std::lround(BattleScene::kFloorCols * floorScale));
        width_ = kTile * static_cast<float>(cols - 1);
        depth_ = kTile * static_cast<float>(rows - 1);
        BattleScene::Build(nullptr, rows, cols);
        CharacterBase::showHpTxt = [](CharacterBase&, const DamageTxtInfo&) { ++hits; };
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
    ~Battle() {
        engine::Engine::Reset();
        CharacterManager::instance = {};
        CharacterBase::showHpTxt = nullptr;
    }
    void Frame() {
        engine::Engine::Tick(kDt);
        for (auto& b : bullets_)
            if (!b || !b->gameObject()->activeSelf()) b = Launch();
    }

private:
    BulletBase* Launch() {
        auto& rnd = engine::Random::Gameplay();
        const engine::Vector3 at(rnd.Range(0.0f, width_), 1, rnd.Range(0.0f, depth_));
        const auto facing = engine::Quaternion::Euler(0, rnd.Range(0.0f, 360.0f), 0);
        engine::GameObject* go = ObjectPool::GetInstance()->GetObj("EnemyBullet", at, facing, nullptr);
        auto* b = go ? go->GetComponent<BulletBase>() : nullptr;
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
    float width_ = 0, depth_ = 0;
    CharacterBase* hero_ = nullptr;
    std::vector<BulletBase*> bullets_;
};

void Run(benchmark::State& state, Tally& tally, bool growFloor, const char* label) {
    const int units = static_cast<int>(state.range(0));
    const int bullets = static_cast<int>(state.range(1));
    const float scale = growFloor ? std::sqrt(static_cast<float>(units) / kSmallUnits) : 1.0f;
    Battle battle(units, bullets, scale);
    hits = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) battle.Frame();
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count() /
                      static_cast<double>(state.iterations());
    state.counters["frame_us"] = us;
    state.counters["hits_per_frame"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    if (units == kSmallUnits) {
        tally.smallFrameUs = us;
    } else if (tally.smallFrameUs > 0) {
        state.counters["ratio"] = us / tally.smallFrameUs;
        std::printf("battle frame, %s: 20 units + 100 bullets %.0f us, 200 units + 1000 bullets %.0f us, ratio %.1f\n",
                    label, tally.smallFrameUs, us, us / tally.smallFrameUs);
    }
}

void BM_BattleFrameRoom(benchmark::State& state) { Run(state, room, false, "the room"); }
BENCHMARK(BM_BattleFrameRoom)->Args({20, 100})->Args({200, 1000})->Unit(benchmark::kMicrosecond);

void BM_BattleFrameSpread(benchmark::State& state) { Run(state, spread, true, "floor grown with the crowd"); }
BENCHMARK(BM_BattleFrameSpread)->Args({20, 100})->Args({200, 1000})->Unit(benchmark::kMicrosecond);

} // namespace
