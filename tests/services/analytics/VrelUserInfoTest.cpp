/*
 * Seeds a save with raw DataCoder keys, lets VrelUserInfo load it through Init, ReloadNeededSave
 * or a first getter, and compares the getters with the expected values and in places with what was
 * written back. Seeding comes before the load, because identity, start counts and day marks are
 * taken from the save at that point. Days are given relative to TestDay(), so expected gaps are
 * plain differences. The two parameterized suites share the fixture and feed tables of pay, video
 * and played-time values through one test body each.
 */
#include "services/analytics/VrelUserInfo.h"

#include <fstream>
#include <functional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <unordered_map>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/AutoSaveDict.h"
#include "framework/save/DataCoder.h"
#include "framework/save/IntIntTwoValues.h"
#include "services/net/DayImpression.h"
#include "services/analytics/EventTracker.h"
#include "services/sdk/SDKManager.h"
#include "shop/purchase/PurchaseInfo.h"
#include "tests/engine/platform/RecordingAndroidBridge.h"
#include "tests/services/ServerServicesTestSupport.h"

using services_test::TestDay;
using services_test::TickUntil;
using Vrel::DataCoder;
using Vrel::IntIntTwoValues;

namespace {

// Reads the scene records straight from the save, past any state VrelUserInfo holds, so a test can
// prove that a payment was persisted. The result is dereferenced unchecked, so records must have
// been stored first.
auto SavedScenes() { return DataCoder::LoadDict<std::string, IntIntTwoValues>(VrelUserInfo::kLastPayDayCountInfosKey); }

// Members are built in declaration order and destroyed in reverse, so the recording bridge exists
// before the services base and outlives it. Keep that order when adding members.
class VrelUserInfoTest : public ::testing::Test {
protected:
    engine::test::RecordingAndroidScope bridge;
    services_test::ServicesTestBase base;
};

// The id is built from the channel id, stored, and then reused as user id and as the source of the
// display name.
TEST_F(VrelUserInfoTest, SaveIdIsMadeOnceFromTheChannelId) {
    // The channel answer must be registered before Init, since the id made there contains it and
    // is saved for good.
    bridge->Answer(SDKManager::kAndroidClassName, "getResStringChannelID", std::string("DF"));
    VrelUserInfo::Init();
    const std::string id = VrelUserInfo::SaveID();
    // The pattern is "S", the channel "DF", four digits that do not start with 0, then a number
    // that may carry a minus sign.
    EXPECT_TRUE(std::regex_match(id, std::regex("SDF[1-9][0-9]{3}-?[0-9]+"))) << id;
    EXPECT_EQ(DataCoder::LoadValue<std::string>(VrelUserInfo::kSaveIdKey), id);
    // Without a log-in the account is the save itself.
    EXPECT_EQ(VrelUserInfo::UserID(), id);
    // "S" plus "DF" plus four digits makes seven characters, so the name is the id without its
    // trailing number.
    EXPECT_EQ(VrelUserInfo::UserName(), id.substr(0, 7));
    EXPECT_EQ(VrelUserInfo::SaveIDWithUserID(), id);
    EXPECT_EQ(VrelUserInfo::ChannelIDWithUserID(), "DF-" + id);
    EXPECT_TRUE(VrelUserInfo::IsLogin());
}

// A stored id wins over making a new one, even without Init. The login type alone does not supply
// an account, so UserID still falls back to the save id.
TEST_F(VrelUserInfoTest, ChannelServiceLogInWithoutSignInFallsBackToTheSaveId) {
    DataCoder::SaveValue(VrelUserInfo::kSaveIdKey, std::string("S-kept"));
    VrelUserInfo::SetUserLoginType(VrelUserLoginType::ChannelNative);
    EXPECT_EQ(VrelUserInfo::SaveID(), "S-kept");
    EXPECT_EQ(VrelUserInfo::UserID(), "S-kept");
}

// Covers both ways the install data comes about: created on a first start, and taken from a
// replacing save, where only missing entries are filled in.
TEST_F(VrelUserInfoTest, FirstStartRecordsTheInstallAndEveryReplacedSaveCountsAStart) {
    VrelUserInfo::Init();
    EXPECT_EQ(VrelUserInfo::totalStartTimes(), 1);
    EXPECT_EQ(VrelUserInfo::InstallVersion(), std::optional<std::string>(engine::Application::version()));
    EXPECT_EQ(VrelUserInfo::InstallTableVersion().VersionName(), "1.000");
    EXPECT_EQ(VrelUserInfo::InstallTableVersion().LeftVersionNumber(), 1);
    // The test epoch is in milliseconds while install time is kept in seconds, hence the division.
    EXPECT_EQ(VrelUserInfo::InstallTime(), WebTime::GetTimeFromTimestampSeconds(arpg::test::kTestEpochMs / 1000));
    EXPECT_EQ(VrelUserInfo::LastNotPayDays(), 0); // never paid: counted from yesterday

    // The cloud save of an older install replaces this one.
    DataCoder::RemoveAllKeys();
    // All keys were removed first, so anything not written below, such as the install table
    // version, is really absent and not left over from the first start.
    DataCoder::SaveValue(VrelUserInfo::kSaveIdKey, std::string("S-cloud"));
    DataCoder::SaveValue(VrelUserInfo::kTotalStartTimesKey, 7);
    DataCoder::SaveValue(VrelUserInfo::kInstallVersionKey, std::string("0.9.0"));
    DataCoder::SaveValue(VrelUserInfo::kInstallTimestampKey, int64_t{1700000000});
    // The reload counts as a start of the new save: the stored 7 becomes 8, in memory and on disk.
    // The 1 counted earlier belongs to the replaced save and must not be added.
    VrelUserInfo::ReloadNeededSave();
    EXPECT_EQ(VrelUserInfo::SaveID(), "S-cloud");
    EXPECT_EQ(VrelUserInfo::totalStartTimes(), 8);
    EXPECT_EQ(DataCoder::LoadValue<int>(VrelUserInfo::kTotalStartTimesKey), 8);
    EXPECT_EQ(VrelUserInfo::InstallVersion(), std::optional<std::string>("0.9.0"));
    EXPECT_EQ(VrelUserInfo::InstallTime(), WebTime::GetTimeFromTimestampSeconds(1700000000));
    // The install table version was missing in it and is filled now.
    EXPECT_EQ(DataCoder::LoadValue<std::string>(VrelUserInfo::kInstallTableVersionKey), "1.000");
}

// Here the reload is also the first use. The stored 4 has to become 5; counting once for the load
// and again for the reload would give 6.
TEST_F(VrelUserInfoTest, ReloadBeforeFirstUseCountsTheStartOnce) {
    DataCoder::SaveValue(VrelUserInfo::kTotalStartTimesKey, 4);
    VrelUserInfo::ReloadNeededSave();
    EXPECT_EQ(VrelUserInfo::totalStartTimes(), 5);
}

// ---- segments (thresholds 6|68|328|1000 money and 5|20|60|150 videos; 30 watch days) -------------------

struct SegmentCase {
    // Also used as the gtest parameter name, so it has to be unique and made of letters, digits or
    // underscores only.
    const char* name;
    // Total money paid so far; any amount above 0 also seeds a pay count of 2.
    float payMoney;
    int videos;
    // Active days before today. 0 leaves the day record untouched.
    int earlierActiveDays;
    VrelUserType userType;
};

// gtest finds this by argument-dependent lookup and prints the case name in failures instead of
// the raw bytes of the struct.
void PrintTo(const SegmentCase& c, std::ostream* os) { *os << c.name; }

class VrelUserInfoSegmentTest : public VrelUserInfoTest, public ::testing::WithParamInterface<SegmentCase> {};

// Seeds the totals that EventTracker keeps and checks that the combined segment, the pay segment
// and the raw values agree.
TEST_P(VrelUserInfoSegmentTest, SegmentOfPayAdsAndDays) {
    const SegmentCase& c = GetParam();
    DataCoder::SaveValue(EventTracker::kPayMoneyKey, c.payMoney);
    DataCoder::SaveValue(EventTracker::kPayCountKey, c.payMoney > 0 ? 2 : 0);
    DataCoder::SaveValue(EventTracker::kTotalAdsVideoShowCountKey, c.videos);
    if (c.earlierActiveDays > 0)
        DayImpression::ResetDayImpression(DayImpression::startGameSaveKey, TestDay() - 40, c.earlierActiveDays, false);
    EXPECT_EQ(VrelUserInfo::UserType(), c.userType);
    const int type = static_cast<int>(c.userType);
    // Pay segments have values from 20 up and the pay type uses the same numbers. For ads, unpaid
    // and undefined segments the pay type has to be 0.
    EXPECT_EQ(static_cast<int>(VrelUserInfo::PayUserType()), type >= 20 ? type : 0);
    EXPECT_EQ(VrelUserInfo::AdsCount(), c.videos);
    EXPECT_FLOAT_EQ(VrelUserInfo::PayValue(), c.payMoney);
}

// The cases sit on the edges: 5.99 misses the 6 threshold while exactly 68 already counts as
// middle, so lower bounds are inclusive. 60 videos alone would reach an ads segment, but pay is
// looked at first. With 4 videos, below the lowest ads threshold of 5, 30 earlier active days
// settle the player as NoPayNoAds and 29 do not.
INSTANTIATE_TEST_SUITE_P(Players, VrelUserInfoSegmentTest,
                         ::testing::Values(SegmentCase{"JustBelowSmallPay", 5.99f, 0, 0, VrelUserType::Undefined},
                                           SegmentCase{"SmallPay", 60.0f, 0, 0, VrelUserType::SmallPay},
                                           SegmentCase{"MiddlePayOnTheThreshold", 68.0f, 0, 0, VrelUserType::MiddlePay},
                                           SegmentCase{"HugePay", 1000.0f, 0, 0, VrelUserType::HugePay},
                                           SegmentCase{"PayWinsOverAds", 68.0f, 60, 0, VrelUserType::MiddlePay},
                                           SegmentCase{"MiddleAds", 0.0f, 20, 0, VrelUserType::MiddleAds},
                                           SegmentCase{"NoPayNoAdsAfterTheWatchDays", 0.0f, 4, 30,
                                                       VrelUserType::NoPayNoAds},
                                           SegmentCase{"StillWatched", 0.0f, 4, 29, VrelUserType::Undefined}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VrelUserTypeTest, SegmentNames) {
    EXPECT_EQ(VrelUserTypeText(23), std::optional<std::string_view>("巨R"));
    EXPECT_EQ(VrelUserTypeText(1), std::optional<std::string_view>("白嫖"));
    // A number without a segment gives nullopt, not an empty text.
    EXPECT_EQ(VrelUserTypeText(5), std::nullopt);
    EXPECT_EQ(VrelUserTypeFromText("中A"), std::optional<int32_t>(11));
    // 0 is a valid answer here, so callers must test the optional itself and not the number in it.
    EXPECT_EQ(VrelUserTypeFromText("未定义"), std::optional<int32_t>(0));
    // Names match as a whole; "R" is only the end of a segment name.
    EXPECT_EQ(VrelUserTypeFromText("R"), std::nullopt);
}

// Damages just the pay thresholds and expects both segment kinds to be switched off.
TEST(VrelUserInfoSettingsTest, ThresholdsNeedFourNumbersInBothLists) {
    // The edited table must be in place before the services base is constructed below, so the
    // assets come first and are also destroyed last.
    services_test::TempAssets assets;
    std::ifstream in(assets.root() + "/table/VrelInitArgs.txt");
    std::stringstream text;
    text << in.rdbuf();
    // The pipes are escaped because they mean alternation in a regex. Three pay thresholds remain,
    // while the video list keeps its four.
    std::string args = std::regex_replace(text.str(), std::regex("6\\|68\\|328\\|1000"), "6|68|328");
    assets.Write("table/VrelInitArgs.txt", args);
    services_test::ServicesTestBase base;
    DataCoder::SaveValue(EventTracker::kPayMoneyKey, 500.0f);
    DataCoder::SaveValue(EventTracker::kTotalAdsVideoShowCountKey, 200);
    // With intact lists, 500 would fall between 328 and 1000 and 200 videos would pass 150, so
    // Undefined can only come from the broken list.
    EXPECT_EQ(VrelUserInfo::PayUserType(), VrelPayUserType::Undefined);
    EXPECT_EQ(VrelUserInfo::AdsUserType(), VrelAdsUserType::Undefined);
}

// ---- pay records -------------------------------------------------------------------------------------

TEST_F(VrelUserInfoTest, PayDaysAndDayRecords) {
    const int today = TestDay();
    DataCoder::SaveValue(VrelUserInfo::kLastPayDayPointKey, today - 3);
    // A record is a pair of day and count on that day, stored per scene name here and per function
    // number below.
    Vrel::AutoSaveDict<std::string, IntIntTwoValues> scenes(VrelUserInfo::kLastPayDayCountInfosKey, {});
    scenes.SetValue(std::unordered_map<std::string, IntIntTwoValues>{{"Shop", {today, 2}}, {"Old", {today - 5, 1}}});
    Vrel::AutoSaveDict<int32_t, IntIntTwoValues> functions(VrelUserInfo::kLastPayFunctionDayCountInfosKey, {});
    functions.SetValue(std::unordered_map<int32_t, IntIntTwoValues>{{4, {today - 1, 3}}, {9, {today, 0}}});

    // Only full days between the last payment and today count: paid on today - 3 leaves two days,
    // and today itself is not included.
    EXPECT_EQ(VrelUserInfo::LastNotPayDays(), 2);
    EXPECT_EQ(VrelUserInfo::GetTodayPaySceneCount("Shop"), 2);
    EXPECT_EQ(VrelUserInfo::GetPaySceneIntervalDays("Shop"), 0);
    // The stored count of 1 belongs to a day five days back, so it says nothing about today,
    // though its day still gives the interval.
    EXPECT_EQ(VrelUserInfo::GetTodayPaySceneCount("Old"), 0);
    EXPECT_EQ(VrelUserInfo::GetPaySceneIntervalDays("Old"), 5);
    EXPECT_EQ(VrelUserInfo::GetTodayPaySceneCount("Never"), 0);
    // -1 means no record and must stay distinct from 0, which means paid today.
    EXPECT_EQ(VrelUserInfo::GetPaySceneIntervalDays("Never"), -1);
    EXPECT_EQ(VrelUserInfo::GetTodayPayFunctionCount(4), 0);
    EXPECT_EQ(VrelUserInfo::GetPayFunctionIntervalDays(4), 1);
    EXPECT_EQ(VrelUserInfo::GetPayFunctionIntervalDays(9), -1); // a count of 0 is no record
    // The day total is kept apart from the scene records, so the seeded 2 for "Shop" does not show
    // up in it.
    EXPECT_EQ(VrelUserInfo::TodayPayCount(), 0);

    PurchaseInfo product;
    product.scene = "Shop";
    product.function = 4;
    product.feeForSDK = "6.99";
    // One payment updates the last pay day, the scene record, the function record and the day
    // totals together.
    VrelUserInfo::CalPay(product);
    EXPECT_EQ(VrelUserInfo::LastNotPayDays(), 0);
    // The scene record is from today and grows from 2 to 3. The function record is from yesterday,
    // so its 3 is dropped and it restarts at 1.
    EXPECT_EQ(VrelUserInfo::GetTodayPaySceneCount("Shop"), 3);
    EXPECT_EQ(VrelUserInfo::GetTodayPayFunctionCount(4), 1);
    EXPECT_EQ(VrelUserInfo::GetPayFunctionIntervalDays(4), 0);
    EXPECT_EQ(VrelUserInfo::TodayPayCount(), 1);
    EXPECT_FLOAT_EQ(VrelUserInfo::TodayPayMoney(), 6.99f);
    // Both day numbers start at 1, so paying on the first day gives 1 and not 0.
    EXPECT_EQ(VrelUserInfo::FirstPayDaySinceInstall(), 1);
    EXPECT_EQ(VrelUserInfo::FirstPayDayByActiveDays(), 1);
    EXPECT_EQ(SavedScenes()->at("Shop"), IntIntTwoValues(today, 3));
}

TEST_F(VrelUserInfoTest, PerDayPayValuesAndAverages) {
    DataCoder::SaveValue(EventTracker::kPayMoneyKey, 30.0f);
    DataCoder::SaveValue(EventTracker::kPayCountKey, 6);
    // The first active day is nine days back, ten days counting today, with four active days
    // before today. The total of 30 is therefore divided by 10 for installed days and by 5 for
    // active days.
    DayImpression::ResetDayImpression(DayImpression::startGameSaveKey, TestDay() - 9, 4, false);
    EXPECT_FLOAT_EQ(VrelUserInfo::SinglePayValue(), 5.0f);
    EXPECT_TRUE(VrelUserInfo::IsSmallPayUser());                     // 5 <= 6
    EXPECT_FLOAT_EQ(VrelUserInfo::PerActivedDaysPayValue(), 6.0f);   // 5 active days
    EXPECT_FLOAT_EQ(VrelUserInfo::PerInstalledDaysPayValue(), 3.0f); // 10 days since the first
}

// ---- start days and play time ------------------------------------------------------------------------

TEST_F(VrelUserInfoTest, StartDaysMoveWhenTrustedTimeFirstArrives) {
    // Start days are two saved marks, the last start and the one before. They may only move once
    // trusted time has arrived, which this test delays until SDKManager::Init.
    const int today = TestDay();
    DataCoder::SaveValue(VrelUserInfo::kLastStartDayPointKey, today - 4);
    DataCoder::SaveValue(VrelUserInfo::kLastLastStartDayPointKey, today - 6);
    arpg::test::LocalHttpServer timeServer;
    // The site answers with seconds and a fraction, two hours behind the test epoch; the day saved
    // from it must still be today.
    const std::string answer = std::to_string(arpg::test::kTestEpochMs / 1000 - 7200) + ".0000";
    timeServer.On("GET", "/ts",
                  [answer](const arpg::test::HttpRequestRecord&) { return arpg::test::HttpReply(200, answer); });
    // Has to be set before SDKManager::Init, which sends the request.
    WebTime::webTimeSite() = timeServer.Url("/ts");

    VrelUserInfo::Init();
    // The marks are still today - 4 and today - 6, with one full day between them.
    EXPECT_EQ(VrelUserInfo::LastNotActiveDays(), 1);
    SDKManager::Init(); // asks for trusted time
    ASSERT_TRUE(TickUntil([] { return WebTime::IsWebTimeAvailable(); }));
    EXPECT_EQ(DataCoder::LoadValue<int>(VrelUserInfo::kLastStartDayPointKey), today);
    // The old last start moves down to the second mark before today replaces it. The gap is then
    // today against today - 4, three full days.
    EXPECT_EQ(DataCoder::LoadValue<int>(VrelUserInfo::kLastLastStartDayPointKey), today - 4);
    EXPECT_EQ(VrelUserInfo::LastNotActiveDays(), 3);
}

struct PlayedCase {
    const char* name;
    // Seconds of total play time as last written before the restart.
    double storedPlayed;
    // Total play time expected after Init, once it has been compared with today's mark of 100.
    double expectedPlayed;
};

void PrintTo(const PlayedCase& c, std::ostream* os) { *os << c.name; }

class VrelUserInfoPlayedTest : public VrelUserInfoTest, public ::testing::WithParamInterface<PlayedCase> {};

// Played time is written every 15 s, so after a restart it may lag behind today's mark by up to that.
TEST_P(VrelUserInfoPlayedTest, StartCatchesThePlayedTimeUpWithTodaysMark) {
    DataCoder::SaveValue(VrelUserInfo::kLastDayForTodayGameTimeKey, TestDay());
    // Today's mark is the total play time from which today's share is counted, so TodayGameTime is
    // the total minus this value.
    DataCoder::SaveValue(VrelUserInfo::kLastTimePointForTodayGameTimeKey, 100.0);
    DataCoder::SaveValue(Vrel::PerFrameCallbacker::kTotalPlayedTimeKey, GetParam().storedPlayed);
    // PerFrameCallbacker must take in the stored total first, since Init compares it with the
    // mark.
    Vrel::PerFrameCallbacker::ReloadNeededSave();
    VrelUserInfo::Init();
    // 95 is 5 s behind the mark, within the write interval, and is raised to 100. 80 is 20 s
    // behind, more than a late write explains, and stays.
    EXPECT_DOUBLE_EQ(VrelUserInfo::TotalGameTime(), GetParam().expectedPlayed);
    // For the 80 case the difference is -20, which is reported as 0.
    EXPECT_DOUBLE_EQ(VrelUserInfo::TodayGameTime(), 0.0);
    Vrel::PerFrameCallbacker::TotalPlayedTimeBoost(30);
    // 100 + 30 - 100 gives 30 s. In the other case 80 + 30 - 100 gives 10 s, because the first 20
    // s only make up for the gap.
    EXPECT_DOUBLE_EQ(VrelUserInfo::TodayGameTime(), GetParam().expectedPlayed + 30 - 100);
}

INSTANTIATE_TEST_SUITE_P(Marks, VrelUserInfoPlayedTest,
                         ::testing::Values(PlayedCase{"LagCaughtUp", 95.0, 100.0},
                                           PlayedCase{"TooFarBehind", 80.0, 80.0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
