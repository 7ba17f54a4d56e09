// Opening and closing a pop-up panel whose template is reused, against the first open that builds
// the template, and what the manager holds after many cycles.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/tween/Tween.h"
#include "ui/GameComponentTypes.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/UIManager.h"

namespace {

constexpr float kDt = 0.05f;
constexpr int kCycles = 1000;

UIManager* FreshUi() {
    engine::Log::SetConsole(false);
    engine::Engine::Reset();
    engine::Resources::UnloadAll();
    RegisterGameComponentTypes();
    return UIManager::GetInstance();
}

// Opens the dialog, lets its open animation play, closes it and runs frames until it is parked.
void OpenAndClose(UIManager* ui) {
    ui->OpenUIForms(UIPanelType::TipsPanel);
    for (int i = 0; i < 4; ++i) engine::Engine::Tick(kDt);
    ui->CloseUIForms(UIPanelType::TipsPanel);
    for (int i = 0; i < 8; ++i) engine::Engine::Tick(kDt);
}

long ResidentKB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * 4;
}

// The first open of a type: the template is built, then copied.
void BM_PanelFirstOpen(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        UIManager* ui = FreshUi();
        state.ResumeTiming();
        ui->OpenUIForms(UIPanelType::TipsPanel);
    }
}
BENCHMARK(BM_PanelFirstOpen)->Unit(benchmark::kMicrosecond);

// One open that reuses the parked panel (no frames in between, so it measures the open itself).
void BM_PanelReopen(benchmark::State& state) {
    UIManager* ui = FreshUi();
    OpenAndClose(ui);
    for (auto _ : state) {
        ui->OpenUIForms(UIPanelType::TipsPanel);
        state.PauseTiming();
        ui->CloseUIForms(UIPanelType::TipsPanel);
        for (int i = 0; i < 8; ++i) engine::Engine::Tick(kDt);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PanelReopen)->Unit(benchmark::kMicrosecond);

// 1,000 whole cycles with their frames; what is held afterwards against after the first.
void BM_PanelOpenClose1000(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        UIManager* ui = FreshUi();
        OpenAndClose(ui);
        const long rssAfterFirst = ResidentKB();
        state.ResumeTiming();
        for (int i = 0; i < kCycles; ++i) OpenAndClose(ui);
        state.PauseTiming();
        state.counters["panels_loaded"] = static_cast<double>(ui->_dicAllUIForms.size());
        state.counters["tweens_alive"] = engine::Tweens::ActiveCount();
        state.counters["rss_growth_kB"] = static_cast<double>(ResidentKB() - rssAfterFirst);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCycles);
}
BENCHMARK(BM_PanelOpenClose1000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
