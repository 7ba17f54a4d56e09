#pragma once
// The steps of a run as a player plays it from the main scene: each a short table for the one
// scripted player, so a road, the whole-run test and the run benchmark play them alike. Screens are
// answered by taps; in the fight the player's hand is the damage path (a hit that never misses).
#include <cstdint>
#include <functional>
#include <vector>

#include "app/ScriptedPlayer.h"
#include "run/RoomType.h"

class CharacterBase;

namespace app::play {

using Steps = std::vector<Step>;

// The hero the player controls; null outside a fight scene.
CharacterBase* Hero();
// The run's live monsters on the field.
std::vector<CharacterBase*> LiveMonsters();
// The chapter map is shown.
bool MapShown();

// From the main scene: a chapter run started by taps on the fight page; back on its chapter map
// with the curtain open and the start bonuses taken.
Steps StartChapter(int chapter);
// An endless run started from the main scene, on its map.
Steps StartEndless();
// The main scene's offer to continue the saved run, answered yes; back on the saved map.
Steps ContinueSavedRun();
// Enters the first enterable room of that kind (in that column, when one is given) by a tap on the
// map; a fight room until its fight is on.
Steps EnterRoom(RoomType type, int column = -1);
// The same, with the room's event chosen by the designers' switch.
Steps EnterRoomWithEvent(RoomType type, int eventID);
// Every live monster dies, wave after wave, until the room passes and its reward shows. The hero
// first takes a hit of `heroHit`, and fights by his own hand for `ownHandFrames` frames (sooner
// struck for when he falls below a third of his health).
Steps WinFight(float heroHit = 0, int ownHandFrames = 0);
// The hero dies; the revive offer (or the result) is then on screen.
Steps HeroDies();
// The revive offer taken for diamonds; the hero lives and the offer is gone.
Steps ReviveForDiamonds();
// Answers whatever run panel is on top (rewards, pickers, boxes, questions) until the chapter map
// shows again with nothing over it; fails when the run ends on the way.
Steps BackToMap(int maxFrames = 1200);
// The event dialog on screen played: typing skipped, the choice at `choice` (or the first that can
// be taken), the end screen left. Its battles are won (the hero taking a hit of `heroHit` in each),
// its card-flip games too.
Steps PlayEvent(int choice = 0, float heroHit = 0, int ownHandFrames = 0);
// In the shop room: the first card of the card store bought for medals.
Steps BuyFirstCard();
// Leaves the shop room; back on the map.
Steps LeaveShop();
// In the camp: rest; back on the map.
Steps RestAtCamp();
// The result screen left (a run's reward taken on the way): through the curtain to the main scene.
Steps LeaveResult();
// From the main scene: the hero trial of `profession` offered, taken, its arena cleared (through
// the run-start show), its result left; back on the main scene.
Steps PlayHeroTrial(int32_t profession);
// On the map or in a fight: the HUD's pack button, every page of the pack, then its settings
// page's give-up, confirmed; through the curtain to the main scene.
Steps GiveUpFromPack(std::function<engine::GameObject*()> packButton);
// The HUD's pack button while a tap on it lands.
engine::GameObject* HudPackButton();

} // namespace app::play
