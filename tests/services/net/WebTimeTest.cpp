#include "services/net/WebTime.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/DeviceInfo.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/events/TrustedClock.h"
#include "framework/save/DataCoder.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestEnv.h"

using arpg::test::HttpReply;
using arpg::test::HttpRequestRecord;
using arpg::test::kTestEpochMs;
using arpg::test::LocalHttpServer;
using Vrel::PerFrameCallbacker;

namespace {

using arpg::test::TickUntil;

void Frames(int n, float dt) { arpg::test::RunFrames(n, dt); }

// A time source whose answer the test sets.
class TimeSource {
public:
    TimeSource(const std::string& path) : path_(path) {
        server_.On("GET", path, [this](const HttpRequestRecord&) {
            std::lock_guard lock(mutex_);
            return reply_;
        });
    }
    void Answer(std::string text, int status = 200) {
        std::lock_guard lock(mutex_);
        reply_ = HttpReply(status, std::move(text));
    }
    std::string Url() const { return server_.Url(path_); }
    size_t Requests() const { return server_.RequestCount(); }

private:
    LocalHttpServer server_;
    std::string path_;
    std::mutex mutex_;
    HttpReply reply_{503, "down"};
};

// The device clock at the test epoch (2026-03-01 12:00:00 UTC); the servers' time two hours
// earlier, so that their answers are never mistaken for the device's.
const int64_t kDeviceMs = kTestEpochMs;
const int64_t kServerSeconds = kTestEpochMs / 1000 - 7200;

class WebTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::DeviceInfo::SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        engine::WebClient::SetPumpWaitMs(5);
        PerFrameCallbacker::Instance();
    }
    void TearDown() override {
        engine::WebClient::AbortAll();
        TickUntil([] { return engine::WebClient::ActiveCount() == 0; }, 10);
        engine::WebClient::SetPumpWaitMs(0);
        engine::DeviceInfo::ClearOverrides();
    }

    // Starts the clock on the device time given, with the sources pointed at the local servers.
    void Start(int64_t deviceMs = kDeviceMs) {
        engine::Clock::Set(deviceMs);
        WebTime::Init();
        WebTime::webTimeSite() = primary.Url();
        WebTime::webTimeSiteBackup() = backup.Url();
    }

    // Asks once and waits until the request has ended.
    void RequestAndWait() {
        ASSERT_TRUE(TickUntil([] { return !WebTime::IsInRequest(); }));
        WebTime::RequestWebTime();
        ASSERT_TRUE(WebTime::IsInRequest());
        ASSERT_TRUE(TickUntil([] { return !WebTime::IsInRequest(); }));
    }

    TimeSource primary{"/ts.php"};
    TimeSource backup{"/QZ_Server_Time/getServerTime.json"};
};

std::string At(int64_t seconds, const std::string& rest) { return std::to_string(seconds) + rest; }

} // namespace

TEST_F(WebTimeTest, RunsOnTheDeviceTimeUntilAServerAnswers) {
    Start(kDeviceMs + 123);
    EXPECT_FALSE(WebTime::IsWebTimeAvailable());
    EXPECT_EQ(WebTime::NowUnixMilliseconds(), kDeviceMs + 123);
    // The first launch stores a device-based time at once.
    EXPECT_EQ(WebTime::LastSavedWebTimestamp(), kDeviceMs + 123);
    EXPECT_EQ(Vrel::DataCoder::LoadValue<int64_t>(WebTime::kLastWebTimeSaveKey), kDeviceMs + 123);
    EXPECT_EQ(Vrel::TrustedClock::NowUnixMilliseconds(), kDeviceMs + 123);

    // The stopwatch carries it on; the device clock is not read again.
    engine::Clock::Advance(3600 * 1000);
    Frames(20, 0.25f);
    EXPECT_EQ(WebTime::NowUnixMilliseconds(), kDeviceMs + 123 + 5000);
    EXPECT_EQ(WebTime::NowUnixSeconds(), (kDeviceMs + 5123) / 1000);
    // Without settled sources nothing is asked, and the stored time moves only on trusted time.
    EXPECT_EQ(primary.Requests() + backup.Requests(), 0u);
    EXPECT_EQ(WebTime::LastSavedWebTimestamp(), kDeviceMs + 123);
    WebTime::RefreshAndSaveLastWebTimeSave(true);
    WebTime::SaveLastWebTime();
    EXPECT_EQ(WebTime::LastSavedWebTimestamp(), kDeviceMs + 123);
    WebTime::RefreshAndSaveLastWebTimeSave(false);
    EXPECT_EQ(WebTime::LastSavedWebTimestamp(), kDeviceMs + 5123);
}

TEST_F(WebTimeTest, TrustedTimeComesFromTheFirstSourceAndRaisesTheEventOnce) {
    Start();
    int raised = 0;
    int64_t seenInEvent = 0;
    WebTime::OnWebTimeFirstBeAvailableEvent().Add([&] {
        ++raised;
        seenInEvent = WebTime::NowUnixMilliseconds();
    });
    primary.Answer(At(kServerSeconds, ".5"));
    WebTime::NormalWebTimeSite(false);
    RequestAndWait();

    EXPECT_TRUE(WebTime::IsWebTimeAvailable());
    EXPECT_TRUE(Vrel::TrustedClock::IsWebTimeAvailable());
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(seenInEvent, kServerSeconds * 1000 + 500);
    EXPECT_EQ(WebTime::NowUnixMilliseconds(), kServerSeconds * 1000 + 500);
    EXPECT_EQ(primary.Requests(), 1u);
    EXPECT_EQ(backup.Requests(), 0u);
    Frames(4, 0.25f);
    EXPECT_EQ(WebTime::NowUnixMilliseconds(), kServerSeconds * 1000 + 1500);
    // The stored time follows trusted time now (stored in the first pass that saw it).
    EXPECT_GE(WebTime::LastSavedWebTimestamp(), kServerSeconds * 1000 + 500);
    EXPECT_LE(WebTime::LastSavedWebTimestamp(), kServerSeconds * 1000 + 750);

    // A subscriber after the first answer is never called; later answers move the clock only.
    int late = 0;
    WebTime::OnWebTimeFirstBeAvailableEvent().Add([&] { ++late; });
    primary.Answer(At(kServerSeconds + 60, ".0"));
    // Resuming the application asks again.
    engine::Engine::NotifyApplicationPause(true);
    engine::Engine::NotifyApplicationPause(false);
    ASSERT_TRUE(WebTime::IsInRequest());
    ASSERT_TRUE(TickUntil([] { return !WebTime::IsInRequest(); }));
    EXPECT_EQ(WebTime::NowUnixMilliseconds(), (kServerSeconds + 60) * 1000);
    EXPECT_EQ(primary.Requests(), 2u);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(late, 0);
}

TEST_F(WebTimeTest, TheBackupAnswersWhenTheFirstSourceFails) {
    Start();
    primary.Answer("down", 500);
    backup.Answer(At(kServerSeconds, ".1234"));
    WebTime::NormalWebTimeSite(false);
    RequestAndWait();
    EXPECT_TRUE(WebTime::IsWebTimeAvailable());
    EXPECT_EQ(WebTime::Now().time_since_epoch().count(), kServerSeconds * 10000000 + 1234000);
    EXPECT_EQ(primary.Requests(), 1u);
    EXPECT_EQ(backup.Requests(), 1u);
}

TEST_F(WebTimeTest, InlandPlayersAskTheMakersServerFirst) {
    Start();
    primary.Answer(At(kServerSeconds, ".0"));
    backup.Answer(At(kServerSeconds + 1, ".0"));
    WebTime::NormalWebTimeSite(true);
    WebTime::NormalWebTimeSite(false); // settled once: later calls change nothing
    RequestAndWait();
    EXPECT_EQ(WebTime::NowUnixSeconds(), kServerSeconds + 1);
    EXPECT_EQ(primary.Requests(), 0u);
    EXPECT_EQ(backup.Requests(), 1u);
}

TEST_F(WebTimeTest, AnswersAreReadAsSecondsAndTenThousandthsOrIgnored) {
    Start();
    WebTime::NormalWebTimeSite(false);
    const int64_t s = kServerSeconds;
    // Malformed answers leave the clock unavailable.
    for (const std::string& bad : {std::string(""), std::string("1772359200"), std::string("hello"),
                                   std::string("abc.5"), At(s, ".x5"), At(s, ".-5")}) {
        primary.Answer(bad);
        RequestAndWait();
        EXPECT_FALSE(WebTime::IsWebTimeAvailable()) << "'" << bad << "'";
    }
    // Every later answer moves the clock to what it says.
    struct Case {
        std::string answer;
        int64_t ticks; // since 1970
    };
    const int64_t sec = 10000000;
    const std::vector<Case> cases = {
        {At(s, ".5"), s * sec + 5000000},
        {At(s, ".1234"), s * sec + 1234000},
        {At(s, ".12"), s * sec + 1200000},
        {At(s, ".05"), s * sec + 500000},
        {At(s, "."), s * sec},
        {At(s, ".5 GMT+0800 served by edge-3"), s * sec + 5000000},
        {At(s, " 25"), s * sec + 2500000},
        {At(s, ".2500\n"), s * sec + 2500000},
        {At(s, ".123456"), s * sec + 1234000}, // finer digits are cut
        // Less than 10 s from the device's clock: the device's clock is kept.
        {At(kDeviceMs / 1000 + 9, ".9"), kDeviceMs * 10000},
        {At(kDeviceMs / 1000 - 9, ".9"), kDeviceMs * 10000},
        {At(kDeviceMs / 1000 + 120, ".5"), (kDeviceMs / 1000 + 120) * sec + 5000000},
    };
    for (const auto& c : cases) {
        primary.Answer(c.answer);
        RequestAndWait();
        EXPECT_TRUE(WebTime::IsWebTimeAvailable()) << c.answer;
        EXPECT_EQ(WebTime::Now().time_since_epoch().count(), c.ticks) << "'" << c.answer << "'";
    }
}

// Seconds beyond what the clock can hold are a malformed answer: the clock stays where it was.
TEST_F(WebTimeTest, OutOfRangeAnswerLeavesTheClock) {
    Start();
    WebTime::NormalWebTimeSite(false);
    primary.Answer(At(kServerSeconds, ".0"));
    RequestAndWait();
    ASSERT_TRUE(WebTime::IsWebTimeAvailable());
    ASSERT_EQ(WebTime::NowUnixSeconds(), kServerSeconds);
    for (const std::string bad : {"99999999999999.0", "-99999999999999.0", "9223372036854775807.0",
                                  "-9223372036854775808.9999", "253402300800.0"}) {
        primary.Answer(bad);
        RequestAndWait();
        EXPECT_EQ(WebTime::NowUnixSeconds(), kServerSeconds) << bad;
    }
}

TEST_F(WebTimeTest, AnUnansweredClockRetriesEveryThreeSeconds) {
    Start();
    WebTime::NormalWebTimeSite(false);
    Frames(11, 0.25f);
    EXPECT_FALSE(WebTime::IsInRequest());
    Frames(1, 0.25f);
    ASSERT_TRUE(WebTime::IsInRequest());
    ASSERT_TRUE(TickUntil([] { return !WebTime::IsInRequest(); }));
    EXPECT_EQ(primary.Requests(), 1u);
    EXPECT_EQ(backup.Requests(), 1u);
    EXPECT_FALSE(WebTime::IsWebTimeAvailable());
    // Counted from the end of the failed attempt.
    Frames(11, 0.25f);
    EXPECT_FALSE(WebTime::IsInRequest());
    primary.Answer(At(kServerSeconds, ".0"));
    Frames(1, 0.25f);
    ASSERT_TRUE(WebTime::IsInRequest());
    ASSERT_TRUE(TickUntil([] { return !WebTime::IsInRequest(); }));
    EXPECT_TRUE(WebTime::IsWebTimeAvailable());
    // Once available it asks no more on its own.
    Frames(40, 0.25f);
    EXPECT_EQ(primary.Requests(), 2u);
}

TEST_F(WebTimeTest, WaitingForARequestCallsBackOnce) {
    Start();
    int calls = 0;
    // Sources not settled: nothing can be asked, the wait ends at once.
    WebTime::WaitWebTimeRequestFinished([&] { ++calls; }, true);
    EXPECT_EQ(calls, 1);
    WebTime::NormalWebTimeSite(false);
    WebTime::WaitWebTimeRequestFinished([&] { ++calls; }, false);
    EXPECT_EQ(calls, 2);

    primary.Answer(At(kServerSeconds, ".0"));
    int first = 0, second = 0;
    WebTime::WaitWebTimeRequestFinished([&] { ++first; }, true);
    EXPECT_TRUE(WebTime::IsInRequest());
    WebTime::WaitWebTimeRequestFinished([&] { ++second; }, true); // takes the first one's place
    ASSERT_TRUE(TickUntil([&] { return second > 0; }));
    Frames(3, 0.25f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(WebTime::IsWebTimeAvailable());
    WebTime::WaitWebTimeRequestFinished([&] { ++calls; }, true);
    EXPECT_EQ(calls, 3);
}

TEST_F(WebTimeTest, AFailingSourceIsWarnedOfOnceUntilItAnswers) {
    std::vector<std::string> warnings;
    std::mutex mutex;
    const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view line) {
        std::lock_guard lock(mutex);
        if (level == engine::LogLevel::Warning && line.starts_with("WebTime:")) warnings.emplace_back(line);
    });
    auto count = [&] {
        std::lock_guard lock(mutex);
        return warnings.size();
    };
    Start();
    WebTime::NormalWebTimeSite(false);
    for (int i = 0; i < 3; ++i) RequestAndWait();
    EXPECT_EQ(count(), 2u) << "one line for each source";
    // A source that fails another way on the next retry, and back again, is not news.
    primary.Answer("gone", 404);
    RequestAndWait();
    primary.Answer("down", 503);
    RequestAndWait();
    primary.Answer("gone", 404);
    RequestAndWait();
    EXPECT_EQ(count(), 2u) << "one line for each source, however its failures differ";
    backup.Answer("still down", 503);
    primary.Answer(At(kServerSeconds, ".0"));
    RequestAndWait();
    ASSERT_TRUE(WebTime::IsWebTimeAvailable());
    primary.Answer("gone", 404);
    RequestAndWait();
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(count(), 3u) << "after an answer a failure is news again";
}
