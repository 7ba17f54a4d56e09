#pragma once
#include <array>
#include <cstdint>
#include <memory>

class SpecialModeInfo;

// The special mode's stage rows and the running special stage's state as the battle reads it.
class SpecialModeManager {
public:
    // The running stage's progress (entry 0) and target (entry 1).
    static inline std::array<int32_t, 2> modeArgs{0, 0};
    // Seconds added to the running stage.
    static inline float addTime = 0.0f;

    // The row of a sub-mode (a SpecialMode value) and difficulty: the first in table order, loading
    // the table on first use; null without one.
    static std::shared_ptr<SpecialModeInfo> GetSpecialModeInfo(int specialMode, int difficulty);
    // A uniformly random stage of that row's stages (gameplay stream); 0, logged, when there is no
    // row or the row names no stage.
    static int GetSpecialModeStage(int specialMode, int difficulty);

    static void SetArgs(int idx, int num) {
        if (idx >= 0 && idx < static_cast<int>(modeArgs.size())) modeArgs[static_cast<size_t>(idx)] = num;
    }
};
