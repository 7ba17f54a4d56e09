#include <benchmark/benchmark.h>

#include <string>

#include "framework/tables/IniReader.h"

namespace {

// One text of N sections with a key each; the time should grow in step with N.
void BM_IniReaderSections(benchmark::State& state) {
    std::string text;
    for (int64_t i = 0; i < state.range(0); ++i) text += "[S" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
    for (auto _ : state) benchmark::DoNotOptimize(Vrel::IniReader::ReadFromString(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IniReaderSections)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One section of N keys.
void BM_IniReaderKeys(benchmark::State& state) {
    std::string text = "[S]\n";
    for (int64_t i = 0; i < state.range(0); ++i) text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    for (auto _ : state) benchmark::DoNotOptimize(Vrel::IniReader::ReadFromString(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IniReaderKeys)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
