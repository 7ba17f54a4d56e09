// Battle unit costs: the per-object timer pass and a unit's full attribute refresh.
#include <benchmark/benchmark.h>

#include "battle/ai/PersonalTimer.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {

// n objects, each with one clock holding a far-off entry and one per-frame callback; one frame each.
void BM_PersonalTimerFrame(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::Engine::Reset();
    const int n = static_cast<int>(state.range(0));
    int calls = 0;
    for (int i = 0; i < n; ++i) {
        auto* t = engine::GameObject::Create("Timer")->AddComponent<PersonalTimer>();
        t->AddTimePot(1e9f, [] {});
        t->AddOnUpdateEvent([&calls] { ++calls; });
    }
    for (auto _ : state) engine::Engine::Tick(1.0f / 60.0f);
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PersonalTimerFrame)->Arg(100)->Arg(1000);

// One unit's refresh of all 388 attributes (final and skill values), each with two modifiers.
void BM_RefreshAllAttributes(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::Engine::Reset();
    auto* unit = engine::GameObject::Create("Unit")->AddComponent<CharacterBase>();
    unit->characterCamp = Camp::Enemy;
    unit->InitCharacterAttributes();
    unit->InitChangeCharacterAttributes();
    for (SkillAttribute a : CharacterManager::allAttributes()) {
        unit->AddCharacterAttribute(1, AttributeSource::Skill, SkillTriggerType::Immediate, a,
                                    SkillAttributeType::Fixed, 1, 1000, false, 0);
        unit->AddCharacterAttribute(2, AttributeSource::Buff, SkillTriggerType::Immediate, a,
                                    SkillAttributeType::PercentOfTotal, 0.1f, 1000, false, 0);
    }
    for (auto _ : state) unit->RefreshAllAttributes();
    state.SetItemsProcessed(state.iterations() * kSkillAttributeCount);
}
BENCHMARK(BM_RefreshAllAttributes);

} // namespace
