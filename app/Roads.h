#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "app/ScriptedPlayer.h"

namespace app {

struct RoadOptions {
    // The codex road stops before leaving this panel; empty: the whole road.
    std::string codexHold;
    // In the window with pictures asked for: each new screen stays a moment before its first tap.
    bool lookBeforeTap = false;
    // The chapter the run roads pick on the world map.
    int chapter = 1;
};

// A road the player can be asked to play: its name (`--road NAME`), the older flags that ask for it
// too, its one line of help and its table of steps.
struct Road {
    std::string_view name;
    std::vector<std::string_view> aliases;
    std::string_view help;
    std::vector<Step> (*steps)(const RoadOptions&);
    // The road taps past a feature gate a fresh save keeps shut: it runs as with --skip-tutorial.
    bool skipsTutorial = false;
};

// Every road, in the order --help lists them.
const std::vector<Road>& Roads();
// The road of that name, or of that alias flag ("--chest"); null when there is none.
const Road* FindRoad(std::string_view nameOrFlag);
// A tap lands now: no scene curtain and no closing pop-up's shade covers the screen.
bool HandsFree();
// A player for the road, with the game's hands: taps wait while the scene curtain or a closing
// pop-up's shade covers the screen.
ScriptedPlayer PlayerFor(const Road& road, const RoadOptions& options);

// The roads' tables.
std::vector<Step> ChapterMapRoad(const RoadOptions&);
std::vector<Step> CodexRoad(const RoadOptions&);
std::vector<Step> EquipmentRoad(const RoadOptions&);
std::vector<Step> HeroRoad(const RoadOptions&);
std::vector<Step> TrialRoad(const RoadOptions&);
std::vector<Step> ArtifactRoad(const RoadOptions&);
std::vector<Step> TopBarRoad(const RoadOptions&);
std::vector<Step> UnlockPacksRoad(const RoadOptions&);
std::vector<Step> PackRoad(const RoadOptions&);
std::vector<Step> ConsoleRoad(const RoadOptions&);
std::vector<Step> ChestRoad(const RoadOptions&);
std::vector<Step> SettingsRoad(const RoadOptions&);
std::vector<Step> SideButtonsRoad(const RoadOptions&);
std::vector<Step> TasksRoad(const RoadOptions&);
std::vector<Step> EndlessRoad(const RoadOptions&);
// The panels the codex road can stop on.
bool CodexCanHoldOn(const std::string& panel);

} // namespace app
