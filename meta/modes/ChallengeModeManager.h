#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/units/EquipTypes.h"
#include "meta/modes/EndLessPoints.h"
#include "player/RewardUnits.h"

namespace Vrel {
class EnergyClock;
}
class CharacterBase;
class EquipInfo;

// One piece of the saved challenge set: its table row, rank and level. The piece itself is a
// preview made again from these on load, so a save never holds a half-built record.
struct ChallengeSetPiece {
    int32_t staticId = 0;
    int32_t equipRank = 0;
    int32_t lv = 0;
    void Fields(engine::FieldVisitor& v) {
        v("staticId", staticId);
        v("equipRank", equipRank);
        v("lv", lv);
    }
};

// The challenge mode: its saved state, the set-up of a new run and the effects a run adds.
class ChallengeModeManager {
public:
    static constexpr const char* kCountClockName = "ChallengeModeCountClock";
    static constexpr const char* kPlayCountKey = "ChallengeModePlayCount";

    // The clock of challenge plays, fed by spent challenge tickets; null until the mode made it.
    static std::shared_ptr<Vrel::EnergyClock> challengeModeCountClock();
    // Challenge runs played.
    static int32_t ChallengeModePlayCount();
    static void AddChallengeModePlayCount(int32_t count);
    // The story chapter of each 20-row segment of the challenge map (saved under
    // "ChallengeModeMapChapter"); the map generator writes it.
    static constexpr const char* kMapChapterKey = "ChallengeModeMapChapter";
    static std::vector<int32_t> ChallengeModeMapChapter();
    static void SetChallengeModeMapChapter(std::vector<int32_t> chapters);

    // The challenge map's row chests: the 1-based map row each needs and its claim state (0 not
    // claimed, 1 claimed), index for index; both saved.
    static constexpr const char* kMapBoxRowKey = "ChallengeModeMapBoxRow";
    static constexpr const char* kMapBoxStateKey = "ChallengeModeMapBoxState";
    static constexpr int kMapBoxCount = 12;
    static std::vector<int32_t> ChallengeModeMapBoxRow();
    static void SetChallengeModeMapBoxRow(std::vector<int32_t> rows);
    static std::vector<int32_t> ChallengeModeMapBoxState();
    static void SetChallengeModeMapBoxState(std::vector<int32_t> states);
    // A new run's chests: rows 1..12 of the reward table, none claimed.
    static void InitChallengeModeMapBoxState();
    // The contents of chest boxIndex (reward row boxIndex + 1); empty (logged) without that row.
    static std::vector<ResourceItem> GetChallengeModeBoxReward(int boxIndex);
    // The end-of-run reward of a score: the lowest of rows 101..105 whose condition reaches the
    // score (105 when none does): its item1, then per item2 entry i the count
    // parameter1[i] x num x score + parameter2[i], truncated.
    static std::vector<ResourceItem> GetChallengeModePassReward(int32_t score);
    // The effect ids active in challenge runs (saved).
    static constexpr const char* kUserEffectsKey = "ChallengeModeUserEffects";
    static std::vector<int32_t> ChallengeModeUserEffects();
    static void SetChallengeModeUserEffects(std::vector<int32_t> effects);
    // Whether the current challenge run wears a copy of the player's own equipment (saved).
    static constexpr const char* kIsDefaultEquipKey = "ChallengeModeIsDefaultEquip";
    static bool ChallengeModeIsDefaultEquip();
    static void SetChallengeModeIsDefaultEquip(bool isDefault);
    // A new challenge run: fresh map chests, and no chapters until the map generator fills them.
    static void InitChallengeMode();
    // The end-of-run score: the endless score map read with the challenge columns.
    static EndLessScoreMap GetChallengeModeScoreDic(bool isPass);
    static int32_t GetChallengeModeTotalScore(const EndLessScoreMap& scores);
    // In a challenge run, adds every change of the active effects to the unit, in effect order;
    // in every mode, then refreshes the unit's attributes. An unknown effect id is logged and
    // skipped.
    static void AddChallengeModeEffect(CharacterBase& unit);
    // The random set worn in place of the player's in a challenge run (saved under
    // "RandomEquipDatas"; a part without a piece is absent). Loaded on first use; written by
    // ChooseOneEquip, RandomAllEquip and ChangeOneEquip, or by SaveEquipDatas after a change in place.
    static constexpr const char* kEquipDatasKey = "RandomEquipDatas";
    static EquippedMap& equipDatas();
    static void SaveEquipDatas();

    // ---- the random equipment draw ----
    static constexpr const char* kEquipUseCountKey = "EquipUseCount";
    // The effect row whose `role` lists the heroes a challenge set may be built for.
    static constexpr int32_t kRoleLimitRow = 501;
    // Pieces of a dealt hand are raised to rank 10, those of a whole drawn set to rank 5; both to
    // level 180, each within its caps.
    static constexpr int32_t kHandRank = 10, kSetRank = 5, kRandomLv = 180;
    // A hand that cannot be filled stops at this draw.
    static constexpr int32_t kMaxDraws = 1000000;
    static constexpr const char* kNotEnoughError = "挑战模式随机装备数量不够";
    // The professions of an effect row's `role` (row 501: the heroes a set is drawn for).
    static std::vector<int32_t> GetChallengeModeProfession(int32_t id);
    // Purple open rows of the part: the weapons of `profession`, or for another part the pieces of
    // `profession`, of its class and of the general class, in that order.
    static std::vector<std::shared_ptr<EquipInfo>> GetCandidates(EquipPart part, int32_t profession);
    // One random piece of the part at rank 10: a weapon of a random allowed hero, another part for
    // the set's weapon; null when the part has no candidate or is outside 1..6.
    static std::shared_ptr<EquipData> RandomOneEquipForPart(EquipPart part);
    // `num` random pieces of the part at rank 10. With isAlldifferent no table id twice; with
    // isLastDiff none of lastOneSetEquip's ids; a weapon of a hero the player has not unlocked is
    // offered only until its first challenge use. When no allowed id is left (at the latest at the
    // kMaxDraws-th draw) the next draw is taken whatever it is and ends the hand (logged), which
    // may then be short.
    static std::vector<std::shared_ptr<EquipData>> RandomOneSetEquip(int32_t num, EquipPart part, bool isAlldifferent,
                                                                     bool isLastDiff);
    // The hand dealt last (not saved).
    static std::vector<std::shared_ptr<EquipData>>& lastOneSetEquip();
    // Puts the piece into the set and saves it.
    static void ChooseOneEquip(EquipPart part, std::shared_ptr<EquipData> piece);
    // Every part drawn afresh for one random allowed hero at rank 5; a part without candidates
    // keeps its piece. Saved.
    static void RandomAllEquip();
    // A random replacement of the piece's kind at rank 5 (a weapon of the piece's hero, another part
    // for the set's weapon); null when there is none.
    static std::shared_ptr<EquipData> RandomOneEquip(EquipPart part, const std::shared_ptr<EquipData>& piece);
    // That part of the set replaced by RandomOneEquip (kept when there is none); saved.
    static void ChangeOneEquip(EquipPart part);
    // Challenge runs that wore a chosen piece of this table id (saved "EquipUseCount").
    static int64_t ChallengeModeEquipUseCount(int32_t equipID);
    static void AddChallengeModeEquipUseCount(int32_t equipID, int64_t count);
    // The challenge screen's random entry: a chosen (not default) set, one play spent, a new run
    // of mode 3 on chapter 100 floor 1, the set drawn whole, then the part-by-part choice opens.
    // False (logged, nothing changed) without a play to spend.
    static bool StartRandomChallenge();
};
