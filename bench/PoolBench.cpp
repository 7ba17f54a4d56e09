// Taking and returning 10,000 pooled objects against creating and destroying them.
#include <benchmark/benchmark.h>

#include <vector>

#include "battle/skills/ObjectPool.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"

namespace {

constexpr int kObjects = 10000;
// The prefab table's path of "Hit01", which the game builds from no template of its own.
constexpr const char* kTemplate = "Effect/Hit01";

// The bench's plain template is registered for one row only: templates outlive an engine reset,
// and the rows after it would take these plain objects for the game's effect.
class BenchTemplate {
public:
    BenchTemplate() = default;
    ~BenchTemplate() { engine::Resources::UnregisterTemplate(kTemplate); }
    BenchTemplate(const BenchTemplate&) = delete;
    BenchTemplate& operator=(const BenchTemplate&) = delete;
};

ObjectPool* SetUpPool() {
    engine::Log::SetConsole(false);
    engine::Engine::Reset();
    engine::Resources::RegisterTemplate(kTemplate, [] {
        auto t = engine::GameObject::CreateTemplate("Hit01");
        // plain objects: enabling and disabling particle systems and renderers walks the engine's
        // per-kind lists, which would hide what the pool itself costs
        t->AddChild("glow")->AddChild("spark");
        return t;
    });
    return engine::GameObject::Create("Pool")->AddComponent<ObjectPool>();
}

void BM_PoolTakeAndReturn(benchmark::State& state) {
    const BenchTemplate kept;
    ObjectPool* pool = SetUpPool();
    std::vector<engine::GameObject*> taken(kObjects);
    // warm: the copies exist once, as they would after the first wave
    for (auto& go : taken) go = pool->GetObj("Hit01", {}, {}, nullptr);
    for (auto* go : taken) pool->RecycleObj(go);
    for (auto _ : state) {
        for (auto& go : taken) go = pool->GetObj("Hit01", {}, {}, nullptr);
        for (auto* go : taken) pool->RecycleObj(go);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_PoolTakeAndReturn)->Unit(benchmark::kMillisecond);

void BM_CreateAndDestroy(benchmark::State& state) {
    const BenchTemplate kept;
    SetUpPool();
    const engine::GameObject* prefab = engine::Resources::Load(kTemplate);
    std::vector<engine::GameObject*> made(kObjects);
    for (auto _ : state) {
        for (auto& go : made) go = engine::Instantiate(prefab, static_cast<engine::Transform*>(nullptr));
        for (auto* go : made) engine::Object::DestroyImmediate(go);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_CreateAndDestroy)->Unit(benchmark::kMillisecond);

} // namespace
