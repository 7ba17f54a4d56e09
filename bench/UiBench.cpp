#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FontMetrics.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"

namespace {

constexpr int kRows = 100; // five widgets a row: 500

struct Panel {
    engine::UiNode canvas;
    engine::UiNode list;
    engine::EventSystem* events = nullptr;
    int clicks = 0;
};

// A panel of 100 rows, each a background, an icon, a two-line label and a button with a caption,
// laid out by a vertical group of horizontal groups and grown to its content.
Panel BuildPanel() {
    using namespace engine;
    Engine::Reset();
    Screen::SetSize(1080, 1920);
    Panel p;
    p.canvas = UiNode::Canvas("Canvas", {1080, 1920}, 0.5f);
    p.events = UiNode::EventSystemObject()->GetComponent<EventSystem>();
    p.events->readInput = false;
    p.list = p.canvas.Child("list")
                 .Top(0)
                 .Vertical(8, {20, 20, 20, 20}, engine::TextAnchor::UpperLeft, true)
                 .Fit(false, true);
    for (int i = 0; i < kRows; ++i) {
        UiNode row = p.list.Child("row" + std::to_string(i)).Image("", Color(0.2f, 0.2f, 0.3f, 1));
        row.Horizontal(12, {10, 10, 10, 10}, TextAnchor::MiddleLeft, true, false).Element(-1, 120);
        row.Child("icon").Image().Element(100, 100);
        row.Child("label")
            .Text("第" + std::to_string(i) + "行 <color=#FFD700>奖励</color> reward line that wraps", 28,
                  TextAnchor::MiddleLeft)
            .Element(-1, -1, 1, -1);
        UiNode button = row.Child("button").Image().Element(200, 90).Button([&p] { ++p.clicks; });
        button.Child("caption").Stretch().Text("领取", 30);
    }
    Canvas::ForceUpdateCanvases();
    return p;
}

// Everything laid out again, with every text measured again.
void FullLayout(Panel& p) {
    engine::FontMetrics::Install(nullptr); // a new metrics generation: no cached text layout survives
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(p.canvas.rect());
}

// The layout work of a frame in which nothing changed.
void UnchangedFrame() { engine::Canvas::ForceUpdateCanvases(); }

void BM_UiFullLayout(benchmark::State& state) {
    Panel p = BuildPanel();
    for (auto _ : state) FullLayout(p);
    engine::Engine::Reset();
}
BENCHMARK(BM_UiFullLayout);

void BM_UiUnchangedFrame(benchmark::State& state) {
    Panel p = BuildPanel();
    benchmark::DoNotOptimize(p.clicks);
    for (auto _ : state) UnchangedFrame();
    engine::Engine::Reset();
}
BENCHMARK(BM_UiUnchangedFrame);

// Both in turn; the counter "ratio" is the unchanged frame over the full layout (goal: at most 0.05).
void BM_UiUnchangedVersusFull(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Panel p = BuildPanel();
    Clock::duration full{}, unchanged{};
    for (auto _ : state) {
        auto a = Clock::now();
        FullLayout(p);
        auto b = Clock::now();
        UnchangedFrame();
        auto c = Clock::now();
        full += b - a;
        unchanged += c - b;
    }
    state.counters["ratio"] = static_cast<double>(unchanged.count()) / static_cast<double>(full.count());
    engine::Engine::Reset();
}
BENCHMARK(BM_UiUnchangedVersusFull);

// 100 pointer events (press, moves, release over the buttons in view) through the panel.
void BM_UiPointerEvents(benchmark::State& state) {
    Panel p = BuildPanel();
    // the button column of the first rows on screen
    std::vector<engine::Vector2> points;
    for (int i = 0; i < 25; ++i)
        points.push_back({1080 - 30 - 100, 1920 - 20 - 60 - 128.0f * static_cast<float>(i % 12)});
    for (auto _ : state) {
        for (int e = 0; e < 100; e += 4) {
            engine::Vector2 at = points[static_cast<size_t>(e / 4)];
            p.events->ProcessPointer(0, at, true, false);
            p.events->ProcessPointer(0, at + engine::Vector2{2, 0}, false, false);
            p.events->ProcessPointer(0, at + engine::Vector2{4, 0}, false, false);
            p.events->ProcessPointer(0, at + engine::Vector2{4, 0}, false, true);
        }
    }
    state.SetItemsProcessed(state.iterations() * 100);
    state.counters["clicks_per_pass"] = static_cast<double>(p.clicks) / static_cast<double>(state.iterations());
    engine::Engine::Reset();
}
BENCHMARK(BM_UiPointerEvents);

} // namespace
