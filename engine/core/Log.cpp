#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {
namespace {
// A sink and the writes that are calling it now: RemoveSink waits for them.
struct SinkEntry {
    int id;
    Log::Sink sink;
    int calls = 0; // guarded by LogState::mutex
    std::atomic<bool> removed{false};
};
// The entries this thread's writes under way have counted themselves on: a sink that removes
// itself or another from within a call must not wait for this thread.
thread_local std::vector<const SinkEntry*> t_held;

struct LogState {
    std::mutex mutex;
    std::condition_variable idle;
    std::vector<std::shared_ptr<SinkEntry>> sinks;
    int nextId = 1;
    std::atomic<bool> errorsOnly{false};
    std::atomic<bool> console{true};
    std::atomic<bool> debugConsole{std::getenv("ARPG_LOG_DEBUG") != nullptr};
};
LogState& State() {
    static LogState state;
    return state;
}
const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "[debug] ";
    case LogLevel::Info: return "[info] ";
    case LogLevel::Warning: return "[warning] ";
    case LogLevel::Error: return "[error] ";
    case LogLevel::Exception: return "[exception] ";
    }
    return "";
}
} // namespace

void Log::Debug(std::string_view m) { Write(LogLevel::Debug, m); }
void Log::Info(std::string_view m) { Write(LogLevel::Info, m); }
void Log::Warning(std::string_view m) { Write(LogLevel::Warning, m); }
void Log::Error(std::string_view m) { Write(LogLevel::Error, m); }
void Log::Exception(std::string_view m) { Write(LogLevel::Exception, m); }

void Log::Write(LogLevel level, std::string_view message) {
    auto& s = State();
    if (s.errorsOnly && level < LogLevel::Error) return;
    std::vector<std::shared_ptr<SinkEntry>> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (s.console && (level != LogLevel::Debug || s.debugConsole)) {
            std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
        }
        if (s.sinks.empty()) return;
        sinks = s.sinks;
        for (auto& e : sinks) ++e->calls;
    }
    // Called outside the lock, so that a sink may log or add sinks; each entry counts its callers.
    const size_t mark = t_held.size();
    for (auto& e : sinks) t_held.push_back(e.get());
    for (auto& e : sinks) {
        if (e->removed.load(std::memory_order_acquire)) continue;
        try {
            e->sink(level, message);
        } catch (...) {
            // a sink that throws loses that line, nothing else
        }
    }
    t_held.resize(mark);
    std::lock_guard lock(s.mutex);
    for (auto& e : sinks) --e->calls;
    s.idle.notify_all();
}

void Log::SetErrorsOnly(bool errorsOnly) { State().errorsOnly = errorsOnly; }
bool Log::ErrorsOnly() { return State().errorsOnly; }
void Log::SetConsole(bool on) { State().console = on; }
void Log::SetDebugConsole(bool on) { State().debugConsole = on; }
bool Log::DebugConsole() { return State().debugConsole; }

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    auto entry = std::make_shared<SinkEntry>();
    entry->id = id;
    entry->sink = std::move(sink);
    s.sinks.push_back(std::move(entry));
    return id;
}

void Log::RemoveSink(int id) {
    auto& s = State();
    std::unique_lock lock(s.mutex);
    auto it = std::find_if(s.sinks.begin(), s.sinks.end(), [id](auto& e) { return e->id == id; });
    if (it == s.sinks.end()) return;
    std::shared_ptr<SinkEntry> entry = *it;
    s.sinks.erase(it);
    entry->removed.store(true, std::memory_order_release);
    // Once this returns the sink is not called again: wait for the writes calling it now, except
    // those of this very thread (a sink removing itself).
    const int own = static_cast<int>(std::count(t_held.begin(), t_held.end(), entry.get()));
    s.idle.wait(lock, [&] { return entry->calls <= own; });
}

} // namespace engine
