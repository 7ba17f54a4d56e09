#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/tables/DynamicInfo.h"
#include "framework/tables/StaticInfo.h"
#include "player/RewardUnits.h"

// The state of a daily task, an activity chest and an achievement (stored in saves).
enum class TaskState : int32_t { DoneUnclaimed = 0, NotDone = 1, Claimed = 2 };

// The daily task kinds; a kind's row in "table/table_everyDayTask" has the kind's number as id.
enum class EveryDayTaskType : int32_t {
    None = 0,
    EndlessRun = 1,
    EquipUpgrade = 2,
    Draw = 3,
    ClaimOffline = 4,
    KillMonsters = 5,
    DefeatBoss = 6,
    SmallGameWins = 7,
    QuickIdle = 8,
    GainCurses = 9,
    GainRelics = 10,
    CampRests = 11,
    GainMedals = 12,
    MagicCourtRun = 13,
    ChallengeRun = 14,
};
inline constexpr int32_t kEveryDayTaskKinds = 14;

// The achievement kinds; a kind's row in "table/table_achievement" has the kind's number as id.
enum class AchievementType : int32_t {
    None = 0,
    TowerLayer = 1,
    KillMonsters = 2,
    BestScore = 3,
    PassEventRooms = 4,
    PassChestRooms = 5,
    PassShopRooms = 6,
    PassCampRooms = 7,
    PassEliteRooms = 8,
    DiceWins = 9,
    CardWins = 10,
    UpgradeOneEquip = 11,
    UpgradeSixParts = 12,
    AwakenRank = 13,
    Draws = 14,
    DrawsWithoutPurple = 15,
    AdventureLevel = 16,
    IdleGold = 17,
    DistinctBlueEquips = 18,
    DistinctPurpleEquips = 19,
    RechargeAmount = 20,
    StageReached = 21,
    TimedKillDifficulty = 22,
    SurvivalDifficulty = 23,
    GauntletDifficulty = 24,
    DiceDifficulty = 25,
    CardDifficulty = 26,
};
inline constexpr int32_t kAchievementKinds = 26;

// A condition a daily task needs to be offered: type 1 the endless layer reached above num, type 2
// more endless runs played than num; any other type always holds.
struct OpenEequire {
    int32_t requireType = 0;
    int32_t num = 0;

    void Fields(engine::FieldVisitor& v) {
        v("requireType", requireType, Vrel::OrdinalAttribute(0));
        v("num", num, Vrel::OrdinalAttribute(1));
    }
};

// One daily task kind.
class EveryDayTaskStaticinfo : public Vrel::StaticInfo {
public:
    static constexpr const char* kTablePath = "table/table_everyDayTask";

    // 1: offered every day while open; any other value: one of the random pool.
    int32_t type = 0;
    int32_t requirement = 0;
    int32_t activity = 0;
    // The main scene's bottom button the row's "go" selects.
    int32_t gotoIndex = 0;
    std::vector<OpenEequire> openRequire;
    // 0: never offered.
    int32_t isOpen = 0;
    // The run modes (GameSchemaType numbers) in which progress counts.
    std::vector<int32_t> showCondition;
    std::vector<ResourceItem> Reward;

    void Fields(engine::FieldVisitor& v) {
        v("type", type);
        v("requirement", requirement);
        v("activity", activity);
        v("gotoIndex", gotoIndex);
        v("openRequire", openRequire);
        v("isOpen", isOpen);
        v("showCondition", showCondition);
        v("Reward", Reward);
        Vrel::StaticInfo::Fields(v);
    }
};

// One activity chest; ids 1..N in rising order of threshold.
class EveryDayTaskRewardStaticinfo : public Vrel::StaticInfo {
public:
    static constexpr const char* kTablePath = "table/table_everyDayTaskReward";

    int32_t activity = 0;
    std::vector<ResourceItem> rewards;
    // Item 7 (account experience) of the chest grows by add x the account level.
    int32_t add = 0;

    void Fields(engine::FieldVisitor& v) {
        v("activity", activity);
        v("rewards", rewards);
        v("add", add);
        Vrel::StaticInfo::Fields(v);
    }
};

// One achievement kind: a ladder of stages.
class AchievementStaticInfo : public Vrel::StaticInfo {
public:
    static constexpr const char* kTablePath = "table/table_achievement";
    static constexpr const char* kRewardError = "成就系统表奖励错误";

    std::vector<int32_t> requirement;
    // Per stage its items; an empty slot (nullopt) stands for an item the cell got wrong.
    std::vector<std::vector<std::optional<ResourceItem>>> rewards;
    // 1: listed, tipped and badged; other values: counted but hidden.
    int32_t isOpen = 0;
    std::vector<int32_t> showCondition;
    std::string rewardsCell;

    // The threshold of a stage (x6 for the recharge amount when prices are in "￥"); the last
    // stage's for a stage past the ladder, 0 for an empty ladder.
    static int32_t GetRequirement(int32_t stage, AchievementType type);
    int32_t StageCount() const { return static_cast<int32_t>(requirement.size()); }
    // The items of a stage that were read; empty past the ladder.
    std::vector<ResourceItem> StageItems(int32_t stage) const;

    // "stage;stage", each stage "item,item", each item "id|count".
    static std::vector<std::vector<std::optional<ResourceItem>>> ParseRewards(std::string_view cell, int32_t rowId);
    bool OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) override;

    void Fields(engine::FieldVisitor& v) {
        v("requirement", requirement);
        // Read by the row itself into `rewards` (OnFieldLoadProgress); kept empty.
        v("rewards", rewardsCell);
        v("isOpen", isOpen);
        v("showCondition", showCondition);
        Vrel::StaticInfo::Fields(v);
    }
};

class DynamicEveryDayTaskState : public Vrel::DynamicInfo<EveryDayTaskStaticinfo> {
public:
    TaskState taskState = TaskState::NotDone;
    void Fields(engine::FieldVisitor& v) override {
        Vrel::DynamicInfo<>::Fields(v);
        v("taskState", taskState);
    }
};

class DynamicEveryDayTastRewardStste : public Vrel::DynamicInfo<EveryDayTaskRewardStaticinfo> {
public:
    TaskState taskState = TaskState::NotDone;
    void Fields(engine::FieldVisitor& v) override {
        Vrel::DynamicInfo<>::Fields(v);
        v("taskState", taskState);
    }
};

class DynamicAchievementState : public Vrel::DynamicInfo<AchievementStaticInfo> {
public:
    // The current stage: the number of stages claimed.
    int32_t progerss = 0;
    TaskState taskState = TaskState::NotDone;
    void Fields(engine::FieldVisitor& v) override {
        Vrel::DynamicInfo<>::Fields(v);
        v("progerss", progerss);
        v("taskState", taskState);
    }
};
