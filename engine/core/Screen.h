#pragma once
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
};

} // namespace engine
