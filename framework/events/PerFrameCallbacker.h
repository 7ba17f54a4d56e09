#pragma once
#include <any>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "framework/events/ActionEvent.h"
#include "framework/events/DelayCallbackerArgs.h"
#include "framework/events/PerFrameCallbackerArgs.h"
#include "framework/events/WeakHolder.h"

namespace engine {
struct ComponentTypeInfo;
}

namespace Vrel {

// Arguments handed to a schedule's predicate on every call.
using ScheduleArgs = std::vector<std::any>;
// Called once per frame while it answers true.
using SchedulePredicate = std::function<bool(const ScheduleArgs&)>;

// The framework's end-of-frame loop: once per frame, after every component's update, it runs the
// framework's timed work. Lives on its own scene object "PerFrameCallbackerInstance", kept across
// scene loads. Its state is class-wide, so work can be registered before it exists; it waits
// until its passes begin.
//
// The pass, in order: the per-frame event; the named per-frame callbacks; the actions handed over
// from other threads; the delayed calls; every 10 s a purge of ended schedules; the frame time;
// the played time (saved every 15 s of it); the rewrite of the save store's key index. Each
// handler, callback and action runs guarded: one that throws is logged and the pass goes on.
class PerFrameCallbacker : public engine::Component {
public:
    static constexpr const char* kTypeName = "PerFrameCallbacker";
    static constexpr const char* kInstanceName = "PerFrameCallbackerInstance";
    // Separates a native message's event name and its arguments.
    static constexpr std::string_view PlatformEventDelims = "|0n!z/b9";
    // Played time is saved under this key.
    static constexpr const char* kTotalPlayedTimeKey = "P_P-T";

    // The component; created (with its scene object) when there is none or it was destroyed.
    static PerFrameCallbacker* Instance();

    // ---- per-frame event ----
    // Raised first in every pass; handlers run in the order they were added.
    static ActionEvent<>& PerFrameEvent();

    // ---- named per-frame callbacks ----
    // Called once per pass until removed or until the observer dies. False (with an error logged)
    // when the name is already taken; the first registration stays.
    static bool AddPerFrameCallback(const std::string& name, std::function<void()> callback,
                                    const WeakHolder& observer = {});
    // Immediate: gone at once. Deferred: not called again, and gone at the end of the next walk
    // (the way for a callback to remove itself). A missing name does nothing.
    static void RemovePerFrameCallback(const std::string& name, bool immediate);
    // Whether the name is in the table (entries waiting for removal included).
    static bool HasPerFrameCallback(const std::string& name);

    // ---- hand-over from worker threads ----
    // Any thread: queues the action for the main thread; it runs once, in the next pass. An action
    // queued while the queue is being run waits for the pass after.
    static void RunOnEngineThread(std::function<void()> action);

    // ---- delayed calls ----
    // Runs `callback` once, after `delaySeconds`, unless the holder is gone by then. Never in the
    // pass that first sees it. With isAffectOnTimeScale the delay counts game time.
    static void DelayCall(const WeakHolder& holder, float delaySeconds, std::function<void()> callback,
                          bool isAffectOnTimeScale);
    // Advances and runs the delayed calls by one pass of `deltaTime` seconds (newest first).
    static void RunDelayCallbacks(float deltaTime);

    // ---- schedules ----
    // Calls the predicate at once and then once per frame (after the components' updates, before
    // the pass) until it answers false, throws, is unscheduled, or the owner is destroyed or
    // deactivated. A schedule of the same name on the same owner is stopped first.
    static void Schedule(engine::Component* owner, const std::string& scheduleName, SchedulePredicate predicate,
                         ScheduleArgs args = {});
    // True while that schedule runs; a recorded schedule that has ended is forgotten here.
    static bool IsScheduled(const engine::Component* owner, const std::string& scheduleName);
    static void Unschedule(engine::Component* owner, const std::string& scheduleName);
    // Stops every schedule of the owner, and only those.
    static void UnscheduleAll(engine::Component* owner);
    // The key a schedule is recorded under: the owner's instance id, "|", the name.
    static std::string ScheduleKey(const engine::Component* owner, std::string_view scheduleName);
    // Recorded schedule keys, ended ones not yet purged included.
    static size_t ScheduledKeyCount();

    // ---- frame time ----
    // The framework frame delta: the stopwatch time between the ends of the last two passes; the
    // engine's unscaled frame time while only the game's stopwatch pause is set.
    static float PerFrameDeltaTime();
    static void SetPerFrameDeltaTime(float value);
    // Stopwatch seconds of this launch (pauses excluded).
    static float ThisGameElapsed();

    // ---- played time ("P_P-T") ----
    static double TotalPlayedTime();
    // Adds the seconds and saves at once (the pass's own save timer is left as it is).
    static bool TotalPlayedTimeBoost(double seconds);
    static bool SaveTotalPlayedTime();
    // After a save replace: back to 0, then loaded again from the store.
    static void ReloadNeededSave();
    // Called by the pass every time more than 15 s of played time have passed since it last saved
    // the played time, just before that save. The analytics tracker installs its activity-day
    // refresh here; empty until then.
    static void SetPlayedTimeRefreshHook(std::function<void()> hook);

    // ---- application ----
    // Raised with true when the application pauses and false when it resumes.
    static ActionEvent<bool>& OnApplicationPauseEvent();
    // Raised when the component is destroyed, that is when the application ends.
    static ActionEvent<>& OnApplicationExitEvent();

    // Sets or clears the game's stopwatch pause (bit value 2).
    void SetGameStopWatchPause(bool paused);
    // Runs the stopwatch exactly while no pause bit is set.
    void RefreshGameStopWatchPauseStatus();

    // A native message from the Android side: an event name, optionally followed by the
    // delimiter and arguments joined by it; sent as that event on the default event bus with the
    // arguments as texts. Delivered by name ("OnPlatformMessage") through the native channel.
    void OnPlatformMessage(const std::string& message);

    // The end-of-frame pass; the engine calls it through an end-of-frame hook.
    void EndOfFramePass();

    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    // Makes the save store's writes durable before the process ends.
    void OnApplicationQuit() override;

    static void Describe(engine::ComponentTypeInfo& info);

private:
    engine::FrameHook hook_;
};

} // namespace Vrel
