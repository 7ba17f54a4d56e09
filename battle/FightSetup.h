#pragma once
#include <cstdint>
#include <vector>

#include "battle/FightModes.h"
#include "battle/cards/WeightUnits.h"
#include "battle/view/CameraLayout.h"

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
