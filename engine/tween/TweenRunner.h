#pragma once
// Internal to engine/tween: the list of running tweens and the frame hooks that drive it.
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenRunner {
public:
    std::vector<TweenPtr> tweens; // creation order
    size_t dead = 0;              // killed or nested entries still in `tweens`
    // Registered tweens of each update type: a pass with none to run skips the walk.
    std::array<size_t, 3> ofType{};
    int updating = 0;
    FrameHook fixedHook, normalHook, lateHook;
    bool hadHooks = false;
    int loadingHandler = 0;
    TweenSettings settings;

    static TweenRunner& Get() {
        // Never destroyed: tweens held by other statics may outlive any destruction order.
        static TweenRunner* runner = new TweenRunner;
        return *runner;
    }

    static void Unregister(Tween& t) {
        if (!t.registered_) return;
        t.registered_ = false;
        auto& r = Get();
        ++r.dead;
        --r.ofType[static_cast<size_t>(t.updateType_)];
    }

    void Compact() {
        if (updating || dead == 0) return;
        std::erase_if(tweens, [](const TweenPtr& t) { return !t->registered_; });
        dead = 0;
    }

    // Also after Engine::Reset, which drops every hook.
    void EnsureHooks();
    void Add(const TweenPtr& t);
    void Update(UpdateType type, float deltaTime, float unscaledDeltaTime);

    template <class Match, class Fn> int ForEach(Match&& match, Fn&& fn) {
        // a snapshot: what fn does may add or kill tweens
        std::vector<TweenPtr> hit;
        for (auto& t : tweens)
            if (t->registered_ && !t->killed_ && match(*t)) hit.push_back(t);
        for (auto& t : hit)
            if (!t->killed_) fn(*t);
        return static_cast<int>(hit.size());
    }
};

} // namespace engine
