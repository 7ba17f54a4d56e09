/*
 * Keeps one table of the roads and turns a chosen entry into a player ready to act. A caller finds
 * its Road by name or flag with FindRoad, then hands it to PlayerFor with the options; the entry's
 * function builds the steps and the player gets HandsFree as its test for taps. Because HandsFree
 * asks the live curtain and pop-up shade on each call, it holds no state of its own.
 */
#include "app/Roads.h"

#include "app/HeadlessTaps.h"
#include "run/TransitionPanel.h"
#include "ui/framework/UIMaskMgr.h"

namespace app {
namespace {

// No pop-up is stacked, yet the shade of the last one has not faded: it still takes touches.
bool ClosingShadeUp() {
    // Without a mask manager or a mask panel there is no shade to wait for, so the answer is false
    // and taps are not held back.
    UIMaskMgr* masks = UIMaskMgr::_Instance.get();
    engine::GameObject* shade = masks ? masks->_goMaskPanel.get() : nullptr;
    // The shade also shows behind a pop-up that is still open, and that pop-up must stay tappable.
    // Only a shade with no pop-up stacked counts as closing.
    return shade && taps::Shown(shade) && !taps::TopPopUp();
}

} // namespace

const std::vector<Road>& Roads() {
    // Built on the first call and kept until the program ends, so the pointers FindRoad hands out
    // into it stay valid.
    static const std::vector<Road> roads = {
        {"chapter-map",
         {"--chapter-map"},
         "from the main page, start a run on chapter 1's map and play it by taps",
         ChapterMapRoad},
        {"codex",
         {"--codex"},
         "walk through the skill, prop and equipment codices (--codex-hold PANEL stops there)",
         CodexRoad},
        {"equipment", {"--equipment"}, "open the hero page's equipment library and an item's detail", EquipmentRoad},
        {"hero",
         {"--hero"},
         "open the hero screen, star-up, player info, the operation panel and play a hero",
         HeroRoad,
         true},
        {"trial", {"--trial"}, "try another hero from the profession page, fight the trial and come back", TrialRoad},
        {"artifact",
         {"--artifact"},
         "open the hero screen's artifact slot, the artifact screen and its upgrade page",
         ArtifactRoad,
         true},
        {"top-bar",
         {"--top-bar"},
         "read the top bar and the badges, tap level, add-power, add-coin and diamonds",
         TopBarRoad},
        {"unlock-packs",
         {"--unlock-packs"},
         "close a new hero's pop-up and page the hero packs",
         UnlockPacksRoad,
         true},
        {"pack",
         {"--pack"},
         "start a run, look at the HUD pack's pages in the first fight and give the run up",
         PackRoad},
        {"console",
         {"--console"},
         "start a run, give top equipment and clear it from the developer console",
         ConsoleRoad},
        {"chest",
         {"--chest"},
         "as console, but take two chests and open them from the bag, looking at a reward",
         ChestRoad},
        {"settings", {"--settings"}, "open the settings page from the main page and print its notice", SettingsRoad},
        {"side-buttons",
         {"--side-buttons"},
         "the fight page's side buttons and gates, the seven-day sign-in and the fifty-draw panel",
         SideButtonsRoad},
        {"tasks",
         {"--tasks"},
         "open the daily tasks from the fight page, see the 05:00 reset, then the achievements",
         TasksRoad},
        {"endless",
         {"--endless"},
         "open the fight page's endless list, start an endless run, read its set-up and give it up",
         EndlessRoad},
    };
    return roads;
}

// The match is exact, and the first entry in table order wins: "chest" meets the entry's name,
// "--chest" its alias. A new entry needs a name and aliases that no earlier entry uses, or it
// can't be reached by them.
const Road* FindRoad(std::string_view nameOrFlag) {
    for (const Road& road : Roads()) {
        if (road.name == nameOrFlag) return &road;
        for (std::string_view alias : road.aliases)
            if (alias == nameOrFlag) return &road;
    }
    return nullptr;
}

// The curtain takes every touch while it covers the screen; so does the shade of a pop-up still
// closing (the run-start show's throw) over the map.
bool HandsFree() { return !TransitionPanel::IsAnim() && !ClosingShadeUp(); }

ScriptedPlayer PlayerFor(const Road& road, const RoadOptions& options) {
    // The step table is built anew for each player, so counters that steps keep between frames are
    // not shared with a player made by another call.
    ScriptedPlayer player(road.steps(options));
    player.handsFree = HandsFree;
    return player;
}

} // namespace app
