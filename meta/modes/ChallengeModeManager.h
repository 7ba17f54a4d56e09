#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "equipment/EquipTypes.h"
#include "meta/modes/EndLessPoints.h"
#include "player/RewardUnits.h"

namespace Vrel {
class EnergyClock;
}
class CharacterBase;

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
    // The random set worn in place of the player's in a challenge run. The mode's equipment draw
    // fills it part by part.
    static EquippedMap& equipDatas();
};
