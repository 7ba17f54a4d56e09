#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine {

// The enabled components of one kind, stepped once per frame by one engine hook. The hook is
// added on first use and again after Engine::Reset (which drops every hook).
template <class T> class FrameList {
public:
    FrameList(FramePhase phase, int order, std::function<void(T&)> step)
        : phase_(phase), order_(order), step_(std::move(step)) {}

    void Add(T* item) {
        EnsureHook();
        if (std::none_of(items_.begin(), items_.end(), [&](const Ref<T>& r) { return r.get() == item; }))
            items_.push_back(Ref<T>(item));
    }
    void Remove(T* item) {
        std::erase_if(items_, [&](const Ref<T>& r) { return !r.get() || r.get() == item; });
    }
    // A copy, so that steps may add or remove members.
    std::vector<T*> Live() const {
        std::vector<T*> out;
        out.reserve(items_.size());
        for (auto& r : items_)
            if (T* t = r.get()) out.push_back(t);
        return out;
    }
    void StepAll() {
        for (T* t : Live())
            if (t->isActiveAndEnabled()) step_(*t);
        std::erase_if(items_, [](const Ref<T>& r) { return !r.get(); });
    }

private:
    void EnsureHook() {
        if (!alive_.expired()) return;
        auto token = std::make_shared<int>(0);
        alive_ = token;
        items_.clear(); // members of a reset engine are gone
        Engine::AddHook(
            phase_, [this, token] { StepAll(); }, order_);
    }

    FramePhase phase_;
    int order_;
    std::function<void(T&)> step_;
    std::vector<Ref<T>> items_;
    std::weak_ptr<int> alive_;
};

} // namespace engine
