#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "meta/daily/DailyTaskTables.h"

namespace Vrel {
class EnergyClock;
}
enum class GameSchemaType : int32_t;

// Daily tasks and achievements. The rest of the game reports what happened through the three
// counting calls; the task page decides when a task is done and carries out the claims below.
//
// The saved values and the row records are class-wide, so the reports count whether or not the
// component exists (a count reported before the daily clock exists is kept). The component, on
// the kept managers' object, owns the daily clock: a new day begins at 05:00 local time on trusted
// time, and only once trusted time has arrived. Main thread only.
class AchievementManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "AchievementManager";
    static constexpr const char* kClockName = "EveryDayTask";
    static constexpr const char* kActivityEvent = "AddEveryDayActivity";
    static constexpr const char* kProgressEvent = "ChangeAchievementProgerss";
    // Where the earlier build kept the achievement values; read once into "AchievementValueDic".
    static constexpr const char* kOldValueKey = "AchievementValue";
    static constexpr int64_t kResetSecondOfDay = 5 * 3600;
    // The activity scale of the bar.
    static constexpr int32_t kActivityScale = 100;
    // The random part of a day's list.
    static constexpr int32_t kPoolDraws = 5;

    struct Sources {
        // The mode of the current run; filled by the game's task seams (ui/TaskSeams) from
        // GameManager. Unset: the normal mode.
        std::function<GameSchemaType()> gameMode;
        // Shows the tip of an achievement kind (UIManager::ShowAchievementTip, which answers false
        // while the daily-task gate is shut). Unset or false: the tip is dropped.
        std::function<bool(AchievementType)> showAchievementTip;
    };
    static inline Sources sources;

    // The live component; null before and after it.
    static AchievementManager* instance();

    // ---- reports ----
    static void AddEveryDayTaskProgerss(EveryDayTaskType type, int32_t value);
    // isJumeMode false skips the mode filter (every outside caller passes true).
    static void AddAchievementValue(AchievementType type, int32_t value, bool isJumeMode);
    static void EqualAchievementValue(AchievementType type, int32_t value);
    static int32_t GetAchievementValue(AchievementType type);

    // ---- the daily tasks ----
    // Today's list, after appending every open type-1 kind not in it yet (saved then). Live: the
    // page sorts it in place.
    static std::vector<EveryDayTaskType>& GetEveryDayTaskTypes();
    static int32_t GetEveryDayTaskProgress(EveryDayTaskType type);
    static int32_t EveryDayActivity();
    static TaskState GetTaskState(EveryDayTaskType type);
    static TaskState GetChestState(int32_t chestId);
    static int32_t ChestCount();
    // The completion check the task page runs when it rebuilds its rows.
    static void CheckEveryDayTasksDone();
    // By state, stable.
    static void SortEveryDayTaskTypes();
    static bool JumpEveryDayTaskTypeIsOpen(EveryDayTaskType type);
    // Claims one done task: activity, state, chests and items as one change; then the event with
    // the row index. False (logged) for a task not done or unknown.
    static bool ClaimEveryDayTask(EveryDayTaskType type, int32_t rowIndex);
    // Claims every done task of today's sorted list as one change, items granted after; the kinds
    // claimed, in order.
    static std::vector<EveryDayTaskType> ClaimAllEveryDayTasks();
    // A chest's items: its row's, item 7 raised by add x the account level.
    static std::vector<ResourceItem> EveryDayChestRewards(int32_t chestId);
    // Grants a claimable chest and marks it claimed, as one change; false (logged) otherwise.
    static bool ClaimEveryDayChest(int32_t chestId);
    // The daily clock (null until trusted time arrived).
    std::shared_ptr<Vrel::EnergyClock> eneryDayTaskClock;
    // Milliseconds to the next reset; 0 without the clock.
    static int64_t MillisecondsToNextReset();

    // ---- achievements ----
    // The listed kinds: open, not fully claimed, by progress ratio, highest first (ties by kind).
    static std::vector<AchievementType> GetSortAchievementTypes();
    static std::string GetAchievementTypeDesc(AchievementType type, int32_t stage);
    static TaskState GetAchievementState(AchievementType type);
    static int32_t GetAchievementStage(AchievementType type);
    static void AddAchievementProgerss(AchievementType type, int32_t add);
    // Grants the current stage's items and moves one stage, as one change; false (logged) for a
    // kind not claimable.
    static bool ClaimAchievementStage(AchievementType type);
    // One stage of every claimable listed kind, items summed per id; false when none was.
    static bool ClaimAllAchievements();
    static int32_t AchievementGetRewardCount();
    // The kinds waiting for their tip; the first is the one on screen.
    static std::vector<AchievementType>& tipsAchievementTypes();
    static void ShowAchievementTips();
    // The tip on screen ended: the next one shows.
    static void AchievementTipDone();

    // The tables and the records (once); false when a table is missing.
    static bool EnsureTables();
    // The daily reset (also run by the clock); public for the clock's listener.
    void DailyReset();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void InitEveryDayTaskClock();
    void OnWebTime();
    static void InitEveryDayTaskProgress();
    static std::vector<EveryDayTaskType> GetEveryDayTasks();
    static void JumpAchievementSatete(AchievementType type, bool isShowTips);
    static void UpdateChests();
    static bool ModeCounts(const std::vector<int32_t>& showCondition);
};
