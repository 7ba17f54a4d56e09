// The ready-made condition variables over the services' own saved values and setters, on the fixed
// test clock (2026-03-01 12:00 UTC, a Sunday).
#include "services/VrelPresetConditionInit.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "framework/EnergyManager.h"
#include "framework/VrelUtils.h"
#include "framework/condition/VrelCondition.h"
#include "framework/condition/VrelPresetCondition.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/AutoSaveDict.h"
#include "framework/save/AutoSaveHashSet.h"
#include "framework/save/DataCoder.h"
#include "framework/save/IntIntTwoValues.h"
#include "services/ServerServicesRegistration.h"
#include "services/analytics/EventTracker.h"
#include "services/analytics/VrelServerArgs.h"
#include "services/analytics/VrelUserInfo.h"
#include "services/cloud/CloudPackManager.h"
#include "services/cloud/NoticeGiftPackInfo.h"
#include "services/cloud/NoticeManager.h"
#include "services/cloud/NoticeUnit.h"
#include "services/login/GiftCodeManager.h"
#include "services/net/DayImpression.h"
#include "services/sdk/SDKManager.h"
#include "shop/purchase/PurchaseInfo.h"
#include "shop/purchase/PurchaseManager.h"
#include "tests/engine/platform/RecordingAndroidBridge.h"
#include "tests/services/ServerServicesTestSupport.h"

using services_test::TestDay;
using Vrel::AutoSaveDict;
using Vrel::AutoSaveHashSet;
using Vrel::ConditionEnvironment;
using Vrel::DataCoder;
using Vrel::IntIntTwoValues;
using Vrel::VrelCondition;
using Vrel::VrelPresetCondition;

namespace {

struct Case {
    const char* expression;
    std::optional<bool> expected; // none: the evaluation fails
};

// Runs each row under the same environment. The EXPECT form lets the remaining rows run after a
// mismatch, and the trace puts the failing expression into the message. Comparing optionals keeps
// three outcomes apart: a row that expects false does not pass when the evaluation fails, nor the
// other way round.
void ExpectCases(const std::vector<Case>& cases, const ConditionEnvironment& environment = {}) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(VrelCondition::Evaluate(c.expression, environment), c.expected);
    }
}

// Writes through a temporary AutoSaveDict instead of calling DataCoder directly, so that the save
// holds the encoding which that class reads back. The key and value types must match those of the
// service that owns the key.
template <class K, class V> void SaveDict(const char* key, std::unordered_map<K, V> values) {
    AutoSaveDict<K, V>(key, {}).SetValue(std::move(values));
}

void SaveSet(const char* key, std::unordered_set<std::string> values) {
    AutoSaveHashSet<std::string>(key, {}).SetValue(std::move(values));
}

// Sets the device's zone before anything starts the trusted clock, which takes it once.
struct DeviceZone {
    explicit DeviceZone(int minutes) { engine::Clock::SetTimeZoneOffsetMinutes(minutes); }
};

// Members are built in declaration order, which matters here: the zone is set before the bridge
// and the service base exist, and RegisterServerServices runs in the constructor body, after all
// of them. A derived fixture picks another zone through the constructor argument, since its own
// members would be built too late.
class PresetConditionTest : public ::testing::Test {
protected:
    explicit PresetConditionTest(int zoneMinutes = 0) : zone(zoneMinutes) { RegisterServerServices(); }
    // The service is set on the class and not on the fixture, so an empty one is passed here to
    // keep a test's service from staying for the next test.
    void TearDown() override { VrelCondition::SetServerListService({}); }

    DeviceZone zone;
    engine::test::RecordingAndroidScope bridge;
    services_test::ServicesTestBase base;
    services_test::LogCapture log;
};

class PresetConditionTimeTest : public PresetConditionTest {
protected:
    // 480 minutes east of UTC, so the fixed 12:00 UTC reads as 20:00 on the device, still on the
    // same date.
    PresetConditionTimeTest() : PresetConditionTest(8 * 60) {}
};

// Walks the enum by its numeric values, so it relies on the presets being numbered from 0 without
// gaps and on None coming last. A preset added after None would not be checked here.
TEST_F(PresetConditionTest, EveryPresetIsRegisteredOnceUnderItsName) {
    VrelCondition::Init();
    for (int i = 0; i < static_cast<int>(VrelPresetCondition::None); ++i) {
        const auto member = static_cast<VrelPresetCondition>(i);
        auto variable = VrelCondition::GetVariable(member);
        // Stops the test before the next line would dereference a null variable; the streamed
        // index tells which preset is absent.
        ASSERT_NE(variable, nullptr) << i;
        EXPECT_EQ(variable->unitValueBase, Vrel::PresetConditionName(member));
    }
    // "无" is no variable: as an operand it is its own text.
    EXPECT_EQ(VrelCondition::GetVariable(VrelPresetCondition::None), nullptr);
    EXPECT_EQ(VrelCondition::Evaluate("无 === 无"), true);

    // Running the set-up again leaves a game variable registered under a preset's name in place.
    VrelCondition::AddConditionVariableTemplate(
        Vrel::ConditionUnitVariable("充值金额", [](const auto&, bool) { return 999.0; }));
    // Both set-ups run again after the replacement. A result of 999 shows that neither put the
    // ready-made variable back, as nothing is paid in this test.
    Vrel::VrelPresetConditionInit::Init();
    VrelCondition::Init();
    EXPECT_EQ(VrelCondition::Evaluate("充值金额 == 999"), true);
}

// One prepared save feeds the whole table: values are written under the services' own keys, and
// the rows read them back through the variables. Several rows combine these inputs, so changing
// one number here can shift more than one expected result.
TEST_F(PresetConditionTest, PlayerStatisticsPurchasesAndSegments) {
    const int today = TestDay();
    bridge->Answer(SDKManager::kAndroidClassName, "getApiVersion", 33);
    // The player profile and the analytics counters, as a save holds them.
    DataCoder::SaveValue(VrelUserInfo::kSaveIdKey, std::string("S-kept"));
    // The running start counts too: 4 saved starts give the 5 that the table expects.
    DataCoder::SaveValue(VrelUserInfo::kTotalStartTimesKey, 4);
    // The day counts leave out both end days. A last payment 3 days ago leaves 2 days without one,
    // and a previous start 4 days ago leaves 3 days without a start. After the purchase at the end
    // of the test the payment count is 0, not -1.
    DataCoder::SaveValue(VrelUserInfo::kLastPayDayPointKey, today - 3);
    DataCoder::SaveValue(VrelUserInfo::kLastStartDayPointKey, today);
    DataCoder::SaveValue(VrelUserInfo::kLastLastStartDayPointKey, today - 4);
    DataCoder::SaveValue(VrelUserInfo::kFirstPayDaySinceInstallKey, 3);
    DataCoder::SaveValue(VrelUserInfo::kFirstPayDayByActiveDaysKey, 2);
    // These two feed the averages: 70 over 7 purchases is 10, over 5 active days 14 and over 10
    // install days 7.
    DataCoder::SaveValue(EventTracker::kPayMoneyKey, 70.0f);
    DataCoder::SaveValue(EventTracker::kPayCountKey, 7);
    DataCoder::SaveValue(EventTracker::kTotalAdsVideoShowCountKey, 25);
    DataCoder::SaveValue(Vrel::PerFrameCallbacker::kTotalPlayedTimeKey, 150.0);
    // Makes the callbacker take up the 150 seconds just saved. The 30 seconds added further down
    // bring the total to 180, which the table reads as 3 minutes, while the online time of today
    // counts the 30 alone.
    Vrel::PerFrameCallbacker::ReloadNeededSave();
    // Each entry holds a day and the count on that day. The count is valid for that day only:
    // Shop, stamped today, gives 2, while Old, stamped 5 days ago, gives 0 for today but still
    // supplies the distance of 5 days.
    SaveDict<std::string, IntIntTwoValues>(VrelUserInfo::kLastPayDayCountInfosKey,
                                           {{"Shop", {today, 2}}, {"Old", {today - 5, 1}}});
    SaveDict<int32_t, IntIntTwoValues>(VrelUserInfo::kLastPayFunctionDayCountInfosKey, {{4, {today - 1, 3}}});
    SaveDict<std::string, int32_t>(PurchaseManager::kPurchaseSuccessCountKey, {{"Shop", 2}});
    SaveDict<int32_t, int32_t>(PurchaseManager::kPurchaseSuccessFunctionCountKey, {{4, 3}});
    SaveDict<std::string, std::string>(VrelServerArgs::kLastSaveKeyValuesKey, {{"Gift Switch", "3"}});
    SaveSet(GiftCodeManager::kDeliveredGiftCodesKey, {"WELCOME7"});
    SaveSet(GiftCodeManager::kDeliveredGiftNamesKey, {"Spring Gift"});
    // 4 earlier start days, the first 9 days ago; today makes 5 active days and install day 10.
    DayImpression::ResetDayImpression(DayImpression::startGameSaveKey, today - 9, 4, false);
    DayImpression::GainTodaySubImpressionCount(EventTracker::oneDayAdsVideoCountSaveKey, 2);
    DayImpression::GainTodaySubImpressionCount("Daily Box", 3);
    DayImpression::LogTodayImpression("Sign In");
    // Today's money through the profile's own setters; then 30 s of play today.
    VrelUserInfo::Init();
    VrelUserInfo::SetTodayPayMoney(6.99f);
    VrelUserInfo::SetTodayPayCount(1);
    Vrel::PerFrameCallbacker::TotalPlayedTimeBoost(30);
    // Only Stamina gets a clock, and it reads as 5. The table also asks for Gold, which has none,
    // and expects -1 for it.
    Vrel::EnergyManager::AddClock(Vrel::EnergyClockSettings("Stamina", 5, 60, false), false);

    // In these rows == and the ordering operators work on numbers, and === on text. Some variables
    // also accept names on the right, such as 中R, so a segment name can be compared by rank. A
    // right side that cannot be read gives no result instead of false, so a mistyped condition is
    // told apart from one that does not hold. In the numeric rows an unknown key in brackets gives
    // 0 or -1 rather than a failure.
    ExpectCases({
        // identity and device
        {"存档ID === S-kept && 用户ID === S-kept", true},
        {"包名 === com.studio.arpg", true},
        {"渠道名称 === Official && 渠道ID === OF", true},
        {"玩家系统是否为Android == 1 && 玩家系统是否为iOS == 0 && iOS设备版本号 == 0", true},
        {"系统版本号 == 33", true},
        {"玩家地区缩写 === US", true},
        {"玩家是否登录 == 1 && 玩家是否已评分 == 0", true},
        {"是否联网 == 1 && 是否使用网络时间 == 0", true},
        // statistics
        {"总启动次数 == 5", true},
        {"启动了几天 == 5 && 安装的第几天 == 10", true},
        {"未启动的天数 == 3", true},
        {"未充值的天数 == 2", true},
        {"游戏总时长分钟 == 3 && 游戏总时长分钟 === 3", true}, // 180 s
        {"今日在线时长秒 == 30", true},
        {"某今日子印记次数[Daily Box] == 3 && 某今日子印记次数[Never] == 0", true},
        {"某总印记次数[Sign In] == 1 && 某总印记次数[Never] == 0", true},
        {"某能量时钟能量数[Stamina] == 5 && 某能量时钟能量数[Gold] == -1", true},
        {"是否某玩家印记可印[Guide Change 1] == 0", true}, // switched off: new players play the tutorial
        {"是否某玩家印记可印[Guide Change 2] == 0 && 是否某玩家印记可印[Missing] == 0", true},
        // purchases
        {"充值金额 == 70 && 充值次数 == 7", true},
        {"充值金额 >= 6 && (渠道ID === XY || 充值次数 < 7)", false},
        {"单次内购价值 == 10", true},
        {"每启动日内购价值 == 14 && 每安装日内购价值 == 7", true},
        {"第几启动日首充 == 2 && 第几安装日首充 == 3", true},
        {"今日充值金额 == 6.99 && 今日充值次数 == 1", true},
        {"今日支付某计费点的次数[Shop] == 2 && 今日支付某计费点的次数[Old] == 0", true},
        {"今日支付某功能码的次数[4] == 0", true}, // its record is of yesterday
        {"距离支付某计费点已经过了几天[Shop] == 0 && 距离支付某计费点已经过了几天[Old] == 5", true},
        {"距离支付某功能码已经过了几天[4] == 1 && 距离支付某功能码已经过了几天[8] == -1", true},
        {"支付某计费点的次数[Shop] == 2 && 支付某计费点的次数[None] == 0", true},
        {"支付某功能码的次数[4] == 3 && 支付某功能码的次数[x] == 0", true}, // not a code: 0
        {"观看广告次数 == 25 && 今日观看广告次数 == 2", true},
        {"某个广告场景是否已加载好[reward_revive] == 0", true}, // not configured
        {"是否某礼物码被使用[WELCOME7] == 1 && 是否某礼物码被使用[OTHER] == 0", true},
        {"是否某礼物码名称被使用[Spring Gift] == 1", true},
        {"充值金额 >= abc", std::nullopt},
        {"启动了几天 == 五", std::nullopt},
        // segments: 70 paid is 中R (6|68|328|1000), 25 videos 中A (5|20|60|150)
        {"玩家类型 >= 小R", true},
        {"玩家类型 == 中R && 玩家类型 === 中R && 玩家类型 == 21", true},
        {"玩家类型 >= 大R", false},
        {"付费玩家类型 == 中R && 广告玩家类型 == 中A && 广告玩家类型 === 中A", true},
        {"付费玩家类型 == 中A", std::nullopt}, // not a pay segment
        {"玩家类型 >= XYZ", std::nullopt},
        // remote configuration
        {"参数服务器某参数值带存档[Gift Switch] == 3", true},
        {"参数服务器某参数值[Gift Switch] == 0", true}, // nothing received in this run
        {"参数服务器某参数值[Gift Switch] === abc", std::nullopt},
        {"是否处于iOS审核模式 == 0 && 是否处于Debug模式 == 0", true},
    });
    // The save earns a segment of each kind, and the combined type reports the pay segment. Read
    // as text, the variables give the name, though they compare as ranks above.
    EXPECT_EQ(VrelCondition::ToVariableStringValue(VrelPresetCondition::UserType), std::optional<std::string>("中R"));
    EXPECT_EQ(VrelCondition::ToVariableStringValue(VrelPresetCondition::AdsUserType),
              std::optional<std::string>("中A"));
    EXPECT_TRUE(log.Has("充值金额 的右值 abc 不能被转换为double"));

    // Values are read at each evaluation: a new purchase shows at once.
    PurchaseInfo product;
    // The purchase is matched to the saved records by scene and by function. Shop was stamped
    // today, so its count goes from 2 to 3; function 4 was stamped yesterday with 3, so it starts
    // again at 1 rather than reaching 4. The fee text "6" is added to the 6.99 already paid today,
    // which gives 12.99.
    product.scene = "Shop";
    product.function = 4;
    product.feeForSDK = "6";
    VrelUserInfo::CalPay(product);
    ExpectCases({{"今日支付某功能码的次数[4] == 1 && 今日支付某计费点的次数[Shop] == 3", true},
                 {"今日充值金额 == 12.99 && 未充值的天数 == 0", true}});
}

// With the device clock set back before the first start day there are no install days yet.
TEST_F(PresetConditionTest, PayPerDayIsZeroWithoutDays) {
    DataCoder::SaveValue(EventTracker::kPayMoneyKey, 70.0f);
    DataCoder::SaveValue(EventTracker::kPayCountKey, 0);
    // The first start day lies 5 days ahead of today, so the install day reads 0 while the 2
    // stored active days stay. Only the average per active day has a divisor, 70 / 2 = 35. The
    // averages with a divisor of 0 must read 0, because an infinite result would pass every "at
    // least" condition.
    DayImpression::ResetDayImpression(DayImpression::startGameSaveKey, TestDay() + 5, 2, false);
    ExpectCases({
        {"安装的第几天 == 0 && 启动了几天 == 2", true},
        {"每安装日内购价值 == 0", true},
        {"每启动日内购价值 == 35", true},
        {"单次内购价值 == 0", true}, // no purchase counted
    });
}

TEST_F(PresetConditionTimeTest, TimesOnTheDeviceZone) {
    // Device at UTC+8: 20:00 local. The first start was three days ago.
    DataCoder::SaveValue(VrelUserInfo::kInstallTimestampKey, int64_t{arpg::test::kTestEpochMs / 1000 - 3 * 86400});
    // The right side has to be a real date in the exact form year-month-day_hour:minute. Added
    // seconds, a quoted space, 30 February or an hour without its leading zero give no result.
    // 24:00 is accepted as an upper bound of the day, though no clock reading reaches it. At 20:00
    // a test for later than 20:00 is false.
    ExpectCases({
        {"玩家本地时间 >= 2026-03-01_20:00 && 玩家本地时间 < 2026-03-01_20:01", true},
        {"玩家本地时间 > 2026-03-01_20:00", false},
        {"GMT时间 >= 2026-03-01_12:00 && GMT时间 < 2026-03-01_12:01", true},
        {"GMT时间 >= 2026-03-01_20:00", false},
        {"玩家本地时间 === 2026-03-01_20:00 && GMT时间 === 2026-03-01_12:00", true},
        {"玩家本地小时与分钟 >= 20:00 && 玩家本地小时与分钟 < 20:01", true},
        {"玩家本地小时与分钟 >= 20:01", false},
        {"玩家本地小时与分钟 < 24:00 && 玩家本地小时与分钟 === 20:00", true},
        {"玩家本地星期几 == 0", true},
        {"首次安装本地时间 === 2026-02-26_20:00 && 首次安装GMT时间 === 2026-02-26_12:00", true},
        {"首次安装GMT时间 >= 2026-02-26_12:00 && 首次安装本地时间 < 2026-02-26_20:01", true},
        {"玩家本地时间 >= 2026-03-01_20:00:00", std::nullopt},
        {"玩家本地时间 >= \"2026-03-01 20:00\"", std::nullopt},
        {"玩家本地时间 >= 2026-02-30_20:00", std::nullopt},
        {"玩家本地小时与分钟 >= 8:00", std::nullopt},
    });
    EXPECT_TRUE(log.Has("VrelCondition: 无法转换右值时间！待转换值为：2026-03-01_20:00:00"));

    // A minute of frames later (the trusted clock runs on real frame time).
    arpg::test::RunFrames(60, 1.0f);
    ExpectCases({{"玩家本地小时与分钟 >= 20:01 && 玩家本地时间 >= 2026-03-01_20:01", true}});
}

TEST_F(PresetConditionTest, VersionsCompareByVersionCode) {
    // The version exists twice, as the application's text and as the code kept in VrelUtils. Both
    // are set from the same string so that the numeric comparisons and the text comparison with
    // === describe one version.
    engine::Application::SetVersion("1.10.2");
    Vrel::VrelUtils::SetThisVersionNameIntValue(Vrel::VrelUtils::ConvertVersionNameToVersionCode("1.10.2"));
    DataCoder::SaveValue(VrelUserInfo::kInstallVersionKey, std::string("1.9.0"));
    DataCoder::SaveValue(VrelUserInfo::kInstallTableVersionKey, std::string("0.500"));
    // A right side with two dots is turned into a version code before comparing, so 1.9.0 counts
    // as lower than 1.10.0 although its text sorts higher. With one dot it is an ordinary number,
    // so 1102 is compared with 1.2. For the table version, the numeric reading of 0.500 is 0,
    // while the text reading keeps 0.500 unchanged.
    ExpectCases({
        {"玩家当前版本号 >= 1.10.2 && 玩家当前版本号 < 1.10.3", true},
        {"玩家当前版本号 > 1.10.2", false},
        {"玩家当前版本号 == 1102", true},
        {"玩家当前版本号 >= 1.2", true}, // a number is never read as a version
        {"玩家当前版本号 === 1.10.2", true},
        {"首次安装版本号 < 1.10.0 && 首次安装版本号 === 1.9.0", true},
        {"玩家当前表格版本号 == 1 && 玩家当前表格版本号 === 1.000", true},
        {"首次安装表格版本号 == 0 && 首次安装表格版本号 === 0.500", true},
        {"玩家当前表格版本号 >= 1.000", true},
        {"玩家当前表格版本号 >= abc", std::nullopt},
    });
}

TEST_F(PresetConditionTest, NoticeStatusByNameTestsItsBitAndCloudPacks) {
    const int today = TestDay();
    // Builds one notice and stores it under its id. The flags are positions in a bit set, so N1
    // with Received and Read reads as the number 3, its two lowest bits. The assertion can leave
    // only this lambda, not the test, so N1 is looked up again below.
    auto store = [](const std::string& id, std::vector<NoticeStatusFlag> flags, NoticeType type) {
        NoticeUnit unit;
        unit.cloudUnit.header.id = id;
        unit.cloudUnit.type = type;
        for (auto flag : flags) unit.status.SetSwitch(static_cast<int>(flag), true);
        ASSERT_TRUE(unit.Save());
    };
    store("N1", {NoticeStatusFlag::Received, NoticeStatusFlag::Read}, NoticeType::Mail);
    store("N2", {NoticeStatusFlag::Received}, NoticeType::Mail);
    store("P1", {NoticeStatusFlag::Received}, NoticeType::GiftPack);
    // The list of known ids goes in beside the units, and both are written before the reload,
    // which makes the manager read them from the save.
    SaveSet(NoticeManager::kEverNoticedIdListKey, {"N1", "N2", "P1"});
    NoticeManager::ReloadNeededSave(true);
    ASSERT_NE(NoticeManager::GetNoticeUnit("N1"), nullptr);

    // The pack of notice P1: bought twice by money, once today.
    SaveDict<std::string, int32_t>(PurchaseManager::kPurchaseSuccessCountKey, {{"P1", 2}});
    SaveDict<std::string, IntIntTwoValues>(VrelUserInfo::kLastPayDayCountInfosKey, {{"P1", {today, 1}}});
    auto notice = NoticeManager::GetNoticeUnit("P1");
    // The condition speaks of the current pack, so it can hold only when it is evaluated with P1
    // as the environment. At this point it compares 1 purchase today with the limit of 2.
    notice->cloudUnit.refreshCondition = "当前云端礼包今日购买次数 < 2 && 当前云端礼包通知ID === P1";
    auto pack = std::make_shared<NoticeGiftPackInfo>();
    pack->noticeId = "P1";
    // With 0 here the pack is still available after two purchases, so the count limit does not
    // decide the result and the refresh condition does.
    pack->buyCountLimit = 0;
    pack->giftItemInfos.emplace_back();
    notice->cloudUnit.GiftPackInfo = pack;
    CloudPackManager::RefreshByNoticeManager();

    // Compared with a status name, == asks whether that bit is set and != whether it is clear. N1
    // therefore equals both 已接收 and 已阅读 at once. An absent notice reads as -1, a number with every
    // bit set, yet it must not count as received: it matches 不存在 and not 已接收.
    ExpectCases({
        {"某个通知状态[N1] == 3", true},
        {"某个通知状态[N1] == 已接收 && 某个通知状态[N1] == 已阅读", true},
        {"某个通知状态[N1] == 已领取", false},
        {"某个通知状态[N1] != 已领取 && 某个通知状态[N1] != 已接收", false},
        {"某个通知状态[N1] == 已阅读 && 某个通知状态[N2] != 已阅读", true}, // each phrase about its own notice
        {"某个通知状态[N1] == 不存在", false},
        {"某个通知状态[N9] == 不存在 && 某个通知状态[N9] == -1", true},
        {"某个通知状态[N9] == 已接收", false},
        {"某个通知状态[N1] == 已读", std::nullopt},
        {"某个云端礼包已购买次数[P1] == 2 && 某个云端礼包今日已购买次数[P1] == 1", true},
        {"某个云端礼包已购买次数[P9] == 0", true},
        {"某个云端礼包是否可用[P1] == 1", true}, // its own condition, about P1 itself
        {"某个云端礼包是否可用[P9] == 0", true},
        // Outside a notice's condition there is no current pack.
        {"当前云端礼包购买次数 == 0 && 当前云端礼包今日购买次数 == 0", true},
    });
    EXPECT_EQ(VrelCondition::ToVariableStringValue(VrelPresetCondition::CurrentCloudPackNoticeId),
              std::optional<std::string>(""));
    // Inside one, the notice id is the environment.
    ExpectCases({{"当前云端礼包通知ID === P1 && 当前云端礼包购买次数 == 2 && 当前云端礼包今日购买次数 == 1", true}},
                ConditionEnvironment(std::string("P1")));
    // A second purchase today makes the pack's own condition fail.
    PurchaseInfo product;
    // The notice id serves as the scene, which ties the purchase to the pack. Today's count goes
    // from 1 to 2, and 2 < 2 fails. No refresh is called in between, so availability has to follow
    // the new count by itself.
    product.scene = "P1";
    product.feeForSDK = "6";
    VrelUserInfo::CalPay(product);
    ExpectCases({{"某个云端礼包今日已购买次数[P1] == 2 && 某个云端礼包是否可用[P1] == 0", true}});
}

TEST_F(PresetConditionTest, RandomNumberStaysInItsBounds) {
    // The bound travels as the variable's argument. The dereference relies on each bound giving a
    // value, also text that is no number: "x" gives 0.
    auto draw = [](const char* bound) {
        return static_cast<int>(
            *VrelCondition::ToVariableDoubleValue(VrelPresetCondition::RandomNumber, std::string(bound)));
    };
    std::unordered_set<int> upTo10, downTo3;
    // The number of draws makes the size checks below dependable. If the 11 results are equally
    // likely, a given one is absent from 400 draws with a chance of (10/11) to the power of 400,
    // less than 1 in 10^16.
    for (int i = 0; i < 400; ++i) {
        int a = draw("10"), b = draw("-3");
        ASSERT_TRUE(a >= 0 && a <= 10) << a;
        ASSERT_TRUE(b >= -3 && b <= 0) << b;
        upTo10.insert(a);
        downTo3.insert(b);
        ASSERT_EQ(draw("x"), 0);
    }
    EXPECT_EQ(upTo10.size(), 11u); // both ends included
    EXPECT_EQ(downTo3.size(), 4u);
}

} // namespace
