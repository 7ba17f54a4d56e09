#pragma once
#include <memory>
#include <string>

namespace Vrel {

// A number shown on screen that moves smoothly toward its real value, one Step per frame, and
// never overshoots it. StepRate > 0: units per second; < 0: each 1/60 s closes 1/-StepRate of
// the remaining gap, at least MinStepNumberInNegativeStepRate; 0: no movement.
//
// With automatic stepping a per-frame callback of the frame scheduler steps it once per pass; the
// callback holds the number only weakly, so a number that is destroyed stops and its callback
// leaves the scheduler.
class StepNumber {
public:
    StepNumber() = default;
    StepNumber(bool startAutoStep, double stepRate, double minStepNumberInNegativeStepRate);
    ~StepNumber();
    StepNumber(const StepNumber&) = delete;
    StepNumber& operator=(const StepNumber&) = delete;

    double RealNumber = 0;
    double DisplayNumber = 0;
    double StepRate = 0;
    double MinStepNumberInNegativeStepRate = 0;
    // True: steps take the engine's scaled frame time; false: the framework frame delta.
    bool AffectWithTimeScale = false;

    void StartAutoStep();
    void StopAutoStep();
    bool IsAutoStepping() const { return isStartUpdate; }
    // The name of its per-frame callback while automatic stepping runs.
    const std::string& LastGuid() const { return lastGuid; }

    // One frame of movement.
    void Step();
    bool IsReachRealNumber() const { return DisplayNumber == RealNumber; }

private:
    bool isStartUpdate = false;
    std::string lastGuid;
    // What the scheduler's callback holds weakly; dies with the number.
    std::shared_ptr<StepNumber*> self_ = std::make_shared<StepNumber*>(this);
};

} // namespace Vrel
