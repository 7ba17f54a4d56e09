#pragma once
#include <cstdint>
#include <memory>

class SpecialModeInfo;

// The special mode's stage rows (the running stage's state is the arena's SpecialStage).
class SpecialModeManager {
public:
    // The row of a sub-mode (a SpecialMode value) and difficulty: the first in table order, loading
    // the table on first use; null without one.
    static std::shared_ptr<SpecialModeInfo> GetSpecialModeInfo(int specialMode, int difficulty);
    // A uniformly random stage of that row's stages (gameplay stream); 0, logged, when there is no
    // row or the row names no stage.
    static int GetSpecialModeStage(int specialMode, int difficulty);
};
