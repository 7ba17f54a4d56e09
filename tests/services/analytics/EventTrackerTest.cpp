#include "services/analytics/EventTracker.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "framework/VrelUtils.h"
#include "framework/save/AutoSaveDict.h"
#include "framework/save/DataCoder.h"
#include "services/net/DayImpression.h"
#include "shop/purchase/PurchaseManager.h"
#include "tests/services/ServerServicesTestSupport.h"

using services_test::LogCapture;
using services_test::TickUntil;
using Vrel::DataCoder;

namespace {

// Runs a few scheduler passes (the day milestones go out two passes after the day is logged).
void Passes(int n = 4) {
    TickUntil([] { return false; }, n);
}

class EventTrackerTest : public ::testing::Test {
protected:
    services_test::ServicesTestBase base;
    LogCapture log;
};

TEST_F(EventTrackerTest, FirstDaySendsTheStartAndTheFirstBootOnce) {
    EventTracker::Init();
    EXPECT_EQ(log.Count("EventTracker: event Start_Game"), 1);
    EXPECT_FALSE(log.Has("FirstBoot")); // two passes later
    Passes();
    // 12:00 UTC is 20:00 in UTC+8 and 04:00 in UTC-8, both on March 1st.
    EXPECT_EQ(log.Count("EventTracker: event FirstBoot {Version=" + engine::Application::version() +
                        ", CST=2026-03-01, PST=2026-03-01}"),
              1);
    EXPECT_EQ(log.Count("Track Game First Active -> FirstBoot2"), 0); // the Facebook platform is never on
    EXPECT_TRUE(EventTracker::TrackFirstActive());
    EXPECT_FALSE(EventTracker::IsFirstTrack());
    EXPECT_FALSE(DataCoder::LoadValue<bool>(EventTracker::kIsFirstTrackKey));

    // The same day again does nothing more.
    EventTracker::RefreshActivityDays(false);
    EXPECT_EQ(EventTracker::TotalActiveDays(), 1);
    EXPECT_EQ(EventTracker::DaysSinceFirstActive(), 1);
    Passes();
    EXPECT_EQ(log.Count("EventTracker: event FirstBoot"), 1);
}

struct DayCase {
    int day;
    const char* event; // null: none
};

void PrintTo(const DayCase& c, std::ostream* os) { *os << "day " << c.day; }

class EventTrackerDayTest : public EventTrackerTest, public ::testing::WithParamInterface<DayCase> {};

TEST_P(EventTrackerDayTest, LogInDayMilestones) {
    const int today = services_test::TestDay();
    DayImpression::ResetDayImpression(DayImpression::startGameSaveKey, today - 20, GetParam().day - 1, false);
    EventTracker::Init();
    EXPECT_EQ(EventTracker::TotalActiveDays(), GetParam().day);
    EXPECT_EQ(EventTracker::DaysSinceFirstActive(), 21);
    Passes();
    for (const char* name : {"Login_Next_Day", "Login_Three_Day", "Login_Seven_Day", "FirstBoot"}) {
        const bool expected = GetParam().event && std::string(name) == GetParam().event;
        EXPECT_EQ(log.Count(std::string("EventTracker: event ") + name), expected ? 1 : 0) << name;
    }
    EXPECT_FALSE(EventTracker::TrackFirstActive());
}

INSTANTIATE_TEST_SUITE_P(Days, EventTrackerDayTest,
                         ::testing::Values(DayCase{2, "Login_Next_Day"}, DayCase{3, "Login_Three_Day"},
                                           DayCase{7, "Login_Seven_Day"}, DayCase{4, nullptr}),
                         [](const auto& info) { return "Day" + std::to_string(info.param.day); });

class QuietHook : public Vrel::BaseVrelUtilsInitCallbacker {
public:
    QuietHook() { EnableDromletLoginEventAutoTrack = false; }
    void OnPreInit() override {}
    void OnPostInit() override {}
};

TEST_F(EventTrackerTest, StartUpHookCanSwitchTheLogInMilestonesOff) {
    Vrel::VrelUtils::RegisterInitCallbackerClass("VrelUtilsInitCallbacker",
                                                 [] { return std::make_unique<QuietHook>(); });
    DayImpression::ResetDayImpression(DayImpression::startGameSaveKey, services_test::TestDay() - 1, 1, false);
    EventTracker::Init();
    Passes();
    EXPECT_EQ(EventTracker::TotalActiveDays(), 2);
    EXPECT_FALSE(log.Has("Login_Next_Day"));
}

// ---- saved pay totals ----------------------------------------------------------------------------------

struct PayCase {
    const char* name;
    std::function<void()> earlierSave;
    int payCount;
    float payMoney;
    int patchFlag;
    bool legacyKeysLeft;
};

void PrintTo(const PayCase& c, std::ostream* os) { *os << c.name; }

class EventTrackerPayTest : public EventTrackerTest, public ::testing::WithParamInterface<PayCase> {};

TEST_P(EventTrackerPayTest, OlderTotalsAreMigratedAndTheRepairDecided) {
    GetParam().earlierSave();
    EventTracker::Init();
    EXPECT_EQ(EventTracker::PayCount(), GetParam().payCount);
    EXPECT_FLOAT_EQ(EventTracker::PayMoney(), GetParam().payMoney);
    EXPECT_EQ(EventTracker::NeedPatchPayMoneyError(), GetParam().patchFlag);
    EXPECT_EQ(DataCoder::HasKey(EventTracker::kLegacyPayCountKey) ||
                  DataCoder::HasKey(EventTracker::kLegacyPayMoneyKey),
              GetParam().legacyKeysLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Saves, EventTrackerPayTest,
    ::testing::Values(PayCase{"NewSave", [] {}, 0, 0.0f, 2, false},
                      PayCase{"PaidSaveNeedsTheRepair", [] { DataCoder::SaveValue(EventTracker::kPayMoneyKey, 12.0f); },
                              0, 12.0f, 1, false},
                      PayCase{"OlderCountIsTakenWhenHigher",
                              [] {
                                  DataCoder::SaveValue(EventTracker::kPayCountKey, 2);
                                  DataCoder::SaveValue(EventTracker::kLegacyPayCountKey, 3);
                              },
                              3, 0.0f, 2, false},
                      PayCase{"OlderMoneyIsAdded",
                              [] {
                                  DataCoder::SaveValue(EventTracker::kPayMoneyKey, 1.0f);
                                  DataCoder::SaveValue(EventTracker::kLegacyPayMoneyKey, 5.5f);
                              },
                              0, 6.5f, 0, false},
                      PayCase{"ZeroOlderMoneyOnlyLosesItsKey",
                              [] { DataCoder::SaveValue(EventTracker::kLegacyPayMoneyKey, 0.0f); }, 0, 0.0f, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventTrackerTest, RepairRecomputesThePayMoneyFromThePurchaseRecordsOnce) {
    services_test::TempAssets assets;
    assets.Write("table/table_purchase.json", R"({"gem_pack_1": {"id": "gem_pack_1", "status": "1", "itemID": "gem1",
        "grade": "1", "canConsume": "1", "forceRealtimeFee": "0", "feeSign": "$", "feeForSDK": "6.99",
        "feeForShow": "", "function": "1", "number": "60", "extraArgs": "", "discount": "0",
        "feeNameTextID": "", "desTextID": ""}})");
    DataCoder::SaveValue(EventTracker::kPayMoneyKey, 40.0f);
    Vrel::AutoSaveDict<std::string, int32_t> counts(PurchaseManager::kPurchaseSuccessCountKey, {});
    counts.SetValue(std::unordered_map<std::string, int32_t>{{"gem_pack_1", 2}, {"retired_pack", 3}});
    PurchaseManager::ReloadPurchaseInfos();

    EventTracker::Init();
    ASSERT_EQ(EventTracker::NeedPatchPayMoneyError(), 1);
    EventTracker::CheckToPatch_PayMoneyError();
    EXPECT_NEAR(EventTracker::PayMoney(), 2 * 6.99f + 3, 1e-4);
    EXPECT_EQ(DataCoder::LoadValue<int>(EventTracker::kNeedPatchPayMoneyErrorKey), 2);
    DataCoder::SaveValue(EventTracker::kPayMoneyKey, 50.0f);
    EventTracker::ReloadNeededSave(true);
    EventTracker::CheckToPatch_PayMoneyError(); // done: nothing changes
    EXPECT_FLOAT_EQ(EventTracker::PayMoney(), 50.0f);
}

TEST_F(EventTrackerTest, ReloadAfterASaveReplaceReadsTheNewCountersAndStartsAgain) {
    EventTracker::Init();
    DataCoder::RemoveAllKeys();
    DataCoder::SaveValue(EventTracker::kTotalAdsVideoShowCountKey, 19);
    DataCoder::SaveValue(EventTracker::kPayCountKey, 4);
    DataCoder::SaveValue(EventTracker::kPayMoneyKey, 25.5f);
    EventTracker::ReloadNeededSave(true);
    EXPECT_EQ(EventTracker::TotalAdsVideoShow(), 19);
    EXPECT_EQ(EventTracker::TotalAdsPageShow(), 0);
    EXPECT_EQ(EventTracker::PayCount(), 4);
    EXPECT_FLOAT_EQ(EventTracker::PayMoney(), 25.5f);
    EXPECT_EQ(EventTracker::NeedPatchPayMoneyError(), 1);
    EXPECT_EQ(log.Count("EventTracker: event Start_Game"), 2);
    // The new save has no start day yet: today is its first.
    EXPECT_EQ(EventTracker::TotalActiveDays(), 1);
}

} // namespace
