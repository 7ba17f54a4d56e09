#pragma once

namespace engine {

// Frame time as the engine's tick advances it. Inside FixedUpdate, deltaTime is the fixed step.
struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    // Game time at full precision: the engine sums time in double, so timers that run for hours
    // compare against this one.
    static double timeAsDouble();
    static float unscaledTime();
    static float fixedTime();
    static double fixedTimeAsDouble();
    // Seconds since the engine started, advanced by real (unscaled) frame time.
    static float realtimeSinceStartup();
    // The same at full precision, for stopwatches that run for hours.
    static double realtimeSinceStartupAsDouble();
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float dt);
    static float timeScale();
    static void setTimeScale(float scale);
    static int frameCount();
    static float maximumDeltaTime();
    static void setMaximumDeltaTime(float dt);
    static bool inFixedTimeStep();
};

} // namespace engine
