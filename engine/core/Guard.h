#pragma once
// Wherever the engine calls game code (life-cycle calls, hooks, posted actions, scene builders and
// handlers, routines, template builders), the call goes through Guard: whatever it throws, a
// std::exception or anything else, is logged with the place and the frame goes on.
#include <exception>
#include <string_view>
#include <utility>

namespace engine {

class Component;

// Names the call for the log line; put together only when something was thrown.
struct GuardPlace {
    std::string_view what;                // "Update", "frame hook", "scene builder"
    const Component* component = nullptr; // adds its type and object
    std::string_view name = {};           // adds a scene, template or method name
};

// Logs an exception that escaped game code, with its place.
void LogEscaped(const GuardPlace& place, std::exception_ptr error) noexcept;

// Runs fn; true when it returned, false when it threw (and that was logged).
template <class Fn> bool Guard(const GuardPlace& place, Fn&& fn) noexcept {
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (...) {
        LogEscaped(place, std::current_exception());
        return false;
    }
}

} // namespace engine
