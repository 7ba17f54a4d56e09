/*
 * Drives FixedMainLoop with engine frames of fixed length and checks when its delayed and repeated
 * actions run. Actions append to one string, log, so a single comparison shows both which ran and
 * in what order. The loop's clock starts at 0 and gains 20 ms a step, after the actions due in
 * that step have run. The last two tests check small helper types and need no engine.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/FixedMainLoop.h"

using Vrel::ExTools;
using Vrel::FixedMainLoop;

namespace {
class FixedMainLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Time::setFixedDeltaTime(0.02f);
        loop = engine::GameObject::Create("loop")->AddComponent<FixedMainLoop>();
    }
    // one physics step per frame
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine::Engine::Tick(0.02f);
    }
    FixedMainLoop* loop = nullptr;
    std::string log;
};
} // namespace

TEST(FixedMainLoopStep, MillisecondsPerStep) {
    // 0.02f lies just under 0.02 yet must give 20, while 1/60 s (16.67 ms) is cut to 16, not
    // rounded to 17.
    EXPECT_EQ(FixedMainLoop::StepMilliseconds(0.02f), 20);
    EXPECT_EQ(FixedMainLoop::StepMilliseconds(1.0f / 60.0f), 16);
    EXPECT_EQ(FixedMainLoop::StepMilliseconds(0.01f), 10);
    EXPECT_EQ(FixedMainLoop::StepMilliseconds(1.0f / 30.0f), 33);
}

TEST_F(FixedMainLoopTest, PushRunsNowLaterOrNever) {
    loop->Push(0, [&] { log += "now,"; });
    loop->Push(-5, [&] { log += "never,"; });
    loop->Push(40, [&] { log += "a,"; });
    loop->Push(40, [&] { log += "b,"; });
    EXPECT_EQ(log, "now,");
    // These two steps begin with the clock at 0 and 20, so neither reaches 40.
    Step(2);
    EXPECT_EQ(log, "now,");
    Step(); // third step begins with the clock at 40
    EXPECT_EQ(log, "now,a,b,");
    EXPECT_TRUE(loop->keys().empty());
}

TEST_F(FixedMainLoopTest, OutOfOrderPushesRunInDueOrderAndNothingGetsStuck) {
    loop->Push(60, [&] { log += "a60,"; });
    loop->Push(40, [&] { log += "b40,"; });
    loop->Push(30, [&] { log += "c30,"; }); // off the 20 ms grid: runs at the first step past it
    Step(3);
    EXPECT_EQ(log, "c30,b40,"); // both due at the step that starts at 40, earliest first
    Step();
    EXPECT_EQ(log, "c30,b40,a60,");
}

TEST_F(FixedMainLoopTest, ClearAllKeepsTheClockAndAThrowingActionDoesNotStopOthers) {
    loop->AddFixedUpdate([&] { log += "s"; });
    loop->Push(20, [&] { log += "x"; });
    Step();
    // The clock is at 20 here, so without ClearAll the next step would append both x and another
    // s.
    loop->ClearAll();
    Step();
    EXPECT_EQ(log, "s");
    EXPECT_EQ(loop->timer(), 40);
    loop->Push(20, [] { throw std::runtime_error("bad"); });
    loop->Push(20, [&] { log += "after"; });
    Step(2);
    EXPECT_EQ(log, "safter");
}

TEST_F(FixedMainLoopTest, DisableStopsTheClockAndRunsOnDisableOnce) {
    int disabled = 0;
    loop->onDisable = [&] { ++disabled; };
    Step();
    loop->setEnabled(false);
    Step(3);
    EXPECT_EQ(loop->timer(), 20);
    // The handler is not set again, and the second disable must not repeat it.
    loop->setEnabled(true);
    loop->setEnabled(false);
    EXPECT_EQ(disabled, 1);
}

TEST(DicPlusTest, KeepsInsertionOrderThroughAddAndRemove) {
    ExTools::DicPlus<std::string, int> d;
    EXPECT_TRUE(d.Add("a", 1));
    EXPECT_TRUE(d.Add("b", 2));
    EXPECT_TRUE(d.Add("c", 3));
    EXPECT_TRUE(d.Remove("b"));
    // A key added again goes to the end instead of regaining its old place: a, b, c becomes a, c,
    // b.
    EXPECT_TRUE(d.Add("b", 4));
    EXPECT_EQ(d.keys, (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_FALSE(d.Remove("zz"));
    EXPECT_FALSE(d.Add("a", 9));
    EXPECT_EQ(d.dic["a"], 1);
    EXPECT_EQ(d.keys.size(), 3u);
}

TEST(ValueTest, ResetRestoresTheBase) {
    ExTools::BoolValue v(true);
    v.finalValue = false;
    v.Reset();
    EXPECT_TRUE(v.finalValue);
}
