#pragma once
// Runs work in a forked child and kills it with SIGKILL at a chosen moment, for tests that a save
// survives the process dying anywhere.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/io/FileSystem.h"
#include "framework/save/DataCoder.h"
#include "framework/save/SaveFolderFiles.h"

namespace Vrel::test {

// Runs `child` in a forked process that reports each finished step as 4 bytes on a pipe. The
// parent reads `killAfter` reports, waits `spin` idle loops, kills the child with SIGKILL and
// returns how many steps it reported in all. The child ends with _exit, never returning.
template <class Child> uint32_t RunAndKill(uint32_t killAfter, uint64_t spin, Child child) {
    int fds[2];
    if (::pipe(fds) != 0) ADD_FAILURE() << "pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        child([fd = fds[1]](uint32_t step) {
            if (::write(fd, &step, sizeof step) != sizeof step) ::_exit(3);
        });
        ::_exit(0);
    }
    ::close(fds[1]);
    uint32_t reported = 0;
    auto readOne = [&] {
        uint32_t step = 0;
        size_t got = 0;
        while (got < sizeof step) {
            const ssize_t n = ::read(fds[0], reinterpret_cast<char*>(&step) + got, sizeof step - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            got += static_cast<size_t>(n);
        }
        ++reported;
        return true;
    };
    while (reported < killAfter && readOne()) {}
    for (uint64_t i = 0; i < spin; ++i) asm volatile("" ::: "memory"); // kept by the compiler
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    while (readOne()) {}
    ::close(fds[0]);
    return reported;
}

// The save folder as a process killed at this moment leaves it: every file by name. Key writes
// land on the calling thread, so what the game has written so far is there and nothing later.
using KilledFolder = std::map<std::string, std::vector<uint8_t>>;
inline KilledFolder FolderAsKilledNow() {
    savefolder::WaitIdle();
    KilledFolder files;
    if (auto entries = engine::FileSystem::List(DataCoder::DataCoderDirPath(), engine::ListFilter::Files))
        for (const auto& path : *entries)
            if (auto bytes = engine::FileSystem::ReadBytes(path)) files[path.filename().string()] = std::move(*bytes);
    return files;
}

// The folder becomes what the kill left and the store starts on it, as the next launch would
// (it replays or drops a group file it finds).
inline void StartAgainOn(const KilledFolder& folder) {
    savefolder::WaitIdle();
    if (auto entries = engine::FileSystem::List(DataCoder::DataCoderDirPath(), engine::ListFilter::Files))
        for (const auto& path : *entries) engine::FileSystem::DeleteFile(path);
    for (const auto& [name, bytes] : folder)
        engine::FileSystem::WriteBytes(DataCoder::DataCoderDirPath() + name, bytes);
    DataCoder::ResetForTests();
}

// Every file of the save folder, read as it lies, without waiting for the store's worker (for a
// look from inside a write, where waiting could block on the folder lock the write holds). The
// worker only empties replaced temporary files meanwhile, which a start removes anyway.
inline KilledFolder FolderLyingNow() {
    KilledFolder files;
    if (auto entries = engine::FileSystem::List(DataCoder::DataCoderDirPath(), engine::ListFilter::Files))
        for (const auto& path : *entries)
            if (auto bytes = engine::FileSystem::ReadBytes(path)) files[path.filename().string()] = std::move(*bytes);
    return files;
}

// What a launch on the folder reads: every key of the index with its value bytes.
using KeyValues = std::map<std::string, std::optional<std::vector<uint8_t>>>;
inline KeyValues ReadAsRelaunched(const KilledFolder& folder) {
    StartAgainOn(folder);
    KeyValues values;
    for (const std::string& key : DataCoder::GetAllKeys()) values[key] = DataCoder::LoadFromEncodeBytes(key);
    return values;
}

// One operation with the process killed just before each file write it makes: what a launch reads
// before it, after it, and after each of those kills.
struct WriteKills {
    KeyValues before, after;
    std::vector<KeyValues> killed;
};
// Runs `operation` (which must not run the end-of-frame pass) and leaves the store on the folder
// it made, as it was.
inline WriteKills KillBeforeEachWrite(const std::function<void()>& operation) {
    DataCoder::CheckDirtyToSaveKeys(); // a frame ended before the operation
    WriteKills out;
    out.before = ReadAsRelaunched(FolderAsKilledNow());
    std::vector<KilledFolder> folders;
    savefolder::SetWriteFailureForTests([&folders](const std::string&) {
        folders.push_back(FolderLyingNow());
        return 0;
    });
    operation();
    savefolder::SetWriteFailureForTests({});
    const KilledFolder done = FolderAsKilledNow();
    for (const auto& folder : folders) out.killed.push_back(ReadAsRelaunched(folder));
    out.after = ReadAsRelaunched(done);
    return out;
}

// Empty when every kill left each key the operation changed as it was before, or each as after;
// else which kill left which keys changed and which not.
// The keys the operation changed, added or removed.
inline std::vector<std::string> ChangedKeys(const WriteKills& kills) {
    std::vector<std::string> changed;
    for (const auto& [key, value] : kills.after) {
        auto was = kills.before.find(key);
        if (was == kills.before.end() || was->second != value) changed.push_back(key);
    }
    for (const auto& [key, value] : kills.before)
        if (!kills.after.contains(key)) changed.push_back(key);
    return changed;
}

inline std::string PartLanded(const WriteKills& kills) {
    const std::vector<std::string> changed = ChangedKeys(kills);
    for (size_t k = 0; k < kills.killed.size(); ++k) {
        const KeyValues& seen = kills.killed[k];
        auto holds = [&seen](const KeyValues& side, const std::string& key) {
            auto a = side.find(key);
            auto b = seen.find(key);
            return a == side.end() ? b == seen.end() : b != seen.end() && b->second == a->second;
        };
        std::string landed, left, torn;
        for (const std::string& key : changed) {
            if (holds(kills.after, key))
                landed += " " + key;
            else if (holds(kills.before, key))
                left += " " + key;
            else
                torn += " " + key;
        }
        if (!torn.empty() || (!landed.empty() && !left.empty()))
            return "a kill before write " + std::to_string(k + 1) + " of " + std::to_string(kills.killed.size()) +
                   " left changed:" + landed + "; unchanged:" + left + (torn.empty() ? "" : "; neither:" + torn);
    }
    return {};
}

} // namespace Vrel::test
