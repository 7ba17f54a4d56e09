#pragma once
#include <string>
#include <vector>

#include "app/HeadlessArtifactRoad.h"
#include "app/HeadlessChestRoad.h"
#include "app/HeadlessCodexRoad.h"
#include "app/HeadlessHeroRoad.h"
#include "app/HeadlessTopBarRoad.h"

namespace engine {
class GameObject;
}

namespace app {

// Plays headless as a player would, by taps on the screen, along one of two roads. The chapter-map
// road enters the first room the chapter map lets it, then does whatever the room's panels ask for
// (rewards taken one by one, the first card or prop chosen, the box opened, the shop left); the
// hero fights by itself and is walked to an enemy it cannot reach. The codex road goes from the main page through the
// codices (CodexRoad). Each tap is printed, so a headless run shows the road it took.
class HeadlessPlayer {
public:
    enum class Road { ChapterMap, Codex, Equipment, Hero, Artifact, UnlockPacks, Pack, Trial, TopBar, Console, Chest };
    explicit HeadlessPlayer(Road road = Road::ChapterMap, std::string codexHold = {})
        : road_(road), codex_(std::move(codexHold)), hero_(road == Road::Trial) {}
    // One step after each frame: releases the last press, or looks for the next thing to tap.
    void Step();
    const std::vector<std::string>& taps() const { return taps_; }
    // In the window with pictures asked for: each new screen stays a moment before its first tap.
    bool lookBeforeTap = false;

private:
    // On the chapter-map road, the run is started from the main page's fight page once it rests
    // there, by taps: its map zoomed in, chapter 1, the start.
    bool StartsRunFromMainPage();
    // The equipment road: the hero page's button, the equipment page (its sections printed), its
    // first cell, and the detail panel that opens.
    engine::GameObject* NextOnEquipmentRoad(std::string& what, std::string& panel);
    int equipStage_ = 0;
    bool scrolledDown_ = false;
    // The hero unlock road: a new hero's pop-up is looked at and closed; the fighting page's side
    // button opens the hero pack pager, whose cards and dots are printed, its right arrow is tapped
    // once and the pager closed.
    engine::GameObject* NextOnUnlockRoad(std::string& what, std::string& panel);
    int unlockStage_ = 0;
    // The pack road once the run's first fight is on: the HUD's pack button, its four tabs, the
    // settings page's give-up and its question; none while the chapter-map road goes on.
    engine::GameObject* NextOnPackRoad(std::string& what, std::string& panel);
    int packStage_ = 0;
    // The console road once the run's first fight is on: the HUD's debug button (the gate opened as
    // the configuration server would), the console's top equipment and clear-at-once, the result's
    // way back; none while the chapter-map road goes on.
    engine::GameObject* NextOnConsoleRoad(std::string& what, std::string& panel);
    int consoleStage_ = 0;
    int equipLooks_ = 0;
    int mainLooks_ = 0;
    // In a fight that has stalled (no enemy down for a while, none in reach), the hero is walked
    // towards the nearest enemy with the direction keys, as a player would; keys up otherwise.
    void SteerHero();
    void HoldKeys(int x, int z);
    Road road_;
    int enemiesLeft_ = -1;
    float lastKillTime_ = 0;
    int heldX_ = 0, heldZ_ = 0;
    bool walkTold_ = false;         // the walk is printed once per stall
    const void* lastTop_ = nullptr; // the panel on top at the last look, compared only
    CodexRoad codex_;
    HeroRoad hero_;
    ArtifactRoad artifact_;
    ChestRoad chest_;
    TopBarRoad topBar_;
    int wait_ = 0;
    bool pressed_ = false;
    bool reportedDone_ = false;
    bool runStarted_ = false;
    bool zoomTapped_ = false;
    bool chapterPicked_ = false;
    std::vector<std::string> taps_;
    std::string lastIdle_;
};

} // namespace app
