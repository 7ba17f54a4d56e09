#pragma once
#include <functional>
#include <string>

namespace engine::render {

// Opens a window, calls setup once, then ticks the engine at the target frame rate and draws the
// active scenes until the window closes, Escape is pressed or `maxFrames` (0: no limit) pass.
// With `screenshotPath` set, the last frame drawn is written there as a PNG.
int RunWindow(int maxFrames, const std::function<void()>& setup, const std::string& screenshotPath = "");

} // namespace engine::render
