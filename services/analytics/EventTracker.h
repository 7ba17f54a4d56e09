#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/events/ActionEvent.h"

enum class AdsType : uint8_t;

// Analytics platforms, as bits of EventTracker's switched-on set.
enum class EventTrackerPlatform : int32_t {
    Umeng = 1,
    AppsFlyer = 2,
    Firebase = 4,
    Facebook = 8,
    StatsService = 16,
    ReYun = 32,
    Velkarn = 2048,
};

// The one door of the game's analytics: named events to every analytics platform switched on (the
// analytics SDK on the Android side, bit 16, and the publisher SDK's statistics, bit 2048), the
// player's paid count and money, the ad counters, the days on which the game was started (with the
// day-1/2/3/7 events) and the milestone events. Every event is also written to the engine's log.
// Class-wide; set up on first use (Init makes sure it has run). Main thread only.
class EventTracker {
public:
    static constexpr const char* kTotalAdsVideoShowCountKey = "_ET_7";
    static constexpr const char* kTotalAdsPageShowCountKey = "_ET_8";
    static constexpr const char* kTotalAdsVideoClickCountKey = "_ET_2";
    static constexpr const char* kTotalAdsPageClickCountKey = "_ET_3";
    static constexpr const char* kHasTrackedPointsKey = "_ET_9";
    static constexpr const char* kPayCountKey = "_ET_PCE";
    static constexpr const char* kPayMoneyKey = "_ET_PME";
    static constexpr const char* kLastPlayerLevelKey = "_ET_11";
    static constexpr const char* kLastStageLevelKey = "_ET_12";
    static constexpr const char* kIsFirstTrackKey = "_ET_ISF";
    static constexpr const char* kPlayerHighLevelKey = "_ET_HL";
    static constexpr const char* kNeedPatchPayMoneyErrorKey = "_ET_NP_PME";
    static constexpr const char* kDealDromletLoopPayMoneyDataKey = "_ET_DDPMMCF";
    // Older forms of the pay totals, read once and removed.
    static constexpr const char* kLegacyPayCountKey = "_ET_10";
    static constexpr const char* kLegacyPayMoneyKey = "_ET_14";
    // Per-day sub-counters of DayImpression.
    static constexpr const char* oneDayAdsVideoCountSaveKey = "_ET_5";
    static constexpr const char* oneDayAdsPageCountSaveKey = "_ET_6";

    static constexpr const char* EventNameDromletLogin2 = "Login_Next_Day";
    static constexpr const char* EventNameDromletLogin3 = "Login_Three_Day";
    static constexpr const char* EventNameDromletLogin7 = "Login_Seven_Day";
    static constexpr const char* EventNameDromletFirstPay = "First_TopUp";
    static constexpr const char* kStartGameEvent = "Start_Game";

    using KeyValues = std::vector<std::pair<std::string, std::string>>;

    // One cumulative pay-money step: each full `moneyLoopUnit` paid sends `trackKey`, then `trackKeyForFire`.
    struct DromletLoopPayMoneyData {
        const char* trackKeyForFire;
        float moneyLoopUnit;
        const char* trackKey;
    };
    static const std::vector<DromletLoopPayMoneyData>& LoopPayMoneySteps();

    static std::string EventNameDromletAdsShow(AdsType adsType, int number);
    static std::string EventNameDromletAdsClick(AdsType adsType, int number);
    static std::string EventNameDromletPurchaseGrade(int grade);
    static std::string EventNameDromletPlayerLevel(int level);
    static std::string EventNameDromletStageLevel(int stage);

    static void Init();
    // Loads the saved counters (with resetSaveFirst, after clearing the held ones), migrates the
    // older pay totals, decides whether the pay money needs its repair, then the start-of-game
    // bookkeeping (OnStartGame).
    static void ReloadNeededSave(bool resetSaveFirst);
    static void ResetNeededSave();

    // ---- platforms ----
    static bool IsPlatformAvailable(EventTrackerPlatform platform);
    // The publisher's statistics or attribution is on (the maker's tracker follows it).
    static bool IsAFConversionDataAvailable();
    // The analytics SDK's device id; none while that platform is off.
    static std::optional<std::string> TryGetDeviceFromAForTD();
    static std::optional<std::string> TryGetDeviceIDFromStatsService() { return TryGetDeviceFromAForTD(); }
    static bool RefreshFacebookInitStatus();
    // Switches on the analytics SDK (only when the settings row names its key) and the publisher's
    // statistics, and queues the install tracking's register (first start of a save) and log-in.
    static void InitPlatforms();
    // The attribution conversion data (a JSON text), raised by triggerAFReceiveConversionDataEvent.
    static Vrel::ActionEvent<std::string>& OnAFReceiveConversionDataEvent();
    static void triggerAFReceiveConversionDataEvent(const std::string& conversionData);
    static void TrackReYunTracking(int) {}

    // ---- install tracking of the publisher SDK (bit 2048); no id: the device id ----
    static void TrackRegister(const std::optional<std::string>& userId);
    static void TrackLogin(const std::optional<std::string>& userId);
    static void TrackPayFinished(const std::string& orderId, float currencyAmount, bool isUSD);

    // ---- events ----
    static void TrackEvent(const std::string& name);
    static void TrackEvent(const std::string& eventName, const std::string& value);
    static void TrackEvent(const std::string& eventName, const KeyValues& keyValues);

    // ---- purchases ----
    static int PayCount();
    static float PayMoney();
    // The one-time repair of the tracked pay money: only while its flag is 1 (pending), the money
    // is recomputed from the purchase records and the flag becomes 2.
    static void CheckToPatch_PayMoneyError();
    static int NeedPatchPayMoneyError();
    // Counts a real purchase; a diamond payment's simulated order changes nothing (false).
    static bool RecordPurchaseValue(const std::string& orderId, float realMoney);
    // Diamond products (item "Coins") and other products. An empty order id is counted as "TEST"
    // and a new id; debug mode and test orders are counted but not sent.
    static void TrackPurchase(int getCoinsNumber, float realMoney, const std::string& orderId,
                              const std::string& productName);
    static void TrackPurchase(const std::string& itemName, int itemNumber, float itemUnitPrice, float realMoney,
                              const std::string& orderId);
    // The cumulative pay-money steps for what was paid beyond what each step dealt out already.
    static void FB_TrackDromletPrefabEventAuto();
    static void Perfab_TrackExtraFirstPayEvent();
    static bool FB_TrackPrefabEvent(const std::string& type, bool onlyTrackOnce);

    // ---- activity days ----
    // Logs today as a start day; on a new day also queues the day milestones (two scheduler passes
    // later) and sends the daily log-in. Nothing more when today is already logged.
    static void RefreshActivityDays(bool onStartGame);
    static int TotalActiveDays();
    static int DaysSinceFirstActive();
    // "Start_Game", then RefreshActivityDays(true).
    static void OnStartGame();
    // "FirstBoot" (or, only when the Facebook platform is on and the first activation is pending,
    // "FirstBoot2") with the version and today's date in UTC+8 and UTC-8.
    static void TrackGameFirstActive(bool facebookTrack);
    static bool TrackFirstActive();
    static bool IsFirstTrack();

    // ---- ads ----
    static int AdsVideoShowCountToday();
    static int AdsPageShowCountToday();
    static int TotalAdsVideoShow();
    static int TotalAdsPageShow();
    static int TotalAdsVideoClick();
    static int TotalAdsPageClick();
    // Ads operations do nothing in debug mode.
    static void TrackAdsRequire(AdsType adsType, const std::optional<std::string>& message);
    static void TrackAdsShow(AdsType adsType, const std::optional<std::string>& message);
    static void TrackAdsClick(AdsType adsType);

    // ---- levels and points ----
    static void TrackPlayerLevel(int level);
    static void TrackStageStart(const std::string& stageName);
    static void TrackStageSuccess(const std::string& stageName);
    static void TrackStageFailed(const std::string& stageName, const std::string& failReason);
    // The last number of a stage text split at '-' and '_'; 0 for none.
    static int TryGetStageFromStageString(const std::string& stageString);
    // "Point" with the name (the country code before it on request); false when asked once only
    // and it was sent already.
    static bool TrackPoint(const std::string& pointName, bool onlyTrackOnce, bool needCountryFlag);
    static bool HasTrackedPoint(const std::string& pointName, bool partOfName);
};
