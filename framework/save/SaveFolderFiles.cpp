#include "framework/save/SaveFolderFiles.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "engine/io/Crypto.h"
#include "engine/io/Descriptor.h"
#include "framework/save/VrelFileUtils.h"

namespace Vrel::savefolder {
namespace {

using engine::Fd;
using engine::WriteAll;

constexpr uint8_t kTrailerMark[4] = {0xC4, 0x5A, 0x0D, 0x9E};

std::atomic<uint64_t> g_syncCalls{0};
std::atomic<unsigned> g_tempCounter{0};

std::string Reason(int err) { return std::error_code(err, std::generic_category()).message(); }

Outcome Failed(std::string cause, int err) { return {false, std::move(cause), err}; }

std::function<int(const std::string&)>& WriteFailure() {
    static std::function<int(const std::string&)> hook;
    return hook;
}

uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// Swaps two names in one step; false with errno set when the file system cannot.
bool Exchange(const std::string& a, const std::string& b) {
#if defined(SYS_renameat2)
    constexpr unsigned kRenameExchange = 2;
    return ::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), kRenameExchange) == 0;
#else
    errno = ENOSYS;
    return false;
#endif
}

bool SyncPath(const std::string& path, bool folder, Outcome& out) {
    const int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT && !folder) return true; // removed since it was written
        out = Failed("cannot open '" + path + "' to sync it: " + Reason(errno), errno);
        return false;
    }
    ++g_syncCalls;
    const int r = ::fsync(fd);
    const int err = errno;
    ::close(fd);
    if (r != 0) {
        out = Failed("cannot sync '" + path + "': " + Reason(err), err);
        return false;
    }
    return true;
}

// ---- the worker ----

// Queued recycles of replaced content before the worker is woken for them.
constexpr size_t kRemovalsPerWake = 32;

struct WorkerState {
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable idle;
    std::condition_variable done; // after each job, for WaitFor
    std::deque<std::function<void()>> jobs;
    uint64_t posted = 0;
    uint64_t run = 0;
    size_t unwoken = 0; // jobs queued since the worker was last woken
    bool started = false;
    bool stopping = false;
    std::thread thread;
    // In the child of a fork of a process with other threads, jobs run where they are posted:
    // starting a thread there is not safe everywhere.
    bool runInline = false;
    WorkerState* abandoned = nullptr; // a parent's state, kept reachable in a forked child
};

// Never destroyed: the worker may still wait on it while the process exits.
WorkerState* g_worker = new WorkerState;

void RunJobs(WorkerState* w) {
    std::unique_lock lock(w->lock);
    while (true) {
        w->wake.wait(lock, [w] { return !w->jobs.empty() || w->stopping; });
        if (w->jobs.empty()) return; // stopping
        auto job = std::move(w->jobs.front());
        w->jobs.pop_front();
        lock.unlock();
        try {
            job();
        } catch (...) {
            // File work reports through its results; nothing may end the worker.
        }
        job = nullptr;
        lock.lock();
        if (++w->run == w->posted) w->idle.notify_all();
        w->done.notify_all();
    }
}

void WaitIdleOf(WorkerState* w) {
    std::unique_lock lock(w->lock);
    if (w->unwoken > 0) {
        w->unwoken = 0;
        w->wake.notify_one();
    }
    w->idle.wait(lock, [w] { return w->run == w->posted; });
}

// Empty files made from replaced content, kept open for the next writes in the same folder, so
// that a write neither creates a file nor leaves one to delete (both cost far more than writing).
struct Spare {
    int fd = -1;
    std::string path;
};
struct SparePool {
    std::mutex lock;
    std::string folder;
    std::deque<Spare> spares;
};
constexpr size_t kMaxSpares = 64;
SparePool* g_spares = new SparePool; // never destroyed, as the worker's state

// A fork must not copy a worker in the middle of its work or a lock it holds, nor make a process
// with threads: the parent lets the worker run dry and ends its thread (the next job starts it
// again), and holds the locks across the fork; the child starts afresh, without the parent's
// spare files (they stay the parent's).
bool g_forkingThreaded = false;

bool HasOtherThreads() {
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks) return true;
    int count = 0;
    while (const dirent* entry = ::readdir(tasks))
        if (entry->d_name[0] != '.') ++count;
    ::closedir(tasks);
    return count > 1;
}

void PauseReadAheads();
void BeforeFork() {
    PauseReadAheads();
    WorkerState* w = g_worker;
    WaitIdleOf(w);
    {
        std::unique_lock lock(w->lock);
        if (w->started) {
            w->stopping = true;
            w->wake.notify_one();
            lock.unlock();
            w->thread.join();
            lock.lock();
            w->started = false;
            w->stopping = false;
        }
    }
    g_forkingThreaded = HasOtherThreads();
    g_worker->lock.lock();
    g_spares->lock.lock();
}
void AfterForkInParent() {
    g_spares->lock.unlock();
    g_worker->lock.unlock();
}
void AfterForkInChild() {
    auto* fresh = new WorkerState;
    fresh->posted = g_worker->posted;
    fresh->run = g_worker->run;
    fresh->runInline = g_forkingThreaded || g_worker->runInline;
    fresh->abandoned = g_worker;
    // Held since the fork's start by this thread; nothing takes it again, but a held lock would
    // order every later lock of the child after it.
    g_worker->lock.unlock();
    g_worker = fresh;
    for (const auto& spare : g_spares->spares) ::close(spare.fd);
    g_spares->spares.clear();
    g_spares->lock.unlock();
}

// From the start, not from the worker's first use: a child forked before it must know too.
[[maybe_unused]] const bool g_forkHooks = [] {
    return ::pthread_atfork(&BeforeFork, &AfterForkInParent, &AfterForkInChild) == 0;
}();

// Called with the lock held; false when no thread could be started.
bool StartLocked(WorkerState* w) {
    if (w->started) return true;
    static std::once_flag atExit;
    std::call_once(atExit, [] {
        // What is queued at exit still runs (the last sync is not dropped), and no spare file is
        // left for the next start to take for the leftover of a killed write.
        std::atexit([] {
            WaitIdleOf(g_worker);
            DropSpares();
        });
    });
    try {
        w->thread = std::thread(RunJobs, w);
    } catch (const std::system_error&) {
        return false;
    }
    w->started = true;
    return true;
}

uint64_t Enqueue(std::function<void()> job, bool wakeNow) {
    WorkerState* w = g_worker;
    std::unique_lock lock(w->lock);
    if (w->runInline || !StartLocked(w)) {
        // No thread to be had: the job runs here, still in order with any queued before it.
        const uint64_t ticket = ++w->posted;
        lock.unlock();
        try {
            job();
        } catch (...) {}
        lock.lock();
        ++w->run;
        return ticket;
    }
    w->jobs.push_back(std::move(job));
    const uint64_t ticket = ++w->posted;
    if (wakeNow || ++w->unwoken >= kRemovalsPerWake) {
        w->unwoken = 0;
        w->wake.notify_one();
    }
    return ticket;
}

} // namespace

uint64_t Post(std::function<void()> job) { return Enqueue(std::move(job), true); }

namespace {

void CloseAndDelete(const std::deque<Spare>& spares) {
    for (const auto& spare : spares) {
        ::close(spare.fd);
        ::unlink(spare.path.c_str());
    }
}

// On the worker: the replaced content at `path` (a temporary name) becomes an empty spare file,
// unless another name still links it (a kept previous version) or enough spares wait.
void Recycle(const std::string& path) {
    const std::string folder = FolderOf(path);
    Fd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat st {};
    bool reuse = fd.fd >= 0 && ::fstat(fd.fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
    if (reuse) {
        std::lock_guard lock(g_spares->lock);
        reuse = g_spares->spares.size() < kMaxSpares || g_spares->folder != folder;
    }
    // Emptied, then closed and opened again: closing drops the mark some file systems put on a
    // truncated file to write its next content out at close, which would cost the writer.
    if (!reuse || ::ftruncate(fd.fd, 0) != 0 || fd.Close() != 0) {
        ::unlink(path.c_str());
        return;
    }
    Fd again(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat now {};
    if (again.fd < 0 || ::fstat(again.fd, &now) != 0 || now.st_ino != st.st_ino || now.st_size != 0) {
        ::unlink(path.c_str());
        return;
    }
    std::deque<Spare> dropped;
    {
        std::lock_guard lock(g_spares->lock);
        if (g_spares->folder != folder) {
            dropped.swap(g_spares->spares);
            g_spares->folder = folder;
        }
        g_spares->spares.push_back({again.fd, path});
        again.fd = -1;
    }
    CloseAndDelete(dropped);
}

// The worker is woken only once a few are queued (or by the next Post or WaitIdle), so that a run
// of writes does not pay for a wake-up each.
void RecycleLater(std::string path) {
    Enqueue([path = std::move(path)] { Recycle(path); }, false);
}

std::optional<Spare> TakeSpare(const std::string& folder) {
    std::lock_guard lock(g_spares->lock);
    if (g_spares->spares.empty() || g_spares->folder != folder) return std::nullopt;
    Spare spare = std::move(g_spares->spares.front());
    g_spares->spares.pop_front();
    return spare;
}

} // namespace

void DropSpares() {
    std::deque<Spare> spares;
    {
        std::lock_guard lock(g_spares->lock);
        spares.swap(g_spares->spares);
    }
    CloseAndDelete(spares);
}

bool HasRun(uint64_t ticket) {
    WorkerState* w = g_worker;
    std::lock_guard lock(w->lock);
    return w->run >= ticket;
}

void WaitIdle() { WaitIdleOf(g_worker); }

void WaitFor(uint64_t ticket) {
    WorkerState* w = g_worker;
    std::unique_lock lock(w->lock);
    if (w->unwoken > 0) {
        w->unwoken = 0;
        w->wake.notify_one();
    }
    w->done.wait(lock, [w, ticket] { return w->run >= ticket; });
}

KeyFileInfo InspectKeyFile(std::span<const uint8_t> raw) {
    KeyFileInfo info;
    if (raw.size() < 4) {
        info.state = KeyFileState::NoValue;
        return info;
    }
    const auto n = static_cast<int32_t>(ReadU32(raw.data()));
    if (n < 0) {
        info.state = KeyFileState::Damaged;
        info.problem = "its length field is negative (" + std::to_string(n) + ")";
        return info;
    }
    info.stated = static_cast<size_t>(n);
    const size_t body = raw.size() - 4;
    info.present = std::min(body, info.stated);
    if (body == info.stated) {
        info.state = KeyFileState::Unchecked;
    } else if (body == info.stated + kTrailerSize) {
        const uint8_t* t = raw.data() + 4 + info.stated;
        const bool marked = std::memcmp(t, kTrailerMark, 4) == 0;
        if (marked && ReadU32(t + 4) == engine::Crypto::Crc32(raw.first(4 + info.stated))) {
            info.state = KeyFileState::Whole;
        } else {
            info.state = KeyFileState::Damaged;
            info.problem = marked ? "its checksum does not match its bytes" : "its last 8 bytes are not a trailer";
        }
    } else if (body < info.stated) {
        if (info.stated - body <= kShortAllowance) {
            info.state = KeyFileState::Short;
        } else {
            info.state = KeyFileState::Damaged;
            info.problem =
                "it states " + std::to_string(info.stated) + " value bytes but holds " + std::to_string(body);
        }
    } else {
        info.state = KeyFileState::Damaged;
        info.problem = "it holds " + std::to_string(body - info.stated) + " bytes after its " +
                       std::to_string(info.stated) + " value bytes";
    }
    return info;
}

void AppendTrailer(std::vector<uint8_t>& file) {
    const uint32_t crc = engine::Crypto::Crc32(file);
    file.insert(file.end(), kTrailerMark, kTrailerMark + 4);
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>((crc >> (8 * i)) & 0xFF));
}

bool IsTempFileName(std::string_view name) { return VrelFileUtils::IsTemporaryFileName(name); }

std::string PreviousFileName(std::string_view keyFileName) { return "." + std::string(keyFileName) + ".prev"; }

std::string KeyFileOfPrevious(std::string_view name) {
    constexpr std::string_view suffix = ".prev";
    if (name.size() <= 1 + suffix.size() || name[0] != '.' || !name.ends_with(suffix)) return {};
    return std::string(name.substr(1, name.size() - 1 - suffix.size()));
}

namespace {

Outcome Replace(const std::string& path, std::span<const uint8_t> content, const std::string* previous,
                bool* madePrevious, bool useSpare) {
    if (madePrevious) *madePrevious = false;
    std::string temp;
    Fd fd(-1);
    std::optional<Spare> spare = useSpare ? TakeSpare(FolderOf(path)) : std::nullopt;
    if (spare) {
        temp = std::move(spare->path);
        fd.fd = spare->fd;
    }
    for (int attempt = 0; attempt < 8 && fd.fd < 0; ++attempt) {
        temp = FolderOf(path) + "." + FileNameOf(path) + ".tmp-" + std::to_string(::getpid()) + "-" +
               std::to_string(g_tempCounter.fetch_add(1));
        fd.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd.fd < 0 && errno != EEXIST) break;
    }
    if (fd.fd < 0) return Failed("cannot create '" + temp + "': " + Reason(errno), errno);
    int err = WriteFailure() ? WriteFailure()(path) : 0;
    if (err != 0 || !WriteAll(fd.fd, content.data(), content.size(), err)) {
        fd.Close();
        ::unlink(temp.c_str());
        return Failed("cannot write '" + temp + "': " + Reason(err), err);
    }
    if (fd.Close() != 0) {
        err = errno;
        ::unlink(temp.c_str());
        return Failed("cannot close '" + temp + "': " + Reason(err), err);
    }
    bool linked = false;
    if (previous) {
        if (::link(path.c_str(), previous->c_str()) == 0) {
            linked = true;
        } else if (errno == EEXIST) {
            // Left from an earlier run; the file at `path` is what was synced since.
            ::unlink(previous->c_str());
            linked = ::link(path.c_str(), previous->c_str()) == 0;
        }
        // No file at `path` (a new key) needs no previous version.
        if (!linked && errno != ENOENT) {
            err = errno;
            ::unlink(temp.c_str());
            return Failed("cannot keep the previous version of '" + path + "': " + Reason(err), err);
        }
    }
    // Swapping the new file in (and deleting the old one after) costs far less than renaming over
    // it, which makes some file systems write the new data out at once.
    struct stat target {};
    const bool regular = ::lstat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode);
    if (regular && Exchange(temp, path)) {
        // Now the old content: the worker makes a spare of it or deletes it (its kept version,
        // when one was made, stays).
        RecycleLater(std::move(temp));
    } else if (::rename(temp.c_str(), path.c_str()) != 0) {
        err = errno;
        ::unlink(temp.c_str());
        if (linked) ::unlink(previous->c_str());
        // A spare gone with its folder (moved or cleared since): once more with a new file.
        if (spare && err == ENOENT) return Replace(path, content, previous, madePrevious, false);
        return Failed("cannot rename '" + temp + "' to '" + path + "': " + Reason(err), err);
    }
    if (madePrevious) *madePrevious = linked;
    return {};
}

} // namespace

Outcome ReplaceFile(const std::string& path, std::span<const uint8_t> content, const std::string* previous,
                    bool* madePrevious) {
    return Replace(path, content, previous, madePrevious, true);
}

Outcome RemoveFile(const std::string& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return {};
    return Failed("cannot delete '" + path + "': " + Reason(errno), errno);
}

namespace {

// Reads the whole file open at `fd` into `buffer`. Most files of the folder are small: one read
// that fills less than it was given is at the end of a regular file, with no fstat.
bool ReadOpen(int fd, std::string_view folder, std::string_view name, ReadBuffer& buffer, std::string* cause) {
    auto path = [&] { return std::string(folder) + std::string(name); };
    constexpr size_t kFirstRead = 16384;
    if (buffer.capacity < kFirstRead) {
        buffer.data = std::make_unique_for_overwrite<uint8_t[]>(kFirstRead);
        buffer.capacity = kFirstRead;
    }
    size_t got = 0;
    while (true) {
        const ssize_t n = ::read(fd, buffer.data.get() + got, buffer.capacity - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (cause)
                *cause = errno == EISDIR ? "'" + path() + "' is not a readable file"
                                         : "cannot read '" + path() + "': " + Reason(errno);
            buffer.size = 0;
            return false;
        }
        const bool end = static_cast<size_t>(n) < buffer.capacity - got;
        got += static_cast<size_t>(n);
        if (end) break;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            if (cause) *cause = "'" + path() + "' is not a readable file";
            buffer.size = 0;
            return false;
        }
        const size_t want = std::max(buffer.capacity + 4096, static_cast<size_t>(st.st_size) + 1);
        auto grown = std::make_unique_for_overwrite<uint8_t[]>(want);
        std::memcpy(grown.get(), buffer.data.get(), got);
        buffer.data = std::move(grown);
        buffer.capacity = want;
    }
    buffer.size = got;
    return true;
}

std::optional<std::vector<uint8_t>> Copied(ReadBuffer& buffer, bool read) {
    std::optional<std::vector<uint8_t>> out;
    if (read) out.emplace(buffer.data.get(), buffer.data.get() + buffer.size);
    buffer.Shrink();
    return out;
}

thread_local ReadBuffer t_buffer;

} // namespace

std::optional<std::vector<uint8_t>> ReadFile(const std::string& path, std::string* cause) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.fd < 0) {
        if (cause) *cause = errno == ENOENT ? std::string() : "cannot open '" + path + "': " + Reason(errno);
        return std::nullopt;
    }
    return Copied(t_buffer, ReadOpen(fd.fd, {}, path, t_buffer, cause));
}

bool ReadFileInto(int folderFd, const std::string& folder, const std::string& name, ReadBuffer& buffer,
                  std::string* cause) {
    Fd fd(folderFd >= 0 ? ::openat(folderFd, name.c_str(), O_RDONLY | O_CLOEXEC) : -1);
    if (fd.fd < 0) {
        // No folder open, or it is gone: by the path.
        const std::string path = folder + name;
        fd.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd.fd < 0) {
            if (cause) *cause = errno == ENOENT ? std::string() : "cannot open '" + path + "': " + Reason(errno);
            buffer.size = 0;
            return false;
        }
    }
    return ReadOpen(fd.fd, folder, name, buffer, cause);
}

std::optional<std::vector<uint8_t>> ReadFileIn(int folderFd, const std::string& folder, const std::string& name,
                                               std::string* cause) {
    return Copied(t_buffer, ReadFileInto(folderFd, folder, name, t_buffer, cause));
}

Outcome SyncFolder(const std::string& folder, const std::vector<std::string>& fileNames) {
    std::string base = folder;
    if (!base.empty() && base.back() != '/') base += '/';
    Outcome out;
    for (const auto& name : fileNames)
        if (!SyncPath(base + name, false, out)) return out;
    SyncPath(folder, true, out);
    return out;
}

Outcome SyncData(int fd, const std::string& path) {
    ++g_syncCalls;
    if (::fdatasync(fd) == 0) return {};
    return Failed("cannot sync '" + path + "': " + Reason(errno), errno);
}

namespace {
bool WriteAt(int fd, size_t at, const uint8_t* data, size_t size, int& err) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            return false;
        }
        data += n;
        at += static_cast<size_t>(n);
        size -= static_cast<size_t>(n);
    }
    return true;
}
} // namespace

void Prefill(int fd, size_t size) {
    static const std::vector<uint8_t> zeros(64u << 10, 0);
    int err = 0;
    for (size_t at = 0; at < size; at += zeros.size())
        if (!WriteAt(fd, at, zeros.data(), std::min(zeros.size(), size - at), err)) return;
}

Outcome Append(int fd, const std::string& path, size_t size, std::span<const uint8_t> bytes) {
    int err = WriteFailure() ? WriteFailure()(path) : 0;
    if (err == 0 && WriteAt(fd, size, bytes.data(), bytes.size(), err)) return {};
    // A part written would stand between the records before it and the next one.
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
        const int cutErr = errno;
        return Failed("cannot append to '" + path + "' (" + Reason(err) + ") nor cut it back: " + Reason(cutErr), err);
    }
    return Failed("cannot append to '" + path + "': " + Reason(err), err);
}

uint64_t SyncCalls() { return g_syncCalls.load(); }

void SetWriteFailureForTests(std::function<int(const std::string& path)> hook) {
    WaitIdle(); // the worker reads the hook too: what it was given runs under the hook it was given with
    WriteFailure() = std::move(hook);
}

// ---- the read-ahead of key files ----

namespace {
struct AheadEntry {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    ReadAhead::Answer answer = ReadAhead::Answer::None;
};
struct AheadSlice {
    alignas(64) std::atomic<size_t> done{0}; // entries below it are written (absolute index)
    size_t begin = 0, end = 0;
    std::thread thread;
    std::vector<std::unique_ptr<uint8_t[]>> chunks; // the slice's thread's only
};
} // namespace

struct ReadAhead::Impl {
    std::vector<std::string> keys;
    std::function<std::string(std::string_view)> nameOf;
    size_t keepLimit = 0;
    int folderFd = -1; // its own copy: the store may close and reopen its own
    std::atomic<bool> stop{false};
    std::vector<AheadEntry> entries; // each written by its slice's thread before `done` passes it
    std::unique_ptr<AheadSlice[]> slices;
    size_t sliceCount = 0, perSlice = 1;
    // Main thread only.
    std::vector<uint8_t> taken;
    size_t takenCount = 0;

    void Read(AheadSlice& slice) {
        const size_t chunkSize = std::max<size_t>(64u << 10, keepLimit + 1);
        uint8_t* free = nullptr;
        size_t room = 0;
        for (size_t i = slice.begin; i < slice.end; ++i) {
            if (stop.load(std::memory_order_relaxed)) return;
            const std::string name = nameOf(keys[i]);
            AheadEntry& entry = entries[i];
            const int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                if (errno == ENOENT) entry.answer = Answer::Missing;
            } else {
                if (room < keepLimit + 1) {
                    slice.chunks.push_back(std::make_unique_for_overwrite<uint8_t[]>(chunkSize));
                    free = slice.chunks.back().get();
                    room = chunkSize;
                }
                ssize_t n;
                do {
                    n = ::read(fd, free, keepLimit + 1);
                } while (n < 0 && errno == EINTR);
                ::close(fd);
                // Larger than kept, or unreadable: the caller reads it and says why.
                if (n >= 0 && static_cast<size_t>(n) <= keepLimit) {
                    entry = {free, static_cast<uint32_t>(n), Answer::Kept};
                    free += n;
                    room -= static_cast<size_t>(n);
                }
            }
            slice.done.store(i + 1, std::memory_order_release);
        }
    }

    void Join() {
        stop.store(true, std::memory_order_relaxed);
        for (size_t k = 0; k < sliceCount; ++k)
            if (slices[k].thread.joinable()) slices[k].thread.join();
    }
};

namespace {
std::mutex g_aheadLock;
std::vector<ReadAhead::Impl*> g_aheads; // under way, for a fork and the exit to stop

void PauseReadAheads() {
    std::lock_guard lock(g_aheadLock);
    for (auto* impl : g_aheads) impl->Join();
}
} // namespace

ReadAhead::ReadAhead() = default;
ReadAhead::~ReadAhead() { Stop(); }

void ReadAhead::Start(int folderFd, std::vector<std::string> keys, std::function<std::string(std::string_view)> nameOf,
                      size_t keepLimit, int threads) {
    Stop();
    if (folderFd < 0 || keys.empty() || threads <= 0 || g_worker->runInline) return;
    const int fd = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return;
    static std::once_flag atExit;
    std::call_once(atExit, [] { std::atexit(&PauseReadAheads); });
    auto impl = std::make_unique<Impl>();
    impl->folderFd = fd;
    impl->keys = std::move(keys);
    impl->nameOf = std::move(nameOf);
    impl->keepLimit = keepLimit;
    const size_t n = impl->keys.size();
    impl->entries.resize(n);
    impl->taken.assign(n, 0);
    impl->sliceCount = std::min(static_cast<size_t>(threads), n);
    impl->perSlice = (n + impl->sliceCount - 1) / impl->sliceCount;
    impl->slices = std::make_unique<AheadSlice[]>(impl->sliceCount);
    {
        std::lock_guard lock(g_aheadLock);
        g_aheads.push_back(impl.get());
    }
    for (size_t k = 0; k < impl->sliceCount; ++k) {
        AheadSlice& slice = impl->slices[k];
        slice.begin = std::min(n, k * impl->perSlice);
        slice.end = std::min(n, slice.begin + impl->perSlice);
        slice.done.store(slice.begin, std::memory_order_relaxed);
        try {
            slice.thread = std::thread([raw = impl.get(), &slice] { raw->Read(slice); });
        } catch (const std::system_error&) {
            // That slice is read where it is asked for.
        }
    }
    impl_ = std::move(impl);
}

void ReadAhead::Stop() {
    if (!impl_) return;
    {
        std::lock_guard lock(g_aheadLock);
        impl_->Join();
        std::erase(g_aheads, impl_.get());
    }
    ::close(impl_->folderFd);
    impl_.reset();
}

ReadAhead::Answer ReadAhead::Take(std::string_view key, std::span<const uint8_t>& bytes) {
    if (!impl_) return Answer::None;
    Impl& a = *impl_;
    if (a.takenCount == a.keys.size()) {
        // Every key answered once (the last answer's bytes are not in use any more): let go.
        Stop();
        return Answer::None;
    }
    const auto it = std::lower_bound(a.keys.begin(), a.keys.end(), key);
    if (it == a.keys.end() || *it != key) return Answer::None;
    const auto i = static_cast<size_t>(it - a.keys.begin());
    if (a.taken[i]) return Answer::None;
    a.taken[i] = 1;
    ++a.takenCount;
    if (i >= a.slices[i / a.perSlice].done.load(std::memory_order_acquire)) return Answer::None;
    const AheadEntry& entry = a.entries[i];
    bytes = {entry.data, entry.size};
    return entry.answer;
}

void ReadAhead::Forget(std::string_view key) {
    if (!impl_) return;
    Impl& a = *impl_;
    const auto it = std::lower_bound(a.keys.begin(), a.keys.end(), key);
    if (it == a.keys.end() || *it != key) return;
    const auto i = static_cast<size_t>(it - a.keys.begin());
    if (!a.taken[i]) {
        a.taken[i] = 1;
        ++a.takenCount;
    }
}

void ReadAhead::WaitForTests() {
    if (!impl_) return;
    for (size_t k = 0; k < impl_->sliceCount; ++k)
        if (impl_->slices[k].thread.joinable()) impl_->slices[k].thread.join();
}

} // namespace Vrel::savefolder
