#pragma once
#include <cstdint>

// The tavern's small games.
enum class SmallGameType : int32_t { Dice = 0, CardFlip = 1, Darts = 2 };

// What the chapter map reads of the small-game mode: the game chosen for the run.
class SmallGameModeManager {
public:
    static inline SmallGameType ChooseSmallGameType = SmallGameType::Dice;
};
