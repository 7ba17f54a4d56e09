#pragma once
#include <functional>
#include <utility>

#include "framework/events/WeakHolder.h"

namespace Vrel {

// One named per-frame callback of the frame scheduler.
struct PerFrameCallbackerArgs {
    PerFrameCallbackerArgs(std::function<void()> callback, WeakHolder weakReference)
        : callback(std::move(callback)), weakObject(std::move(weakReference)) {}

    // Cleared by a deferred removal or once the observer has died; never called again after that.
    bool isAlive = true;
    std::function<void()> callback;
    // The observer; empty when the caller gave none (the entry then lives until removed).
    WeakHolder weakObject;
};

} // namespace Vrel
