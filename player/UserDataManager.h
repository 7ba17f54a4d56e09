#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "framework/save/AutoSaveHashSet.h"
#include "framework/save/AutoSaveList.h"
#include "framework/save/AutoSaveSortedDict.h"
#include "framework/save/AutoSaveValue.h"
#include "player/ItemType.h"

class LevelTableInfo;
namespace Vrel {
class EnergyClock;
}
enum class PassCardType : int32_t;

// The best run: ordered by chapter, then floor, then level.
struct Score {
    int32_t maxChapter = 0;
    int32_t maxFloor = 0;
    int32_t maxLv = 0;

    int64_t Key() const { return int64_t{maxChapter} * 1000000 + int64_t{maxFloor} * 10000 + maxLv; }
    void Fields(engine::FieldVisitor& v) {
        v("maxChapter", maxChapter);
        v("maxFloor", maxFloor);
        v("maxLv", maxLv);
    }
};

// The player profile: items and currencies, the account level, saved counters and the condition
// variables. A component kept across scenes; the first one created is the instance. Creating it
// starts the service framework.
//
// Every gain or spend of an item goes through AddUserItem (or TrySpend, which checks first).
// Counts are 64-bit; no spend takes a count below zero.
class UserDataManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "UserDataManager";
    static constexpr const char* kTableLevel = "table/table_level";
    static constexpr const char* kTableBattlePass = "table/table_battlePass";
    static constexpr const char* kInitPlayerSettingInfoKey = "InitPlayerSettingInfo";
    static constexpr const char* kTrimSaveRateKey = "Trim Save Rate";
    static constexpr const char* kEveryDaySigninKey = "EveryDaySignin";
    static constexpr const char* kEveryDayPlayEndLessCountKey = "EveryDayPlayEndLessCount";
    static constexpr const char* kEveryDayPlayChallengeModeCountKey = "EveryDayPlayChallengeModeCount";

    static UserDataManager* instance();

    // ---- items ----
    // The held count as a 32-bit number, saturated at the 32-bit limits; 0 for an id without entry.
    int32_t GetItemNum(ItemType type);
    // The held count as stored; 0 without an instance or an entry.
    static int64_t GetItemCount(ItemType type);
    // Adds num of an item (negative to spend) and announces it with "AddUserItem". False, with
    // nothing changed, when a spend would take the count below zero or a random box has nothing
    // to draw from.
    bool AddUserItem(ItemType itemType, int32_t num, bool haveAni);
    // The checked spend: false and the not-enough tip when fewer than num are held.
    bool TrySpend(ItemType itemType, int32_t num);
    bool HasEnough(ItemType itemType, int64_t num) { return num <= 0 || GetItemCount(itemType) >= num; }
    // Every id with an entry, in ascending id order.
    std::vector<ItemType> GetAllItemTypes();
    static void PlaySoundWithItemType(ItemType type);
    // The sound path of an id; empty for none.
    static const char* SoundOfItemType(ItemType type);
    // The not-enough tip's text id of an item.
    static std::string NotEnoughTipId(ItemType type);

    // ---- account level ----
    void SetAccountLv(int32_t lv);
    static std::shared_ptr<LevelTableInfo> GetLvData(int32_t lv);
    std::shared_ptr<LevelTableInfo> GetCurrentLvData();

    // ---- counters ----
    void AddGameTime();
    void AddMaxSkillNum(int32_t num);
    // The saved flag says the battle tutorial runs and the tutorial is not skipped.
    bool InBattleGuide();
    // The same of the live profile; false without one.
    static bool BattleGuideRuns();
    bool BestScoreRecord(int32_t chapter, int32_t maxFloor, int32_t maxLv);
    bool IsBestScore(int32_t chapter, int32_t maxFloor, int32_t maxLv);

    // ---- pass cards ----
    static std::vector<int32_t> GetPassCardTableInfoIDList(PassCardType type, bool needSort);
    static int32_t PassCardProgress(PassCardType type);
    void UnLockPassCard(PassCardType type);
    void BuyVipPassCard(PassCardType type);
    // The one-time migration of the pass-card states; true when it ran now.
    bool InitOldPlayerPassCardRewardState();

    // ---- New Year activity ----
    static constexpr const char* kNewYearClockName = "NewYearEnergyClock";
    static constexpr int32_t kNewYearClockMax = 5760; // four days of minutes
    // 2020-12-31 00:00, in local time: seconds since the epoch of the local calendar.
    static constexpr int64_t kNewYearStartLocalSeconds = 1609372800;
    static constexpr int32_t oneSelfProgressStartID = 2501;
    static constexpr int32_t allProgressStartID = 2601;
    static constexpr int32_t kNewYearRewardRows = 10;

    void RefreshOneSelfProgressRewardState();
    void RefreshAllProgressRewardState();
    float GetOneSelfNextRewardNeed();
    // Makes the activity's clock inside its four-day window (trusted time).
    void SetUpNewYearClock();
    std::shared_ptr<Vrel::EnergyClock> newYearEnergyClock;

    // ---- start-up steps (run by Start; public for the start-up's own tests) ----
    static void RegisterConditionVariables();
    void SendDailyAnalytics();
    // Trims stray save files for the remotely chosen share of players ("Trim Save Rate", percent);
    // true when it trimmed.
    bool CheckTrimSaveData();
    static bool TrimSaveDataAtRate(int32_t rate);
    // The device preset's quality and frame-rate levels into the player settings (saved, applied).
    static void ApplyDevicePresetToSettings();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Item store, level and experience.
    Vrel::AutoSaveSortedDict<ItemType, int64_t> UserItemNum{"UserItemNum", {}};
    Vrel::AutoSaveValue<int32_t> UserAccountLv{"UserAccountLv", 1};
    Vrel::AutoSaveValue<int32_t> UserCurrentExperience{"UserCurrentExperience", 0};

    // Counters.
    Vrel::AutoSaveValue<int32_t> MaxSkillNum{"MaxSkillNum", 0};
    Vrel::AutoSaveSortedDict<int32_t, int32_t> PlayerDataEventSeriesLv{"PlayerDataEventSeriesLv", {}};
    Vrel::AutoSaveValue<int32_t> PlayTimes{"PlayTimes", 0};
    Vrel::AutoSaveValue<Score> BestScore{"BestScore", Score{}};
    Vrel::AutoSaveValue<int32_t> UserPlayEndLessCount{"UserPlayEndLessCount", 0};
    Vrel::AutoSaveValue<int32_t> PlayEndLessCount{"PlayEndLessCount", -1};
    Vrel::AutoSaveValue<int32_t> IsInBattleGuide{"IsInBattleGuide", 1};
    Vrel::AutoSaveValue<int32_t> GuideMaxLineStep{"GuideMaxStep", 0};
    Vrel::AutoSaveHashSet<int32_t> HaveCollectPropTypes{"HaveCollectPropTypes", {}};
    Vrel::AutoSaveHashSet<int32_t> HaveCollectSkillTypes{"HaveCollectSkillTypes", {}};
    Vrel::AutoSaveList<int32_t> HaveWishEquip{"HaveWishEquip", {}};
    Vrel::AutoSaveValue<bool> AlreadyAssess{"AlreadyAssess", false};
    Vrel::AutoSaveList<int32_t> AutoResolveList{"AutoResolveList", {}};
    Vrel::AutoSaveValue<int32_t> DiamondOpenTenBoxCount{"DiamondOpenTenBoxCount", 0};
    Vrel::AutoSaveValue<bool> IsInitOldPalyerPassCardRewardState{"InitPassCardRewardState", false};
    Vrel::AutoSaveValue<float> NewYearPayMoney{"NewYearPayMoney", 0.0f};
    Vrel::AutoSaveValue<float> NewYearOneSelfProgress{"NewYearOneSelfProgress", 0.0f};
    Vrel::AutoSaveValue<float> NewYearAllProgress{"NewYearAllProgress", 0.0f};
    Vrel::AutoSaveValue<float> NewYearHavePayWishCount{"NewYearHavePayWishCount", 0.0f};

private:
    // Applies the level loop after a change of experience.
    void RunLevelLoop();
    void ListenToNewYearClock();
    bool IsInstance() const;
};
