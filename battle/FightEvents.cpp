/*
 * Creates the fight's queue on first use and registers it with the registry once.
 */
#include "battle/FightEvents.h"

#include "engine/core/StateRegistry.h"

FightEvents& FightEvents::Current() {
    static FightEvents queue;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "FightEvents", queue);
    return queue;
}
