#pragma once
#include <cstdint>

namespace app {

struct RunOptions {
    int frames = 300;
    bool framesGiven = false;
    uint64_t seed = 1;
    float dt = 1.0f / 30.0f;
};

// Registers the game's scenes and loads the first one.
void BuildGame(const RunOptions& options);
// After every headless frame: notes the panels shown.
void NoteFrame();
// Runs the game without a window for options.frames frames at a fixed step and reports.
int RunHeadless(const RunOptions& options);

} // namespace app
