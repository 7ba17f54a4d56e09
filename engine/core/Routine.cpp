/*
 * Steps coroutines that record in their promise what they are waiting for. Step tests that
 * condition and resumes the body when it is met; a routine awaiting another passes the step down
 * to its child. Exceptions caught in a body are rethrown to whoever called Step.
 */
#include "engine/core/Routine.h"

#include "engine/core/Time.h"

namespace engine {

// The deadline is fixed at the moment of the await, so the resume comes on the first step at or
// after it.
std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    wait = WaitKind::Seconds;
    waitUntilTime = Time::timeAsDouble() + w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = WaitKind::RealSeconds;
    waitUntilTime = Time::realtimeSinceStartupAsDouble() + w.seconds;
    return {};
}

namespace {
void DestroyChain(Routine::Handle h) {
    while (h) {
        // The child handle lives in the promise, which is freed with the frame, so it is read
        // first.
        Routine::Handle child = h.promise().child;
        h.destroy();
        h = child;
    }
}

// Returns true when the routine may be resumed now.
bool Ready(Routine::promise_type& p) {
    switch (p.wait) {
    case Routine::WaitKind::None:
    case Routine::WaitKind::Frame: return true;
    case Routine::WaitKind::Seconds: return Time::timeAsDouble() >= p.waitUntilTime;
    case Routine::WaitKind::RealSeconds: return Time::realtimeSinceStartupAsDouble() >= p.waitUntilTime;
    case Routine::WaitKind::Until: return p.condition && p.condition();
    case Routine::WaitKind::While: return !(p.condition && p.condition());
    case Routine::WaitKind::Child: return false;
    }
    return true;
}

// Steps h; returns false when h has finished.
bool StepHandle(Routine::Handle h) {
    auto& p = h.promise();
    if (p.wait == Routine::WaitKind::Child) {
        if (p.child && StepHandle(p.child)) return true;
        if (p.child) {
            std::exception_ptr childError = p.child.promise().error;
            p.child.destroy();
            p.child = {};
            if (childError) std::rethrow_exception(childError);
        }
        // A finished child lets its parent resume in the same step.
        p.wait = Routine::WaitKind::None;
    } else if (!Ready(p)) {
        return true;
    }
    // Cleared before resuming, because the body sets its next wait during resume.
    p.wait = Routine::WaitKind::None;
    p.condition = nullptr;
    h.resume();
    if (p.error) std::rethrow_exception(std::exchange(p.error, nullptr));
    if (h.done()) return false;
    // A freshly awaited child starts at once, as a direct call would.
    if (p.wait == Routine::WaitKind::Child && p.child) {
        p.child.promise().wait = Routine::WaitKind::None;
        return StepHandle(h);
    }
    return true;
}
} // namespace

bool Routine::Step() {
    if (!handle_ || handle_.done()) return false;
    return StepHandle(handle_);
}

void Routine::Destroy() {
    if (handle_) DestroyChain(handle_);
    handle_ = {};
}

} // namespace engine
