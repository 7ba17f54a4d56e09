#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {
struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    std::atomic<bool> errorsOnly{false};
    std::atomic<bool> console{true};
};
LogState& State() {
    static LogState state;
    return state;
}
const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "[info] ";
    case LogLevel::Warning: return "[warning] ";
    case LogLevel::Error: return "[error] ";
    case LogLevel::Exception: return "[exception] ";
    }
    return "";
}
} // namespace

void Log::Info(std::string_view m) { Write(LogLevel::Info, m); }
void Log::Warning(std::string_view m) { Write(LogLevel::Warning, m); }
void Log::Error(std::string_view m) { Write(LogLevel::Error, m); }
void Log::Exception(std::string_view m) { Write(LogLevel::Exception, m); }

void Log::Write(LogLevel level, std::string_view message) {
    auto& s = State();
    if (s.errorsOnly && level < LogLevel::Error) return;
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (s.console) {
            std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
        }
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    }
    for (auto& sink : sinks) sink(level, message);
}

void Log::SetErrorsOnly(bool errorsOnly) { State().errorsOnly = errorsOnly; }
bool Log::ErrorsOnly() { return State().errorsOnly; }
void Log::SetConsole(bool on) { State().console = on; }

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](auto& p) { return p.first == id; });
}

} // namespace engine
