#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace app {

struct RunOptions {
    int frames = 300;
    bool framesGiven = false;
    uint64_t seed = 1;
    float dt = 1.0f / 30.0f;
    // The scene to start in; empty: the start-up flow.
    std::string scene;
    // The stage the battle room plays; 0: its default.
    int stage = 0;
    // The battle room starts a run on its chapter map instead of a stage.
    bool chapterMap = false;
    // The map editor paints, saves and loads its demo map on its first frame (always headless).
    bool editorDemo = false;
    // The player walks the codex road from the main page; with codexHold, it stops on that panel.
    bool codex = false;
    // The player goes from the main page to the equipment page and opens an item's detail.
    bool equipment = false;
    // The player goes from the main page to the hero screen and opens star-up, player info and the
    // operation panel by their buttons.
    bool hero = false;
    // The player goes from the main page to a hero's trial offer, plays the free trial and comes back.
    bool trial = false;
    // The player goes from the main page to the hero screen's artifact slot, the artifact screen and
    // its upgrade page.
    bool artifact = false;
    // The player closes a new hero's unlock pop-up and opens the hero pack pager from its side button.
    bool unlockPacks = false;
    // The player starts a run as on the chapter-map road, then opens the pack in the first fight,
    // looks at its pages and gives the run up from its settings page.
    bool pack = false;
    // The player reads the main page's top bar and bottom badges, then opens what its level,
    // add-power, add-coin and diamond buttons lead to.
    bool topBar = false;
    // The player starts a run as on the chapter-map road; in the first fight the debug gate is
    // opened (as the configuration server would), the HUD's debug button shows the developer
    // console, whose top equipment and clear-at-once are pressed; the result leads back.
    bool console = false;
    // The player starts a run as on the console road; the console gives an equipment chest and a
    // challenge chest and clears the run; on the main page the bag's chests are used and a reward
    // cell of each opens its info panel.
    bool chest = false;
    std::string codexHold;
    // Whether any road above has the player tap through the game.
    bool PlaysARoad() const {
        return chapterMap || codex || equipment || hero || trial || artifact || unlockPacks || pack || topBar ||
               console || chest;
    }
    // In the window: a folder that gets a picture of every new screen (panel or scene) met.
    std::string shotsDir;
};

// The scenes one may start in directly.
bool IsStartScene(const std::string& name);
// Registers the game's scenes and loads the first one.
void BuildGame(const RunOptions& options);
// After every headless frame: notes the panels shown.
void NoteFrame();
// In the window: the player's road, when one was asked for, steps after every frame.
void PlayInWindow(const RunOptions& options);
// After every frame: calls onNewScreen with the name of each panel shown for the first time and of
// each scene on becoming the active one.
void WatchScreens(std::function<void(const std::string& name)> onNewScreen);
// Runs the game without a window for options.frames frames at a fixed step and reports.
int RunHeadless(const RunOptions& options);

} // namespace app
