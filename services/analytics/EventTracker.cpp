#include "services/analytics/EventTracker.h"
#include "framework/tools/SetUpOnce.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <unordered_set>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "framework/VrelExtend.h"
#include "framework/VrelUtils.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/AutoSaveList.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/save/DataCoder.h"
#include "framework/save/UniPair.h"
#include "services/analytics/AFControlInfo.h"
#include "services/net/DayImpression.h"
#include "services/login/DromletLogin.h"
#include "services/net/WebTime.h"
#include "shop/purchase/PurchaseInfo.h"
#include "shop/purchase/PurchaseManager.h"

namespace {

using Vrel::DataCoder;

struct State {
    std::recursive_mutex lock;
    bool initialised = false;

    int32_t availablePlatforms = 0;
    bool trackFirstActive = false;

    Vrel::UniPair<std::string, int> totalAdsVideoShowCount{EventTracker::kTotalAdsVideoShowCountKey, 0};
    Vrel::UniPair<std::string, int> totalAdsPageShowCount{EventTracker::kTotalAdsPageShowCountKey, 0};
    Vrel::UniPair<std::string, int> totalAdsVideoClickCount{EventTracker::kTotalAdsVideoClickCountKey, 0};
    Vrel::UniPair<std::string, int> totalAdsPageClickCount{EventTracker::kTotalAdsPageClickCountKey, 0};
    Vrel::UniPair<std::string, std::unordered_set<std::string>> hasTrackedPoints{EventTracker::kHasTrackedPointsKey,
                                                                                 {}};
    Vrel::UniPair<std::string, int> lastPlayerLevel{EventTracker::kLastPlayerLevelKey, 0};
    Vrel::UniPair<std::string, int> lastStageLevel{EventTracker::kLastStageLevelKey, 0};

    Vrel::AutoSaveValue<int> payCountEncode{EventTracker::kPayCountKey, 0};
    Vrel::AutoSaveValue<float> payMoneyEncode{EventTracker::kPayMoneyKey, 0.0f};
    Vrel::AutoSaveValue<bool> isFirstTrack{EventTracker::kIsFirstTrackKey, true};
    Vrel::AutoSaveValue<int> playerHighLevel{EventTracker::kPlayerHighLevelKey, 0};
    Vrel::AutoSaveValue<int> needPatchPayMoneyError{EventTracker::kNeedPatchPayMoneyErrorKey, 0};
    Vrel::AutoSaveList<float> dealDromletLoopPayMoneyData{EventTracker::kDealDromletLoopPayMoneyDataKey, {}};
};

State& Raw() {
    static State state;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "EventTracker", state);
    return state;
}

// A held pair keeps its value when the store has none for it.
template <class V> void LoadKeep(Vrel::UniPair<std::string, V>& pair) { DataCoder::LoadUniPair(pair); }

void Reload(State& s, bool resetSaveFirst);

void SetUp(State& s) {
    AFControlInfo::Init();
    // The platform SDKs switch their bits on here once they exist; with none on, events reach only the log.
    Reload(s, false);
    if (s.isFirstTrack.Value()) s.isFirstTrack.SetValue(false);
}

State& S() { return Vrel::SetUpOnce(Raw(), SetUp); }

std::string DateText(const WebTime::DateTime& time) {
    const auto day = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day ymd{day};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return text;
}

void WriteEvent(const std::string& line) { engine::Log::Info("EventTracker: event " + line); }

void RunDayMilestones() {
    const int days = DayImpression::GetDayImpressionsCount(DayImpression::startGameSaveKey);
    if (days == 1) {
        EventTracker::TrackGameFirstActive(false);
        EventTracker::TrackGameFirstActive(true);
        return;
    }
    const char* name = days == 2   ? EventTracker::EventNameDromletLogin2
                       : days == 3 ? EventTracker::EventNameDromletLogin3
                       : days == 7 ? EventTracker::EventNameDromletLogin7
                                   : nullptr;
    if (name && Vrel::VrelUtils::InitCallbacker().EnableDromletLoginEventAutoTrack) EventTracker::TrackEvent(name);
}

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
        if (legacy > s.payCountEncode.Value()) s.payCountEncode.SetValue(legacy);
        DataCoder::RemoveKey(EventTracker::kLegacyPayCountKey);
    }
    if (DataCoder::HasKey(EventTracker::kLegacyPayMoneyKey)) {
        const float legacy = DataCoder::LoadValue<float>(EventTracker::kLegacyPayMoneyKey);
        if (legacy > 0) s.payMoneyEncode.SetValue(s.payMoneyEncode.Value() + legacy);
        DataCoder::RemoveKey(EventTracker::kLegacyPayMoneyKey);
    } else if (s.needPatchPayMoneyError.Value() == 0) {
        s.needPatchPayMoneyError.SetValue(s.payMoneyEncode.Value() != 0.0f ? 1 : 2);
    }

    EventTracker::OnStartGame();
}

} // namespace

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
    return (static_cast<int32_t>(platform) & S().availablePlatforms) != 0;
}

bool EventTracker::IsAFConversionDataAvailable() {
    return IsPlatformAvailable(EventTrackerPlatform::Velkarn) || IsPlatformAvailable(EventTrackerPlatform::AppsFlyer);
}

std::optional<std::string> EventTracker::TryGetDeviceFromAForTD() {
    // The analytics SDK's own device id comes with that SDK; while it is off there is none.
    return std::nullopt;
}

void EventTracker::TrackEvent(const std::string& name) { WriteEvent(name); }

void EventTracker::TrackEvent(const std::string& eventName, const std::string& value) {
    WriteEvent(eventName + " {" + eventName + "=" + value + "}");
}

void EventTracker::TrackEvent(const std::string& eventName, const KeyValues& keyValues) {
    std::string line = eventName + " {";
    for (size_t i = 0; i < keyValues.size(); ++i)
        line += (i ? ", " : "") + keyValues[i].first + "=" + keyValues[i].second;
    WriteEvent(line + "}");
}

int EventTracker::PayCount() { return S().payCountEncode.Value(); }
float EventTracker::PayMoney() { return S().payMoneyEncode.Value(); }
int EventTracker::NeedPatchPayMoneyError() { return S().needPatchPayMoneyError.Value(); }

void EventTracker::CheckToPatch_PayMoneyError() {
    State& s = S();
    if (s.needPatchPayMoneyError.Value() != 1) return;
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

void EventTracker::RefreshActivityDays(bool onStartGame) {
    State& s = S();
    if (!DayImpression::LogTodayImpression(DayImpression::startGameSaveKey)) return;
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

void EventTracker::TrackGameFirstActive(bool facebookTrack) {
    State& s = S();
    const std::string name = facebookTrack ? "FirstBoot2" : "FirstBoot";
    if (facebookTrack && !(s.trackFirstActive && IsPlatformAvailable(EventTrackerPlatform::Facebook))) return;
    engine::Log::Info("EventTracker: Track Game First Active -> " + name);
    TrackEvent(name, KeyValues{{"Version", engine::Application::version()},
                               {"CST", DateText(WebTime::GetNowTimeByTimeZone(8.0f))},
                               {"PST", DateText(WebTime::GetNowTimeByTimeZone(-8.0f))}});
    if (facebookTrack) s.trackFirstActive = false;
}

bool EventTracker::TrackFirstActive() { return S().trackFirstActive; }
bool EventTracker::IsFirstTrack() { return S().isFirstTrack.Value(); }

int EventTracker::AdsVideoShowCountToday() {
    return S(), DayImpression::GetTodaySubImpressions(oneDayAdsVideoCountSaveKey);
}
int EventTracker::AdsPageShowCountToday() {
    return S(), DayImpression::GetTodaySubImpressions(oneDayAdsPageCountSaveKey);
}
int EventTracker::TotalAdsVideoShow() { return S().totalAdsVideoShowCount.Value(); }
int EventTracker::TotalAdsPageShow() { return S().totalAdsPageShowCount.Value(); }
int EventTracker::TotalAdsVideoClick() { return S().totalAdsVideoClickCount.Value(); }
int EventTracker::TotalAdsPageClick() { return S().totalAdsPageClickCount.Value(); }
