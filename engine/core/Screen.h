#pragma once
#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static Rect safeArea();
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    static void SetSafeArea(const Rect& area);
    // Screen-dim timeout; kept only as a setting off-device.
    static int sleepTimeout();
    static void setSleepTimeout(int value);

    // Writes the frame as it stands as a PNG at path. False, with a logged reason, when nothing
    // draws the screen (headless) or the file cannot be written.
    static bool CaptureScreenshot(const std::string& path);
    // The window installs how a frame is captured while it is open; an empty one removes it.
    using ScreenshotCapture = std::function<bool(const std::string& path)>;
    static void SetScreenshotCapture(ScreenshotCapture capture);
};

} // namespace engine
