#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "framework/events/DelayCallbackerArgs.h"
#include "framework/events/WeakHolder.h"

namespace Vrel {

// The framework's end-of-frame loop: once per frame, after every component's update, it runs the
// framework's timed work. Lives on its own scene object "PerFrameCallbackerInstance", kept across
// scene loads. Its state is class-wide, so delayed calls can be registered before it exists; they
// wait until its passes begin.
class PerFrameCallbacker : public engine::Component {
public:
    static constexpr const char* kTypeName = "PerFrameCallbacker";
    static constexpr const char* kInstanceName = "PerFrameCallbackerInstance";

    // The component; created (with its scene object) when there is none or it was destroyed.
    static PerFrameCallbacker* Instance();

    // ---- delayed calls ----
    // Runs `callback` once, after `delaySeconds`, unless the holder is gone by then. Never in the
    // pass that first sees it. With isAffectOnTimeScale the delay counts game time.
    static void DelayCall(const WeakHolder& holder, float delaySeconds, std::function<void()> callback,
                          bool isAffectOnTimeScale);
    // Advances and runs the delayed calls by one pass of `deltaTime` seconds (newest first).
    static void RunDelayCallbacks(float deltaTime);

    // ---- frame time ----
    // The framework frame delta: the stopwatch time between the ends of the last two passes; the
    // engine's unscaled frame time while only the game's stopwatch pause is set.
    static float PerFrameDeltaTime();
    static void SetPerFrameDeltaTime(float value);
    // Stopwatch seconds of this launch (pauses excluded).
    static float ThisGameElapsed();

    // ---- played time ("P_P-T") ----
    static double TotalPlayedTime();
    // Adds the seconds and saves at once.
    static bool TotalPlayedTimeBoost(double seconds);
    static bool SaveTotalPlayedTime();
    // After a save replace: back to 0, then loaded again from the store.
    static void ReloadNeededSave();

    // Sets or clears the game's stopwatch pause (bit value 2).
    void SetGameStopWatchPause(bool paused);
    // Runs the stopwatch exactly while no pause bit is set.
    void RefreshGameStopWatchPauseStatus();

    // The end-of-frame pass; the engine calls it through an end-of-frame hook.
    void EndOfFramePass();

    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    engine::HookId hookId_ = -1;
};

} // namespace Vrel
