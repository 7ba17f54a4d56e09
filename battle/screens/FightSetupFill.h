#pragma once

struct FightSetup;

// The run's side of the fight's way in: the values the fight reads of the run's rules, the hero's
// loadout and the run's tables, from the managers that own them. The battle room fills the setup
// when it is built and refreshes the rules and the loadout every frame (a run may change modes or
// weapons between rooms without rebuilding the room).
void FillFightSetup(FightSetup& setup);
// The run's mode and flags, the room played, the hero's professions and the endless layer's chances.
void RefreshFightRules(FightSetup& setup);
// The arena's part of the rules: the endless layer's wave shift and the tutorial's step (called by
// RefreshFightRules).
void FillArenaRules(FightSetup& setup);
// The run's reward libraries from the role table, and the artifact table.
void FillFightTables(FightSetup& setup);
