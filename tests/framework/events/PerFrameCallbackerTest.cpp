#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/NativeMessages.h"
#include "framework/VrelExtend.h"
#include "framework/events/EventSender.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/DataCoder.h"
#include "framework/save/SaveFolderFiles.h"
#include "tests/support/TestEnv.h"

using namespace Vrel;

namespace {

// Quarter-second frames: exact in binary, so the whole-millisecond frame time is exact.
constexpr float kDt = 0.25f;

using V = std::vector<std::string>;

void Frames(int n, float dt = kDt) { arpg::test::RunFrames(n, dt); }

class Owner : public engine::Component {};

// Collects what the engine's log receives at exception level.
class ExceptionLog {
public:
    ExceptionLog() {
        sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view message) {
            if (level == engine::LogLevel::Exception) messages.emplace_back(message);
        });
    }
    ~ExceptionLog() { engine::Log::RemoveSink(sink_); }
    V messages;

private:
    int sink_;
};

bool IndexFileHolds(const std::string& key) {
    auto text = DataCoder::GetStringFromFile(DataCoder::keySavePath);
    return text && ("|" + *text + "|").find("|" + key + "|") != std::string::npos;
}

class PerFrameCallbackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::setTimeScale(1.0f);
        scheduler = PerFrameCallbacker::Instance();
        Frames(3); // the stopwatch runs and the frame time is measured
    }

    PerFrameCallbacker* scheduler = nullptr;
    V calls;
};

} // namespace

// One frame in which every step of the pass has something to do, each observed from inside the
// pass: the per-frame event, the named callbacks, the handed-over actions, the delayed calls, the
// schedule purge, the frame time, the played time with its 15 s save, and the key index rewrite.
TEST_F(PerFrameCallbackerTest, ThePassRunsItsStepsInOrder) {
    int refreshes = 0;
    PerFrameCallbacker::SetPlayedTimeRefreshHook([&] { ++refreshes; });
    // Start from a fresh 15 s period: run until the played time was saved once.
    for (int i = 0; i < 100 && refreshes == 0; ++i) Frames(1);
    ASSERT_EQ(refreshes, 1);
    const double savedBefore = DataCoder::LoadValue<double>(PerFrameCallbacker::kTotalPlayedTimeKey);
    ASSERT_EQ(savedBefore, PerFrameCallbacker::TotalPlayedTime());

    // A schedule that ends at its first call leaves a dead record for the purge.
    auto* owner = engine::GameObject::Create("owner")->AddComponent<Owner>();
    PerFrameCallbacker::Schedule(owner, "once", [](const ScheduleArgs&) { return false; });
    ASSERT_EQ(PerFrameCallbacker::ScheduledKeyCount(), 1u);
    // Due in the pass after the one that first sees it.
    PerFrameCallbacker::DelayCall(
        nullptr, 0.0f,
        [&] {
            calls.push_back("5 delayed call, d=" + std::to_string(PerFrameCallbacker::PerFrameDeltaTime()) +
                            ", schedule records=" + std::to_string(PerFrameCallbacker::ScheduledKeyCount()));
        },
        false);
    Frames(1, 10.0f); // measures a 10 s frame: the next pass's d; the purge timer starts counting

    PerFrameCallbacker::PerFrameEvent().Add(
        [&] { calls.push_back("2 per-frame event, d=" + std::to_string(PerFrameCallbacker::PerFrameDeltaTime())); });
    PerFrameCallbacker::AddPerFrameCallback("probe", [&] {
        calls.push_back("3 named callback");
        DataCoder::SaveValue("probe-key", 7); // a new key: the index changes this frame
    });
    std::thread worker(
        [&] { PerFrameCallbacker::RunOnEngineThread([&] { calls.push_back("4 handed-over action"); }); });
    worker.join();
    const double playedBefore = PerFrameCallbacker::TotalPlayedTime();
    PerFrameCallbacker::SetPlayedTimeRefreshHook([&] {
        calls.push_back(
            "9 played-time refresh, new frame time=" + std::to_string(PerFrameCallbacker::PerFrameDeltaTime()) +
            ", played +" + std::to_string(PerFrameCallbacker::TotalPlayedTime() - playedBefore) +
            ", schedule records=" + std::to_string(PerFrameCallbacker::ScheduledKeyCount()));
        // Not yet written: the save follows the refresh, and the index is rewritten last.
        EXPECT_EQ(DataCoder::LoadValue<double>(PerFrameCallbacker::kTotalPlayedTimeKey), savedBefore);
        EXPECT_FALSE(IndexFileHolds("probe-key"));
    });

    Frames(1, 5.5f); // 10 + 5.5 s since the last save: more than 15

    EXPECT_EQ(calls, (V{
                         "2 per-frame event, d=10.000000",
                         "3 named callback",
                         "4 handed-over action",
                         "5 delayed call, d=10.000000, schedule records=1",
                         "9 played-time refresh, new frame time=5.500000, played +5.500000, schedule records=0",
                     }));
    EXPECT_EQ(DataCoder::LoadValue<double>(PerFrameCallbacker::kTotalPlayedTimeKey), playedBefore + 5.5);
    savefolder::WaitIdle(); // the pass hands the index to the store's worker
    EXPECT_TRUE(IndexFileHolds("probe-key"));
}

TEST_F(PerFrameCallbackerTest, AThrowingHandlerIsLoggedAndThePassGoesOn) {
    ExceptionLog log;
    PerFrameCallbacker::PerFrameEvent().Add([] { throw std::runtime_error("event handler broke"); });
    PerFrameCallbacker::PerFrameEvent().Add([&] { calls.push_back("event"); });
    int namedCalls = 0;
    PerFrameCallbacker::AddPerFrameCallback("bad", [&] {
        ++namedCalls;
        throw std::runtime_error("named callback broke");
    });
    PerFrameCallbacker::AddPerFrameCallback("good", [&] { calls.push_back("named"); });
    PerFrameCallbacker::RunOnEngineThread([] { throw std::runtime_error("action broke"); });
    PerFrameCallbacker::RunOnEngineThread([&] { calls.push_back("action"); });
    PerFrameCallbacker::DelayCall(
        nullptr, 0.0f, [] { throw std::runtime_error("delayed call broke"); }, false);
    PerFrameCallbacker::DelayCall(
        nullptr, 0.0f, [&] { calls.push_back("delayed"); }, false);
    DataCoder::SaveValue("written-this-frame", 1);
    const double played = PerFrameCallbacker::TotalPlayedTime();

    Frames(1);
    EXPECT_EQ(calls, (V{"event", "named", "action"}));
    EXPECT_DOUBLE_EQ(PerFrameCallbacker::TotalPlayedTime(), played + kDt);
    savefolder::WaitIdle(); // the pass hands the index to the store's worker
    EXPECT_TRUE(IndexFileHolds("written-this-frame"));

    Frames(1);
    EXPECT_EQ(calls, (V{"event", "named", "action", "event", "named", "delayed"}));
    // A named callback that threw stays registered.
    EXPECT_EQ(namedCalls, 2);
    EXPECT_TRUE(PerFrameCallbacker::HasPerFrameCallback("bad"));
    ASSERT_EQ(log.messages.size(), 6u);
    EXPECT_NE(log.messages[0].find("event handler broke"), std::string::npos);
    EXPECT_NE(log.messages[1].find("'bad'"), std::string::npos);
    EXPECT_NE(log.messages[2].find("action broke"), std::string::npos);
    EXPECT_EQ(log.messages[5], "delayed call broke");
}

TEST_F(PerFrameCallbackerTest, NamedCallbacksDieWithTheirObserverOrByRemoval) {
    auto* observer = engine::GameObject::Create("observer");
    PerFrameCallbacker::AddPerFrameCallback(
        "watched", [&] { calls.push_back("watched"); }, observer);
    PerFrameCallbacker::AddPerFrameCallback("self-removing", [&] {
        calls.push_back("self-removing");
        PerFrameCallbacker::RemovePerFrameCallback("self-removing", false);
    });
    PerFrameCallbacker::AddPerFrameCallback("adder", [&] {
        calls.push_back("adder");
        // Removes a later entry at once and adds a new one: the walk stays sound.
        PerFrameCallbacker::RemovePerFrameCallback("victim", true);
        PerFrameCallbacker::AddPerFrameCallback("late", [&] { calls.push_back("late"); });
    });
    PerFrameCallbacker::AddPerFrameCallback("victim", [&] { calls.push_back("victim"); });
    // A taken name is refused and the first registration stays.
    EXPECT_FALSE(PerFrameCallbacker::AddPerFrameCallback("watched", [&] { calls.push_back("impostor"); }));

    Frames(1);
    EXPECT_EQ(calls, (V{"watched", "self-removing", "adder"}));
    EXPECT_FALSE(PerFrameCallbacker::HasPerFrameCallback("self-removing"));
    EXPECT_FALSE(PerFrameCallbacker::HasPerFrameCallback("victim"));

    calls.clear();
    PerFrameCallbacker::RemovePerFrameCallback("adder", true);
    engine::Object::DestroyImmediate(observer);
    EXPECT_TRUE(PerFrameCallbacker::HasPerFrameCallback("watched"));
    Frames(1);
    EXPECT_EQ(calls, V{"late"});
    EXPECT_FALSE(PerFrameCallbacker::HasPerFrameCallback("watched"));
    EXPECT_TRUE(PerFrameCallbacker::AddPerFrameCallback("watched", [] {}));
}

TEST_F(PerFrameCallbackerTest, ActionsFromWorkerThreadsRunOnceOnTheMainThreadInTheNextPass) {
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread::id> ranOn;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                PerFrameCallbacker::RunOnEngineThread([&, t, i] {
                    seen[t].push_back(i);
                    ranOn.push_back(std::this_thread::get_id());
                });
        });
    for (auto& w : workers) w.join();
    EXPECT_TRUE(ranOn.empty());

    Frames(1);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kEach));
        for (int i = 0; i < kEach; ++i) EXPECT_EQ(seen[t][i], i); // each producer's order kept
    }
    for (auto id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());

    // An action queued while the queue runs waits for the next pass.
    PerFrameCallbacker::RunOnEngineThread([&] {
        calls.push_back("outer");
        PerFrameCallbacker::RunOnEngineThread([&] { calls.push_back("inner"); });
    });
    Frames(1);
    EXPECT_EQ(calls, V{"outer"});
    Frames(1);
    EXPECT_EQ(calls, (V{"outer", "inner"}));
    Frames(2);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(PerFrameCallbackerTest, SchedulesRunOncePerFrameUntilTheyAnswerFalse) {
    auto* owner = engine::GameObject::Create("owner")->AddComponent<Owner>();
    auto* other = engine::GameObject::Create("other")->AddComponent<Owner>();
    int left = 3;
    std::vector<int> seenArgs;
    PerFrameCallbacker::Schedule(
        owner, "countdown",
        [&](const ScheduleArgs& args) {
            seenArgs.push_back(std::any_cast<int>(args.at(0)));
            return --left > 0;
        },
        ScheduleArgs{42});
    EXPECT_EQ(left, 2); // the first call runs at once
    EXPECT_TRUE(PerFrameCallbacker::IsScheduled(owner, "countdown"));
    EXPECT_EQ(PerFrameCallbacker::ScheduleKey(owner, "countdown"),
              std::to_string(owner->GetInstanceID()) + "|countdown");
    Frames(1);
    EXPECT_EQ(left, 1);
    Frames(1);
    EXPECT_EQ(left, 0);
    EXPECT_FALSE(PerFrameCallbacker::IsScheduled(owner, "countdown"));
    Frames(3);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(seenArgs, (std::vector<int>{42, 42, 42}));

    // The same name again replaces the running one; UnscheduleAll stops only that owner's.
    int first = 0, second = 0, others = 0;
    PerFrameCallbacker::Schedule(owner, "tick", [&](const ScheduleArgs&) { return ++first > 0; });
    PerFrameCallbacker::Schedule(owner, "tick", [&](const ScheduleArgs&) { return ++second > 0; });
    PerFrameCallbacker::Schedule(owner, "tock", [&](const ScheduleArgs&) { return true; });
    PerFrameCallbacker::Schedule(other, "tick", [&](const ScheduleArgs&) { return ++others > 0; });
    Frames(2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 3);
    EXPECT_EQ(others, 3);
    PerFrameCallbacker::UnscheduleAll(owner);
    Frames(2);
    EXPECT_EQ(second, 3);
    EXPECT_EQ(others, 5);
    EXPECT_FALSE(PerFrameCallbacker::IsScheduled(owner, "tick"));
    EXPECT_FALSE(PerFrameCallbacker::IsScheduled(owner, "tock"));
    EXPECT_TRUE(PerFrameCallbacker::IsScheduled(other, "tick"));
    PerFrameCallbacker::Unschedule(other, "tick");
    EXPECT_FALSE(PerFrameCallbacker::IsScheduled(other, "tick"));
    PerFrameCallbacker::Unschedule(other, "never scheduled");
}

TEST_F(PerFrameCallbackerTest, EndedSchedulesArePurgedEveryTenSeconds) {
    ExceptionLog log;
    auto* owner = engine::GameObject::Create("owner")->AddComponent<Owner>();
    auto* doomed = engine::GameObject::Create("doomed")->AddComponent<Owner>();
    int thrown = 0;
    PerFrameCallbacker::Schedule(owner, "throws", [&](const ScheduleArgs&) -> bool {
        if (++thrown == 2) throw std::runtime_error("predicate broke");
        return true;
    });
    PerFrameCallbacker::Schedule(doomed, "forever", [](const ScheduleArgs&) { return true; });
    PerFrameCallbacker::Schedule(owner, "alive", [](const ScheduleArgs&) { return true; });
    Frames(1);
    engine::Object::DestroyImmediate(doomed->gameObject());
    Frames(1);
    EXPECT_EQ(thrown, 2);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].find("predicate broke"), std::string::npos);
    // Ended routines stay recorded until the purge, 10 s of frame time after the map filled.
    EXPECT_EQ(PerFrameCallbacker::ScheduledKeyCount(), 3u);
    Frames(37); // 39 passes of 0.25 s: 9.75 s
    EXPECT_EQ(PerFrameCallbacker::ScheduledKeyCount(), 3u);
    Frames(1);
    EXPECT_EQ(PerFrameCallbacker::ScheduledKeyCount(), 1u);
    EXPECT_TRUE(PerFrameCallbacker::IsScheduled(owner, "alive"));
}

TEST_F(PerFrameCallbackerTest, PlayedTimeIsSavedEveryFifteenSecondsAndSurvivesARestart) {
    // A fresh process: three passes ran, the first measured nothing.
    ASSERT_DOUBLE_EQ(PerFrameCallbacker::TotalPlayedTime(), 2 * kDt);
    int refreshes = 0;
    PerFrameCallbacker::SetPlayedTimeRefreshHook([&] { ++refreshes; });

    Frames(58); // exactly 15 s: not yet
    EXPECT_DOUBLE_EQ(PerFrameCallbacker::TotalPlayedTime(), 15.0);
    EXPECT_FALSE(DataCoder::HasKey(PerFrameCallbacker::kTotalPlayedTimeKey));
    Frames(1); // more than 15 s
    EXPECT_EQ(refreshes, 1);
    EXPECT_DOUBLE_EQ(DataCoder::LoadValue<double>(PerFrameCallbacker::kTotalPlayedTimeKey), 15.25);

    // A boost is written at once and leaves the period as it is.
    EXPECT_TRUE(PerFrameCallbacker::TotalPlayedTimeBoost(100.0));
    EXPECT_DOUBLE_EQ(DataCoder::LoadValue<double>(PerFrameCallbacker::kTotalPlayedTimeKey), 115.25);
    // Time under the game's stopwatch pause is not played time.
    scheduler->SetGameStopWatchPause(true);
    Frames(40);
    scheduler->SetGameStopWatchPause(false);
    EXPECT_DOUBLE_EQ(PerFrameCallbacker::TotalPlayedTime(), 115.25);
    Frames(60); // exactly 15 s of the new period
    EXPECT_EQ(refreshes, 1);
    Frames(1);
    EXPECT_EQ(refreshes, 2);
    EXPECT_DOUBLE_EQ(DataCoder::LoadValue<double>(PerFrameCallbacker::kTotalPlayedTimeKey), 130.5);

    // What was saved is what a restart finds; the time since the last save is lost with the process.
    Frames(2);
    EXPECT_DOUBLE_EQ(PerFrameCallbacker::TotalPlayedTime(), 131.0);
    DataCoder::ResetForTests();
    PerFrameCallbacker::ReloadNeededSave();
    EXPECT_DOUBLE_EQ(PerFrameCallbacker::TotalPlayedTime(), 130.5);
    Frames(1);
    EXPECT_DOUBLE_EQ(PerFrameCallbacker::TotalPlayedTime(), 130.75);
}

TEST_F(PerFrameCallbackerTest, PauseAndExitEventsReachTheirHandlers) {
    std::vector<bool> pauses;
    int exits = 0;
    auto* holder = engine::GameObject::Create("holder");
    PerFrameCallbacker::OnApplicationPauseEvent().Add([&](bool paused) { pauses.push_back(paused); });
    PerFrameCallbacker::OnApplicationPauseEvent().Add([&](bool) { calls.push_back("held"); }, holder);
    const auto exitId = PerFrameCallbacker::OnApplicationExitEvent().Add([&] { ++exits; });

    engine::Engine::NotifyApplicationPause(true);
    const float elapsed = PerFrameCallbacker::ThisGameElapsed();
    Frames(4);
    EXPECT_FLOAT_EQ(PerFrameCallbacker::ThisGameElapsed(), elapsed);
    engine::Object::DestroyImmediate(holder);
    engine::Engine::NotifyApplicationPause(false);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(calls, V{"held"}); // its holder was gone at the second raise
    EXPECT_EQ(PerFrameCallbacker::OnApplicationPauseEvent().Count(), 1u);

    engine::Object::DestroyImmediate(scheduler->gameObject());
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(PerFrameCallbacker::OnApplicationExitEvent().Remove(exitId));
    // A later use makes a new scheduler object.
    auto* again = PerFrameCallbacker::Instance();
    EXPECT_NE(again, nullptr);
    EXPECT_NE(engine::GameObject::Find(PerFrameCallbacker::kInstanceName), nullptr);
}

TEST_F(PerFrameCallbackerTest, NativeMessagesArriveAsEventsSplitAtTheDelimiter) {
    const std::string D(PerFrameCallbacker::PlatformEventDelims);
    ASSERT_EQ(D, "|0n!z/b9");
    struct Received {
        std::string name;
        V args;
    };
    std::vector<Received> received;
    auto record = [&](GameEvent& e) {
        Received r{e.Name(), {}};
        for (size_t i = 0; i < e.ArgCount(); ++i) r.args.push_back(*e.Arg<std::string>(i));
        received.push_back(r);
    };
    VrelExtend::AddEventListener(nullptr, "VrelChannelEvent", record);
    VrelExtend::AddEventListener(nullptr, "", record);

    struct Case {
        std::string message;
        std::string name;
        V args;
    };
    const std::vector<Case> cases = {
        {"VrelChannelEvent", "VrelChannelEvent", {}},
        {"VrelChannelEvent" + D, "VrelChannelEvent", {""}},
        {"VrelChannelEvent" + D + "x" + D + "y", "VrelChannelEvent", {"x", "y"}},
        {"VrelChannelEvent" + D + "x" + D, "VrelChannelEvent", {"x", ""}},
        {"VrelChannelEvent" + D + D + "login|ok", "VrelChannelEvent", {"", "login|ok"}},
        {D + "x", "", {"x"}},
    };
    for (const auto& c : cases) {
        received.clear();
        // The Android side addresses the scheduler's object by name; delivery is in a later frame.
        engine::NativeMessages::Send(PerFrameCallbacker::kInstanceName, "OnPlatformMessage", c.message);
        EXPECT_TRUE(received.empty());
        Frames(1);
        ASSERT_EQ(received.size(), 1u) << c.message;
        EXPECT_EQ(received[0].name, c.name) << c.message;
        EXPECT_EQ(received[0].args, c.args) << c.message;
    }
}
