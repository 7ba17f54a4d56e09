#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "meta/modes/EndLessPoints.h"
#include "player/RewardUnits.h"

class EndLessStaticInfo;
class EndLessRewardStaticInfo;
class DynamicEndLessMapRowBoxState;
class DynamicLayerRoleUpRewardState;

// The endless mode: the layer reached, the death counters, the run set-up and the map-row chests.
class EndLessDeepManager {
public:
    static constexpr const char* kDifficultyKey = "EndLessDeepdifficulty";
    static constexpr const char* kDifficultyDeadCountKey = "EndLessDifficultyDeadCount";
    static constexpr const char* kContinuousDeadCountKey = "EndLessContinuousDeadCount";
    static constexpr const char* kEnterChapterKey = "EndLessEnterChapter";
    static constexpr const char* kMiddleRoomRowKey = "CurrentDiffMiddleRoomRow";
    static constexpr const char* kNormalRoomMetalDiscountKey = "EndLessNormalRoomMetalDiscount";
    // The chance that a prop card slot of an offer becomes two.
    static inline float endLessAddGetCurseProb = 0;

    // The endless layer reached (1 on a new save).
    static int32_t EndLessDeepdifficulty();
    static void SetEndLessDeepdifficulty(int32_t difficulty);
    // The endless table's row of a layer, loading the table on first use. A layer past the last
    // row takes the deepest row below it; null when no row is at or below the layer.
    static std::shared_ptr<EndLessStaticInfo> GetEndLessStaticInfo(int32_t layer);
    // The row of the layer reached.
    static std::shared_ptr<EndLessStaticInfo> CurrentEndLessStaticInfo() {
        return GetEndLessStaticInfo(EndLessDeepdifficulty());
    }
    // Deaths at a difficulty; none for a difficulty without an entry.
    static std::optional<int32_t> EndLessDifficultyDeadCount(int32_t difficulty);
    static void AddEndLessDifficultyDeadCount(int32_t difficulty, int32_t count);
    // The chapter of the current endless map and the middle row of the current map, both written
    // by the map generator.
    // Curses a new endless run starts with (set by the layer's effects).
    static constexpr const char* kIntGetCurseNumKey = "endLessIntGetCurseNum";
    static int32_t endLessIntGetCurseNum();
    static void SetEndLessIntGetCurseNum(int32_t count);
    static int32_t EndLessEnterChapter();
    static void SetEndLessEnterChapter(int32_t chapter);
    static int32_t CurrentDiffMiddleRoomRow();
    static void SetCurrentDiffMiddleRoomRow(int32_t row);
    // A layer passed outside the tutorial: the next endless map avoids this map's chapter.
    static void PassOneDifficulty();
    // The factor of a box room's medals in endless mode (1 until the mode sets it).
    static float EndLessNormalRoomMetalDiscount();
    static void SetEndLessNormalRoomMetalDiscount(float factor);
    // The factor of a camp's rest heal in endless mode (1 until the mode sets it).
    static constexpr const char* kCampRoomHpDiscountKey = "EndLessCampRoomHpDiscount";
    static float EndLessCampRoomHpDiscount();
    static void SetEndLessCampRoomHpDiscount(float factor);
    // The layer's row of "table/table_endlessReward", loading it on first use; null without one.
    static std::shared_ptr<EndLessRewardStaticInfo> GetEndLessRewardStaticInfo(int32_t layer);
    // The end-of-run reward of the layer reached: score x eachCoinReward, floors reached (the played
    // row + 1, 0 when dead) x eachLevelReward, plus fixedReward; counts floored, below 1 dropped;
    // diamonds dropped once today's endless diamonds reached the daily cap (Misc row 1801).
    static std::vector<ResourceItem> GetEndLessPassReward(int32_t score, bool isDead);
    // Today's endless diamonds (saved "EveryDayGetDiamondNum"), which the daily cap reads; the
    // daily tasks' 05:00 reset empties it. The first reset takes over the count of the earlier
    // midnight day counter once, so no diamonds are freed on the day the 05:00 count arrives.
    static int32_t EveryDayGetDiamondNum();
    static void AddEveryDayGetDiamondNum(int32_t diamonds);
    static void ResetEveryDayGetDiamondNum();
    // The saved claim states of the layer's map-row chests, one per `lvward` entry (a record whose
    // list is still empty gets one unclaimed entry per chest, saved); null without the row.
    static std::shared_ptr<DynamicEndLessMapRowBoxState> GetMapRowBoxState(int32_t layer);
    // The contents of a map-row chest of the layer: reward2 for index 1, reward3 for 2, else
    // reward1; entries with a count above 0, in row order. Empty without the row, or when the
    // chest lists an item kind twice.
    static std::vector<ResourceItem> GetEndLessMapRowBoxReward(int32_t layer, int boxIndex);
    // The day counter of the daily map-row chest refresh.
    static constexpr const char* kMapRowBoxRefreshDayKey = "SetEveryDayMapRowBoxState";
    // At every endless run start: the first start of a local day resets the map-row chests of the
    // layer reached and answers true; later starts that day answer false.
    static bool JumpIsStartGameRefreshBox();
    // Logs today on the day counter; when today was not logged yet, every map-row chest of the
    // layer reached becomes unclaimed (saved). Other layers keep their states.
    static void SetEveryDayMapRowBoxState();
    // Run set-up on every load of the battle room, before a new run's battle data: the run's card
    // slots (nine; the month card and the pay level add theirs once they exist).
    static constexpr int32_t kBaseSkillSlots = 9;
    static void Init(bool isReConnect);
    static int32_t EndLessContinuousDeadCount();

    // Scoring of a finished endless or challenge run, from the points table ("table/table_points";
    // the challenge columns in a challenge run).
    // The points of one kind; 0 for a pass-only kind in a lost run, and for the layer and bonus kinds.
    static int32_t GetEndLessPointTypeScore(EndLessScoreType kind, bool isPass);
    // The point of the last threshold at or below count in the kind's threshold list; 0 for none.
    static float GetReplaceTypePoint(EndLessScoreType kind, int count);
    // The run's score map: every kind with points above 0 in rising number, then the layer score
    // (always present), then in a challenge run without the default set the random-set bonus.
    static EndLessScoreMap GetEndLessScoreDic(bool isPass);
    static int32_t GetEndLessTotalScore(const EndLessScoreMap& scores);
    // How many times a stacking kind was earned for its points.
    static int32_t GetAddPointCount(EndLessScoreType kind, int32_t score);
    // The layer reward claimed on the layer list: entries above 0, in row order; empty (logged)
    // when the row lists an item kind twice or is missing.
    static std::vector<ResourceItem> GetEndLessReward(int32_t layer);
    static void SetEndLessContinuousDeadCount(int32_t count);

    // ---- star-up rewards of the layers (claimed on the hero star-up panel) ----
    // The number of rows of "table/table_endlessReward" (the last layer).
    static int32_t EndLessRewardRowCount();
    static int32_t maxDiff() { return EndLessRewardRowCount(); }
    // The first layer, in table order, whose star-up reward is not claimed; 0 for none.
    static int32_t GetWaitGetLayerRoleUpReward();
    // A layer's star-up reward can be claimed once the layer is passed, or on the last layer.
    static bool IsLayerRoleUpRewardClaimable(int32_t layer) {
        return layer < EndLessDeepdifficulty() || layer == maxDiff();
    }
    // The saved state of the layer's star-up reward; null without the row.
    static std::shared_ptr<DynamicLayerRoleUpRewardState> GetLayerRoleUpRewardState(int32_t layer);
    // Grants the layer's star-up reward and marks it claimed, as one change; false (logged) for a
    // layer without a row, not passed yet or claimed already.
    static bool ClaimLayerRoleUpReward(int32_t layer);
};
