#include <benchmark/benchmark.h>

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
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

// Moves its object a little every frame: the per-object work both loops below share.
class Mover : public engine::Component {
public:
    engine::Vector3 step{0.001f, 0.0f, 0.0005f};
    void Update() override {
        engine::Transform* t = transform();
        t->setLocalPosition(engine::Vector3(t->localPosition() + step * (engine::Time::deltaTime() * 60.0f)));
    }
};

std::vector<Mover*> MakeMovers(int count) {
    engine::Engine::Reset();
    std::vector<Mover*> movers;
    movers.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) movers.push_back(engine::GameObject::Create("o")->AddComponent<Mover>());
    engine::Engine::Tick(1.0f / 60.0f); // every Start has run
    return movers;
}

// One engine frame over many moving objects; with none, the frame's own fixed cost.
void BM_TickObjects(benchmark::State& state) {
    MakeMovers(static_cast<int>(state.range(0)));
    for (auto _ : state) engine::Engine::Tick(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    engine::Engine::Reset();
}
BENCHMARK(BM_TickObjects)->Arg(0)->Arg(100)->Arg(1000)->Arg(10000);

// The same components' Update called directly: the floor the engine tick is measured against.
void BM_PlainUpdateLoop(benchmark::State& state) {
    auto movers = MakeMovers(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (Mover* m : movers) m->Update();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    engine::Engine::Reset();
}
BENCHMARK(BM_PlainUpdateLoop)->Arg(100)->Arg(1000)->Arg(10000);

// A transform four levels deep, each level moved, rotated and scaled.
engine::Transform* DeepTransform() {
    engine::Engine::Reset();
    engine::Transform* t = engine::GameObject::Create("root")->transform();
    for (int i = 0; i < 4; ++i) {
        t->setLocalPosition({1.0f + i, 0.5f, -0.25f});
        t->setLocalEulerAngles({0.0f, 15.0f * (i + 1), 5.0f});
        t->setLocalScale({1.1f, 0.9f, 1.0f});
        t = t->gameObject()->AddChild("c")->transform();
    }
    t->setLocalPosition({0.3f, 0.2f, 0.1f});
    return t;
}

void BM_TransformWorldPosition(benchmark::State& state) {
    engine::Transform* t = DeepTransform();
    for (auto _ : state) benchmark::DoNotOptimize(t->position());
    engine::Engine::Reset();
}
BENCHMARK(BM_TransformWorldPosition);

void BM_TransformInversePoint(benchmark::State& state) {
    engine::Transform* t = DeepTransform();
    engine::Vector3 p{3.0f, 1.0f, 2.0f};
    for (auto _ : state) {
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(t->InverseTransformPoint(p));
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_TransformInversePoint);

// What a world read cannot beat: one multiply by a matrix already at hand.
void BM_CachedMatrixMultiply(benchmark::State& state) {
    engine::Transform* t = DeepTransform();
    const glm::mat4 m = t->localToWorldMatrix();
    glm::vec4 p{3.0f, 1.0f, 2.0f, 1.0f};
    for (auto _ : state) {
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(engine::Vector3(glm::vec3(m * p)));
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_CachedMatrixMultiply);

// The same read after the root moved: the moved level and every level below it are worked out again.
void BM_TransformWorldPositionAfterParentMoves(benchmark::State& state) {
    engine::Transform* t = DeepTransform();
    engine::Transform* root = t->root();
    float x = 1.0f;
    for (auto _ : state) {
        x = x > 2.0f ? 1.0f : x + 0.001f;
        root->setLocalPosition({x, 0.5f, -0.25f});
        benchmark::DoNotOptimize(t->position());
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_TransformWorldPositionAfterParentMoves);

// Its floor: the same five local matrices at hand, the root's translation written, the chain
// multiplied down and the leaf's origin taken.
void BM_MatrixChainAfterParentMoves(benchmark::State& state) {
    engine::Transform* leaf = DeepTransform();
    std::vector<glm::mat4> locals;
    for (engine::Transform* t = leaf; t; t = t->parent())
        locals.insert(locals.begin(), t->parent()
                                          ? glm::inverse(t->parent()->localToWorldMatrix()) * t->localToWorldMatrix()
                                          : t->localToWorldMatrix());
    float x = 1.0f;
    for (auto _ : state) {
        x = x > 2.0f ? 1.0f : x + 0.001f;
        locals.front()[3] = glm::vec4(x, 0.5f, -0.25f, 1.0f);
        benchmark::DoNotOptimize(locals.front());
        glm::mat4 world = locals.front();
        for (size_t i = 1; i < locals.size(); ++i) world = world * locals[i];
        benchmark::DoNotOptimize(engine::Vector3(glm::vec3(world[3])));
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_MatrixChainAfterParentMoves);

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

// A parent with N children, built untimed, then destroyed: the cost must grow with N, not N².
// Arg 0 is N; arg 1 picks the way: 0 the parent deferred, 1 the parent at once, 2 each child
// deferred in sibling order (many leaving one parent in one frame).
void BM_DestroyWideTree(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int how = static_cast<int>(state.range(1));
    engine::Engine::Reset();
    for (auto _ : state) {
        state.PauseTiming();
        engine::GameObject* parent = engine::GameObject::Create("parent");
        std::vector<engine::GameObject*> kids;
        kids.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) kids.push_back(parent->AddChild("c"));
        state.ResumeTiming();
        if (how == 0) {
            engine::Object::Destroy(parent);
            engine::Engine::Tick(1.0f / 60.0f);
        } else if (how == 1) {
            engine::Object::DestroyImmediate(parent);
        } else {
            for (auto* k : kids) engine::Object::Destroy(k);
            engine::Engine::Tick(1.0f / 60.0f);
            engine::Object::DestroyImmediate(parent);
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetComplexityN(n);
    engine::Engine::Reset();
}
BENCHMARK(BM_DestroyWideTree)
    ->ArgsProduct({{1000, 10000, 80000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
