#pragma once
#include "battle/units/BattleTypes.h"

// The run facts the battle units read at set-up: the mode of the run, whether a saved run is being
// resumed, and whether the battle tutorial runs. The run flow (GameManager) sets them when a run
// starts; until it is wired, tests and the developer scene set them here.
struct BattleRunMode {
    static inline GameSchemaType gameSchemaType = GameSchemaType::NormalSchema;
    static inline bool isReConnect = false;
    static inline bool inBattleGuide = false;
};

// The endless layer's extra headshot chance of enemies (their Headshot default in that mode).
struct EndlessEnemyBonus {
    static inline float endLessAddEnemyHeadShoot = 0.0f;
};
