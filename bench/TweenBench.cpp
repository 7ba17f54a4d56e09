#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace {

constexpr int kTweens = 10000;
constexpr float kFrame = 1.0f / 60.0f;
const engine::Ease kEases[] = {engine::Ease::OutQuad, engine::Ease::InOutSine, engine::Ease::OutCubic,
                               engine::Ease::Linear};

// The plain loop's frame: the eased values the tweens compute, with no tween around them.
void PlainFrame(std::vector<float>& values, std::vector<float>& elapsed, float duration) {
    for (int i = 0; i < kTweens; ++i) {
        float& e = elapsed[static_cast<size_t>(i)];
        e += kFrame;
        values[static_cast<size_t>(i)] = 0.0f + 100.0f * engine::EaseValue(kEases[i % 4], e / duration);
    }
    benchmark::DoNotOptimize(values.data());
}

// 10,000 running float tweens advanced by one frame. Each lasts long enough never to end.
void BM_TweensUpdate(benchmark::State& state) {
    engine::Engine::Reset();
    std::vector<float> values(kTweens, 0.0f);
    std::vector<engine::TweenPtr> keep;
    keep.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        auto t = engine::Tweens::To<float>([v] { return *v; }, [v](const float& x) { *v = x; }, 100.0f, 1.0e6f);
        t->SetEase(kEases[i % 4]);
        keep.push_back(t);
    }
    for (auto _ : state) {
        engine::Tweens::Update(engine::UpdateType::Normal, kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
    engine::Engine::Reset();
}
BENCHMARK(BM_TweensUpdate);

// The same eased values computed by a plain loop: the floor the tween update is measured against.
void BM_PlainEasedLoop(benchmark::State& state) {
    std::vector<float> values(kTweens, 0.0f);
    std::vector<float> elapsed(kTweens, 0.0f);
    const float duration = 1.0e6f;
    for (auto _ : state) PlainFrame(values, elapsed, duration);
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_PlainEasedLoop);

// Both, frame by frame in turn, so that a busy machine slows them alike; the counter "ratio" is
// tween time over plain-loop time (goal: at most 3).
void BM_TweensVersusPlainLoop(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    engine::Engine::Reset();
    std::vector<float> values(kTweens, 0.0f), plain(kTweens, 0.0f), elapsed(kTweens, 0.0f);
    std::vector<engine::TweenPtr> keep;
    for (int i = 0; i < kTweens; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        auto t = engine::Tweens::To<float>([v] { return *v; }, [v](const float& x) { *v = x; }, 100.0f, 1.0e6f);
        t->SetEase(kEases[i % 4]);
        keep.push_back(t);
    }
    Clock::duration tweens{}, loop{};
    for (auto _ : state) {
        auto a = Clock::now();
        engine::Tweens::Update(engine::UpdateType::Normal, kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
        auto b = Clock::now();
        PlainFrame(plain, elapsed, 1.0e6f);
        auto c = Clock::now();
        tweens += b - a;
        loop += c - b;
    }
    state.counters["ratio"] = loop.count() > 0 ? static_cast<double>(tweens.count()) / loop.count() : 0.0;
    engine::Engine::Reset();
}
BENCHMARK(BM_TweensVersusPlainLoop);

} // namespace
