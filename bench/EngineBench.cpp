#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace {

class Spinner : public engine::Component {
public:
    float speed = 1.0f;
    engine::Ref<engine::Transform> target;
    void Fields(engine::FieldVisitor& v) override {
        v("speed", speed);
        v("target", target);
    }
    void Update() override { transform()->Rotate(engine::Vector3::up(), speed); }
};

// One frame with many updating objects.
void BM_TickObjects(benchmark::State& state) {
    engine::Engine::Reset();
    for (int i = 0; i < state.range(0); ++i) engine::GameObject::Create("o")->AddComponent<Spinner>();
    for (auto _ : state) engine::Engine::Tick(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    engine::Engine::Reset();
}
BENCHMARK(BM_TickObjects)->Arg(100)->Arg(1000);

// Cloning a small template tree with a reference inside it.
void BM_Instantiate(benchmark::State& state) {
    engine::Engine::Reset();
    auto tmpl = engine::GameObject::CreateTemplate("bullet");
    auto* child = tmpl->AddChild("trail");
    tmpl->AddComponent<Spinner>()->target = child->transform();
    for (auto _ : state) {
        auto* go = engine::Instantiate(tmpl.get());
        engine::Object::DestroyImmediate(go);
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_Instantiate);

} // namespace
