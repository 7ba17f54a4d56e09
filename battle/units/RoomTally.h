#pragma once
#include <cstdint>
#include <map>

#include "battle/units/BattleTypes.h"

// What the fight counts of the room it plays: enemies gone from the field and hits resolved by
// element. The fight owns the counts; the run clears them on entering a room and adds them into
// its totals on passing it (which can happen in the middle of the frame of the last kill).
struct RoomTally {
    int32_t kills = 0;
    // Hits taken by the hero's side and dealt to enemies, by element.
    std::map<ElementAttribute, int32_t> hitsTaken;
    std::map<ElementAttribute, int32_t> hitsDealt;

    // The tally of the room in progress (one per process; cleared with the engine's state).
    static RoomTally& Current();
    void Clear() { *this = RoomTally{}; }
};

// Whether the battle room in progress is passed. The fight sets it once, at its pass (so a second
// call opens no second result); the run clears it on entering a room or starting an event's battle.
struct RoomPass {
    bool passed = false;
    static RoomPass& Current();
};
