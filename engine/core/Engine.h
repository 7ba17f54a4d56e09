#pragma once
#include <functional>

namespace engine {

// Where a hook runs within one frame. Tick order:
//   Input (input, main-thread posts, platform messages, network pumps)
//   -> Start of new components -> fixed steps (FixedUpdate, then FixedStep hooks: physics,
//   trigger and collision callbacks) -> Update -> routines -> PostUpdate hooks (animators, tweens,
//   particles) -> LateUpdate -> EndOfFrame hooks (the framework's scheduler pass) -> scene loads ->
//   deferred destroys -> Render hooks.
enum class FramePhase { Input, FixedStep, PostUpdate, EndOfFrame, Render };

using HookId = int;

class Engine {
public:
    // Advances one frame by dt seconds of real time.
    static void Tick(float dt);
    // Hooks of one phase run by ascending order, then by registration.
    static HookId AddHook(FramePhase phase, std::function<void()> fn, int order = 0);
    static void RemoveHook(HookId id);
    // Whether the hook is still registered (Reset drops every hook).
    static bool HasHook(HookId id);
    // Thread-safe: runs fn on the main thread in the Input phase of the next frame.
    static void PostToMainThread(std::function<void()> fn);
    static bool InTick();

    static void NotifyApplicationPause(bool paused);
    static void NotifyApplicationQuit();

    // Destroys every scene and object, then resets every layer's kept state (engine::StateRegistry),
    // drops hooks and posts, and resets time. For test fixtures and a clean shut-down.
    static void Reset();
};

// A hook kept by one owner (a service, a component): Ensure adds it when it is not registered,
// also after Engine::Reset dropped it; Remove (or the owner's end) takes it away.
class FrameHook {
public:
    FrameHook() = default;
    FrameHook(const FrameHook&) = delete;
    FrameHook& operator=(const FrameHook&) = delete;
    ~FrameHook() { Remove(); }

    void Ensure(FramePhase phase, std::function<void()> fn, int order = 0);
    void Remove();
    bool registered() const { return id_ > 0 && Engine::HasHook(id_); }

private:
    HookId id_ = 0;
};

} // namespace engine
