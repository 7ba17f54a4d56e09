#pragma once
#include <cstdint>

// The achievement values the player data reports (kind 16: the adventure level reached).
class AchievementManager {
public:
    static constexpr const char* kValueKey = "AchievementValue";
    static constexpr int32_t kAdventureLevel = 16;

    // Sets (not adds) the value of an achievement kind.
    static void EqualAchievementValue(int32_t type, int32_t value);
    // 0 for a kind never set.
    static int32_t GetAchievementValue(int32_t type);
};
