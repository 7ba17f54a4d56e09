#pragma once
#include <array>
#include <cstdint>

// The running special stage's state as the battle reads it. The mode's rows, attempts and
// results come with the game modes' own work.
class SpecialModeManager {
public:
    // The running stage's progress (entry 0) and target (entry 1).
    static inline std::array<int32_t, 2> modeArgs{0, 0};
    // Seconds added to the running stage.
    static inline float addTime = 0.0f;

    static void SetArgs(int idx, int num) {
        if (idx >= 0 && idx < static_cast<int>(modeArgs.size())) modeArgs[static_cast<size_t>(idx)] = num;
    }
};
