#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/SceneRenderer.h"

namespace engine::render {

// A frame read back from the window: rows top first, 4 bytes (R, G, B, A) a pixel.
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // x from the left, y from the top; black outside the frame
    Color At(int x, int y) const;
};

// The desktop window: an SDL2 window with an OpenGL 3.3 core context, the renderer, the developer
// GUI and desktop input. It stands in for the phone screen, so it opens portrait (9:16) and
// resizable; the screen size and canvases follow its size. Works with SDL_VIDEODRIVER=offscreen.
// One at a time, on the main thread.
class Window {
public:
    struct Options {
        int width = 540;
        int height = 960;
        std::string title = "arpg";
        bool fitToDisplay = true; // shrink (keeping the shape) when the display is smaller
    };
    // Null, with the reason logged, when no window or context can be made.
    static std::unique_ptr<Window> Open(const Options& options);
    static std::unique_ptr<Window> Open() { return Open(Options{}); }
    ~Window();

    // Hands queued window events to the engine's input; false once the window was closed.
    bool PollEvents();
    // One frame: the engine ticks by dt, the scene and the developer GUI are drawn and shown.
    void Frame(float dt);
    // Draws the scene as it stands into the back buffer without showing it (tests read it back).
    void Draw();
    Pixels ReadPixels() const;
    // The frame as it stands, as a PNG.
    bool SaveScreenshot(const std::string& path);
    const FrameStats& stats() const;
    int width() const;
    int height() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Window();
    friend int RunWindow(int, const std::function<void()>&, const std::string&);
};

// Opens a window, calls setup once, then runs frames at the target frame rate (60 unless the game
// sets another), ticking the engine with the real frame time, until the window closes, the game
// quits or `maxFrames` (0: no limit) pass. With `screenshotPath` set, the last frame is written
// there as a PNG. Returns 0, or 1 when no window could be opened.
int RunWindow(int maxFrames, const std::function<void()>& setup, const std::string& screenshotPath = "");
// Asks RunWindow to write the next frame (the game alone, without the developer GUI) as a PNG there.
// Requests made before that frame is drawn are all written, in order, from the same picture.
void RequestScreenshot(std::string path);

} // namespace engine::render
