#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Log.h"
#include "framework/condition/ConditionUnitVariable.h"
#include "framework/condition/VrelCondition.h"

namespace {

void RegisterBenchVariables() {
    static bool done = false;
    if (done) return;
    done = true;
    using Vrel::ConditionUnitVariable;
    Vrel::VrelCondition::AddConditionVariableTemplate(
        ConditionUnitVariable("充值金额", [](const std::optional<std::string>&, bool) { return 30.0; }));
    Vrel::VrelCondition::AddConditionVariableTemplate(ConditionUnitVariable(
        "渠道ID", {}, [](const std::optional<std::string>&) { return std::optional<std::string>("XY"); }));
    Vrel::VrelCondition::AddConditionVariableTemplate(
        ConditionUnitVariable("等级", [](const std::optional<std::string>&, bool) { return 12.0; }));
}

void Run(benchmark::State& state, const std::string& expression) {
    engine::Log::SetConsole(false);
    RegisterBenchVariables();
    for (auto _ : state) benchmark::DoNotOptimize(Vrel::VrelCondition::Evaluate(expression));
    state.SetItemsProcessed(state.iterations());
}

// A typical remote-configuration switch.
void BM_ConditionTypical(benchmark::State& state) { Run(state, "充值金额 >= 6 && (渠道ID === XY || 等级 < 10)"); }
BENCHMARK(BM_ConditionTypical);

// A long one: twenty phrases, nested.
void BM_ConditionLong(benchmark::State& state) {
    std::string e = "(充值金额 >= 6 && 渠道ID === XY)";
    for (int i = 0; i < 9; ++i)
        e = "(" + e + " || (等级 > " + std::to_string(i) + " && !(充值金额 < " + std::to_string(i * 3) + ")))";
    Run(state, e);
}
BENCHMARK(BM_ConditionLong);

} // namespace
