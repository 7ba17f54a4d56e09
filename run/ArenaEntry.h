#pragma once

class MapManager;

// The run's start of a stage's fight in the battle room's arena: the curtain closes (not in the
// tutorial's early line steps), the arena is built on a later frame, then the curtain opens and the
// camera drops onto the hero, or the tutorial's guide takes the entry over.
struct ArenaEntry {
    // False when the arena refuses the stage or its map (logged there): nothing changes then.
    static bool Load(MapManager& map, int mapID, int source = 1);
};
