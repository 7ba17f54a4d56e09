#include "services/net/DayImpression.h"

#include <chrono>
#include <functional>
#include <string>
#include <unordered_map>

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/DeviceInfo.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/DataCoder.h"
#include "services/net/WebTime.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestEnv.h"

using Vrel::DataCoder;
using Vrel::PerFrameCallbacker;
using namespace std::chrono;

namespace {

using DayMap = std::unordered_map<std::string, int>;

constexpr int kTimeZoneMinutes = 8 * 60; // the device's zone: UTC+8
constexpr int64_t kDayMs = 86400000;

// 2026-03-01 in days since 1970: the local day the tests start on.
const int kMarch1 = static_cast<int>(sys_days{year{2026} / March / 1}.time_since_epoch().count());

// UTC milliseconds of a local time of day on 2026-03-01 in UTC+8.
int64_t LocalMarch1(int h, int m, int s, int ms = 0) {
    return static_cast<int64_t>(kMarch1) * kDayMs + ((h * 60 + m) * 60 + s) * 1000LL + ms - kTimeZoneMinutes * 60000LL;
}

void Frames(int n, float dt) { arpg::test::RunFrames(n, dt); }

// One count of a stored day map; -1 when the map or the name is not there.
int Stored(const std::string& mapKey, const std::string& name) {
    auto map = DataCoder::LoadDict<std::string, int>(mapKey);
    if (!map) return -1;
    auto it = map->find(name);
    return it == map->end() ? -1 : it->second;
}

class DayImpressionTest : public ::testing::Test {
protected:
    void SetUp() override { PerFrameCallbacker::Instance(); }

    // Starts the trusted clock on the device time given, then the day counters.
    void Start(int64_t deviceUtcMs) {
        engine::Clock::Set(deviceUtcMs);
        engine::Clock::SetTimeZoneOffsetMinutes(kTimeZoneMinutes);
        WebTime::Init();
        DayImpression::Init();
    }

    // Advances trusted time by whole days, the frame scheduler running.
    void Days(int n) { Frames(n, 86400.0f); }
};

} // namespace

TEST_F(DayImpressionTest, PerDayCountsStartAgainAtLocalMidnight) {
    Start(LocalMarch1(23, 59, 58));
    ASSERT_EQ(WebTime::NowUnixLocalDays(), kMarch1);
    DayImpression::GainTodaySubImpressionCount("AdsFreeRevive", 1);
    DayImpression::GainTodaySubImpressionCount("AdsFreeRevive", 0);
    EXPECT_TRUE(DayImpression::LogTodayImpression(DayImpression::startGameSaveKey));
    EXPECT_FALSE(DayImpression::LogTodayImpression(DayImpression::startGameSaveKey));
    EXPECT_EQ(DayImpression::GetDayImpressionsCount(DayImpression::startGameSaveKey), 1);
    EXPECT_EQ(DayImpression::GetTodayNextImpressionIndex(DayImpression::startGameSaveKey), 0);

    Frames(1, 1.0f); // 23:59:59
    EXPECT_EQ(DayImpression::GetTodaySubImpressions("AdsFreeRevive"), 1);
    EXPECT_EQ(DayImpression::GetToTomorrowLeftSeconds(), 1);
    Frames(1, 0.5f); // 23:59:59.5
    EXPECT_EQ(DayImpression::GetToTomorrowLeftMilliseconds(), 500);
    EXPECT_EQ(DayImpression::GetToTomorrowLeftSeconds(), 0);
    EXPECT_EQ(DayImpression::GetTodaySubImpressions("AdsFreeRevive"), 1);

    Frames(1, 0.5f); // 00:00:00 on March 2nd
    EXPECT_EQ(WebTime::NowUnixLocalDays(), kMarch1 + 1);
    EXPECT_EQ(DayImpression::GetToTomorrowLeftSeconds(), 86400);
    EXPECT_EQ(DayImpression::GetTodaySubImpressions("AdsFreeRevive"), 0);
    EXPECT_EQ(DayImpression::GetTodayNextImpressionIndex(DayImpression::startGameSaveKey), 2);
    EXPECT_TRUE(DayImpression::LogTodayImpression(DayImpression::startGameSaveKey));
    EXPECT_EQ(DayImpression::GetDayImpressionsCount(DayImpression::startGameSaveKey), 2);
    EXPECT_EQ(DayImpression::GetDaysSinceFirstImpression(DayImpression::startGameSaveKey), 2);

    // Each day's counts are a map of their own; yesterday's stays as it was.
    DayImpression::GainTodaySubImpressionCount("AdsFreeRevive", 3);
    DayImpression::GainTodaySubImpressionCount("AdsFreeRevive", -1);
    EXPECT_EQ(DayImpression::GetTodaySubImpressions("AdsFreeRevive"), 2);
    const std::string yesterday = DayImpression::kSubImpressionsKeyPrefix + std::to_string(kMarch1);
    const std::string today = DayImpression::kSubImpressionsKeyPrefix + std::to_string(kMarch1 + 1);
    EXPECT_EQ(Stored(yesterday, "AdsFreeRevive"), 1);
    EXPECT_EQ(Stored(today, "AdsFreeRevive"), 2);
    DayImpression::ClearTodaySubImpressionCount("AdsFreeRevive");
    EXPECT_EQ(DayImpression::GetTodaySubImpressions("AdsFreeRevive"), 0);
    EXPECT_EQ(Stored(today, "AdsFreeRevive"), 0);

    // The device clock and zone are read at start only: moving them changes no day.
    engine::Clock::Advance(3 * kDayMs);
    engine::Clock::SetTimeZoneOffsetMinutes(-5 * 60);
    Frames(1, 1.0f);
    EXPECT_EQ(WebTime::NowUnixLocalDays(), kMarch1 + 1);
}

TEST_F(DayImpressionTest, DistinctDaysFirstDayAndNextIndex) {
    Start(LocalMarch1(9, 0, 0));
    const int d0 = WebTime::NowUnixLocalDays();
    const std::string key = "VipMonthCardSignIn";
    EXPECT_EQ(DayImpression::GetTodayNextImpressionIndex(key), 1);
    EXPECT_EQ(DayImpression::GetDaysSinceFirstImpression(key), 0);
    EXPECT_TRUE(DayImpression::LogTodayImpression(key)); // day d0
    Days(1);
    EXPECT_TRUE(DayImpression::LogTodayImpression(key)); // d0 + 1
    Days(2);
    EXPECT_TRUE(DayImpression::LogTodayImpression(key)); // d0 + 3
    Days(1);                                             // d0 + 4
    EXPECT_EQ(WebTime::NowUnixLocalDays(), d0 + 4);
    EXPECT_EQ(DayImpression::GetDayImpressionsCount(key), 3);
    EXPECT_EQ(DayImpression::GetFirstImpressionDay(key), d0);
    EXPECT_EQ(DayImpression::GetLastImpressionDay(key), d0 + 3);
    EXPECT_EQ(DayImpression::GetDaysSinceFirstImpression(key), 5);
    EXPECT_EQ(DayImpression::GetTodayNextImpressionIndex(key), 4);

    // Overwriting a record, then removing it.
    DayImpression::ResetDayImpression(key, d0 - 10, 7, false);
    EXPECT_EQ(DayImpression::GetDayImpressionsCount(key), 7);
    EXPECT_EQ(DayImpression::GetLastImpressionDay(key), d0 - 10);
    EXPECT_EQ(DayImpression::GetDaysSinceFirstImpression(key), 15);
    DayImpression::ResetDayImpression(key, d0 - 10, 7, true);
    EXPECT_FALSE(DayImpression::LogTodayImpression(key));
    DayImpression::ResetDayImpression(key, 0, 0, true);
    EXPECT_EQ(DayImpression::GetDayImpressionsCount(key), 0);
    EXPECT_EQ(DayImpression::GetFirstImpressionDay(key), 0);
    EXPECT_TRUE(DayImpression::LogTodayImpression(key));
    EXPECT_EQ(DayImpression::GetDayImpressionsCount(key), 1);
}

TEST_F(DayImpressionTest, DaysFollowTrustedTimeEvenWhenItMovesBack) {
    engine::DeviceInfo::SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    engine::WebClient::SetPumpWaitMs(5);
    arpg::test::LocalHttpServer server;
    // The device runs two days ahead of the time server.
    const int64_t device = LocalMarch1(12, 0, 0);
    const int64_t trustedSeconds = (device - 2 * kDayMs) / 1000;
    server.On("GET", "/ts.php", [&](const arpg::test::HttpRequestRecord&) {
        return arpg::test::HttpReply(200, std::to_string(trustedSeconds) + ".0");
    });
    Start(device);
    WebTime::webTimeSite() = server.Url("/ts.php");
    WebTime::webTimeSiteBackup() = server.Url("/ts.php");
    EXPECT_TRUE(DayImpression::LogTodayImpression("Free_2H_Coin")); // on the device's day
    WebTime::NormalWebTimeSite(false);
    WebTime::RequestWebTime();
    for (int i = 0; i < 3000 && WebTime::IsInRequest(); ++i) Frames(1, 1.0f / 30.0f);
    ASSERT_TRUE(WebTime::IsWebTimeAvailable());
    ASSERT_EQ(WebTime::NowUnixLocalDays(), kMarch1 - 2);

    // Until trusted time is past the logged day again, today counts as logged.
    EXPECT_FALSE(DayImpression::LogTodayImpression("Free_2H_Coin"));
    Days(2);
    EXPECT_FALSE(DayImpression::LogTodayImpression("Free_2H_Coin"));
    Days(1);
    EXPECT_TRUE(DayImpression::LogTodayImpression("Free_2H_Coin"));
    EXPECT_EQ(DayImpression::GetDayImpressionsCount("Free_2H_Coin"), 2);
    engine::WebClient::AbortAll();
    engine::WebClient::SetPumpWaitMs(0);
    engine::DeviceInfo::ClearOverrides();
}

TEST_F(DayImpressionTest, OlderKeysAreMigratedAndEverythingSurvivesARestart) {
    engine::Clock::Set(LocalMarch1(10, 0, 0));
    engine::Clock::SetTimeZoneOffsetMinutes(kTimeZoneMinutes);
    const int today = WebTime::NowUnixLocalDays();
    ASSERT_EQ(today, kMarch1);
    // A save written by an older version.
    const std::string oldSub = DayImpression::kOldSubImpressionsKeyPrefix + std::to_string(today);
    const std::string newSub = DayImpression::kSubImpressionsKeyPrefix + std::to_string(today);
    ASSERT_TRUE(DataCoder::SaveDict(DayImpression::kOldTotalImpressionsKey, DayMap{{"DailySign", 4}}));
    ASSERT_TRUE(DataCoder::SaveDict(oldSub, DayMap{{"Free_2H_Coin", 2}}));
    ASSERT_TRUE(DataCoder::SaveDict(DayImpression::kFirstImpressionKey, DayMap{{"DailySign", today - 6}}));
    ASSERT_TRUE(DataCoder::SaveDict(DayImpression::kLastImpressionKey, DayMap{{"DailySign", today - 1}}));

    DayImpression::Init();
    EXPECT_EQ(DayImpression::GetDayImpressionsCount("DailySign"), 4);
    EXPECT_EQ(DayImpression::GetDaysSinceFirstImpression("DailySign"), 7);
    EXPECT_EQ(DayImpression::GetTodaySubImpressions("Free_2H_Coin"), 2);
    EXPECT_FALSE(DataCoder::HasKey(DayImpression::kOldTotalImpressionsKey));
    EXPECT_FALSE(DataCoder::HasKey(oldSub));
    EXPECT_EQ(Stored(DayImpression::kTotalImpressionsKey, "DailySign"), 4);
    EXPECT_EQ(Stored(newSub, "Free_2H_Coin"), 2);
    EXPECT_TRUE(DayImpression::LogTodayImpression("DailySign"));

    // A restart of the store, then the reload that follows a save replacement.
    Frames(1, 1.0f); // the key index is written at the end of the frame
    DataCoder::ResetForTests();
    DayImpression::ReloadNeededSave(true);
    EXPECT_EQ(DayImpression::GetDayImpressionsCount("DailySign"), 5);
    EXPECT_EQ(DayImpression::GetLastImpressionDay("DailySign"), today);
    EXPECT_EQ(DayImpression::GetTodaySubImpressions("Free_2H_Coin"), 2);

    // A damaged map counts as missing: the held values stay, nothing crashes.
    ASSERT_TRUE(DataCoder::SaveValue(DayImpression::kFirstImpressionKey, std::string("{not a map")));
    DayImpression::ReloadNeededSave(false);
    EXPECT_EQ(DayImpression::GetDaysSinceFirstImpression("DailySign"), 7);
    // Cleared in memory; the store keeps what it holds.
    DayImpression::ResetNeededSave();
    EXPECT_EQ(DayImpression::GetDayImpressionsCount("DailySign"), 0);
    EXPECT_EQ(Stored(DayImpression::kTotalImpressionsKey, "DailySign"), 5);
}
