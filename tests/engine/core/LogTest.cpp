/*
 * Drives the log's sink list while it is in use: from a second thread that logs without pause as
 * sinks come and go, and from a sink that logs or removes itself inside its own call.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

using engine::Log;
using engine::LogLevel;

TEST(LogTest, ASinkIsNotCalledOnceRemoveSinkHasReturned) {
    Log::SetConsole(false);
    std::atomic<bool> removed{false};
    std::atomic<bool> calledAfter{false};
    std::atomic<int> calls{0};
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        while (!stop.load()) Log::Info("tick");
    });
    for (int round = 0; round < 200; ++round) {
        removed = false;
        int before = calls.load();
        int id = Log::AddSink([&](LogLevel, std::string_view) {
            if (removed.load()) calledAfter = true;
            ++calls;
        });
        while (calls.load() == before) std::this_thread::yield(); // the writer is calling it
        Log::RemoveSink(id);
        // Raised only after RemoveSink has returned, so a sink call that reads true here was
        // running too late.
        removed = true;
    }
    stop = true;
    writer.join();
    Log::SetConsole(true);
    EXPECT_FALSE(calledAfter.load());
}

TEST(LogTest, ASinkMayRemoveItselfOrLogFromInsideItsCall) {
    Log::SetConsole(false);
    int calls = 0;
    int id = 0;
    // The sink reads id by reference, since AddSink hands it back only after the lambda has been
    // built.
    id = Log::AddSink([&](LogLevel, std::string_view line) {
        ++calls;
        if (line == "first") Log::Info("nested");
        if (line == "last") Log::RemoveSink(id);
    });
    Log::Info("first");
    Log::Info("last");
    Log::Info("after");
    Log::SetConsole(true);
    EXPECT_EQ(calls, 3); // first, nested, last
}
