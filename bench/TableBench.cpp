// Table load throughput: StaticGroup<T>::ReloadFromJsonFile of a generated table (the file read,
// parsed and every row filled cell by cell through the text-to-value conversion) beside the raw
// ordered_json parse of the same text, measured in the same run. The parse is the floor; each
// row prints both rates in MB/s and their ratio (load : parse, 1.0 would be free filling).
#include <benchmark/benchmark.h>

#include "bench/BenchFolder.h"
#include "bench/BenchState.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/io/FileSystem.h"
#include "framework/save/UniversalValueConverter.h"
#include "framework/tables/StaticGroup.h"

namespace {

struct Reward {
    int32_t itemType = 0;
    int32_t num = 0;
    void Fields(engine::FieldVisitor& v) {
        v("itemType", itemType, Vrel::OrdinalAttribute(0));
        v("num", num, Vrel::OrdinalAttribute(1));
    }
};

// A row shaped like the game's larger tables: numbers, texts, lists and cell records.
class BenchRow : public Vrel::StaticInfo {
public:
    std::string icon;
    std::string modelName;
    int32_t quality = 0;
    int32_t parts = 0;
    int32_t profession = 0;
    float speed = 0;
    float repel = 0;
    double parameterA = 0;
    double parameterB = 0;
    int64_t price = 0;
    bool open = false;
    std::vector<int32_t> attributeUnlock;
    std::vector<Reward> rewards;

    void Fields(engine::FieldVisitor& v) {
        v("icon", icon);
        v("modelName", modelName);
        v("quality", quality);
        v("parts", parts);
        v("profession", profession);
        v("speed", speed);
        v("repel", repel);
        v("parameterA", parameterA);
        v("parameterB", parameterB);
        v("price", price);
        v("open", open);
        v("attributeUnlock", attributeUnlock);
        v("rewards", rewards);
        StaticInfo::Fields(v);
    }
};

std::string MakeTable(int rows) {
    nlohmann::ordered_json table = nlohmann::ordered_json::object();
    for (int i = 0; i < rows; ++i) {
        const std::string id = std::to_string(100000 + i);
        nlohmann::ordered_json row = nlohmann::ordered_json::object();
        row["id"] = id;
        row["icon"] = "equip_icon_" + std::to_string(i % 97);
        row["modelName"] = "hero_model_a|hero_model_b";
        row["quality"] = std::to_string(1 + i % 3);
        row["parts"] = std::to_string(1 + i % 6);
        row["profession"] = std::to_string(101 + i % 3);
        row["speed"] = std::to_string(4 + (i % 10) / 10.0);
        row["repel"] = "0.75";
        row["parameterA"] = std::to_string(10 + i % 30);
        row["parameterB"] = "1.085";
        row["price"] = std::to_string(1000LL * (i + 1));
        row["open"] = i % 7 ? "1" : "0";
        row["attributeUnlock"] = "0|2|4|6";
        row["rewards"] = "1|" + std::to_string(i % 500) + ";2|" + std::to_string(i % 50);
        row["unusedNote"] = "designer note " + std::to_string(i);
        table[id] = std::move(row);
    }
    return table.dump(2);
}

// The bench's own resource folder, removed at exit.
const std::string& BenchResources() {
    static const std::string folder = [] {
        const auto& root = bench::TempFolder("tables");
        std::filesystem::create_directories(root / "table");
        return root.string();
    }();
    return folder;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_TableLoadVsOrderedJsonParse(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const std::string name = "table/table_bench" + std::to_string(rows);
    const std::string text = MakeTable(rows);
    // The data folder is the bench's own for this row alone: the rows after it load the game's tables.
    const bench::StateGuard kept;
    engine::Application::SetDataPath(BenchResources());
    if (!engine::FileSystem::WriteText(BenchResources() + "/" + name + ".json", text)) {
        state.SkipWithError("cannot write the table");
        return;
    }
    if (!Vrel::StaticGroup<BenchRow>::ReloadFromJsonFile(name) ||
        Vrel::StaticGroup<BenchRow>::Infos().size() != static_cast<size_t>(rows)) {
        state.SkipWithError("the table did not load");
        return;
    }

    const auto loadStart = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(Vrel::StaticGroup<BenchRow>::ReloadFromJsonFile(name));
    const double loadSeconds = Seconds(std::chrono::steady_clock::now() - loadStart);

    const auto n = static_cast<size_t>(state.iterations());
    const auto parseStart = std::chrono::steady_clock::now();
    for (size_t i = 0; i < n; ++i) {
        auto parsed = nlohmann::ordered_json::parse(text);
        benchmark::DoNotOptimize(parsed);
    }
    const double parseSeconds = Seconds(std::chrono::steady_clock::now() - parseStart);

    const double megabytes = static_cast<double>(n * text.size()) / (1024.0 * 1024.0);
    const double loadRate = loadSeconds > 0 ? megabytes / loadSeconds : 0.0;
    const double parseRate = parseSeconds > 0 ? megabytes / parseSeconds : 0.0;
    state.counters["load_MB/s"] = loadRate;
    state.counters["parse_MB/s"] = parseRate;
    state.counters["load:parse"] = parseRate > 0 ? loadRate / parseRate : 0.0;
    state.counters["rows"] = rows;
    state.SetBytesProcessed(static_cast<int64_t>(n * text.size()));
}

BENCHMARK(BM_TableLoadVsOrderedJsonParse)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
