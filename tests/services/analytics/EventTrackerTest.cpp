/*
 * Drives the static EventTracker through its start-up, saves, purchases, ads and points, and
 * judges it by its getters, the saved keys and two records: captured log lines and, in the
 * platform tests, the call list of a scripted publisher. A test first writes the save keys, day
 * records or hooks it needs and then calls Init, because Init is what loads and migrates them.
 * Some reports leave in later scheduler passes, so tests run Passes before they look for those,
 * and sometimes check beforehand that nothing has gone out yet. Parameterized suites cover the
 * log-in days, the pay migration and the ad milestones.
 */
#include "services/analytics/EventTracker.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/platform/DesktopAndroidBridge.h"
#include "framework/VrelUtils.h"
#include "framework/save/AutoSaveDict.h"
#include "framework/save/DataCoder.h"
#include "services/net/DayImpression.h"
#include "services/sdk/SDKManager.h"
#include "shop/ads/AdsUnit.h"
#include "shop/purchase/PurchaseManager.h"
#include "tests/services/ServerServicesTestSupport.h"
#include "tests/services/analytics/ScriptedPublisher.h"

using services_test::LogCapture;
using services_test::TickUntil;
using Vrel::DataCoder;

namespace {

// Runs a few scheduler passes (the day milestones go out two passes after the day is logged).
void Passes(int n = 4) {
    // The condition never holds, so the wait ends by its limit and n passes are run.
    TickUntil([] { return false; }, n);
}

// Members are built in this order and destroyed in reverse, so the log capture starts after the
// service base is up and ends before it goes.
class EventTrackerTest : public ::testing::Test {
protected:
    services_test::ServicesTestBase base;
    LogCapture log;
};

TEST_F(EventTrackerTest, FirstDaySendsTheStartAndTheFirstBootOnce) {
    EventTracker::Init();
    // Start_Game is logged inside Init itself, so it is checked before any pass has run.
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
    // Both counters start at 1, not 0: the first day counts as an active day and as day one since
    // the start.
    EXPECT_EQ(EventTracker::TotalActiveDays(), 1);
    EXPECT_EQ(EventTracker::DaysSinceFirstActive(), 1);
    Passes();
    EXPECT_EQ(log.Count("EventTracker: event FirstBoot"), 1);
}

// One log-in day and the milestone event it should send, if there is one.
struct DayCase {
    int day;
    const char* event; // null: none
};

// GoogleTest finds this by argument-dependent lookup and shows "day 7" in failure messages instead
// of the raw bytes of the struct.
void PrintTo(const DayCase& c, std::ostream* os) { *os << "day " << c.day; }

class EventTrackerDayTest : public EventTrackerTest, public ::testing::WithParamInterface<DayCase> {};

// Sets up a save that is one active day short of the case, lets Init count today, and checks that
// the matching milestone alone goes out.
TEST_P(EventTrackerDayTest, LogInDayMilestones) {
    const int today = services_test::TestDay();
    // The stored record starts 20 days ago with one active day fewer than the case needs. For day
    // 7 it holds 6, and Init adds today to make 7. The span since the start counts both ends, 20 +
    // 1 = 21, whatever the number of active days.
    DayImpression::ResetDayImpression(DayImpression::startGameSaveKey, today - 20, GetParam().day - 1, false);
    EventTracker::Init();
    EXPECT_EQ(EventTracker::TotalActiveDays(), GetParam().day);
    EXPECT_EQ(EventTracker::DaysSinceFirstActive(), 21);
    Passes();
    // All four names are checked in each case, so a milestone sent on the wrong day fails too. For
    // day 4 all of them must be absent.
    for (const char* name : {"Login_Next_Day", "Login_Three_Day", "Login_Seven_Day", "FirstBoot"}) {
        // The null test has to come first, because comparing a std::string with a null char
        // pointer is undefined.
        const bool expected = GetParam().event && std::string(name) == GetParam().event;
        EXPECT_EQ(log.Count(std::string("EventTracker: event ") + name), expected ? 1 : 0) << name;
    }
    EXPECT_FALSE(EventTracker::TrackFirstActive());
}

// The last argument names the cases, such as Day2. GoogleTest needs these names to be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Days, EventTrackerDayTest,
                         ::testing::Values(DayCase{2, "Login_Next_Day"}, DayCase{3, "Login_Three_Day"},
                                           DayCase{7, "Login_Seven_Day"}, DayCase{4, nullptr}),
                         [](const auto& info) { return "Day" + std::to_string(info.param.day); });

// A start-up hook that turns the flag off in its constructor, so the setting is in place before
// either callback could run and both can stay empty.
class QuietHook : public Vrel::BaseVrelUtilsInitCallbacker {
public:
    QuietHook() { EnableDromletLoginEventAutoTrack = false; }
    void OnPreInit() override {}
    void OnPostInit() override {}
};

TEST_F(EventTrackerTest, StartUpHookCanSwitchTheLogInMilestonesOff) {
    // What is registered is a factory, not an object, and it has to be in place before Init for
    // the hook to take part in the start-up.
    Vrel::VrelUtils::RegisterInitCallbackerClass("VrelUtilsInitCallbacker",
                                                 [] { return std::make_unique<QuietHook>(); });
    // One active day, begun yesterday, becomes 2 in Init. That is the day that sends
    // Login_Next_Day in the suite above, so its absence here is due to the hook. The total still
    // reaches 2: the flag stops the event, not the counting.
    DayImpression::ResetDayImpression(DayImpression::startGameSaveKey, services_test::TestDay() - 1, 1, false);
    EventTracker::Init();
    Passes();
    EXPECT_EQ(EventTracker::TotalActiveDays(), 2);
    EXPECT_FALSE(log.Has("Login_Next_Day"));
}

// ---- saved pay totals ----------------------------------------------------------------------------------

struct PayCase {
    // Also used as the test name, so it must be unique and made of letters and digits.
    const char* name;
    std::function<void()> earlierSave;
    int payCount;
    float payMoney;
    // The cases show how it is decided: 1 when money was paid and no older money key exists, so a
    // repair is due; 2 when there is nothing to repair, which is also the value after a finished
    // repair; 0 when an older money key was found, even one holding zero.
    int patchFlag;
    bool legacyKeysLeft;
};

void PrintTo(const PayCase& c, std::ostream* os) { *os << c.name; }

class EventTrackerPayTest : public EventTrackerTest, public ::testing::WithParamInterface<PayCase> {};

// The save is written before Init, since the older keys are merged and the repair flag chosen
// there.
TEST_P(EventTrackerPayTest, OlderTotalsAreMigratedAndTheRepairDecided) {
    GetParam().earlierSave();
    EventTracker::Init();
    EXPECT_EQ(EventTracker::PayCount(), GetParam().payCount);
    EXPECT_FLOAT_EQ(EventTracker::PayMoney(), GetParam().payMoney);
    EXPECT_EQ(EventTracker::NeedPatchPayMoneyError(), GetParam().patchFlag);
    // Either older key still being present makes this true, so a migration that removes just one
    // of them fails.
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
                                  // Counts are merged by taking the larger one: 2 and 3 give 3,
                                  // not 5.
                                  DataCoder::SaveValue(EventTracker::kPayCountKey, 2);
                                  DataCoder::SaveValue(EventTracker::kLegacyPayCountKey, 3);
                              },
                              3, 0.0f, 2, false},
                      PayCase{"OlderMoneyIsAdded",
                              [] {
                                  // Money is merged by adding, unlike the count: 1.0 + 5.5 = 6.5.
                                  DataCoder::SaveValue(EventTracker::kPayMoneyKey, 1.0f);
                                  DataCoder::SaveValue(EventTracker::kLegacyPayMoneyKey, 5.5f);
                              },
                              0, 6.5f, 0, false},
                      PayCase{"ZeroOlderMoneyOnlyLosesItsKey",
                              [] { DataCoder::SaveValue(EventTracker::kLegacyPayMoneyKey, 0.0f); }, 0, 0.0f, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Starts from a wrong total of 40, lets the repair rebuild it from the purchase counts and the
// price table, and then shows that a finished repair leaves a later total alone.
TEST_F(EventTrackerTest, RepairRecomputesThePayMoneyFromThePurchaseRecordsOnce) {
    services_test::TempAssets assets;
    assets.Write("table/table_purchase.json", R"({"gem_pack_1": {"id": "gem_pack_1", "status": "1", "itemID": "gem1",
        "grade": "1", "canConsume": "1", "forceRealtimeFee": "0", "feeSign": "$", "feeForSDK": "6.99",
        "feeForShow": "", "function": "1", "number": "60", "extraArgs": "", "discount": "0",
        "feeNameTextID": "", "desTextID": ""}})");
    // Money without an older money key is the state for which Init sets the repair flag to 1.
    DataCoder::SaveValue(EventTracker::kPayMoneyKey, 40.0f);
    Vrel::AutoSaveDict<std::string, int32_t> counts(PurchaseManager::kPurchaseSuccessCountKey, {});
    // gem_pack_1 has a row in the table above and retired_pack has none, so both ways of pricing a
    // record are used.
    counts.SetValue(std::unordered_map<std::string, int32_t>{{"gem_pack_1", 2}, {"retired_pack", 3}});
    // Has to follow the table write, or the price of gem_pack_1 would not come from the row above.
    PurchaseManager::ReloadPurchaseInfos();

    EventTracker::Init();
    ASSERT_EQ(EventTracker::NeedPatchPayMoneyError(), 1);
    EventTracker::CheckToPatch_PayMoneyError();
    // Two packs at 6.99 make 13.98, and the three purchases without a table row count 1 each,
    // which gives 16.98. The sum replaces the 40 and is not added to it.
    EXPECT_NEAR(EventTracker::PayMoney(), 2 * 6.99f + 3, 1e-4);
    EXPECT_EQ(DataCoder::LoadValue<int>(EventTracker::kNeedPatchPayMoneyErrorKey), 2);
    // 50 differs from the 16.98 a second repair would produce, so a repeat would show. The reload
    // is needed for the tracker to take up the value written behind its back.
    DataCoder::SaveValue(EventTracker::kPayMoneyKey, 50.0f);
    EventTracker::ReloadNeededSave(true);
    EventTracker::CheckToPatch_PayMoneyError(); // done: nothing changes
    EXPECT_FLOAT_EQ(EventTracker::PayMoney(), 50.0f);
}

// Imitates a save being swapped while the game runs: all keys go, new ones are written, and the
// reload has to drop what Init had loaded.
TEST_F(EventTrackerTest, ReloadAfterASaveReplaceReadsTheNewCountersAndStartsAgain) {
    EventTracker::Init();
    DataCoder::RemoveAllKeys();
    DataCoder::SaveValue(EventTracker::kTotalAdsVideoShowCountKey, 19);
    DataCoder::SaveValue(EventTracker::kPayCountKey, 4);
    DataCoder::SaveValue(EventTracker::kPayMoneyKey, 25.5f);
    EventTracker::ReloadNeededSave(true);
    EXPECT_EQ(EventTracker::TotalAdsVideoShow(), 19);
    // No page count was written, so a missing key reads as zero and nothing is carried over from
    // before.
    EXPECT_EQ(EventTracker::TotalAdsPageShow(), 0);
    EXPECT_EQ(EventTracker::PayCount(), 4);
    EXPECT_FLOAT_EQ(EventTracker::PayMoney(), 25.5f);
    // The old flag went with the other keys, so it is decided anew: 25.5 was paid and there is no
    // older money key, which gives 1.
    EXPECT_EQ(EventTracker::NeedPatchPayMoneyError(), 1);
    // One from Init and one from the reload, which runs the start again.
    EXPECT_EQ(log.Count("EventTracker: event Start_Game"), 2);
    // The new save has no start day yet: today is its first.
    EXPECT_EQ(EventTracker::TotalActiveDays(), 1);
}

// ---- platforms ------------------------------------------------------------------------------------

class EventTrackerPlatformTest : public EventTrackerTest {
protected:
    // Built with the fixture, so the double is installed before a test body calls Init. The shared
    // pointer lets tests read the recorded calls directly.
    std::shared_ptr<analytics_test::ScriptedPublisher> publisher = analytics_test::ScriptedPublisher::Install();
};

TEST_F(EventTrackerPlatformTest, EventsReachThePublisherStatisticsAndTheInstallTracking) {
    EventTracker::Init();
    EXPECT_TRUE(EventTracker::IsPlatformAvailable(EventTrackerPlatform::Velkarn));
    EXPECT_FALSE(EventTracker::IsPlatformAvailable(EventTrackerPlatform::StatsService)); // no key in our row
    EXPECT_TRUE(EventTracker::IsAFConversionDataAvailable());
    EXPECT_EQ(publisher->CountPrefix("StartStatistics "), 1);
    EXPECT_EQ(publisher->Count("CustomEvent Start_Game"), 1);

    EventTracker::TrackEvent("Open_Shop", "gems");
    EventTracker::TrackEvent("Buy", EventTracker::KeyValues{{"item", "sword"}, {"count", "2"}});
    // A single text value is sent as one label whose key is the event name itself.
    EXPECT_EQ(publisher->Count("CustomEvent Open_Shop|Open_Shop=gems"), 1);
    // The labels keep the order in which they were given; sorted by key, count would come before
    // item.
    EXPECT_EQ(publisher->Count("CustomEvent Buy|item=sword|count=2"), 1);

    // The register report comes first, the log-in one scheduler pass later, both with the device id.
    Passes();
    const std::string device = SDKManager::GetDeviceID();
    const auto reg = std::find(publisher->calls.begin(), publisher->calls.end(), "TrackRegister " + device);
    const auto login = std::find(publisher->calls.begin(), publisher->calls.end(), "TrackLogin " + device);
    // Both must be found before they are compared: a missing log-in would be the end iterator,
    // which lies after any register call and would pass the order check.
    ASSERT_NE(reg, publisher->calls.end());
    ASSERT_NE(login, publisher->calls.end());
    EXPECT_LT(reg, login);
}

// Rewrites the settings table so that the key is present, then follows one event to the analytics
// bridge and to the publisher.
TEST_F(EventTrackerPlatformTest, TheAnalyticsSdkIsOnOnlyWhenTheSettingsRowNamesItsKey) {
    services_test::TempAssets assets;
    std::stringstream text;
    text << std::ifstream(assets.root() + "/table/table_sdk.json").rdbuf();
    std::string table = text.str();
    // The text searched for is 19 characters long, which is the length replaced. The position need
    // not be moved on, since the new text no longer matches and the next search passes over it.
    for (size_t at = 0; (at = table.find(R"("StatsService": "-")", at)) != std::string::npos;)
        table.replace(at, 19, R"("StatsService": "stats-key-1")");
    assets.Write("table/table_sdk.json", table);
    // Kept in a shared pointer so its record can be read after the calls, and installed before
    // Init because the SDK start itself is one of the calls checked.
    auto bridge = std::make_shared<engine::DesktopAndroidBridge>();
    engine::AndroidBridge::Install(bridge);

    EventTracker::Init();
    ASSERT_TRUE(EventTracker::IsPlatformAvailable(EventTrackerPlatform::StatsService));
    EventTracker::TrackEvent("Open_Shop", "gems");
    const auto& calls = bridge->record().statsCalls;
    ASSERT_FALSE(calls.empty());
    // The SDK must be started before it is given any event, so init has to be the very first call.
    EXPECT_EQ(calls.front().first, "init");
    EXPECT_NE(calls.front().second.find("stats-key-1"), std::string::npos);
    const auto event = std::find_if(calls.begin(), calls.end(), [](const auto& c) {
        return c.first == "onEvent" && c.second.find("Open_Shop") != std::string::npos;
    });
    ASSERT_NE(event, calls.end());
    EXPECT_NE(event->second.find(R"({"Open_Shop":"gems"})"), std::string::npos) << event->second;
    EXPECT_EQ(publisher->Count("CustomEvent Open_Shop|Open_Shop=gems"), 1); // both platforms
    EXPECT_EQ(EventTracker::TryGetDeviceFromAForTD(), "desktop-stats-device");
}

TEST_F(EventTrackerPlatformTest, TheDesktopPublisherDeliversOneOrganicRecordPerInstall) {
    // This takes the place of the scripted double from the fixture, so the publisher member sees
    // none of the calls in this test.
    engine::PublisherSdk::Install(nullptr); // the desktop stand-in
    int delivered = 0;
    std::string record;
    // Subscribed before Init, so that even a record delivered during the start-up would be
    // counted.
    EventTracker::OnAFReceiveConversionDataEvent().Add([&](const std::string& data) {
        ++delivered;
        record = data;
    });
    EventTracker::Init();
    EXPECT_EQ(delivered, 0); // never inside the start-up
    Passes();
    ASSERT_EQ(delivered, 1);
    EXPECT_NE(record.find(R"("af_status":"Organic")"), std::string::npos);

    // The next launch on this device gets none.
    engine::PublisherSdk::Install(nullptr);
    // The listener is set directly on the new SDK and raises the same counter, so a second record
    // would be noticed without EventTracker taking part.
    engine::PublisherSdk::Current().SetConversionDataListener([&](const std::string&) { ++delivered; });
    engine::PublisherSdk::Current().StartStatistics("Official", "Official", "Official");
    Passes();
    EXPECT_EQ(delivered, 1);
}

// Each step price is dealt out as often as it fits into the total paid, and the amount dealt is
// saved for each step so that it is not reported again.
TEST_F(EventTrackerPlatformTest, PayMoneyStepsDealOutWhatWasPaidOnce) {
    DataCoder::SaveValue(EventTracker::kPayMoneyKey, 6.5f);
    EventTracker::Init();
    EventTracker::FB_TrackDromletPrefabEventAuto();
    // With 6.5 paid, a step of 2.99 fits twice and sends its two events twice; a step of 5.99 fits
    // once and sends its pair once; the next step is not reached.
    EXPECT_EQ(publisher->Count("CustomEvent fb_mobile_add_to_cart"), 2);
    EXPECT_EQ(publisher->Count("CustomEvent add_payment_info"), 2);
    EXPECT_EQ(publisher->Count("CustomEvent fb_mobile_add_to_wishlist"), 1);
    EXPECT_EQ(publisher->Count("CustomEvent add_to_cart"), 1);
    EXPECT_EQ(publisher->Count("CustomEvent fb_mobile_search"), 0);
    const auto dealt = DataCoder::LoadValue<std::vector<float>>(EventTracker::kDealDromletLoopPayMoneyDataKey);
    ASSERT_EQ(dealt.size(), 3u);
    // Two steps of 2.99 make 5.98. What is left, 0.52 here and 0.51 for the second step, is too
    // little for another one, so the repeated call below sends nothing.
    EXPECT_FLOAT_EQ(dealt[0], 5.98f);
    EXPECT_FLOAT_EQ(dealt[1], 5.99f);
    EXPECT_FLOAT_EQ(dealt[2], 0.0f);

    // Nothing more until more is paid.
    publisher->calls.clear();
    EventTracker::FB_TrackDromletPrefabEventAuto();
    EXPECT_TRUE(publisher->calls.empty());
}

TEST_F(EventTrackerPlatformTest, PurchasesAreCountedAndTestOrdersNotReported) {
    EventTracker::Init();
    EventTracker::TrackPurchase(60, 6.0f, "GPA.1234", "gem_pack_1");
    EXPECT_EQ(EventTracker::PayCount(), 1);
    EXPECT_TRUE(log.Has("EventTracker: event First_TopUp"));
    EXPECT_EQ(publisher->Count("PayReport 6.00|7|60"), 1);
    EXPECT_EQ(publisher->Count("SubmitPayRecord GPA.1234|6.00|60"), 1);
    // The payment report to the install tracking is looked for after the passes, unlike the two
    // pay reports above, which are there as soon as TrackPurchase returns.
    Passes();
    EXPECT_EQ(publisher->Count("TrackPayment GPA.1234|Default|CNY|6.00"), 1);

    // In debug mode a purchase is counted, not reported.
    Vrel::VrelUtils::SetRemoteDebugMode([] { return true; });
    EventTracker::TrackPurchase("hero_pack", 1, 3.0f, 3.0f, "GPA.5678");
    EXPECT_EQ(EventTracker::PayCount(), 2);
    // 6.0 from the first purchase plus 3.0 from the one made in debug mode.
    EXPECT_FLOAT_EQ(EventTracker::PayMoney(), 9.0f);
    EXPECT_EQ(publisher->CountPrefix("ItemPayReport"), 0);
    // Debug mode is switched off again first, so the refusal below comes from the order id and not
    // from the mode.
    Vrel::VrelUtils::SetRemoteDebugMode({});
    // A diamond payment's simulated order is not counted at all.
    EXPECT_FALSE(EventTracker::RecordPurchaseValue("TESTX-X42", 1.0f));
    EXPECT_EQ(EventTracker::PayCount(), 2);
}

// A number of shows or clicks of one ad type and the milestone events they should leave in the
// log.
struct AdCase {
    AdsType type;
    bool click;
    int times;
    std::vector<std::string> events; // milestone events, in order
};

void PrintTo(const AdCase& c, std::ostream* os) { *os << (c.click ? "click " : "show ") << c.times; }

class EventTrackerAdsTest : public EventTrackerTest, public ::testing::WithParamInterface<AdCase> {};

// Repeats one ad action and compares the complete list of milestones, so an extra, missing or
// misplaced one fails.
TEST_P(EventTrackerAdsTest, MilestonesComeAtTheirCounts) {
    EventTracker::Init();
    for (int i = 0; i < GetParam().times; ++i)
        GetParam().click ? EventTracker::TrackAdsClick(GetParam().type)
                         : EventTracker::TrackAdsShow(GetParam().type, {});
    std::vector<std::string> seen;
    // Keeps just the milestone lines and cuts each one after "event ", which is 6 characters long.
    // The rest of the line must equal the expected name, so these events carry no values.
    for (const auto& line : log.Lines())
        if (line.find("_Look_") != std::string::npos || line.find("_Click_") != std::string::npos)
            seen.push_back(line.substr(line.find("event ") + 6));
    EXPECT_EQ(seen, GetParam().events);
}

// The counts between milestones send nothing: five video clicks give events at 1, 3 and 5. The
// page cases expect an empty list, since pages have no such milestones.
INSTANTIATE_TEST_SUITE_P(
    Counts, EventTrackerAdsTest,
    ::testing::Values(AdCase{AdsType::Video,
                             false,
                             18,
                             {"Video_Look_3", "Video_Look_6", "Video_Look_8", "Video_Look_12", "Video_Look_18"}},
                      AdCase{AdsType::Page, false, 6, {}},
                      AdCase{AdsType::Video, true, 5, {"Video_Click_1", "Video_Click_3", "Video_Click_5"}},
                      AdCase{AdsType::Page, true, 3, {}}),
    [](const auto& info) {
        return std::string(info.param.click ? "Click" : "Show") +
               (info.param.type == AdsType::Video ? "Video" : "Page") + std::to_string(info.param.times);
    });

TEST_F(EventTrackerTest, TheEighteenthVideoMarksTheImpressionPointWithNothingSent) {
    EventTracker::Init();
    // No TrackPoint is called in this test, so the points checked below can only have been marked
    // by showing the videos.
    for (int i = 0; i < 18; ++i) EventTracker::TrackAdsShow(AdsType::Video, std::nullopt);
    EXPECT_EQ(EventTracker::TotalAdsVideoShow(), 18);
    // All shows fall on one day of a new save, so today's count equals the total.
    EXPECT_EQ(EventTracker::AdsVideoShowCountToday(), 18);
    EXPECT_TRUE(EventTracker::HasTrackedPoint("Ad_Impression", false));
    EXPECT_TRUE(EventTracker::HasTrackedPoint("Impression", true));
    EXPECT_EQ(log.Count("Ads_Video_Show"), 18);
}

TEST_F(EventTrackerTest, StageNumbersAreTheLastPieceOfTheStageText) {
    // Both "-" and "_" split the text. An empty piece at the end is skipped, so "stage_4_" gives
    // 4, but a last piece that is no number gives 0: "1-2-x" does not fall back to 2.
    const std::vector<std::pair<std::string, int>> cases = {{"Chapter-3_12", 12}, {"abc", 0},  {"", 0}, {"7", 7},
                                                            {"stage_4_", 4},      {"1-2-x", 0}};
    for (const auto& [text, stage] : cases) EXPECT_EQ(EventTracker::TryGetStageFromStageString(text), stage) << text;
}

// The second argument asks for the point to be sent once only, the third puts the country name in
// front of it.
TEST_F(EventTrackerTest, APointAskedOnceOnlyIsSentOnce) {
    EventTracker::Init();
    EXPECT_TRUE(EventTracker::TrackPoint("tutorial_done", true, false));
    EXPECT_FALSE(EventTracker::TrackPoint("tutorial_done", true, false));
    EXPECT_TRUE(EventTracker::TrackPoint("tutorial_done", false, true));
    // The braces make the match exact: the refused second call left no line, and the point with
    // the country prefix is not counted here.
    EXPECT_EQ(log.Count("EventTracker: event Point {Point=tutorial_done}"), 1);
    EXPECT_EQ(log.Count("EventTracker: event Point {Point=" + SDKManager::countryShortName() + "-tutorial_done}"), 1);
    // Reloading makes the tracker read its state again, so the mark found next comes from the save
    // and not from memory.
    EventTracker::ReloadNeededSave(true);
    EXPECT_TRUE(EventTracker::HasTrackedPoint("tutorial_done", false)); // saved
}

} // namespace
