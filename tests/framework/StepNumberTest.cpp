/*
 * Checks how a displayed number moves towards its real number, first by calling Step with a fixed
 * frame time, then through the per-frame callback that automatic stepping registers. A negative
 * rate closes a share of the gap, a positive one moves at constant speed, and neither may
 * overshoot.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/StepNumber.h"
#include "framework/events/PerFrameCallbacker.h"
#include "tests/support/TestEnv.h"

using namespace Vrel;

namespace {

TEST(StepNumberTest, NegativeRateClosesAShareOfTheGapWithAFloorAndLandsExactly) {
    PerFrameCallbacker::SetPerFrameDeltaTime(0.01667f);
    StepNumber n(false, -40, 0.8);
    n.RealNumber = 100;
    std::vector<double> steps;
    double last = 0;
    // The limit of 1000 ends the loop if the target is never reached.
    for (int i = 0; i < 1000 && !n.IsReachRealNumber(); ++i) {
        n.Step();
        steps.push_back(n.DisplayNumber - last);
        last = n.DisplayNumber;
    }
    ASSERT_TRUE(n.IsReachRealNumber());
    EXPECT_DOUBLE_EQ(n.DisplayNumber, 100.0);
    // The first gap is 100 and the rate -40, so the step is 100 / 40 = 2.5.
    EXPECT_NEAR(steps.front(), 2.5, 1e-6);
    // The last step is left out because it covers only what remains, which may be less than the
    // 0.8 floor.
    for (size_t i = 1; i + 1 < steps.size(); ++i) {
        EXPECT_LE(steps[i], steps[i - 1] + 1e-9);
        EXPECT_GE(steps[i], 0.8 - 1e-6);
    }
    EXPECT_LE(steps.back(), 0.8 + 1e-6);
}

TEST(StepNumberTest, PositiveRateIsUnitsPerSecondAndClampsAtTheTarget) {
    PerFrameCallbacker::SetPerFrameDeltaTime(0.3f);
    StepNumber n(false, 10, 0);
    n.RealNumber = 1;
    // 10 x 0.3 s would move 3 units, but the gap is 1.
    n.Step();
    EXPECT_EQ(n.DisplayNumber, 1.0);
    n.RealNumber = -2;
    PerFrameCallbacker::SetPerFrameDeltaTime(0.1f);
    n.Step();
    EXPECT_NEAR(n.DisplayNumber, 0.0, 1e-6);
    PerFrameCallbacker::SetPerFrameDeltaTime(0.0f); // a paused frame moves nothing
    n.Step();
    EXPECT_NEAR(n.DisplayNumber, 0.0, 1e-6);
    StepNumber idle;
    idle.RealNumber = 5;
    idle.Step();
    EXPECT_EQ(idle.DisplayNumber, 0.0);
}

TEST(StepNumberAutoTest, StepsOncePerPassUntilStoppedOrDestroyed) {
    PerFrameCallbacker::Instance();
    arpg::test::RunFrames(2, 0.1f); // the stopwatch starts and frame times settle at 0.1 s
    auto n = std::make_unique<StepNumber>(true, 1.0, 0.0);
    n->RealNumber = 100;
    // Kept now because a restart registers under a new name.
    const std::string name = n->LastGuid();
    EXPECT_TRUE(PerFrameCallbacker::HasPerFrameCallback(name));
    arpg::test::RunFrames(10, 0.1f);
    EXPECT_NEAR(n->DisplayNumber, 1.0, 1e-4); // 10 passes of 0.1 s at 1 unit per second

    n->StopAutoStep();
    n->StopAutoStep();
    arpg::test::RunFrames(3, 0.1f);
    EXPECT_NEAR(n->DisplayNumber, 1.0, 1e-4);
    EXPECT_FALSE(PerFrameCallbacker::HasPerFrameCallback(name));

    n->StartAutoStep();
    const std::string second = n->LastGuid();
    EXPECT_NE(second, name);
    n.reset(); // released: its callback leaves at the next pass
    arpg::test::RunFrames(1, 0.1f);
    EXPECT_FALSE(PerFrameCallbacker::HasPerFrameCallback(second));
}

} // namespace
