#pragma once
#include <mutex>

namespace Vrel {

// A service's class-wide set-up: runs once, on first use, under the state's own lock (a
// recursive one, so the set-up may use the service itself). State has `lock` and `initialised`.
template <class State, class SetUpFn> State& SetUpOnce(State& s, SetUpFn&& setUp) {
    std::lock_guard guard(s.lock);
    if (!s.initialised) {
        s.initialised = true;
        setUp(s);
    }
    return s;
}

} // namespace Vrel
