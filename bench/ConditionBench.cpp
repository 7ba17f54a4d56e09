#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Log.h"
#include "framework/condition/ConditionUnitVariable.h"
#include "framework/condition/VrelCondition.h"

namespace {

// Each row adds them again: after every row the harness resets the engine, which drops them.
void RegisterBenchVariables() {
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

// Groups nested N deep around one phrase: up to the depth limit it evaluates, past it the text is
// refused where the limit is crossed; both should stay in step with the text's length.
void BM_ConditionNested(benchmark::State& state) {
    const auto depth = static_cast<size_t>(state.range(0));
    Run(state, std::string(depth, '(') + "等级 > 3" + std::string(depth, ')'));
}
BENCHMARK(BM_ConditionNested)->Arg(16)->Arg(256)->Arg(100000);

// Many groups side by side at a depth within the limit.
void BM_ConditionWideGroups(benchmark::State& state) {
    std::string e = "等级 > 3";
    for (int64_t i = 0; i < state.range(0); ++i) e += " && (等级 > 3 || ((充值金额 < 1)))";
    Run(state, e);
}
BENCHMARK(BM_ConditionWideGroups)->Arg(100)->Arg(10000);

} // namespace
