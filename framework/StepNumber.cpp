/*
 * Moves DisplayNumber toward RealNumber by a step scaled with frame time, either when Step is
 * called or through a per-frame callback registered under a name unique to each start. Starting
 * twice or stopping while stopped does nothing.
 */
#include "framework/StepNumber.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Time.h"
#include "framework/events/PerFrameCallbacker.h"

namespace Vrel {

StepNumber::StepNumber(bool startAutoStep, double stepRate, double minStepNumberInNegativeStepRate)
    : StepRate(stepRate), MinStepNumberInNegativeStepRate(minStepNumberInNegativeStepRate) {
    if (startAutoStep) StartAutoStep();
}

// The weak token dies here, so the scheduler drops the callback at its next walk.
StepNumber::~StepNumber() = default;

void StepNumber::StartAutoStep() {
    if (isStartUpdate) return;
    static std::atomic<uint64_t> counter{0};
    isStartUpdate = true;
    lastGuid = "StepNumber-" + std::to_string(++counter);
    std::weak_ptr<StepNumber*> weak = self_;
    PerFrameCallbacker::AddPerFrameCallback(
        lastGuid,
        [weak] {
            // The lock fails once the number is destroyed, so the callback never reaches a dead
            // object.
            if (auto self = weak.lock()) (*self)->Step();
        },
        WeakHolder(self_));
}

void StepNumber::StopAutoStep() {
    if (!isStartUpdate) return;
    isStartUpdate = false;
    PerFrameCallbacker::RemovePerFrameCallback(lastGuid, false);
    lastGuid.clear();
}

void StepNumber::Step() {
    const double gap = RealNumber - DisplayNumber;
    if (StepRate == 0 || gap == 0) return;
    const float t = AffectWithTimeScale ? engine::Time::deltaTime() : PerFrameCallbacker::PerFrameDeltaTime();
    if (t == 0) return;
    double step = 0;
    if (StepRate > 0) {
        step = StepRate * t;
    } else {
        const float frames = t / 0.01667f; // frames of 60 per second
        // With StepRate -10 and minimum 1, a gap of 50 closes by 5 per 60 Hz frame, a gap of 4 by
        // 1 instead of 0.4. Without a minimum the steps keep shrinking with the gap.
        step = std::max(std::abs(gap) / -StepRate, MinStepNumberInNegativeStepRate) * frames;
    }
    const double next = gap > 0 ? DisplayNumber + step : DisplayNumber - step;
    // Never past the real number.
    DisplayNumber = (gap > 0 && next >= RealNumber) || (gap < 0 && next <= RealNumber) ? RealNumber : next;
}

} // namespace Vrel
