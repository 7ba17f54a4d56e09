#pragma once

// Applies every event the fight reported since the last drain to the run's state and screens, as
// one save group. The battle room calls it once a frame, after the fight's updates.
void DrainFightEvents();
