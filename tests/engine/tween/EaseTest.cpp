/*
 * Compares EaseValue with a table of known points, checks that the curves from Linear up to Custom
 * start at 0 and end at 1, and tests how overshoot, amplitude and period bend the back and elastic
 * curves. The round trip through EaseName and ParseEase shares the loop over the enum, so it
 * relies on the curves having consecutive values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"

using namespace engine;

namespace {

// One table row: the curve, the fraction of its run from 0 to 1, and the value due there. For
// example InOutQuad at 0.75 gives 1 - 2 * 0.25^2 = 0.875. Back and elastic rows may lie outside 0
// to 1, as those curves overshoot.
struct Point {
    Ease ease;
    float t;
    float expected;
};

// Known points of the standard curves (closed forms worked out by hand).
const Point kPoints[] = {
    {Ease::Linear, 0.3f, 0.3f},           {Ease::InSine, 0.5f, 0.2928932f},     {Ease::OutSine, 0.5f, 0.7071068f},
    {Ease::InOutSine, 0.25f, 0.1464466f}, {Ease::InQuad, 0.5f, 0.25f},          {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::InOutQuad, 0.25f, 0.125f},     {Ease::InOutQuad, 0.75f, 0.875f},     {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},       {Ease::InOutCubic, 0.25f, 0.0625f},   {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::OutQuart, 0.5f, 0.9375f},      {Ease::InOutQuart, 0.25f, 0.03125f},  {Ease::InQuint, 0.5f, 0.03125f},
    {Ease::OutQuint, 0.5f, 0.96875f},     {Ease::InOutQuint, 0.75f, 0.984375f}, {Ease::InExpo, 0.5f, 0.03125f},
    {Ease::OutExpo, 0.5f, 0.96875f},      {Ease::InOutExpo, 0.25f, 0.015625f},  {Ease::InCirc, 0.5f, 0.1339746f},
    {Ease::OutCirc, 0.5f, 0.8660254f},    {Ease::InOutCirc, 0.25f, 0.0669873f}, {Ease::InBack, 0.5f, -0.0876975f},
    {Ease::OutBack, 0.5f, 1.0876975f},    {Ease::InOutBack, 0.5f, 0.5f},        {Ease::InElastic, 0.5f, -0.015625f},
    {Ease::OutElastic, 0.5f, 1.015625f},  {Ease::InOutElastic, 0.5f, 0.5f},     {Ease::InBounce, 0.5f, 0.234375f},
    {Ease::OutBounce, 0.5f, 0.765625f},   {Ease::OutBounce, 0.2f, 0.3025f},     {Ease::InOutBounce, 0.25f, 0.1171875f},
};

TEST(EaseTest, KnownPoints) {
    for (const auto& p : kPoints)
        EXPECT_NEAR(EaseValue(p.ease, p.t), p.expected, 1e-5f) << EaseName(p.ease) << " at " << p.t;
}

TEST(EaseTest, EveryCurveRunsFromZeroToOne) {
    // Custom itself is left out. A curve added between Linear and Custom is tested without a
    // change here; one added outside that range is not.
    for (int i = static_cast<int>(Ease::Linear); i < static_cast<int>(Ease::Custom); ++i) {
        auto e = static_cast<Ease>(i);
        EXPECT_NEAR(EaseValue(e, 0.0f), 0.0f, 1e-6f) << EaseName(e);
        EXPECT_NEAR(EaseValue(e, 1.0f), 1.0f, 1e-6f) << EaseName(e);
        // Starts as Unset so that a parse reporting success without writing its result fails the
        // comparison.
        Ease parsed = Ease::Unset;
        EXPECT_TRUE(ParseEase(EaseName(e), parsed));
        EXPECT_EQ(parsed, e);
    }
    // An unknown name must return false and leave the caller's variable as it was.
    Ease untouched = Ease::Linear;
    EXPECT_FALSE(ParseEase("OutWobble", untouched));
    EXPECT_EQ(untouched, Ease::Linear);
}

// The third argument of EaseValue is the overshoot for back curves and the amplitude for elastic
// ones; the fourth is the elastic period. InBack is t^2 * ((s + 1) * t - s), so at 0.5 an
// overshoot s of 0 gives 0.125 and 3 gives -0.25.
TEST(EaseTest, OvershootAmplitudeAndPeriod) {
    // no overshoot leaves the cubic
    EXPECT_NEAR(EaseValue(Ease::InBack, 0.5f, 0.0f), 0.125f, 1e-6f);
    // a larger overshoot dips further
    EXPECT_LT(EaseValue(Ease::InBack, 0.5f, 3.0f), EaseValue(Ease::InBack, 0.5f));
    // amplitudes below 1 act as 1
    EXPECT_FLOAT_EQ(EaseValue(Ease::OutElastic, 0.3f, 0.5f), EaseValue(Ease::OutElastic, 0.3f, 1.0f));
    // amplitude 2 swings higher at the first peak
    EXPECT_GT(EaseValue(Ease::OutElastic, 0.1f, 2.0f), EaseValue(Ease::OutElastic, 0.1f, 1.0f));
    // the period 0.3 is the default; another period changes the wave
    EXPECT_FLOAT_EQ(EaseValue(Ease::OutElastic, 0.4f, 1.0f, 0.3f), EaseValue(Ease::OutElastic, 0.4f));
    // The margin of 0.01 is far above rounding error, so a period that was ignored would fail.
    EXPECT_GT(std::fabs(EaseValue(Ease::OutElastic, 0.3f, 1.0f, 0.6f) - EaseValue(Ease::OutElastic, 0.3f)), 0.01f);
}

} // namespace
