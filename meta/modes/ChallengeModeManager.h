#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace Vrel {
class EnergyClock;
}

// What the player data reads and feeds of the challenge mode.
class ChallengeModeManager {
public:
    static constexpr const char* kCountClockName = "ChallengeModeCountClock";
    static constexpr const char* kPlayCountKey = "ChallengeModePlayCount";

    // The clock of challenge plays, fed by spent challenge tickets; null until the mode made it.
    static std::shared_ptr<Vrel::EnergyClock> challengeModeCountClock();
    // Challenge runs played.
    static int32_t ChallengeModePlayCount();
    static void AddChallengeModePlayCount(int32_t count);
    // The story chapter of each 20-row segment of the challenge map (saved under
    // "ChallengeModeMapChapter"); the map generator writes it.
    static constexpr const char* kMapChapterKey = "ChallengeModeMapChapter";
    static std::vector<int32_t> ChallengeModeMapChapter();
    static void SetChallengeModeMapChapter(std::vector<int32_t> chapters);
};
