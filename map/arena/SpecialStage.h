#pragma once
#include <array>
#include <cstdint>

// The running special-mode stage's state: the arena keeps it, the HUD and the run read it.
struct SpecialStage {
    // The stage's progress (entry 0) and target (entry 1).
    static inline std::array<int32_t, 2> args{0, 0};
    // Seconds added to the stage's time rule.
    static inline float addTime = 0.0f;

    static void SetArgs(int idx, int num) {
        if (idx >= 0 && idx < static_cast<int>(args.size())) args[static_cast<size_t>(idx)] = num;
    }
};
