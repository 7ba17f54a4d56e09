#pragma once

// Registers every component type of the game by name, so that templates can name them before any
// code has used them. The game's start calls it; calling it again changes nothing.
void RegisterGameComponentTypes();
