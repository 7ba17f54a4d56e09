/*
 * Drives the scheduler's delayed-call queue with quarter-second frames and records what ran as
 * strings in one shared list. A call goes through two stages: the pass that first sees it only
 * counts its delay down, and a later pass runs it once the delay is used up, so even a zero delay
 * needs two passes. The tests lean on that timing to check holders, run order, time scale, pauses
 * and exceptions. The last one turns to the played time, which the same scheduler keeps.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/DataCoder.h"
#include "tests/support/TestEnv.h"

using namespace Vrel;

namespace {

// Frames of a quarter second: exact in binary, so the whole-millisecond frame time is exact.
constexpr float kDt = 0.25f;

// A global rather than a fixture member, so a callback can record without capturing the fixture,
// and one still queued when its test ends has no dead fixture to point into.
std::vector<std::string> g_calls;

void Frames(int n) { arpg::test::RunFrames(n, kDt); }

class DelayCallTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        // One test below leaves the scale at 2 and there is no TearDown, so the reset has to
        // happen here.
        engine::Time::setTimeScale(1.0f);
        PerFrameCallbacker::Instance();
        Frames(3); // the stopwatch runs and the frame time is measured
    }
};

// Registers one delayed call from its per-frame update, in the frame chosen by the test.
class Registrar : public engine::Component {
public:
    bool armed = false;
    void Update() override {
        if (!armed) return;
        // Disarmed before the call, so one arming registers one call however many updates follow.
        armed = false;
        PerFrameCallbacker::DelayCall(
            nullptr, 0.0f, [] { g_calls.push_back("due"); }, false);
        // Pushed after DelayCall returns: a callback run on the spot would put "due" ahead of
        // "registered".
        g_calls.push_back("registered");
    }
};

} // namespace

// The pass of a frame comes after Update, so it already sees the new call and uses up the first
// stage; the call runs one frame later. A call registered between frames, as in the tests below,
// needs two frames for the same zero delay.
TEST_F(DelayCallTest, ZeroDelayFromAnUpdateRunsInTheNextFramesPass) {
    auto* registrar = engine::GameObject::Create("registrar")->AddComponent<Registrar>();
    Frames(1);
    registrar->armed = true;
    Frames(1);
    EXPECT_EQ(g_calls, std::vector<std::string>{"registered"});
    Frames(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"registered", "due"}));
    Frames(3);
    EXPECT_EQ(g_calls.size(), 2u);
}

TEST_F(DelayCallTest, DelaysCountTheFrameTime) {
    PerFrameCallbacker::DelayCall(
        nullptr, 1.0f, [] { g_calls.push_back("1s"); }, false);
    Frames(1); // first seen: counted down, never run
    EXPECT_FLOAT_EQ(PerFrameCallbacker::PerFrameDeltaTime(), kDt);
    Frames(2);
    EXPECT_TRUE(g_calls.empty());
    Frames(1); // 0.25 + 0.25 + 0.25 + 0.25 counted
    EXPECT_EQ(g_calls, std::vector<std::string>{"1s"});
}

// A null holder and an empty Ref both mean "no holder", so those two calls run. A holder that was
// alive at registration and then died takes its call with it, whether it came as a raw object, a
// shared_ptr or a Ref.
TEST_F(DelayCallTest, DeadHoldersDropTheirCalls) {
    auto* owner = engine::GameObject::Create("owner");
    auto shared = std::make_shared<int>(1);
    PerFrameCallbacker::DelayCall(
        owner, 0.0f, [] { g_calls.push_back("object"); }, false);
    PerFrameCallbacker::DelayCall(
        shared, 0.0f, [] { g_calls.push_back("shared"); }, false);
    engine::Ref<engine::GameObject> ref(engine::GameObject::Create("byRef"));
    PerFrameCallbacker::DelayCall(
        ref, 0.0f, [] { g_calls.push_back("ref"); }, false);
    PerFrameCallbacker::DelayCall(
        nullptr, 0.0f, [] { g_calls.push_back("none"); }, false);
    PerFrameCallbacker::DelayCall(
        engine::Ref<engine::GameObject>(), 0.0f, [] { g_calls.push_back("emptyRef"); }, false);
    // All five calls are seen while their holders live, but none can run yet, so the destruction
    // falls between the two stages.
    Frames(1);
    engine::Object::DestroyImmediate(owner);
    engine::Object::DestroyImmediate(ref.get());
    shared.reset();
    Frames(3);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"emptyRef", "none"}));

    // A destroyed component is gone too, though its object lives on.
    auto* go = engine::GameObject::Create("holder");
    auto* component = go->AddComponent<Registrar>();
    PerFrameCallbacker::DelayCall(
        component, 0.5f, [] { g_calls.push_back("component"); }, false);
    engine::Object::Destroy(component);
    // 1.25 s is well past the 0.5 s delay, so a missing entry means the call was dropped and is
    // not still waiting.
    Frames(5);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"emptyRef", "none"}));
    EXPECT_NE(engine::GameObject::Find("holder"), nullptr);
}

TEST_F(DelayCallTest, CallsDueInOnePassRunNewestFirst) {
    PerFrameCallbacker::DelayCall(
        nullptr, 0.0f, [] { g_calls.push_back("first"); }, false);
    PerFrameCallbacker::DelayCall(
        nullptr, 0.0f, [] { g_calls.push_back("second"); }, false);
    PerFrameCallbacker::DelayCall(nullptr, 0.0f, {}, false); // no callback: waits and disappears
    Frames(2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"second", "first"}));
}

TEST_F(DelayCallTest, ACallQueuedByACallbackIsFirstSeenInTheNextPass) {
    PerFrameCallbacker::DelayCall(
        nullptr, 0.0f,
        [] {
            g_calls.push_back("outer");
            PerFrameCallbacker::DelayCall(
                nullptr, 0.0f, [] { g_calls.push_back("inner"); }, false);
        },
        false);
    // Pass 2 runs "outer" and queues "inner", pass 3 first sees "inner", pass 4 runs it. If the
    // walk of pass 2 had picked it up, it would already show after pass 3.
    Frames(2);
    EXPECT_EQ(g_calls, std::vector<std::string>{"outer"});
    Frames(1);
    EXPECT_EQ(g_calls, std::vector<std::string>{"outer"});
    Frames(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(DelayCallTest, ScaledDelaysStandStillWhileTimeIsStopped) {
    engine::Time::setTimeScale(0.0f);
    PerFrameCallbacker::DelayCall(
        nullptr, 0.5f, [] { g_calls.push_back("scaled"); }, true);
    PerFrameCallbacker::DelayCall(
        nullptr, 0.5f, [] { g_calls.push_back("unscaled"); }, false);
    // Ten frames give the unscaled call 2.5 s, while the scaled one has counted 10 * 0 = 0.
    Frames(10);
    EXPECT_EQ(g_calls, std::vector<std::string>{"unscaled"});
    engine::Time::setTimeScale(2.0f);
    // One frame is enough: 0.25 * 2 uses up the whole 0.5 s, and the first-seen stage was passed
    // while time stood still.
    Frames(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"unscaled", "scaled"}));
}

TEST_F(DelayCallTest, AThrowingCallbackIsLoggedAndTheOthersStillRun) {
    std::vector<std::string> exceptions;
    int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view message) {
        if (level == engine::LogLevel::Exception) exceptions.emplace_back(message);
    });
    int thrown = 0;
    PerFrameCallbacker::DelayCall(
        nullptr, 0.0f, [] { g_calls.push_back("older"); }, false);
    PerFrameCallbacker::DelayCall(
        nullptr, 0.0f,
        [&] {
            ++thrown;
            throw std::runtime_error("chest table missing");
        },
        false);
    PerFrameCallbacker::DelayCall(
        nullptr, 0.0f, [] { g_calls.push_back("newer"); }, false);
    // Newest first puts the throwing call between the other two, so "older" shows that the walk
    // goes on after it. Two frames do the work; in the other two a call left in the queue would
    // raise the count to 2.
    Frames(4);
    // The sink holds a reference to the local vector, so it has to go before the test returns.
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(thrown, 1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"newer", "older"}));
    EXPECT_EQ(exceptions, std::vector<std::string>{"chest table missing"});
}

TEST_F(DelayCallTest, OnlyTheGamePauseKeepsDelayedCallsOnRealFrameTime) {
    auto* scheduler = PerFrameCallbacker::Instance();
    const float elapsed = PerFrameCallbacker::ThisGameElapsed();
    scheduler->SetGameStopWatchPause(true);
    EXPECT_FLOAT_EQ(PerFrameCallbacker::PerFrameDeltaTime(), kDt);
    PerFrameCallbacker::DelayCall(
        nullptr, 0.5f, [] { g_calls.push_back("during login"); }, false);
    Frames(3);
    EXPECT_EQ(g_calls, std::vector<std::string>{"during login"});
    EXPECT_FLOAT_EQ(PerFrameCallbacker::ThisGameElapsed(), elapsed);

    // With the application paused as well the stopwatch time counts, and it stands still.
    scheduler->OnApplicationPause(true);
    Frames(2);
    EXPECT_FLOAT_EQ(PerFrameCallbacker::PerFrameDeltaTime(), 0.0f);
    scheduler->OnApplicationPause(false);
    scheduler->SetGameStopWatchPause(false);
    Frames(2);
    EXPECT_FLOAT_EQ(PerFrameCallbacker::PerFrameDeltaTime(), kDt);
    // Only the two frames after both pauses are added; the five paused ones are not made up for.
    EXPECT_FLOAT_EQ(PerFrameCallbacker::ThisGameElapsed(), elapsed + 2 * kDt);
}

TEST_F(DelayCallTest, PlayedTimeGrowsInMemoryByTheFrameTime) {
    const double before = PerFrameCallbacker::TotalPlayedTime();
    Frames(4);
    EXPECT_DOUBLE_EQ(PerFrameCallbacker::TotalPlayedTime(), before + 4 * kDt);
    // The total has grown by 1 s with no key in the store, so growth alone writes nothing this
    // early; the explicit save below does.
    EXPECT_FALSE(DataCoder::HasKey("P_P-T"));
    ASSERT_TRUE(PerFrameCallbacker::SaveTotalPlayedTime());
    EXPECT_DOUBLE_EQ(DataCoder::LoadValue<double>("P_P-T"), before + 4 * kDt);
}
