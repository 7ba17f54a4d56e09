#pragma once

// Whether the battle tutorial runs: the profile's battle-guide flag, which the run flow sets when
// a run starts until the profile answers it itself.
struct BattleRunMode {
    static inline bool inBattleGuide = false;
};

// The endless layer's extra headshot chance of enemies (their Headshot default in that mode).
struct EndlessEnemyBonus {
    static inline float endLessAddEnemyHeadShoot = 0.0f;
};
