#pragma once
#include <functional>

#include "framework/events/WeakHolder.h"

namespace Vrel {

// One delayed callback of the frame scheduler.
struct DelayCallbackerArgs {
    // Seconds still to wait; reduced in every pass.
    float leftLifeDuration = 0.0f;
    // The holder; the call is dropped unrun once it is gone. Empty: no holder.
    WeakHolder weakObject;
    // May be empty: the entry then only waits and disappears.
    std::function<void()> callback;
    // True: the delay counts game time (frame time times the time scale); false: real frame time.
    bool isAffectOnTimeScale = false;
    // Cleared by the first pass that sees the entry, which never runs it.
    bool isFirstUpdate = true;
};

} // namespace Vrel
