/*
 * Keeps actions in lists keyed by their absolute due time on a millisecond clock. Push files an
 * action; FixedUpdate runs the step hooks, then the lists that are due, then advances the clock.
 * eventDic_ and keys_ must change together: a due time waiting in the map stands exactly once in
 * keys_.
 */
#include "framework/tools/FixedMainLoop.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Vrel {

int32_t FixedMainLoop::StepMilliseconds(float seconds) {
    // Rounded up by a hair so that 0.02f (0.0199999996) still gives 20.
    return (static_cast<int32_t>(seconds * 100000.0f) + 1) / 100;
}

// The step is read once, so a later change of the engine's step is not followed. Init is virtual,
// but called from a constructor it runs this class's version, not an override.
FixedMainLoop::FixedMainLoop() : fixedDeltaTime_(StepMilliseconds(engine::Time::fixedDeltaTime())) { Init(); }

void FixedMainLoop::Init() {
    ClearAll();
    timer_ = 0;
}

void FixedMainLoop::Push(int32_t delayMs, Action action) {
    if (delayMs < 0 || !action) return;
    if (delayMs == 0) {
        action();
        return;
    }
    // With the timer at 40 and a step of 20, a delay of 30 is due at 70 and runs in the step where
    // the timer is 80.
    int32_t due = timer_ + delayMs;
    auto [it, fresh] = eventDic_.try_emplace(due);
    it->second.push_back(std::move(action));
    if (fresh) keys_.push_back(due);
}

// Only affects what keys() shows; FixedUpdate sorts its own list.
void FixedMainLoop::Refresh() { std::stable_sort(keys_.begin(), keys_.end()); }

void FixedMainLoop::ClearAll() {
    eventDic_.clear();
    keys_.clear();
    onFixedUpdate_.clear();
}

void FixedMainLoop::AddFixedUpdate(OnFixedUpdate fn) {
    if (fn) onFixedUpdate_.push_back(std::move(fn));
}

void FixedMainLoop::FixedUpdate() {
    // A copy, so a hook may add hooks or call ClearAll meanwhile.
    auto hooks = onFixedUpdate_;
    for (auto& h : hooks) h();
    // Every due time that has come runs, earliest first, so a delay off the step grid or an
    // out-of-order push is late at worst, never stuck.
    std::vector<int32_t> due;
    for (int32_t k : keys_)
        if (k <= timer_) due.push_back(k);
    std::sort(due.begin(), due.end());
    for (int32_t k : due) {
        auto it = eventDic_.find(k);
        // An earlier action may have called ClearAll.
        if (it == eventDic_.end()) continue;
        // The list leaves both containers before it runs, so an action can push or clear without
        // disturbing this loop.
        std::vector<Action> actions = std::move(it->second);
        eventDic_.erase(it);
        keys_.erase(std::find(keys_.begin(), keys_.end(), k));
        for (auto& a : actions) {
            if (!a) continue;
            try {
                a();
            } catch (const std::exception& e) {
                engine::Log::Exception(std::string("FixedMainLoop action threw: ") + e.what());
            }
        }
    }
    timer_ += fixedDeltaTime_;
}

void FixedMainLoop::OnDisable() {
    // Emptied before the call, so the callback runs once and may set a new one.
    if (auto fn = std::move(onDisable)) {
        onDisable = nullptr;
        fn();
    }
}

void FixedMainLoop::OnDestroy() {
    if (auto fn = std::move(onDestroy)) {
        onDestroy = nullptr;
        fn();
    }
}

} // namespace Vrel
