/*
 * Sends gameplay, ad, login and purchase events to the analytics SDK and the publisher SDK, and
 * keeps the saved counters that decide when milestone events are due. One shared State holds the
 * platform bits and the counters, and the first access through S() sets it up: platforms first,
 * then the save, then the game start is counted. Plain events pass through TrackEvent to Dispatch,
 * which asks the platform bits before each SDK, while purchases, levels and stages also call the
 * SDKs directly. Work that must wait for the set-up or login is queued with zero-delay calls.
 */
#include "services/analytics/EventTracker.h"
#include "framework/tools/SetUpOnce.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StateRegistry.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/DesktopAndroidBridge.h"
#include "engine/platform/PublisherSdk.h"
#include "framework/VrelExtend.h"
#include "framework/VrelUtils.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/AutoSaveList.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/save/DataCoder.h"
#include "framework/save/UniPair.h"
#include "framework/tables/VrelInitArgs.h"
#include "services/analytics/AFControlInfo.h"
#include "services/analytics/DromletAdsUnitInfo.h"
#include "services/analytics/VrelServerArgs.h"
#include "services/analytics/VrelUserInfo.h"
#include "services/login/DromletLogin.h"
#include "services/net/DayImpression.h"
#include "services/net/WebTime.h"
#include "services/sdk/SDKManager.h"
#include "shop/purchase/PurchaseInfo.h"
#include "shop/purchase/PurchaseManager.h"

namespace {

using Vrel::DataCoder;

struct State {
    std::recursive_mutex lock;
    bool initialised = false;

    // Bit set of EventTrackerPlatform values, filled by InitPlatforms and tested by
    // IsPlatformAvailable.
    int32_t availablePlatforms = 0;
    // Set when the first day ever is counted at a game start; it gates the "FirstBoot2" event.
    bool trackFirstActive = false;
    Vrel::ActionEvent<std::string> onAFReceiveConversionData;
    // Zero means the exit handler has not been added yet, so a repeated InitPlatforms does not add
    // a second one.
    Vrel::ActionEvent<>::HandlerId exitHandler = 0;

    // These pairs are written to the store by an explicit SaveUniPair after a change; setting the
    // value alone is not treated as a save anywhere in this code.
    Vrel::UniPair<std::string, int> totalAdsVideoShowCount{EventTracker::kTotalAdsVideoShowCountKey, 0};
    Vrel::UniPair<std::string, int> totalAdsPageShowCount{EventTracker::kTotalAdsPageShowCountKey, 0};
    Vrel::UniPair<std::string, int> totalAdsVideoClickCount{EventTracker::kTotalAdsVideoClickCountKey, 0};
    Vrel::UniPair<std::string, int> totalAdsPageClickCount{EventTracker::kTotalAdsPageClickCountKey, 0};
    // Shared by TrackPoint and FB_TrackPrefabEvent, so a once-only name used by one of them also
    // counts as used for the other.
    Vrel::UniPair<std::string, std::unordered_set<std::string>> hasTrackedPoints{EventTracker::kHasTrackedPointsKey,
                                                                                 {}};
    Vrel::UniPair<std::string, int> lastPlayerLevel{EventTracker::kLastPlayerLevelKey, 0};
    Vrel::UniPair<std::string, int> lastStageLevel{EventTracker::kLastStageLevelKey, 0};

    Vrel::AutoSaveValue<int> payCountEncode{EventTracker::kPayCountKey, 0};
    Vrel::AutoSaveValue<float> payMoneyEncode{EventTracker::kPayMoneyKey, 0.0f};
    // Read by InitPlatforms to decide on the register report, then cleared at the end of SetUp.
    Vrel::AutoSaveValue<bool> isFirstTrack{EventTracker::kIsFirstTrackKey, true};
    Vrel::AutoSaveValue<int> playerHighLevel{EventTracker::kPlayerHighLevelKey, 0};
    // 0 means not decided yet, 1 means the paid total must be recomputed from the purchase
    // records, 2 means settled.
    Vrel::AutoSaveValue<int> needPatchPayMoneyError{EventTracker::kNeedPatchPayMoneyErrorKey, 0};
    // For each entry of LoopPayMoneySteps, by position, the paid money that has already been
    // turned into events.
    Vrel::AutoSaveList<float> dealDromletLoopPayMoneyData{EventTracker::kDealDromletLoopPayMoneyDataKey, {}};
};

// Gives the state without starting the set-up. Code that runs as part of the set-up, such as
// InitPlatforms, takes it from here; other code goes through S().
State& Raw() {
    static State state;
    // A static local, so the registration happens once, on the first call.
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "EventTracker", state);
    return state;
}

// A held pair keeps its value when the store has none for it.
template <class V> void LoadKeep(Vrel::UniPair<std::string, V>& pair) { DataCoder::LoadUniPair(pair); }

void Reload(State& s, bool resetSaveFirst);

// The order matters. Reload ends by sending the start event, which reaches only platforms whose
// bits InitPlatforms has already set, and InitPlatforms must see isFirstTrack before it is
// cleared. The start event also calls S() again while this function is still running, so SetUpOnce
// has to let that inner call through.
void SetUp(State& s) {
    AFControlInfo::Init();
    EventTracker::InitPlatforms();
    Reload(s, false);
    if (s.isFirstTrack.Value()) s.isFirstTrack.SetValue(false);
}

State& S() { return Vrel::SetUpOnce(Raw(), SetUp); }

std::string DateText(const WebTime::DateTime& time) {
    // Flooring drops the time of day and rounds towards the earlier day, also for times before
    // 1970.
    const auto day = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day ymd{day};
    // Room for "2024-03-05", ten characters and the terminator, with some to spare.
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return text;
}

void WriteEvent(const std::string& line) { engine::Log::Info("EventTracker: event " + line); }

// The analytics SDK on the Android side.
engine::AndroidClass Stats() { return engine::AndroidClass(engine::DesktopAndroidBridge::kStatsClass); }
engine::PublisherSdk& Publisher() { return engine::PublisherSdk::Current(); }
bool On(EventTrackerPlatform platform) { return EventTracker::IsPlatformAvailable(platform); }

// Both platforms get the event; the analytics SDK its parameters as one JSON object text.
void Dispatch(const std::string& name, const EventTracker::KeyValues& keyValues, bool withParams) {
    if (On(EventTrackerPlatform::StatsService)) {
        if (withParams) {
            // The ordered object keeps the keys in the caller's order. A repeated key keeps its
            // first place but takes the last value, whereas the publisher SDK below gets the list
            // with both entries. Keys and values must be valid UTF-8, or dump throws.
            nlohmann::ordered_json params = nlohmann::ordered_json::object();
            for (const auto& [key, value] : keyValues) params[key] = value;
            Stats().CallStatic("onEvent", name, params.dump());
        } else {
            Stats().CallStatic("onEvent", name);
        }
    }
    // An event without parameters arrives here with an empty list.
    if (On(EventTrackerPlatform::Velkarn)) Publisher().CustomEvent(name, keyValues);
}

// The call may run after the caller has returned, so it must capture copies and not references to
// locals.
void DelayNoTime(std::function<void()> call) {
    Vrel::PerFrameCallbacker::DelayCall(Vrel::WeakHolder(), 0.0f, std::move(call), false);
}

// 32 hexadecimal digits, as a GUID without hyphens (cosmetic stream: it never shifts an outcome).
std::string NewGuidText() {
    std::string out;
    // Eight digits and the terminator; the zero padding in the format keeps each of the four parts
    // at full width, which makes 32 digits.
    char digits[9];
    for (int i = 0; i < 4; ++i) {
        std::snprintf(digits, sizeof digits, "%08x", engine::Random::Cosmetic().NextU32());
        out += digits;
    }
    return out;
}

// Order ids of tests and of the diamond channel's simulated payments (the purchase facade's rules).
bool IsPurchaseOrderTest(const std::string& orderId) {
    // The empty id is tested before the forced-tracking switch, so it counts as a test even when
    // simulated payments are to be tracked. With the switch on, every other id passes as real.
    if (orderId.empty()) return true;
    if (VrelServerArgs::Preset_IsForcedTrackSimulatePay()) return false;
    return orderId.find("TEST") != std::string::npos || orderId.find("Debug") != std::string::npos ||
           orderId.starts_with("1000000");
}
bool IsPurchaseOrderSpecialSimulate(const std::string& orderId) { return orderId.starts_with("TESTX-X"); }

// The two ad kinds the counters tell apart (values of the ad tables' AdsType).
constexpr AdsType kVideo = static_cast<AdsType>(1);
constexpr AdsType kPage = static_cast<AdsType>(2);

// Common path of both TrackPurchase overloads. The purchase is counted first and reported
// afterwards, so debug mode and test orders still move the pay count and total but do not reach
// the charge reports.
void TrackPurchaseAny(bool diamond, const std::string& itemName, int count, float unitPrice, float realMoney,
                      const std::string& orderIdIn) {
    // An order without an id becomes "TEST" plus 32 digits, which IsPurchaseOrderTest recognises.
    // It is therefore counted but not reported, unless simulated payments are forced.
    const std::string orderId = orderIdIn.empty() ? "TEST" + NewGuidText() : orderIdIn;
    // RecordPurchaseValue has already raised the count when PayCount is read, so 1 means this very
    // purchase was the first. An order that is not recorded cannot trigger the event.
    if (EventTracker::RecordPurchaseValue(orderId, realMoney) && EventTracker::PayCount() == 1)
        EventTracker::TrackEvent(EventTracker::EventNameDromletFirstPay);
    if (Vrel::VrelUtils::IsDebugMode() || IsPurchaseOrderTest(orderId)) return;
    if (On(EventTrackerPlatform::StatsService)) {
        // The request and the success report carry the same order id, which ties the two together.
        Stats().CallStatic("onChargeRequest", orderId, itemName, static_cast<double>(realMoney),
                           std::string(SDKManager::isInland() ? "CNY" : "USD"), static_cast<int32_t>(count),
                           std::string("AppStore"));
        Stats().CallStatic("onChargeSuccess", orderId);
    }
    if (On(EventTrackerPlatform::Velkarn)) {
        if (diamond)
            Publisher().PayReport(realMoney, 7, count);
        else
            Publisher().ItemPayReport(realMoney, 7, itemName, count, unitPrice);
        // Copies of the id and the amount let the report run after this function has returned, and
        // the platform is asked again at that time.
        DelayNoTime([orderId, realMoney] {
            if (On(EventTrackerPlatform::Velkarn)) Publisher().TrackPayment(orderId, "Default", "CNY", realMoney);
        });
        if (diamond) Publisher().SubmitPayRecord(orderId, realMoney, count);
    }
}

// Matches exact values only. A counter that grows by one meets each mark once, but a level that
// jumps from 4 to 6 passes the mark 5 without a match.
bool IsMilestone(int value, std::initializer_list<int> marks) {
    for (int m : marks)
        if (m == value) return true;
    return false;
}

void RunDayMilestones() {
    // Read when the delayed call runs, not when it was queued.
    const int days = DayImpression::GetDayImpressionsCount(DayImpression::startGameSaveKey);
    if (days == 1) {
        EventTracker::TrackGameFirstActive(false);
        EventTracker::TrackGameFirstActive(true);
        return;
    }
    // Counted days other than 2, 3 and 7 leave the name null and send nothing.
    const char* name = days == 2   ? EventTracker::EventNameDromletLogin2
                       : days == 3 ? EventTracker::EventNameDromletLogin3
                       : days == 7 ? EventTracker::EventNameDromletLogin7
                                   : nullptr;
    if (name && Vrel::VrelUtils::InitCallbacker().EnableDromletLoginEventAutoTrack) EventTracker::TrackEvent(name);
}

// Puts the held values back to their start without calling SaveUniPair for the pairs. The platform
// bits, the exit handler and isFirstTrack stay as they are, since they do not belong to the
// progress being reset.
void Reset(State& s) {
    s.totalAdsVideoShowCount.SetValue(0);
    s.totalAdsPageShowCount.SetValue(0);
    s.totalAdsVideoClickCount.SetValue(0);
    s.totalAdsPageClickCount.SetValue(0);
    s.lastPlayerLevel.SetValue(0);
    s.lastStageLevel.SetValue(0);
    s.hasTrackedPoints.ValueRef().clear();
    s.playerHighLevel.Reload(0);
    s.payCountEncode.Reload(0);
    s.payMoneyEncode.Reload(0.0f);
    s.needPatchPayMoneyError.Reload(0);
    s.dealDromletLoopPayMoneyData.Reload();
}

void Reload(State& s, bool resetSaveFirst) {
    // Must come before the loads: LoadKeep leaves a held value alone when the store has none, so
    // counters of the previous save would otherwise carry over into the new one.
    if (resetSaveFirst) Reset(s);

    LoadKeep(s.totalAdsVideoShowCount);
    LoadKeep(s.totalAdsPageShowCount);
    LoadKeep(s.totalAdsVideoClickCount);
    LoadKeep(s.totalAdsPageClickCount);
    LoadKeep(s.hasTrackedPoints);
    LoadKeep(s.lastPlayerLevel);
    LoadKeep(s.lastStageLevel);

    if (DataCoder::HasKey(EventTracker::kLegacyPayCountKey)) {
        const int legacy = DataCoder::LoadValue<int>(EventTracker::kLegacyPayCountKey);
        // The larger count wins: 3 held and 5 under the legacy key give 5, while 3 and 2 stay at
        // 3.
        if (legacy > s.payCountEncode.Value()) s.payCountEncode.SetValue(legacy);
        DataCoder::RemoveKey(EventTracker::kLegacyPayCountKey);
    }
    if (DataCoder::HasKey(EventTracker::kLegacyPayMoneyKey)) {
        const float legacy = DataCoder::LoadValue<float>(EventTracker::kLegacyPayMoneyKey);
        // Money is added, not compared: 10 held and 4.5 under the legacy key give 14.5. Removing
        // the key afterwards is what stops the next Reload from adding it again.
        if (legacy > 0) s.payMoneyEncode.SetValue(s.payMoneyEncode.Value() + legacy);
        DataCoder::RemoveKey(EventTracker::kLegacyPayMoneyKey);
    } else if (s.needPatchPayMoneyError.Value() == 0) {
        // Decided once, while the value is still 0 and no legacy total is stored. A total other
        // than zero asks for the recomputation in CheckToPatch_PayMoneyError; a zero total has
        // nothing to repair.
        s.needPatchPayMoneyError.SetValue(s.payMoneyEncode.Value() != 0.0f ? 1 : 2);
    }

    // Comes last, so the start is counted against the loaded save. Each Reload counts as a game
    // start.
    EventTracker::OnStartGame();
}

} // namespace

// Forces the set-up now; otherwise the first call of another method that uses S() would do it.
void EventTracker::Init() { S(); }

void EventTracker::ReloadNeededSave(bool resetSaveFirst) {
    // Used for the first time only now: the set-up has just read the save and counted the start.
    if (!Raw().initialised) {
        S();
        return;
    }
    Reload(S(), resetSaveFirst);
}

void EventTracker::ResetNeededSave() { Reset(S()); }

bool EventTracker::IsPlatformAvailable(EventTrackerPlatform platform) {
    // The enum values are used as bits. A combined value would pass as soon as one of its
    // platforms is available.
    return (static_cast<int32_t>(platform) & S().availablePlatforms) != 0;
}

bool EventTracker::IsAFConversionDataAvailable() {
    return IsPlatformAvailable(EventTrackerPlatform::Velkarn) || IsPlatformAvailable(EventTrackerPlatform::AppsFlyer);
}

std::optional<std::string> EventTracker::TryGetDeviceFromAForTD() {
    if (!IsPlatformAvailable(EventTrackerPlatform::StatsService)) return std::nullopt;
    return Stats().CallStatic<std::string>("getDeviceId");
}

bool EventTracker::RefreshFacebookInitStatus() { return IsPlatformAvailable(EventTrackerPlatform::Facebook); }

void EventTracker::InitPlatforms() {
    // Raw and not S(), because SetUp calls this while the set-up is still in progress.
    State& s = Raw();
    const SDKSettingsInfo& settings = SDKManager::SDKSettings();
    const std::string& channel = SDKManager::platformChannel();
    if (!settings.StatsService.empty()) {
        s.availablePlatforms |= static_cast<int32_t>(EventTrackerPlatform::StatsService);
        if (!s.exitHandler)
            s.exitHandler = Vrel::PerFrameCallbacker::OnApplicationExitEvent().Add([] {
                // The platform is asked when the application exits, not when the handler is added.
                if (IsPlatformAvailable(EventTrackerPlatform::StatsService)) Stats().CallStatic("onKillProcess");
            });
        Stats().CallStatic("init", settings.StatsService.front(), channel);
        Stats().CallStatic("setAccount", Stats().CallStatic<std::string>("getDeviceId"), std::string("anonymous"),
                           int32_t{1});
    }
    // Needs no setting, unlike the analytics SDK above.
    s.availablePlatforms |= static_cast<int32_t>(EventTrackerPlatform::Velkarn);
    Publisher().Init();
    // A self-promoted build is told apart by its second statistics channel.
    Publisher().StartStatistics(channel, Vrel::VrelInitArgs::IsSelfDeliveryVersion() ? "SelfPromotion" : channel,
                                channel);
    // Conversion data takes this route from the publisher SDK to the listeners of
    // OnAFReceiveConversionDataEvent.
    Publisher().SetConversionDataListener(
        [](const std::string& data) { EventTracker::triggerAFReceiveConversionDataEvent(data); });

    // The login type is looked up when the delayed calls run, so a user who no longer has the
    // SaveId type by then is not reported here under the device id.
    const auto anonymous = [] { return VrelUserInfo::UserLoginType() == VrelUserLoginType::SaveId; };
    // Tested now and not inside the delayed call, because SetUp clears the flag soon after this
    // returns.
    if (s.isFirstTrack.Value())
        DelayNoTime([anonymous] {
            if (anonymous()) TrackRegister(std::nullopt);
        });
    // Two nested delays put the login one step behind the register report, which is queued with a
    // single delay.
    DelayNoTime([anonymous] {
        DelayNoTime([anonymous] {
            if (anonymous()) TrackLogin(std::nullopt);
        });
    });
}

Vrel::ActionEvent<std::string>& EventTracker::OnAFReceiveConversionDataEvent() { return S().onAFReceiveConversionData; }

void EventTracker::triggerAFReceiveConversionDataEvent(const std::string& conversionData) {
    S().onAFReceiveConversionData.Invoke("EventTracker: conversion data", conversionData);
}

void EventTracker::TrackRegister(const std::optional<std::string>& userId) {
    if (!IsPlatformAvailable(EventTrackerPlatform::Velkarn)) return;
    // Only a missing user id is replaced by the device id; an empty text is passed on as it is.
    Publisher().TrackRegister(userId ? *userId : SDKManager::GetDeviceID());
}

void EventTracker::TrackLogin(const std::optional<std::string>& userId) {
    if (!IsPlatformAvailable(EventTrackerPlatform::Velkarn)) return;
    Publisher().TrackLogin(userId ? *userId : SDKManager::GetDeviceID());
}

void EventTracker::TrackPayFinished(const std::string& orderId, float currencyAmount, bool isUSD) {
    if (!IsPlatformAvailable(EventTrackerPlatform::Velkarn)) return;
    Publisher().TrackOrder(orderId, isUSD ? "USD" : "CNY", currencyAmount);
}

// The order is part of the save format: dealDromletLoopPayMoneyData stores its amounts by
// position, so inserting or reordering steps would pair saved amounts with the wrong unit. The
// units must also rise, because FB_TrackDromletPrefabEventAuto stops at the first step with
// nothing due.
const std::vector<EventTracker::DromletLoopPayMoneyData>& EventTracker::LoopPayMoneySteps() {
    static const std::vector<DromletLoopPayMoneyData> steps = {
        {"add_payment_info", 2.99f, "fb_mobile_add_to_cart"},
        {"add_to_cart", 5.99f, "fb_mobile_add_to_wishlist"},
        {"add_to_wishlist", 11.99f, "fb_mobile_search"},
        {"view_item", 24.99f, "fb_mobile_content_view"},
        {"view_item_list", 49.99f, "fb_mobile_initiated_checkout"},
        {"view_search_results", 99.99f, "fb_mobile_tutorial_completion"},
    };
    return steps;
}

std::string EventTracker::EventNameDromletAdsShow(AdsType adsType, int number) {
    return DromletAdsUnitInfo::GetAdsTypeStr(adsType) + "_Look_" + std::to_string(number);
}
std::string EventTracker::EventNameDromletAdsClick(AdsType adsType, int number) {
    return DromletAdsUnitInfo::GetAdsTypeStr(adsType) + "_Click_" + std::to_string(number);
}
std::string EventTracker::EventNameDromletPurchaseGrade(int grade) { return "TopUp_Location_" + std::to_string(grade); }
std::string EventTracker::EventNameDromletPlayerLevel(int level) { return "Level_Achieve_" + std::to_string(level); }
std::string EventTracker::EventNameDromletStageLevel(int stage) { return "Through_Stage_" + std::to_string(stage); }

void EventTracker::TrackEvent(const std::string& name) {
    WriteEvent(name);
    Dispatch(name, {}, false);
}

// The value is sent under the event's own name: TrackEvent("Point", "shop") gives the parameters
// {"Point":"shop"}.
void EventTracker::TrackEvent(const std::string& eventName, const std::string& value) {
    WriteEvent(eventName + " {" + eventName + "=" + value + "}");
    Dispatch(eventName, {{eventName, value}}, true);
}

void EventTracker::TrackEvent(const std::string& eventName, const KeyValues& keyValues) {
    std::string line = eventName + " {";
    for (size_t i = 0; i < keyValues.size(); ++i)
        line += (i ? ", " : "") + keyValues[i].first + "=" + keyValues[i].second;
    WriteEvent(line + "}");
    Dispatch(eventName, keyValues, true);
}

int EventTracker::PayCount() { return S().payCountEncode.Value(); }
float EventTracker::PayMoney() { return S().payMoneyEncode.Value(); }
int EventTracker::NeedPatchPayMoneyError() { return S().needPatchPayMoneyError.Value(); }

// Replaces the paid total by one rebuilt from the successful purchases, and does so only while the
// patch state is 1. Three purchases at a fee of 4.99 and two of a product missing from the table
// give 14.97 + 2 = 16.97.
void EventTracker::CheckToPatch_PayMoneyError() {
    State& s = S();
    if (s.needPatchPayMoneyError.Value() != 1) return;
    // Settled before the sum is built, so a later call does not overwrite money recorded since.
    s.needPatchPayMoneyError.SetValue(2);
    // A product no longer in the table counts one money unit per purchase.
    float sum = 0.0f;
    for (const auto& [productId, count] : PurchaseManager::AllPurchaseSuccessCountInfos()) {
        if (auto product = PurchaseManager::GetPurchaseInfo(productId))
            sum += Vrel::VrelExtend::TryParseTo<float>(product->Fee()) * static_cast<float>(count);
        else
            sum += static_cast<float>(count);
    }
    s.payMoneyEncode.SetValue(sum);
}

// Adds one purchase to the count and the total. False means an id starting with "TESTX-X", which
// leaves both untouched; other test orders are counted.
bool EventTracker::RecordPurchaseValue(const std::string& orderId, float realMoney) {
    if (IsPurchaseOrderSpecialSimulate(orderId)) return false;
    State& s = S();
    s.payCountEncode.SetValue(s.payCountEncode.Value() + 1);
    s.payMoneyEncode.SetValue(s.payMoneyEncode.Value() + realMoney);
    return true;
}

void EventTracker::TrackPurchase(int getCoinsNumber, float realMoney, const std::string& orderId,
                                 const std::string& productName) {
    (void)productName; // the store names the product; the reports carry the coins
    // The zero unit price is not read on the diamond path.
    TrackPurchaseAny(true, "Coins", getCoinsNumber, 0.0f, realMoney, orderId);
}

void EventTracker::TrackPurchase(const std::string& itemName, int itemNumber, float itemUnitPrice, float realMoney,
                                 const std::string& orderId) {
    TrackPurchaseAny(false, itemName, itemNumber, itemUnitPrice, realMoney, orderId);
}

// Sends a pair of events for each full unit of paid money not yet dealt with, step by step. With
// 6.00 paid and nothing dealt, step 0 is due twice (2 x 2.99) and step 1 once (5.99), while step 2
// at 11.99 is not due and ends the pass. The saved list is then 5.98, 5.99, 0.
void EventTracker::FB_TrackDromletPrefabEventAuto() {
    State& s = S();
    if (!s.dealDromletLoopPayMoneyData.Value()) s.dealDromletLoopPayMoneyData.SetValue(std::vector<float>{});
    // A reference into the held list, so the changes below are made in place and need the Save at
    // the end.
    auto& dealt = *s.dealDromletLoopPayMoneyData.Value();
    const auto& steps = LoopPayMoneySteps();
    bool changed = false;
    for (size_t i = 0; i < steps.size(); ++i) {
        // A new or shorter saved list grows here, one zero per step reached.
        while (dealt.size() < i + 1) {
            dealt.push_back(0.0f);
            changed = true;
        }
        // The cast drops the fraction, so a partly filled unit waits for later payments.
        const int64_t n = static_cast<int64_t>((PayMoney() - dealt[i]) / steps[i].moneyLoopUnit);
        if (n <= 0) break;
        // At most 1000 rounds per step in one pass, while the amount dealt below moves on by all n
        // units.
        for (int64_t k = 0; k < std::min<int64_t>(n, 1000); ++k)
            if (IsPlatformAvailable(EventTrackerPlatform::Velkarn)) {
                Publisher().CustomEvent(steps[i].trackKey, {});
                Publisher().CustomEvent(steps[i].trackKeyForFire, {});
            }
        dealt[i] += steps[i].moneyLoopUnit * static_cast<float>(n);
        changed = true;
    }
    if (changed) s.dealDromletLoopPayMoneyData.Save();
}

void EventTracker::Perfab_TrackExtraFirstPayEvent() {
    if (IsPlatformAvailable(EventTrackerPlatform::Velkarn)) Publisher().CustomEvent("generate_lead", {});
}

// With onlyTrackOnce, a type already in the tracked set returns false and sends nothing. The
// caller's type is a display name, which the table turns into the event name to send.
bool EventTracker::FB_TrackPrefabEvent(const std::string& type, bool onlyTrackOnce) {
    State& s = S();
    if (onlyTrackOnce) {
        if (s.hasTrackedPoints.ValueRef().count(type)) return false;
        s.hasTrackedPoints.ValueRef().insert(type);
        DataCoder::SaveUniPair(s.hasTrackedPoints);
    }
    if (!IsPlatformAvailable(EventTrackerPlatform::Facebook)) return false;
    static const std::vector<std::pair<std::string, std::string>> kNames = {
        {"Spent Credits", "fb_mobile_spent_credits"},
        {"Level Achieved", "fb_mobile_level_achieved"},
        {"Achievement Unlocked", "fb_mobile_achievement_unlocked"},
        {"Ad_Impression", "fb_mobile_add_to_cart"},
        {"Add Payment Info", "fb_mobile_add_payment_info"},
        {"Subscribe", "fb_mobile_tutorial_completion"}};
    std::string mapped;
    for (const auto& [from, to] : kNames)
        if (from == type) mapped = to;
    if (IsPlatformAvailable(EventTrackerPlatform::Velkarn)) Publisher().CustomEvent(mapped, {});
    return true;
}

void EventTracker::RefreshActivityDays(bool onStartGame) {
    State& s = S();
    // Everything below runs only when this call logs a new day, so the getters can call this
    // method as often as they like.
    if (!DayImpression::LogTodayImpression(DayImpression::startGameSaveKey)) return;
    // The day has just been logged, so a count of 1 means it is the first one. Calls from the
    // getters pass false and leave the flag alone.
    if (onStartGame && DayImpression::GetDayImpressionsCount(DayImpression::startGameSaveKey) == 1)
        s.trackFirstActive = true;
    Vrel::PerFrameCallbacker::DelayCall(
        Vrel::WeakHolder(), 0.0f,
        [] {
            Vrel::PerFrameCallbacker::DelayCall(
                Vrel::WeakHolder(), 0.0f, [] { RunDayMilestones(); }, false);
        },
        false);
    DromletLogin::SendDailyLogin();
}

int EventTracker::TotalActiveDays() {
    // Logs today before counting, so a session that runs on into a new day includes it.
    RefreshActivityDays(false);
    return DayImpression::GetDayImpressionsCount(DayImpression::startGameSaveKey);
}

int EventTracker::DaysSinceFirstActive() {
    RefreshActivityDays(false);
    return DayImpression::GetDaysSinceFirstImpression(DayImpression::startGameSaveKey);
}

void EventTracker::OnStartGame() {
    TrackEvent(kStartGameEvent);
    RefreshActivityDays(true);
}

// Called twice on the first counted day: the plain form sends "FirstBoot", the other "FirstBoot2"
// if the flag is set and Facebook is available.
void EventTracker::TrackGameFirstActive(bool facebookTrack) {
    State& s = S();
    const std::string name = facebookTrack ? "FirstBoot2" : "FirstBoot";
    if (facebookTrack && !(s.trackFirstActive && IsPlatformAvailable(EventTrackerPlatform::Facebook))) return;
    engine::Log::Info("EventTracker: Track Game First Active -> " + name);
    // The same moment can fall on two dates: 20:00 UTC on 1 March is 2 March at +8 and still 1
    // March at -8. The offsets are fixed, so "PST" does not follow daylight saving.
    TrackEvent(name, KeyValues{{"Version", engine::Application::version()},
                               {"CST", DateText(WebTime::GetNowTimeByTimeZone(8.0f))},
                               {"PST", DateText(WebTime::GetNowTimeByTimeZone(-8.0f))}});
    // Cleared only after sending, so "FirstBoot2" goes out once for each time the flag is set.
    if (facebookTrack) s.trackFirstActive = false;
}

bool EventTracker::TrackFirstActive() { return S().trackFirstActive; }
bool EventTracker::IsFirstTrack() { return S().isFirstTrack.Value(); }

int EventTracker::AdsVideoShowCountToday() {
    // S() is called for its set-up alone; today's counts live in DayImpression and not in State.
    return S(), DayImpression::GetTodaySubImpressions(oneDayAdsVideoCountSaveKey);
}
int EventTracker::AdsPageShowCountToday() {
    return S(), DayImpression::GetTodaySubImpressions(oneDayAdsPageCountSaveKey);
}
int EventTracker::TotalAdsVideoShow() { return S().totalAdsVideoShowCount.Value(); }
int EventTracker::TotalAdsPageShow() { return S().totalAdsPageShowCount.Value(); }
int EventTracker::TotalAdsVideoClick() { return S().totalAdsVideoClickCount.Value(); }
int EventTracker::TotalAdsPageClick() { return S().totalAdsPageClickCount.Value(); }

void EventTracker::TrackAdsRequire(AdsType adsType, const std::optional<std::string>& message) {
    if (Vrel::VrelUtils::IsDebugMode()) return;
    const std::string text = message.value_or("");
    const std::string name = "Ads_" + DromletAdsUnitInfo::GetAdsTypeStr(adsType) + "_Require";
    engine::Log::Info(name + " " + text);
    // Each request is sent twice, once under its ad type and once under the common name.
    TrackEvent(name, text);
    TrackEvent("Ads_All_Require", text);
}

void EventTracker::TrackAdsShow(AdsType adsType, const std::optional<std::string>& message) {
    // Debug mode leaves before the counters, so test runs do not move the saved totals or
    // milestones.
    if (Vrel::VrelUtils::IsDebugMode()) return;
    State& s = S();
    const std::string text = message.value_or("");
    TrackEvent("Ads_" + DromletAdsUnitInfo::GetAdsTypeStr(adsType) + "_Show", text);
    TrackEvent("Ads_All_Show", text);
    // Ad types other than page and video send the two events above but have no counters.
    if (adsType == kPage) {
        s.totalAdsPageShowCount.SetValue(s.totalAdsPageShowCount.Value() + 1);
        DataCoder::SaveUniPair(s.totalAdsPageShowCount);
        DayImpression::GainTodaySubImpressionCount(oneDayAdsPageCountSaveKey, 1);
    } else if (adsType == kVideo) {
        const int total = s.totalAdsVideoShowCount.Value() + 1;
        s.totalAdsVideoShowCount.SetValue(total);
        DataCoder::SaveUniPair(s.totalAdsVideoShowCount);
        DayImpression::GainTodaySubImpressionCount(oneDayAdsVideoCountSaveKey, 1);
        // The sixth video show sends an event whose name ends in "_Look_6"; the seventh sends
        // none.
        if (IsMilestone(total, {3, 6, 8, 12, 18, 25, 30})) TrackEvent(EventNameDromletAdsShow(kVideo, total));
        DromletLogin::SendInitiativeAdsCount();
        // True for every show from the 18th on, with the once-only mark letting a single one
        // through. A save already past 18 is covered too, which a test for equality would miss.
        if (total > 17) FB_TrackPrefabEvent("Ad_Impression", true);
    }
}

void EventTracker::TrackAdsClick(AdsType adsType) {
    if (Vrel::VrelUtils::IsDebugMode()) return;
    State& s = S();
    if (adsType == kPage) {
        s.totalAdsPageClickCount.SetValue(s.totalAdsPageClickCount.Value() + 1);
        DataCoder::SaveUniPair(s.totalAdsPageClickCount);
    } else if (adsType == kVideo) {
        // Compared with the marks after adding this click, so the very first click already meets
        // the mark 1.
        const int total = s.totalAdsVideoClickCount.Value() + 1;
        s.totalAdsVideoClickCount.SetValue(total);
        DataCoder::SaveUniPair(s.totalAdsVideoClickCount);
        if (IsMilestone(total, {1, 3, 5, 10, 20})) TrackEvent(EventNameDromletAdsClick(kVideo, total));
        DromletLogin::SendClickAdsCount();
    }
}

void EventTracker::TrackPlayerLevel(int level) {
    State& s = S();
    // The highest level is kept even when the automatic milestone events are switched off.
    if (level > s.playerHighLevel.Value()) s.playerHighLevel.SetValue(level);
    if (IsPlatformAvailable(EventTrackerPlatform::StatsService)) Stats().CallStatic("setLevel", int32_t{level});
    if (IsPlatformAvailable(EventTrackerPlatform::Velkarn))
        Publisher().CustomEvent("player_level", {{"player_level", std::to_string(level)}});
    // lastPlayerLevel moves only while the switch is on, and only upwards, so a level reached
    // again sends no second milestone. Going from 4 straight to 7 sends "Level_Achieve_7" and
    // nothing for 5.
    if (level > s.lastPlayerLevel.Value() &&
        Vrel::VrelUtils::InitCallbacker().EnableDromletThroughStageAndPlayerLevelAutoTrack) {
        s.lastPlayerLevel.SetValue(level);
        DataCoder::SaveUniPair(s.lastPlayerLevel);
        if (IsMilestone(level, {1, 3, 5, 7, 10, 15, 20, 30, 50})) TrackEvent(EventNameDromletPlayerLevel(level));
    }
}

void EventTracker::TrackStageStart(const std::string& stageName) {
    if (IsPlatformAvailable(EventTrackerPlatform::StatsService)) Stats().CallStatic("onBegin", stageName);
    if (IsPlatformAvailable(EventTrackerPlatform::Velkarn)) Publisher().StartLevel(stageName);
}

void EventTracker::TrackStageFailed(const std::string& stageName, const std::string& failReason) {
    if (IsPlatformAvailable(EventTrackerPlatform::StatsService)) Stats().CallStatic("onFailed", stageName, failReason);
    if (IsPlatformAvailable(EventTrackerPlatform::Velkarn)) Publisher().FailLevel(stageName, failReason);
}

void EventTracker::TrackStageSuccess(const std::string& stageName) {
    State& s = S();
    if (IsPlatformAvailable(EventTrackerPlatform::StatsService)) Stats().CallStatic("onCompleted", stageName);
    if (IsPlatformAvailable(EventTrackerPlatform::Velkarn)) Publisher().FinishLevel(stageName);
    // A stage name without any text between separators gives 0, which can never pass the test
    // below because the last stage starts at 0.
    const int stage = TryGetStageFromStageString(stageName);
    // Replaying an earlier stage is still reported as completed above but leaves the stored stage
    // and the milestones alone.
    if (stage > s.lastStageLevel.Value() &&
        Vrel::VrelUtils::InitCallbacker().EnableDromletThroughStageAndPlayerLevelAutoTrack) {
        s.lastStageLevel.SetValue(stage);
        DataCoder::SaveUniPair(s.lastStageLevel);
        if (IsMilestone(stage, {1, 3, 5, 7, 10, 15, 20, 30, 50})) TrackEvent(EventNameDromletStageLevel(stage));
    }
}

// Takes the last non-empty piece between '-' and '_' as the stage number: "world_2-15" gives 15
// and "stage-7_" gives 7. Empty text or separators alone give 0.
int EventTracker::TryGetStageFromStageString(const std::string& stageString) {
    std::string last, piece;
    // The added separator closes the final piece, which would otherwise never reach last.
    for (char c : stageString + "-") {
        if (c == '-' || c == '_') {
            if (!piece.empty()) last = piece;
            piece.clear();
        } else {
            piece.push_back(c);
        }
    }
    return last.empty() ? 0 : Vrel::VrelExtend::TryParseTo<int>(last);
}

bool EventTracker::TrackPoint(const std::string& pointName, bool onlyTrackOnce, bool needCountryFlag) {
    State& s = S();
    if (onlyTrackOnce) {
        // The mark uses the bare point name, so a change of country does not let a once-only point
        // through again.
        if (s.hasTrackedPoints.ValueRef().count(pointName)) return false;
        s.hasTrackedPoints.ValueRef().insert(pointName);
        // Saved before the event is sent, so the mark is stored by the time the event goes out.
        DataCoder::SaveUniPair(s.hasTrackedPoints);
    }
    // With the flag, the country goes in front of the value: "shop" becomes "US-shop" for the
    // country "US".
    TrackEvent("Point", needCountryFlag ? SDKManager::countryShortName() + "-" + pointName : pointName);
    return true;
}

// Finds only names recorded with onlyTrackOnce, since other points leave no mark. With partOfName,
// "shop" also matches "shop_open", and an empty name matches as soon as one mark exists.
bool EventTracker::HasTrackedPoint(const std::string& pointName, bool partOfName) {
    const auto& points = S().hasTrackedPoints.ValueRef();
    if (!partOfName) return points.count(pointName) > 0;
    for (const auto& name : points)
        if (name.find(pointName) != std::string::npos) return true;
    return false;
}
