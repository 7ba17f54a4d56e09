#pragma once

// Whether the battle tutorial runs, as the run's setup says (the profile's battle-guide flag); the
// one source every battle reader asks.
struct BattleRunMode {
    static bool InBattleGuide();
};

// The endless layer's extra headshot chance of enemies (their Headshot default in that mode).
struct EndlessEnemyBonus {
    static inline float endLessAddEnemyHeadShoot = 0.0f;
};
