#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/events/ActionEvent.h"
#include "framework/tables/InfoDictionary.h"
#include "shop/ads/AdsQueue.h"
#include "shop/ads/AdsScene.h"
#include "shop/ads/AdsUnit.h"

// The game's entry to advertising: the ad graph built from the ad tables (scene -> queue ->
// units), the no-ads and mute switches, the readiness of ad scenes and the started and closed
// events. Static; main thread only. Loading, showing, preloading and the server's ad order join
// with the network adapters.
class AdsManager {
public:
    static constexpr const char* tableScenePath = "table/ads_scene";
    static constexpr const char* tableGroupPath = "table/ads_group";
    static constexpr const char* tableUnitsPath = "table/ads_units";
    static constexpr const char* tableSettingsPath = "table/ads_setting";
    static constexpr const char* kNoAdsKey = "ads_noads";
    static constexpr const char* kNoVideoAdsKey = "AM_N_V_ADS";
    static constexpr const char* kAdsMutedKey = "ADMUTE";
    static constexpr const char* kServerBitwiseVersionKey = "AM_SBV";
    static constexpr const char* kServerSettingKey = "ads_setting.server";
    static constexpr const char* kServerArgsKey = "ads_args.server";
    static constexpr const char* kServerSceneKey = "ads_scene.server";
    static constexpr const char* kServerGroupKey = "ads_group.server";
    static constexpr const char* kServerUnitsKey = "ads_units.server";

    using UnitPtr = std::shared_ptr<AdsUnit>;
    using UnitList = std::vector<UnitPtr>;

    // Builds the ad graph (ReloadStaticInfos).
    static void Init();
    // After a save replacement: the no-ads, no-video and mute switches from the new save.
    static void ReloadNeededSave();
    // The graph from the tables, or from the saved server copy when that is at least as new.
    static void ReloadStaticInfos();

    // False for a scene not in the tables or without a queue; else whether its queue has a ready
    // unit (sub-queue index as for AdsQueue::GetReadyUnit; panels pass 0).
    static bool IsAdsSceneReady(const std::string& sceneId, int32_t subQueueIndexForInvisibleMode = 0);

    static std::shared_ptr<AdsScene> GetAdsScene(const std::string& sceneId);
    static std::shared_ptr<AdsQueue> GetQueue(int32_t queueId);
    // The scene's queue, or null.
    static std::shared_ptr<AdsQueue> GetAdsQueue(const std::string& sceneId);
    static UnitPtr GetAdsUnit(int32_t unitId);
    // The units of a placement id, or null.
    static const UnitList* GetPlacementUnits(const std::string& placementId);
    static const AdsSetting& GetAdsSetting();
    // The setting's extra argument, or empty text.
    static std::string GetAdsSettingExtraArgs(const std::string& key);
    // Bit (code mod 32) of the server's saved switches.
    static bool CheckServerBitwiseVersionContain(int32_t code);

    // ---- shows in progress ----
    // The unit joins the showing units, then OnAdsStartedEvent.
    static void DelegateAdsStarted(const UnitPtr& unit);
    // The unit leaves the showing units, then OnAdsClosedEvent (played: the ad ran to its end).
    static void DelegateAdsClosed(const UnitPtr& unit, bool played);
    static const UnitList& InShowUnit();
    static Vrel::ActionEvent<UnitPtr>& OnAdsStartedEvent();
    static Vrel::ActionEvent<UnitPtr, bool>& OnAdsClosedEvent();

    // ---- switches ----
    static bool IsNoAds();
    static bool IsNoVideoAds();
    // With includeVideo rewarded videos stop too.
    static void RemoveAds(bool includeVideo);
    static void RestoreAds();
    static void SetTempNoAdsAndNoVideo();
    static bool IsAdsMuted();
    // Written only when it changes.
    static void SetAdsMuted(bool muted);

    // ---- smart preloading ----
    // The queues loaded again every interval, and the countdown to the next round.
    struct SmartLoadSchedule {
        std::vector<std::string> sceneIds;
        std::vector<std::shared_ptr<AdsQueue>> queues;
        float loadInterval = 0.0f;
        float timer = 0.0f;
        // Rounds run so far; a round is skipped while a video or page ad shows.
        int32_t rounds = 0;
    };
    // The scene's queue joins the automatic loading (once); the interval is shared (the last call
    // sets it) and the first queue's delay starts the countdown. An unknown scene, or one without
    // a queue, is logged and left out.
    static void SmartStartLoadAdsScene(const std::string& sceneId, float globalLoadInterval,
                                       float globalFirstLoadDelay);
    // The scene's queue leaves the automatic loading; with none left the routine stops.
    static void StopSmartLoadAdsScene(const std::string& sceneId);
    static const SmartLoadSchedule& GetSmartLoadSchedule();
    // Run for each listed queue at every round; loading itself joins with the network adapters.
    static Vrel::ActionEvent<std::shared_ptr<AdsQueue>>& OnSmartLoadQueueEvent();

    // Current UTC Unix time in whole minutes and seconds.
    static int32_t GetNowTimeInMinute();
    static int32_t GetNowTimeInSecond();
};
