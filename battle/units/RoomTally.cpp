/*
 * Each accessor hands out one process-wide object, created on its first call and registered then
 * with the engine's state registry under the game layer.
 */
#include "battle/units/RoomTally.h"

#include "engine/core/StateRegistry.h"

RoomTally& RoomTally::Current() {
    static RoomTally tally;
    [[maybe_unused]] static const bool kept = engine::StateRegistry::Keep(engine::StateLayer::Game, "RoomTally", tally);
    return tally;
}

RoomPass& RoomPass::Current() {
    static RoomPass pass;
    [[maybe_unused]] static const bool kept = engine::StateRegistry::Keep(engine::StateLayer::Game, "RoomPass", pass);
    return pass;
}
