#pragma once
#include "engine/core/Input.h"

namespace engine::render {

// What the desktop window hands the engine, in window pixels with y running down (as the window
// system reports them). The mouse is one touch: the left button presses, moving while held drags,
// releasing lifts it; the wheel scrolls the UI under the pointer. Keys go to Input as they are
// (the joystick reads WASD and the arrows, Escape is Back).
class DesktopInput {
public:
    static void MouseMoved(int x, int y);
    static void MouseButton(int button, bool down, int x, int y);
    static void Wheel(int x, int y, float dx, float dy);
    static void Key(KeyCode key, bool down);
    static void Text(const char* utf8);
    // New window size: the screen size follows and the canvases refit on their next pass.
    static void Resized(int width, int height);
    // Scroll distance in canvas pixels for one wheel notch.
    static constexpr float kWheelStep = 20.0f;
};

} // namespace engine::render
