#pragma once
#include <functional>

namespace engine::render {

// Opens a window, calls setup once, then ticks the engine at the target frame rate and draws the
// active scenes until the window closes, Escape is pressed or `maxFrames` (0: no limit) pass.
int RunWindow(int maxFrames, const std::function<void()>& setup);

} // namespace engine::render
