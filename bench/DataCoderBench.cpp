// Writes and reads per second of the save store's key files, beside a SQLite key-value table
// (WAL, synchronous NORMAL, one transaction per write) measured in the same run on the same disk.
// Each row prints both rates and their ratio. Reads come in two rows: cached (keys read before,
// which the store answers from its values in memory and SQLite from its page cache) and cold
// (keys not read since the store started, so each is read from its file and decoded, and SQLite
// reads them through a connection opened afresh at the same time; the system's file cache is
// warm for both). A key write replaces its file without a sync (as a
// SQLite commit in WAL with synchronous NORMAL appends without one); the store syncs after the
// frame's end on its worker, which the frame row times: 200 values saved, then the end-of-frame
// pass, and the wait until they are durable.
#include <benchmark/benchmark.h>

#include "bench/BenchFolder.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <sqlite3.h>
#include <unistd.h>

#include "engine/core/Application.h"
#include "framework/save/DataCoder.h"

namespace {

constexpr int kKeys = 64;

// The bench's own data folder, removed at exit; the store is set up on it again when a row begins
// elsewhere (after every row the harness gives the process its own folder back).
const std::string& BenchFolder() {
    static const std::string folder = bench::TempFolder("datacoder").string();
    if (engine::Application::persistentDataPath() != folder) {
        engine::Application::SetPersistentDataPath(folder);
        Vrel::DataCoder::ResetForTests();
    }
    return folder;
}

class SqliteTable {
public:
    // fresh: a new, empty table in place of any file at `path`; else the table already there
    explicit SqliteTable(const std::string& path, bool fresh = true) {
        if (fresh) std::filesystem::remove(path);
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path);
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
        if (fresh) Exec("CREATE TABLE kv(k TEXT PRIMARY KEY, v BLOB NOT NULL) WITHOUT ROWID");
        put_ = Prepare("INSERT OR REPLACE INTO kv(k, v) VALUES(?1, ?2)");
        get_ = Prepare("SELECT v FROM kv WHERE k = ?1");
        begin_ = Prepare("BEGIN");
        commit_ = Prepare("COMMIT");
    }
    ~SqliteTable() {
        for (auto* s : {put_, get_, begin_, commit_}) sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    SqliteTable(const SqliteTable&) = delete;
    SqliteTable& operator=(const SqliteTable&) = delete;

    void Put(const std::string& key, const std::vector<uint8_t>& value) {
        Step(begin_);
        sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_blob(put_, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        Step(put_);
        Step(commit_);
    }
    // Moves the log into the database file, syncing both.
    void Checkpoint() { Exec("PRAGMA wal_checkpoint(FULL)"); }
    std::vector<uint8_t> Get(const std::string& key) {
        sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        std::vector<uint8_t> out;
        if (sqlite3_step(get_) == SQLITE_ROW) {
            const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(get_, 0));
            out.assign(p, p + sqlite3_column_bytes(get_, 0));
        }
        sqlite3_reset(get_);
        return out;
    }

private:
    void Exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
    }
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
        return s;
    }
    void Step(sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE) throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A value of `size` bytes and `count` keys of that size, "<prefix><size>_<i>".
std::vector<uint8_t> BenchValue(size_t size) {
    std::vector<uint8_t> value(size);
    for (size_t i = 0; i < size; ++i) value[i] = static_cast<uint8_t>(i * 31 + 7);
    return value;
}
std::vector<std::string> BenchKeys(const std::string& prefix, size_t size, int count) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) keys.push_back(prefix + std::to_string(size) + "_" + std::to_string(i));
    return keys;
}

// Both rates of `ops` operations of `size` bytes, and their ratio, as the row's counters.
void ReportRates(benchmark::State& state, const char* storeName, double storeSeconds, const char* sqliteName,
                 double sqliteSeconds, double ops, size_t size) {
    const double storeRate = storeSeconds > 0 ? ops / storeSeconds : 0.0;
    const double sqliteRate = sqliteSeconds > 0 ? ops / sqliteSeconds : 0.0;
    state.counters[storeName] = storeRate;
    state.counters[sqliteName] = sqliteRate;
    state.counters["DataCoder:SQLite"] = sqliteRate > 0 ? storeRate / sqliteRate : 0.0;
    state.SetItemsProcessed(static_cast<int64_t>(ops));
    state.SetBytesProcessed(static_cast<int64_t>(ops * static_cast<double>(size)));
}

// One row: the store's operation is the timed body; the same number of SQLite operations follows
// untimed by the framework, and both rates are reported as counters. Reads here are cached reads:
// every key was read or written before.
void RunComparison(benchmark::State& state, bool writes) {
    using Vrel::DataCoder;
    const std::string folder = BenchFolder();
    const size_t size = static_cast<size_t>(state.range(0));
    const std::vector<uint8_t> value = BenchValue(size);
    const std::vector<std::string> keys = BenchKeys("bench_", size, kKeys);

    SqliteTable table(folder + "/kv.sqlite");
    for (const auto& key : keys) {
        if (!DataCoder::SaveToEncodeBytes(key, value)) {
            state.SkipWithError("the store refused a write");
            return;
        }
        table.Put(key, value);
    }
    DataCoder::Flush();

    size_t i = 0;
    const auto storeStart = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const std::string& key = keys[i++ % kKeys];
        if (writes)
            benchmark::DoNotOptimize(DataCoder::SaveToEncodeBytes(key, value));
        else
            benchmark::DoNotOptimize(DataCoder::LoadFromEncodeBytes(key));
    }
    const double storeSeconds = Seconds(std::chrono::steady_clock::now() - storeStart);

    const auto n = static_cast<size_t>(state.iterations());
    const auto sqliteStart = std::chrono::steady_clock::now();
    for (size_t j = 0; j < n; ++j) {
        const std::string& key = keys[j % kKeys];
        if (writes)
            table.Put(key, value);
        else
            benchmark::DoNotOptimize(table.Get(key));
    }
    const double sqliteSeconds = Seconds(std::chrono::steady_clock::now() - sqliteStart);

    ReportRates(state, writes ? "DataCoder/s" : "DataCoder_cached/s", storeSeconds,
                writes ? "SQLite/s" : "SQLite_cached/s", sqliteSeconds, static_cast<double>(n), size);
}

// Cold reads: each round starts the store again on its folder (as a new process would) and opens
// the SQLite file afresh, both untimed, then reads every one of kColdKeys keys once from each.
// The row's time is the store's round; both rates are counters.
void BM_DataCoderColdLoadVsSqlite(benchmark::State& state) {
    using Vrel::DataCoder;
    constexpr int kColdKeys = 256;
    const std::string folder = BenchFolder();
    const size_t size = static_cast<size_t>(state.range(0));
    const std::vector<uint8_t> value = BenchValue(size);
    const std::vector<std::string> keys = BenchKeys("cold_", size, kColdKeys);
    const std::string dbPath = folder + "/cold.sqlite";
    auto table = std::make_unique<SqliteTable>(dbPath);
    for (const auto& key : keys) {
        if (!DataCoder::SaveToEncodeBytes(key, value)) {
            state.SkipWithError("the store refused a write");
            return;
        }
        table->Put(key, value);
    }
    table->Checkpoint();
    table.reset();
    DataCoder::Flush();

    double storeSeconds = 0, sqliteSeconds = 0;
    for (auto _ : state) {
        DataCoder::ResetForTests();
        table = std::make_unique<SqliteTable>(dbPath, false);
        const auto start = std::chrono::steady_clock::now();
        for (const auto& key : keys) benchmark::DoNotOptimize(DataCoder::LoadFromEncodeBytes(key));
        const auto mid = std::chrono::steady_clock::now();
        for (const auto& key : keys) benchmark::DoNotOptimize(table->Get(key));
        const auto end = std::chrono::steady_clock::now();
        table.reset();
        storeSeconds += Seconds(mid - start);
        sqliteSeconds += Seconds(end - mid);
        state.SetIterationTime(Seconds(mid - start));
    }
    ReportRates(state, "DataCoder_cold/s", storeSeconds, "SQLite_cold/s", sqliteSeconds,
                static_cast<double>(state.iterations()) * kColdKeys, size);
}

// One frame: 200 different keys saved, then the end-of-frame pass, which hands their sync to the
// store's worker: DataCoder_ms is the time the frame spends; DataCoder_durable_ms adds the wait
// until the worker has made them durable (a frame never waits for it; here each frame starts
// from a settled folder). SQLite saves the same 200 values as 200 commits and checkpoints its log
// (its own sync) at the end, all on the calling thread.
void BM_DataCoderFrameOf200SavesVsSqlite(benchmark::State& state) {
    using Vrel::DataCoder;
    const std::string folder = BenchFolder();
    std::vector<uint8_t> value(static_cast<size_t>(state.range(0)));
    for (size_t i = 0; i < value.size(); ++i) value[i] = static_cast<uint8_t>(i * 13 + 1);
    std::vector<std::string> keys;
    for (int i = 0; i < 200; ++i) keys.push_back("frame_" + std::to_string(i));
    SqliteTable table(folder + "/frame.sqlite");
    for (const auto& key : keys) {
        DataCoder::SaveToEncodeBytes(key, value);
        table.Put(key, value);
    }
    DataCoder::Flush();

    double storeSeconds = 0, durableSeconds = 0, sqliteSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const auto& key : keys) benchmark::DoNotOptimize(DataCoder::SaveToEncodeBytes(key, value));
        DataCoder::CheckDirtyToSaveKeys();
        const auto frameEnd = std::chrono::steady_clock::now();
        DataCoder::Flush();
        const auto mid = std::chrono::steady_clock::now();
        for (const auto& key : keys) table.Put(key, value);
        table.Checkpoint();
        const auto end = std::chrono::steady_clock::now();
        storeSeconds += Seconds(frameEnd - start);
        durableSeconds += Seconds(mid - start);
        sqliteSeconds += Seconds(end - mid);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["DataCoder_ms"] = storeSeconds / n * 1e3;
    state.counters["DataCoder_durable_ms"] = durableSeconds / n * 1e3;
    state.counters["SQLite_ms"] = sqliteSeconds / n * 1e3;
}

void BM_DataCoderSaveToEncodeBytesVsSqlite(benchmark::State& state) { RunComparison(state, true); }
void BM_DataCoderCachedLoadVsSqlite(benchmark::State& state) { RunComparison(state, false); }

BENCHMARK(BM_DataCoderSaveToEncodeBytesVsSqlite)->Arg(16)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DataCoderCachedLoadVsSqlite)->Arg(16)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DataCoderColdLoadVsSqlite)->Arg(16)->Arg(4096)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DataCoderFrameOf200SavesVsSqlite)->Arg(64)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
