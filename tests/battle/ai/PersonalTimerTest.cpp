/*
 * Tests the timers that hang on a unit and the speed timers of effects. PersonalTimer keeps one
 * clock per key, and the key is also the clock's speed. An entry stores the reading at which it
 * falls due, and the pass in each frame fires what the reading has reached, followed by the
 * per-frame callbacks. Callbacks append letters to a shared log, so one string shows both what ran
 * and in which order. CustomTimer passes a speed on to the components and nested timers below it
 * and feeds its elapsed time to renderers.
 */
#include "battle/ai/PersonalTimer.h"

#include <gtest/gtest.h>

#include <string>

#include "battle/ai/CustomTimer.h"
#include "battle/skills/EffectComponents.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Mesh.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/Renderer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/support/TestEnv.h"

using engine::GameObject;

namespace {

// Each case starts with one timer on a new object and an empty log.
class PersonalTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Time::setTimeScale(1);
        timer = GameObject::Create("Unit")->AddComponent<PersonalTimer>();
    }
    PersonalTimer* timer = nullptr;
    std::string log;
};

} // namespace

TEST_F(PersonalTimerTest, DueEntriesFireInAdditionOrderOnceTheirReadingIsReached) {
    timer->AddTimePot(0.5f, [&] { log += "a"; });
    timer->AddTimePot(0.2f, [&] { log += "b"; }); // due earlier, but added later
    timer->AddTimePot(0.5f, [&] { log += "c"; });
    timer->AddTimePot(0.5f, nullptr); // removed without effect
    timer->AddOnUpdateEvent([&] { log += "u"; });
    timer->AddOnLateUpdateEvent([&] { log += "l"; });
    // At reading 0.25 only the entry for 0.2 is due. It fires before the update callback, and the
    // late update callback comes last.
    arpg::test::RunFrames(1, 0.25f);
    EXPECT_EQ(log, "bul");
    arpg::test::RunFrames(1, 0.25f); // reading 0.5 reaches 0.5: equality counts
    EXPECT_EQ(log, "bulacul");
    // Key 1 is the clock used when AddTimePot is given no key. Fired entries leave it, the one
    // without a callback included.
    EXPECT_EQ(timer->GetTimer(1)->Count(), 0u);
    EXPECT_FLOAT_EQ(timer->GetTimer(1)->timer, 0.5f);
}

TEST_F(PersonalTimerTest, ZeroDelayFromACallbackFiresInTheSamePassAndClearingStopsTheRest) {
    timer->AddTimePot(0.1f, [&] {
        log += "a";
        // The delay counts from the current reading, so z is due at once, but it joins the end of
        // the list behind b and the entry that must not fire.
        timer->AddTimePot(0, [&] { log += "z"; });
    });
    timer->AddTimePot(0.1f, [&] {
        log += "b";
        timer->RemoveAllPot();
    });
    timer->AddTimePot(0.1f, [&] { log += "never"; });
    timer->AddOnUpdateEvent([&] { log += "u"; });
    arpg::test::RunFrames(1, 0.1f);
    EXPECT_EQ(log, "ab") << "z was appended after the clearing entry and went with it; the per-frame callback too";
    // The clock and its reading stay; later entries count from it.
    timer->AddTimePot(0.1f, [&] { log += "n"; });
    // Entries hold absolute readings: the clock stands at 0.1 and the delay is 0.1, so 0.2 is
    // stored.
    EXPECT_FLOAT_EQ(timer->GetTimer(1)->timePots[0], 0.2f);
    arpg::test::RunFrames(1, 0.1f);
    EXPECT_EQ(log, "abn");
}

TEST_F(PersonalTimerTest, AnEntryAddedByAFiringCallbackWithNoDelayFiresInTheSamePass) {
    timer->AddTimePot(0.1f, [&] {
        log += "a";
        timer->AddTimePot(0, [&] { log += "z"; });
        // A negative delay gives a reading already passed, 0.1 - 1 = -0.9, and is treated as due.
        timer->AddTimePot(-1, [&] { log += "y"; });
    });
    timer->AddTimePot(0.1f, [&] { log += "b"; });
    timer->AddOnUpdateEvent([&] { log += "u"; });
    arpg::test::RunFrames(1, 0.1f);
    // The pass goes on into entries appended while it runs: first b, which was there before, then
    // z and y, and the update callback after them all.
    EXPECT_EQ(log, "abzyu");
}

TEST_F(PersonalTimerTest, RemovalByReadingIndexAndKey) {
    timer->AddTimePot(1, [&] { log += "a"; });
    timer->AddTimePot(2, [&] { log += "b"; });
    timer->AddTimePot(1, [&] { log += "c"; });
    timer->AddTimePot(3, [&] { log += "d"; });
    // The first argument is the clock's key. The type of the second selects the overload: a float
    // removes by due reading, an int by position.
    EXPECT_FALSE(timer->RemoveTimePot(1.0f, 7.0f)) << "no entry at that reading";
    EXPECT_EQ(timer->GetTimer(1)->Count(), 4u);
    EXPECT_TRUE(timer->RemoveTimePot(1.0f, 1.0f)) << "both entries due at 1";
    timer->RemoveTimePot(1.0f, 0); // index 0 is now the entry due at 2
    // Twelve frames of 0.25 s bring the clock to 3, just enough for the one entry left.
    arpg::test::RunFrames(12, 0.25f);
    EXPECT_EQ(log, "d");
    EXPECT_TRUE(timer->RemoveSingleTimerByTimerKey(1));
    EXPECT_FALSE(timer->RemoveSingleTimerByTimerKey(1));
    // An empty clock stays until it is removed by key; after that the lookup gives null.
    EXPECT_EQ(timer->GetTimer(1), nullptr);
}

TEST_F(PersonalTimerTest, ClocksRunOnScaledTimeTimesTheirKey) {
    // The third argument is the key. This clock gains 2 per second, so its reading reaches 1 after
    // 0.5 s, while the plain clock needs 1 s.
    timer->AddTimePot(
        1, [&] { log += "fast"; }, 2.0f);
    timer->AddTimePot(1, [&] { log += "plain"; });
    engine::Time::setTimeScale(0);
    arpg::test::RunFrames(10, 0.25f);
    EXPECT_EQ(log, "") << "a time scale of 0 freezes the clocks";
    engine::Time::setTimeScale(1);
    arpg::test::RunFrames(2, 0.25f);
    EXPECT_EQ(log, "fast");
    arpg::test::RunFrames(2, 0.25f);
    EXPECT_EQ(log, "fastplain");
    // Clocks are made when their first entry is added and keep that order.
    EXPECT_EQ(timer->personalTimers.keys, (std::vector<float>{2.0f, 1.0f}));
}

// A clock on real time, as the HUD icons keep: it runs while the game is paused.
class UnscaledTimer : public PersonalTimer {
public:
    void TimerTick(float key) override {
        // The lookup gives null for a key without a clock, so that case does nothing. The key
        // still multiplies the real time, as it does the scaled time in the base class.
        if (auto* t = GetTimer(key)) t->TimerTick(engine::Time::unscaledDeltaTime() * key);
    }
};

TEST_F(PersonalTimerTest, ASubclassClockRuleRunsOnRealTime) {
    auto* icon = GameObject::Create("Icon")->AddComponent<UnscaledTimer>();
    icon->AddTimePot(1, [&] { log += "icon"; });
    timer->AddTimePot(1, [&] { log += "unit"; });
    engine::Time::setTimeScale(0);
    arpg::test::RunFrames(4, 0.25f);
    EXPECT_EQ(log, "icon");
}

TEST_F(PersonalTimerTest, DestroyingTheObjectCancelsItsTimers) {
    timer->AddTimePot(2, [&] { log += "timer"; });
    timer->AddOnUpdateEvent([&] { log += "u"; });
    arpg::test::RunFrames(1, 0.5f);
    // Destroy takes effect at the end of the next frame, not at once. The update callback
    // therefore runs twice, and the entry due at 2 s is gone before its time.
    engine::Object::Destroy(timer->gameObject());
    arpg::test::RunFrames(4, 0.5f);
    EXPECT_EQ(log, "uu") << "the frame that ends with the destroy still runs its pass";
}

TEST(CustomTimerTest, NestedTimersFollowTheOuterSpeedAndFeedTheirOwnRenderers) {
    engine::Engine::Reset();
    auto* outer = GameObject::Create("Fx");
    auto* anim = outer->AddComponent<engine::Animator>();
    auto* ps = outer->AddComponent<engine::ParticleSystem>();
    auto* delay = outer->AddComponent<Delay>();
    auto* outerRenderer = outer->AddComponent<engine::MeshRenderer>();
    auto* inner = outer->AddChild("Inner");
    auto* innerRenderer = inner->AddComponent<engine::MeshRenderer>();
    auto* innerTimer = inner->AddComponent<CustomTimer>();
    // Differs from the speed set on the outer timer, so the later check shows that the value was
    // overwritten.
    innerTimer->TimeSpeed = 3;
    auto* outerTimer = outer->AddComponent<CustomTimer>();
    outerTimer->ChangeSpeed(2);
    EXPECT_FLOAT_EQ(anim->speed, 2);
    EXPECT_FLOAT_EQ(ps->simulationSpeed, 2);
    EXPECT_FLOAT_EQ(delay->mTimeSpeed, 2);
    EXPECT_FLOAT_EQ(innerTimer->TimeSpeed, 2) << "a nested timer follows its parent";
    // Changing the inner timer afterwards leaves the outer one at 2. In one frame of 0.25 s they
    // reach 0.25 * 4 = 1 and 0.25 * 2 = 0.5, so each renderer shows which timer feeds it.
    innerTimer->ChangeSpeed(4);
    arpg::test::RunFrames(1, 0.25f);
    engine::MaterialPropertyBlock block;
    outerRenderer->GetPropertyBlock(block);
    EXPECT_FLOAT_EQ(block.GetFloat("CustomTotalTime"), 0.5f);
    innerRenderer->GetPropertyBlock(block);
    EXPECT_FLOAT_EQ(block.GetFloat("CustomTotalTime"), 1.0f);
}
