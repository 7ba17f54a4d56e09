#pragma once
#include <cstdint>

// The game modes a run can be in.
enum class GameSchemaType : int32_t {
    NormalSchema = 0,
    EndlessDeepSchema = 1,
    SpecialModeSchema = 2,
    ChallengeModeSchma = 3,
    SmallGameModeSchma = 4,
};
