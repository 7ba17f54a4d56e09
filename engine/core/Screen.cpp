/*
 * Keeps the screen's size, dpi, safe area and sleep timeout in one static state, which the setters
 * write and the getters read back. The state registers for reset at its first use, and that reset
 * also drops an installed capture function. Screenshots are delegated to that function, so nothing
 * here draws or writes a file.
 */
#include "engine/core/Screen.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"

namespace engine {
namespace {
struct ScreenState {
    int width = 1080;
    int height = 1920;
    float dpi = 420.0f;
    bool safeSet = false;
    Rect safe;
    int sleepTimeout = -2;
    Screen::ScreenshotCapture capture;
};
ScreenState& S() {
    static ScreenState s;
    [[maybe_unused]] static const bool kept = StateRegistry::Keep(StateLayer::Engine, "engine::Screen", s);
    return s;
}
} // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpi() { return S().dpi; }
Rect Screen::safeArea() {
    auto& s = S();
    // Until a safe area is set the whole screen stands in for it, so the default size gives (0, 0,
    // 1080, 1920).
    return s.safeSet ? s.safe : Rect(0, 0, static_cast<float>(s.width), static_cast<float>(s.height));
}
// A side below 1 becomes 1: SetSize(0, -5) stores 1 by 1.
void Screen::SetSize(int w, int h) {
    S().width = w > 0 ? w : 1;
    S().height = h > 0 ? h : 1;
}
void Screen::SetDpi(float dpi) { S().dpi = dpi; }
void Screen::SetSafeArea(const Rect& area) {
    S().safe = area;
    S().safeSet = true;
}
int Screen::sleepTimeout() { return S().sleepTimeout; }
void Screen::setSleepTimeout(int v) { S().sleepTimeout = v; }

bool Screen::CaptureScreenshot(const std::string& path) {
    auto& capture = S().capture;
    if (!capture) {
        Log::Warning("Screen: no screenshot of '" + path + "': nothing draws the screen in this run");
        return false;
    }
    if (!capture(path)) {
        Log::Error("Screen: the screenshot '" + path + "' could not be written");
        return false;
    }
    return true;
}

void Screen::SetScreenshotCapture(ScreenshotCapture capture) { S().capture = std::move(capture); }

} // namespace engine
