#pragma once
#include <cstdint>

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

// The enumerator's own name ("EliteRoom"); "unknown" for a value outside the nine.
const char* RoomTypeName(RoomType type);
