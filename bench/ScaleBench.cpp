// Work that must grow with the number of objects, not with its square: many free objects
// destroyed, colliders stacked on one spot, and bodies crowded on one spot. Each row runs at
// several sizes; the time (and for the crowd the heap in use) per object stays flat when the
// growth is linear.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

constexpr float kStep = 0.02f;

// N objects at the scene's root, each destroyed at the end of one frame, first to last.
void BM_DestroyManyRoots(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Engine::Reset();
    std::vector<engine::GameObject*> roots;
    roots.reserve(static_cast<size_t>(n));
    for (auto _ : state) {
        state.PauseTiming();
        roots.clear();
        for (int i = 0; i < n; ++i) roots.push_back(engine::GameObject::Create("free"));
        state.ResumeTiming();
        for (auto* r : roots) engine::Object::Destroy(r);
        engine::Engine::Tick(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * n);
    engine::Engine::Reset();
}
BENCHMARK(BM_DestroyManyRoots)->RangeMultiplier(4)->Range(2000, 128000)->Unit(benchmark::kMillisecond)->Iterations(3);

// N standing colliders on one spot and one physics step that takes them in: none of them can pair
// with another, so the step's cost must not grow with the pairs of them.
void BM_StackedColliders(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        engine::Engine::Reset();
        engine::Time::setFixedDeltaTime(kStep);
        for (int i = 0; i < n; ++i)
            engine::GameObject::Create("stacked")->AddComponent<engine::BoxCollider>()->setSize({1, 1, 1});
        state.ResumeTiming();
        engine::Engine::Tick(kStep);
    }
    state.SetItemsProcessed(state.iterations() * n);
    engine::Engine::Reset();
}
BENCHMARK(BM_StackedColliders)->RangeMultiplier(4)->Range(2000, 128000)->Unit(benchmark::kMillisecond)->Iterations(3);

size_t HeapInUse() { return mallinfo2().uordblks; }

// The battle's layers: units, the copies that check water and walls, water and walls.
constexpr int kUnits = 12, kCheckWater = 13, kCheckWalls = 14, kWater = 4, kWalls = 9;

// N bodies shaped as the battle's monsters (a body without gravity, its capsule on the units'
// layer and two shape copies on the layers that check water and walls, each meeting only that)
// spawned on one spot, then a second of steps. Reports the heap the crowd takes at its peak, per
// body, and the contact pairs kept after the first step: two bodies that overlap keep one.
void BM_CrowdOnOneSpot(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool spread = state.range(1) != 0;
    size_t peak = 0;
    int pairs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Engine::Reset();
        engine::Time::setFixedDeltaTime(kStep);
        for (auto [check, met] : {std::pair{kCheckWater, kWater}, std::pair{kCheckWalls, kWalls}})
            for (int layer = 0; layer < 32; ++layer) engine::Physics::IgnoreLayerCollision(check, layer, layer != met);
        const size_t base = HeapInUse();
        state.ResumeTiming();
        for (int i = 0; i < n; ++i) {
            auto* go = engine::GameObject::Create("monster");
            go->setLayer(kUnits);
            const float x = spread ? static_cast<float>(i % 25) * 3.0f : 0.0f;
            const float z = spread ? static_cast<float>(i / 25) * 3.0f : 0.0f;
            go->transform()->setPosition({x, 0, z});
            go->AddComponent<engine::Rigidbody>()->setUseGravity(false);
            auto* cap = go->AddComponent<engine::CapsuleCollider>();
            cap->setRadius(0.5f);
            cap->setHeight(2.0f);
            cap->setCenter({0, 1, 0});
            for (int layer : {kCheckWater, kCheckWalls}) {
                auto* copy = go->AddChild("copy");
                copy->setLayer(layer);
                auto* c = copy->AddComponent<engine::CapsuleCollider>();
                c->setRadius(0.5f);
                c->setHeight(2.0f);
            }
        }
        for (int k = 0; k < 50; ++k) {
            engine::Engine::Tick(kStep);
            if (k == 0) pairs = engine::PhysicsWorld::contactPairs();
            peak = std::max(peak, HeapInUse() - std::min(base, HeapInUse()));
        }
    }
    state.counters["contact_pairs"] = static_cast<double>(pairs);
    state.counters["heap_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
    state.counters["heap_kB_per_body"] = static_cast<double>(peak) / 1024.0 / n;
    state.SetItemsProcessed(state.iterations() * n);
    engine::Engine::Reset();
}
BENCHMARK(BM_CrowdOnOneSpot)->ArgsProduct({{50, 100, 200, 400}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
