#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// The one door of the game's analytics: named events to every analytics platform switched on,
// the player's paid count and money, the ad counters and the days on which the game was started
// (with the day-1/2/3/7 events). Every event is also written to the engine's log, the desktop's
// analytics record. Class-wide; set up on first use (Init makes sure it has run). The platform
// SDKs, purchases and ads report through here once they exist. Main thread only.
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
};
