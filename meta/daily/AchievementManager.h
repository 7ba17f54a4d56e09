#pragma once
#include <cstdint>

// The achievement values other features report: kind 16 the adventure level reached, 18 and 19
// the blue and purple equipment ids owned.
class AchievementManager {
public:
    static constexpr const char* kValueKey = "AchievementValue";
    static constexpr int32_t kAdventureLevel = 16;
    static constexpr int32_t kBlueEquipOwned = 18;
    static constexpr int32_t kPurpleEquipOwned = 19;

    // Adds n to the value of an achievement kind and saves. No achievement row limits its kind to
    // some run modes yet, so a mode-restricted gain counts in every mode.
    static void AddAchievementValue(int32_t type, int32_t n, bool modeRestricted);

    // Sets (not adds) the value of an achievement kind.
    static void EqualAchievementValue(int32_t type, int32_t value);
    // 0 for a kind never set.
    static int32_t GetAchievementValue(int32_t type);
};
