#pragma once
// Routines: C++20 coroutines run by a component, one step per frame after the updates.
//     engine::Routine Blink() { for (;;) { Toggle(); co_await engine::WaitForSeconds{0.5f}; } }
//     StartRoutine(Blink());
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct NextFrame {};
struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, Frame, Seconds, RealSeconds, Until, While, Child };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double waitUntilTime = 0;
        std::function<bool()> condition;
        Handle child;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(NextFrame) {
            wait = WaitKind::Frame;
            return {};
        }
        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(WaitUntil w) {
            wait = WaitKind::Until;
            condition = std::move(w.condition);
            return {};
        }
        std::suspend_always await_transform(WaitWhile w) {
            wait = WaitKind::While;
            condition = std::move(w.condition);
            return {};
        }
        // Awaiting a routine runs it to its end first.
        std::suspend_always await_transform(Routine&& child) {
            wait = WaitKind::Child;
            this->child = child.Release();
            return {};
        }
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { Destroy(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    // Advances the routine if what it waits for is over. Returns false once it has finished.
    // Rethrows an exception the routine body threw.
    bool Step();
    Handle Release() { return std::exchange(handle_, {}); }

private:
    void Destroy();
    Handle handle_;
};

} // namespace engine
