#pragma once
// Runs work in a forked child and kills it with SIGKILL at a chosen moment, for tests that a save
// survives the process dying anywhere.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <map>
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

} // namespace Vrel::test
