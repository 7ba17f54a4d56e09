#pragma once
#include <cstdint>
#include <optional>

// What the player data reads of the endless mode: the layer reached and the death counters.
class EndLessDeepManager {
public:
    static constexpr const char* kDifficultyKey = "EndLessDeepdifficulty";
    static constexpr const char* kDifficultyDeadCountKey = "EndLessDifficultyDeadCount";
    static constexpr const char* kContinuousDeadCountKey = "EndLessContinuousDeadCount";

    // The endless layer reached (1 on a new save).
    static int32_t EndLessDeepdifficulty();
    static void SetEndLessDeepdifficulty(int32_t difficulty);
    // Deaths at a difficulty; none for a difficulty without an entry.
    static std::optional<int32_t> EndLessDifficultyDeadCount(int32_t difficulty);
    static void AddEndLessDifficultyDeadCount(int32_t difficulty, int32_t count);
    static int32_t EndLessContinuousDeadCount();
    static void SetEndLessContinuousDeadCount(int32_t count);
};
