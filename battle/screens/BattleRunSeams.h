#pragma once

// What the run and the screens above it answer to the fight's seams: the flight of gained medals
// to the HUD's counter and the special mode's kill count. Installed once at start-up by the game's
// service registration, so every battle room of the process has them.
void InstallBattleRunSeams();

// Applies every event the fight reported since the last drain to the run's state and screens, as
// one save group. The battle room calls it once a frame, after the fight's updates.
void DrainFightEvents();
