#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Debug lines are for developers: sinks always get them, the console only with debug output on.
enum class LogLevel { Debug = -1, Info = 0, Warning = 1, Error = 2, Exception = 3 };

// The engine's log. Messages go to stderr (and to any sink that tests or the app add).
// `SetErrorsOnly(true)` keeps only errors and exceptions.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Debug(std::string_view message);
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Exception(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    static void SetErrorsOnly(bool errorsOnly);
    static bool ErrorsOnly();
    // Turns console output on or off; sinks still receive what passes the filter.
    static void SetConsole(bool on);
    // Debug lines on the console too; on from the start when ARPG_LOG_DEBUG is set.
    static void SetDebugConsole(bool on);
    static bool DebugConsole();

    // Adds a sink; returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

} // namespace engine
