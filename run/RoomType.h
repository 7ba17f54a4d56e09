#pragma once
// The room kinds are the fight's too: it reads the kind of the room it plays from its setup.
#include "battle/FightModes.h"

// The enumerator's own name ("EliteRoom"); "unknown" for a value outside the nine.
const char* RoomTypeName(RoomType type);
