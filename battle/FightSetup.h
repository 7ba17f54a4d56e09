#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/FightModes.h"
#include "battle/cards/WeightUnits.h"
#include "battle/skills/ArtifactKinds.h"
#include "battle/view/CameraLayout.h"

struct AttributeValues;
class EnemyTableInfo;

// One artifact of the table as the fight reads it: its icon and its effect records per rank.
struct FightArtifactRow {
    int32_t id = 0;
    std::string iconPath;
    std::array<ArtifactEffects, 5> byRank;
    // Ranks 2..5 their own, any other rank the first.
    const ArtifactEffects& Effects(int32_t rank) const {
        return byRank[rank >= 2 && rank <= 5 ? static_cast<size_t>(rank - 1) : 0];
    }
};
// One artifact slot of the hero: the artifact's id (0: empty) and rank.
struct FightArtifactSlot {
    int32_t id = 0;
    int32_t rank = 0;
};

// One deputy skill of a worn item: the item's part, the skill's entry, its effect row and level.
struct FightDeputySkill {
    int32_t part = 0;
    int32_t entry = 0;
    int32_t effectId = 0;
    int32_t lv = 0;
};

// What the run gives the fight before a room starts: values the fight reads and does not own.
struct FightSetup {
    // The starting medals of the hero's role row.
    int roleStartMedal = 0;
    // The endless mode's shop-room price factor: 1 until the endless layers give one.
    float endlessShopDiscount = 1.0f;

    // ---- the run's rules and the hero's loadout, as the cards, the arena and the views read them ----
    // The run's mode and, in the special mode, its sub-mode (a SpecialMode value).
    GameSchemaType schema = GameSchemaType::NormalSchema;
    int specialMode = 0;
    // The worn weapon's profession as the hero's weapon reads it (a sword without one), and as the
    // card draws read it (a bow without one).
    int32_t heroProfession = 101;
    int32_t weaponProfession = 201;
    // The endless layer's chance of one more curse per prop slot offered (endless runs only).
    float endlessCurseChance = 0.0f;
    // The run's reward libraries (cards, props, curses); absent without the role table's row 1.
    bool hasRewardLibraries = false;
    std::vector<WeightSkillLibUnit> rewardCards;
    std::vector<WeightItemLibUnit> rewardProps;
    std::vector<WeightItemLibUnit> rewardCurses;
    // The player's setting for floating damage numbers.
    bool floatingNumbers = true;
    // The camera layout preset in force for this player.
    CameraInitSettings camera;

    // ---- the hero's loadout as its units read it ----
    // The hero's attributes before the fight's modifiers: the hero manager's map itself, which it
    // refreshes in place, so the hero sees a change at its next refresh. Null: a hero of zeros.
    std::shared_ptr<AttributeValues> heroAttributes;
    // The equipped artifacts, one entry per saved slot (all empty during a try-out).
    std::vector<FightArtifactSlot> artifactSlots;
    // Every artifact of the table, in table order.
    std::vector<FightArtifactRow> artifactRows;
    // The table's artifact of that id, or null.
    const FightArtifactRow* ArtifactRow(int32_t id) const {
        for (const auto& row : artifactRows)
            if (row.id == id) return &row;
        return nullptr;
    }
    // A resumed run: the hero takes its saved uses, and attributes that act at once do not act again.
    bool resumed = false;
    // The battle tutorial runs.
    bool inBattleGuide = false;
    // The modes' factors on an enemy's table HP and attack (endless, special and challenge runs;
    // traps and the tutorial as each mode says). 1 while the modes give none.
    float enemyHpFactor = 1.0f;
    float enemyAtkFactor = 1.0f;
    // The mode's own HP (isHp) or attack of an enemy in place of its scaled table value (endless
    // runs: by layer and rank, outside the tutorial, traps excepted); empty: the table values.
    std::function<int32_t(const EnemyTableInfo& enemy, bool isHp)> enemyModeStat;

    // ---- the run's start and the hero's cards, as the run data reads them ----
    // The profile's card slots, its run count (this run counted) and its event series' levels.
    int32_t maxSkillNum = 0;
    int32_t playTimes = 0;
    std::map<int32_t, int32_t> eventSeriesLv;
    // The extra revives of the player's pay level.
    int32_t payLevelRevives = 0;
    // The cards of the worn items whose skills apply (the weapon's always), in part order.
    std::vector<int32_t> equipmentCards;
    // The worn items' deputy skills after entry 0 (the hero's permanent attributes'), in part order.
    std::vector<FightDeputySkill> deputySkills;
    // The trial skills of a hero trial run, in list order.
    std::vector<int32_t> tryOutSkills;

    // ---- the run's flags and the room played, as the units read them ----
    // A trial run.
    bool tryOut = false;
    // The kind of the room being played.
    RoomType roomType = RoomType::Null;

    // ---- the arena's inputs from the run ----
    // The endless layer reached shifts each spawn group (endless runs only): by 100 a difficulty
    // step and by 10 a step drawn from [endlessStepLow, endlessStepHigh].
    bool endlessShiftsWaves = false;
    int endlessDifficultIndex = 0;
    int endlessStepLow = 0;
    int endlessStepHigh = 0;
    // The battle tutorial's step (meaningful while the tutorial runs).
    int guideStep = 0;
};
