#pragma once
#include <functional>

#include "app/ScriptedPlayer.h"

class BaseUIForm;

namespace app {

// What a player taps on that panel of a run, named in tap.what; null when there is nothing to do.
// Rewards are taken one by one, the first card or prop chosen, the box opened, the shop browsed
// and left, events answered by their first choice that can be taken.
engine::GameObject* AnswerRunPanel(BaseUIForm* top, Tap& tap);
// The run's start from the main page's fight page by taps (its map zoomed in, the chapter, the
// start); null once started, and while a saved run waits to be continued.
std::function<engine::GameObject*(Tap&)> StartChapterByTaps(int chapter);
// A run on the chapter map: started from the main page's fight page by taps (its map zoomed in,
// the chapter, the start; a saved run is continued instead), then the first room the map lets it
// enters and every panel answered. With lookBeforeTap each new screen stays a moment first.
std::function<engine::GameObject*(Tap&)> PlayChapterRun(bool lookBeforeTap, int chapter = 1);
// The fight pilot plays the fights: the hero is walked with the direction keys to the nearest
// enemy until it is in his weapon's reach, and fights there, as a player would. The steps that
// share one answer share one pilot.
std::function<void()> SteerHero();
// The HUD's medal counter as the player reads it, told whenever it changes.
void NoteHudMedals();
// No configuration server answers here: its stand-in opens the debug gate (again should the
// start-up bind the switch to the real preset after this).
void HoldDebugGateOpen();

} // namespace app
