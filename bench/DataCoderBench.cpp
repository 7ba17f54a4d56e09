// Writes and reads per second of the save store's key files, beside a SQLite key-value table
// (WAL, synchronous NORMAL, one transaction per write) measured in the same run on the same disk.
// Each row prints both rates and their ratio. Reads come in two rows: cached (keys read before,
// which the store answers from its values in memory and SQLite from its page cache) and cold
// (a fresh process opens each side and reads 10,000 keys, the cache warm or dropped; the rates are
// by wall time, and the CPU ratio beside them counts every thread's time). A key write
// appends to the store's journal without a sync (as a SQLite commit in WAL with synchronous
// NORMAL appends without one); the write rows count the frame's end and the flush as SQLite's
// rows count its checkpoint, and the frame row times 200 values saved against one transaction.
#include <benchmark/benchmark.h>

#include "bench/BenchFolder.h"
#include "bench/BenchState.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <functional>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Application.h"
#include "framework/save/DataCoder.h"

namespace {

constexpr int kKeys = 64;

// The bench's own data folder, removed at exit; the store is set up on it again when a row begins
// elsewhere (each row holds a guard that gives the process its own folder back when it ends).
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
        PutInTransaction(key, value);
        Step(commit_);
    }
    // Many puts in one transaction.
    void PutAll(const std::vector<std::string>& keys, const std::vector<uint8_t>& value) {
        Step(begin_);
        for (const auto& key : keys) PutInTransaction(key, value);
        Step(commit_);
    }
    void PutInTransaction(const std::string& key, const std::vector<uint8_t>& value) {
        sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_blob(put_, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        Step(put_);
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

// The CPU time of the whole process (the store's worker included).
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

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
    const bench::StateGuard kept;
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

    // The same durable work on both sides: the store's writes and its flush (the journal synced, the key files written
    // and synced); SQLite's commits and its checkpoint. Each side's time is its wall time or its process CPU time (the
    // store's worker runs beside the main thread), whichever is larger.
    size_t i = 0;
    const auto storeStart = std::chrono::steady_clock::now();
    const double storeCpu = ProcessCpuSeconds();
    for (auto _ : state) {
        const std::string& key = keys[i++ % kKeys];
        if (writes)
            benchmark::DoNotOptimize(DataCoder::SaveToEncodeBytes(key, value));
        else
            benchmark::DoNotOptimize(DataCoder::LoadFromEncodeBytes(key));
    }
    if (writes) DataCoder::Flush();
    const double storeSeconds =
        std::max(Seconds(std::chrono::steady_clock::now() - storeStart), ProcessCpuSeconds() - storeCpu);

    const auto n = static_cast<size_t>(state.iterations());
    const auto sqliteStart = std::chrono::steady_clock::now();
    const double sqliteCpu = ProcessCpuSeconds();
    for (size_t j = 0; j < n; ++j) {
        const std::string& key = keys[j % kKeys];
        if (writes)
            table.Put(key, value);
        else
            benchmark::DoNotOptimize(table.Get(key));
    }
    if (writes) table.Checkpoint();
    const double sqliteSeconds =
        std::max(Seconds(std::chrono::steady_clock::now() - sqliteStart), ProcessCpuSeconds() - sqliteCpu);

    ReportRates(state, writes ? "DataCoder/s" : "DataCoder_cached/s", storeSeconds,
                writes ? "SQLite/s" : "SQLite_cached/s", sqliteSeconds, static_cast<double>(n), size);
}

// Drops the pages of every file in `folder` (and of `file`) from the system's cache, as far as
// this process may; false when nothing could be dropped.
bool DropCachedPages(const std::string& folder, const std::string& file) {
    bool any = false;
    auto drop = [&any](const std::filesystem::path& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        ::fdatasync(fd);
        any = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0 || any;
        ::close(fd);
    };
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) drop(entry.path());
    drop(file);
    return any;
}

// The wall seconds and the process's CPU seconds (every thread's) of one piece of work.
struct Spent {
    double wall = 0;
    double cpu = 0;
};

// Runs `work` in a forked child and gives back what it spent, timed from `work`'s start to its end
// (a fresh process: nothing the parent read is in the child's store).
Spent InFreshProcess(const std::function<void()>& work) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const auto start = std::chrono::steady_clock::now();
        const double cpu = ProcessCpuSeconds();
        work();
        const Spent spent{Seconds(std::chrono::steady_clock::now() - start), ProcessCpuSeconds() - cpu};
        [[maybe_unused]] auto n = ::write(fds[1], &spent, sizeof spent);
        ::_exit(0);
    }
    ::close(fds[1]);
    Spent spent;
    if (::read(fds[0], &spent, sizeof spent) != sizeof spent) spent = {};
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return spent;
}

// Cold reads: each round is a fresh process that opens the store on a folder of kColdKeys keys
// and reads every key once, and another that opens the SQLite file and reads the same keys; the
// open is timed on both sides. range(1) 1: the files' pages are dropped from the system's cache
// before each round (where the machine lets this process), else the cache is warm.
void BM_DataCoderColdLoadVsSqlite(benchmark::State& state) {
    using Vrel::DataCoder;
    const bench::StateGuard kept;
    constexpr int kColdKeys = 10000;
    const std::string folder = BenchFolder();
    const size_t size = static_cast<size_t>(state.range(0));
    const bool dropped = state.range(1) != 0;
    const std::vector<uint8_t> value = BenchValue(size);
    const std::vector<std::string> keys = BenchKeys("cold_", size, kColdKeys);
    const std::string dbPath = folder + "/cold" + std::to_string(size) + ".sqlite";
    {
        SqliteTable table(dbPath);
        table.PutAll(keys, value);
        table.Checkpoint();
    }
    for (const auto& key : keys) {
        if (!DataCoder::SaveToEncodeBytes(key, value)) {
            state.SkipWithError("the store refused a write");
            return;
        }
    }
    DataCoder::Flush();
    // Meanwhile this process holds none of the store (as a fresh one would not): it is set up on
    // an empty folder, and the store's folder given back after the row.
    const std::string storeDir = DataCoder::DataCoderDirPath();
    engine::Application::SetPersistentDataPath(bench::TempFolder("datacoder_idle").string());
    DataCoder::ResetForTests();

    double storeSeconds = 0, sqliteSeconds = 0, storeCpu = 0, sqliteCpu = 0;
    bool droppedAny = false;
    for (auto _ : state) {
        if (dropped) droppedAny = DropCachedPages(storeDir, dbPath) || droppedAny;
        const Spent store = InFreshProcess([&] {
            engine::Application::SetPersistentDataPath(folder);
            DataCoder::ResetForTests();
            for (const auto& key : keys) benchmark::DoNotOptimize(DataCoder::LoadFromEncodeBytes(key));
        });
        if (dropped) DropCachedPages(storeDir, dbPath);
        const Spent sqlite = InFreshProcess([&] {
            SqliteTable table(dbPath, false);
            for (const auto& key : keys) benchmark::DoNotOptimize(table.Get(key));
        });
        storeSeconds += store.wall;
        sqliteSeconds += sqlite.wall;
        storeCpu += store.cpu;
        sqliteCpu += sqlite.cpu;
        state.SetIterationTime(store.wall);
    }
    engine::Application::SetPersistentDataPath(folder);
    DataCoder::ResetForTests();
    if (dropped && !droppedAny) state.SetLabel("the cache could not be dropped here");
    ReportRates(state, "DataCoder_cold/s", storeSeconds, "SQLite_cold/s", sqliteSeconds,
                static_cast<double>(state.iterations()) * kColdKeys, size);
    // The same by the CPU each process spent (every thread's), so that no work on another thread hides.
    state.counters["cpu:DataCoder:SQLite"] = storeCpu > 0 ? sqliteCpu / storeCpu : 0.0;
}

// One frame: 200 different keys saved (the journal already open, as in play), then the
// end-of-frame pass, which hands them to the store's worker: DataCoder_ms is the time the frame
// spends; DataCoder_durable_ms adds the wait until the worker has synced the journal (a frame
// never waits for it); DataCoder_settled_ms the flush after it (key files written and synced,
// the journal emptied). SQLite saves the same 200 values in one transaction and checkpoints its
// log (its own sync), all on the calling thread.
void BM_DataCoderFrameOf200SavesVsSqlite(benchmark::State& state) {
    using Vrel::DataCoder;
    const bench::StateGuard kept;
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

    double storeSeconds = 0, durableSeconds = 0, settledSeconds = 0, sqliteSeconds = 0;
    for (auto _ : state) {
        // A frame of play finds the journal open and synced: the flush that settles each round
        // removes it, so one value is saved and made durable first, untimed, as the first frame
        // after a start or a flush does (its new file's first sync costs a file system commit).
        state.PauseTiming();
        DataCoder::SaveToEncodeBytes(keys.front(), value);
        DataCoder::CheckDirtyToSaveKeys();
        DataCoder::WaitUntilDurable();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (const auto& key : keys) benchmark::DoNotOptimize(DataCoder::SaveToEncodeBytes(key, value));
        DataCoder::CheckDirtyToSaveKeys();
        const auto frameEnd = std::chrono::steady_clock::now();
        DataCoder::WaitUntilDurable();
        const auto durable = std::chrono::steady_clock::now();
        DataCoder::Flush();
        const auto mid = std::chrono::steady_clock::now();
        table.PutAll(keys, value);
        table.Checkpoint();
        const auto end = std::chrono::steady_clock::now();
        storeSeconds += Seconds(frameEnd - start);
        durableSeconds += Seconds(durable - start);
        settledSeconds += Seconds(mid - start);
        sqliteSeconds += Seconds(end - mid);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["DataCoder_ms"] = storeSeconds / n * 1e3;
    state.counters["DataCoder_durable_ms"] = durableSeconds / n * 1e3;
    state.counters["DataCoder_settled_ms"] = settledSeconds / n * 1e3;
    state.counters["SQLite_ms"] = sqliteSeconds / n * 1e3;
    state.counters["durable:SQLite"] = sqliteSeconds > 0 ? durableSeconds / sqliteSeconds : 0.0;
}

void BM_DataCoderSaveToEncodeBytesVsSqlite(benchmark::State& state) { RunComparison(state, true); }
void BM_DataCoderCachedLoadVsSqlite(benchmark::State& state) { RunComparison(state, false); }

BENCHMARK(BM_DataCoderSaveToEncodeBytesVsSqlite)->Arg(16)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DataCoderCachedLoadVsSqlite)->Arg(16)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DataCoderColdLoadVsSqlite)
    ->Args({16, 0})
    ->Args({4096, 0})
    ->Args({16, 1})
    ->Args({4096, 1})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataCoderFrameOf200SavesVsSqlite)->Arg(64)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
