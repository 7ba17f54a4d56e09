/*
 * Collects the log lines of one chosen level for a test to search. The constructor registers a
 * sink that filters by level and appends under a mutex, and the destructor takes the sink out
 * again. Lines and Count read through a locked copy, so logging may go on meanwhile.
 */
#pragma once
// The log lines of one level, collected while it lives.
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace arpg::test {

class LevelLog {
public:
    explicit LevelLog(engine::LogLevel level)
        : sink_(engine::Log::AddSink([this, level](engine::LogLevel l, std::string_view line) {
              if (l != level) return;
              std::lock_guard lock(mutex_);
              lines_.emplace_back(line);
          })) {}
    ~LevelLog() { engine::Log::RemoveSink(sink_); }
    // Not copyable, because the sink holds this object's address.
    LevelLog(const LevelLog&) = delete;
    LevelLog& operator=(const LevelLog&) = delete;

    std::vector<std::string> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // Lines holding every one of the parts.
    int Count(std::initializer_list<std::string_view> parts) const {
        // Substring match in any order; with no parts given, each line counts.
        int n = 0;
        for (const auto& line : Lines()) {
            bool all = true;
            for (auto part : parts) all = all && line.find(part) != std::string::npos;
            n += all ? 1 : 0;
        }
        return n;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    // Declared last, so the mutex and the list exist before the sink can be called.
    int sink_;
};

} // namespace arpg::test
