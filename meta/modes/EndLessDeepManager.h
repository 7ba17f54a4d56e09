#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "battle/FightModes.h"
#include "meta/modes/EndLessPoints.h"
#include "meta/modes/EndLessStaticInfo.h"
#include "player/RewardUnits.h"

class EnemyTableInfo;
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
    // A passed endless run: the layer waits for its reward (a Cleared layer, such as 160 passed
    // again, stays Cleared). Outside the tutorial the fifty-draw chests the layer reaches unlock
    // and the next endless map avoids this map's chapter; the highest map-chest row starts over.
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
    // Run set-up on every load of the battle room, in every mode, before a new run's battle data:
    // the card slots (nine, one more while the month card is active, plus the pay level's cardAdd),
    // the three room factors at 1 and the run modifiers at 0; then in an endless run the effects of
    // the layer reached. A layer (or testDiff) past the last one is logged and applies no effect.
    static constexpr int32_t kBaseSkillSlots = 9;
    static constexpr int32_t kMaxDiff = 160;
    static inline int32_t testDiff = 0;
    static void Init(bool isReConnect, GameSchemaType mode);
    // Applies every effect active at a layer, in order.
    static void InitEndLessDifficultEffect(int32_t difficult, bool isReConnect);
    // The effects active at a layer: those introduced by the rows up to and including it, in table
    // order, each once per introducing row.
    static std::vector<EndLessEffcctType> GetAlreadyDifficultEffect(int32_t difficult);
    static void AddEndLessDifficultEffect(EndLessEffcctType effect);
    // The price factor of room-shop cards and curse removal in endless runs.
    static constexpr const char* kShopRoomDiscountKey = "EndLessShopRoomDiscount";
    static float EndLessShopRoomDiscount();
    static void SetEndLessShopRoomDiscount(float factor);
    // An endless enemy's HP and attack by the layer reached and its rank (the row's own in a hero
    // trial): x1.5 HP and x1.1 attack in an elite room, truncated. A rank outside the layer's list
    // takes its first entry and a layer without a row keeps the enemy's table values, both logged.
    static int32_t GetEndLessEnemyHp(const EnemyTableInfo& enemy, bool isInTryOut, RoomType room);
    static int32_t GetEndLessEnemyAtk(const EnemyTableInfo& enemy, bool isInTryOut, RoomType room);

    // ---- layer states ----
    // The saved state of a layer (rows of "table/table_endless"); null without the row.
    static std::shared_ptr<DynamicEndLessLayerState> GetLayerState(int32_t layer);
    // The state of a layer, Locked without its row.
    static EndLessDiffState LayerState(int32_t layer);
    // Saves a layer's state; false (logged) without its row.
    static bool SetLayerState(int32_t layer, EndLessDiffState state);
    // The layer reward claim, one saved change: the reward units granted by `grant`, the layer
    // Cleared, the next one (below 161) ToUnlock and the current layer + 1 (at most 160). A layer
    // that is not RewardWaiting claims nothing and answers null; an empty reward moves on too.
    static std::optional<std::vector<DataStruct::BoxUnit>> ClaimLayerReward(
        int32_t layer,
        const std::function<std::vector<DataStruct::BoxUnit>(const std::vector<DataStruct::BoxUnit>&)>& grant);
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
