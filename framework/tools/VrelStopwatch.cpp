/*
 * Keeps a total of finished spans plus the start of the open one: Stop folds the open span into
 * the total, while a reading taken during a run adds it without changing any state.
 */
#include "framework/tools/VrelStopwatch.h"

#include <cmath>

#include "engine/core/Time.h"

namespace Vrel {

int64_t VrelStopwatch::NowTicks() {
    return static_cast<int64_t>(
        std::llround(engine::Time::realtimeSinceStartupAsDouble() * static_cast<double>(TicksPerSecond)));
}

void VrelStopwatch::Start() {
    if (running_) return;
    startedAt_ = NowTicks();
    running_ = true;
}

void VrelStopwatch::Stop() {
    if (!running_) return;
    int64_t now = NowTicks();
    // A clock reading at or before the start adds nothing, so the total cannot shrink.
    if (now > startedAt_) accumulated_ += now - startedAt_;
    running_ = false;
}

void VrelStopwatch::Restart() {
    accumulated_ = 0;
    running_ = false;
    Start();
}

void VrelStopwatch::Reset() {
    accumulated_ = 0;
    running_ = false;
}

int64_t VrelStopwatch::ElapsedTicks() const {
    if (!running_) return accumulated_;
    int64_t now = NowTicks();
    return accumulated_ + (now > startedAt_ ? now - startedAt_ : 0);
}

} // namespace Vrel
