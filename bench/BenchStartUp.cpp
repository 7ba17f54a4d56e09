// The benchmarks' own start: large pages, a save folder of the run's own, a quiet log, and after
// every row the process given back as it was before it (see bench/BenchState.h).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "bench/BenchFolder.h"
#include "bench/BenchState.h"
#include "engine/core/LargePages.h"
#include "engine/core/Log.h"

namespace {

// The benchmarks back the heap with large pages first, for steadier frame times; the game does not.
const bool kLargePages = (engine::LargePages::Enable(), true);

// Shows every row as the chosen display does, then puts back what the row left changed. A row that
// left a folder or the clock changed is named, so a benchmark that forgets its guard is found.
class RestoringReporter : public benchmark::BenchmarkReporter {
public:
    RestoringReporter(benchmark::BenchmarkReporter* display, bench::StateGuard* start)
        : display_(display), start_(start) {}
    bool ReportContext(const Context& context) override { return display_->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        display_->ReportRuns(runs);
        if (start_->Changed() && !runs.empty())
            std::fprintf(stderr, "bench: %s left %s changed; given back\n", runs.front().benchmark_name().c_str(),
                         start_->What().c_str());
        start_->Restore();
    }
    void Finalize() override { display_->Finalize(); }

private:
    benchmark::BenchmarkReporter* display_;
    bench::StateGuard* start_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // No row saves into the user's own folder, whether it sets a folder or not.
    engine::Application::SetPersistentDataPath(bench::TempFolder("data").string());
    engine::Log::SetConsole(false);
    bench::StateGuard start;
    RestoringReporter reporter(benchmark::CreateDefaultDisplayReporter(), &start);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
