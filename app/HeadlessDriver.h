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
    // The battle room's hero first gets and wears the best purple items its caps allow.
    bool equipped = false;
    // The fight is played by the fight pilot: the hero walks to the monsters and fights with his
    // weapon.
    bool autoplay = false;
    // The map editor paints, saves and loads its demo map on its first frame (always headless).
    bool editorDemo = false;
    // The road the player plays by taps from the main page (a name of Roads()); empty: none. A
    // road always starts with the start-up flow.
    std::string road;
    // The codex road stops on this panel.
    std::string codexHold;
    // The chapter the run roads pick on the world map.
    int chapter = 1;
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
// Ends the window's road and pilot before the program's statics go (after the window loop).
void StopPlayingInWindow();
// After every frame: calls onNewScreen with the name of each panel shown for the first time and of
// each scene on becoming the active one.
void WatchScreens(std::function<void(const std::string& name)> onNewScreen);
// Runs the game without a window for options.frames frames at a fixed step and reports.
int RunHeadless(const RunOptions& options);

} // namespace app
