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

// The kind of a chapter map's cell; Null is no room.
enum class RoomType : int32_t {
    Null = 0,
    NormalRoom = 1,
    StoryRoom = 2,
    EventRoom = 3,
    BoxRoom = 4,
    EliteRoom = 5,
    StoreRoom = 6,
    CampRoom = 7,
    BossRoom = 8,
};
