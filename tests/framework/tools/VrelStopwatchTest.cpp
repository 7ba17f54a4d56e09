/*
 * Checks that VrelStopwatch adds up engine time over several start and stop periods, using frames
 * of known length so that the expected totals are exact.
 */
#include "framework/tools/VrelStopwatch.h"

#include <gtest/gtest.h>

#include "tests/support/TestEnv.h"

using Vrel::VrelStopwatch;

TEST(VrelStopwatchTest, CountsOnlyRunningTimeOfTheEnginesRealClock) {
    VrelStopwatch watch;
    EXPECT_FALSE(watch.IsRunning());
    arpg::test::RunFrames(2, 0.5f);
    EXPECT_EQ(watch.ElapsedTicks(), 0);

    watch.Start();
    arpg::test::RunFrames(3, 0.5f);
    watch.Start(); // no effect while running
    // Three frames of 0.5 s: whole seconds are cut from 1.5 to 1, and a tick is 100 ns, or 10,000
    // to the millisecond.
    EXPECT_EQ(watch.ElapsedMilliseconds(), 1500);
    EXPECT_EQ(watch.ElapsedSeconds(), 1);
    EXPECT_EQ(watch.ElapsedTicks(), 15000000);

    watch.Stop();
    arpg::test::RunFrames(4, 0.5f);
    watch.Stop();
    EXPECT_EQ(watch.ElapsedMilliseconds(), 1500);

    // Starting after a stop continues from the 1500 ms already counted, unlike Restart below.
    watch.Start();
    arpg::test::RunFrames(1, 0.5f);
    EXPECT_EQ(watch.ElapsedMilliseconds(), 2000);

    watch.Restart();
    EXPECT_TRUE(watch.IsRunning());
    arpg::test::RunFrames(1, 0.25f);
    EXPECT_EQ(watch.ElapsedMilliseconds(), 250);

    watch.Reset();
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_EQ(watch.ElapsedTicks(), 0);
}
