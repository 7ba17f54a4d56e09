#pragma once
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine {

// The enabled components of one kind, stepped once per frame by one engine hook in the order they
// joined. The hook is added on first use and again after Engine::Reset (which drops every hook).
// Joining and leaving cost the same however many members there are: a member that leaves leaves a
// gap, closed after the next step.
template <class T> class FrameList {
public:
    FrameList(FramePhase phase, int order, std::function<void(T&)> step)
        : phase_(phase), order_(order), step_(std::move(step)) {}

    void Add(T* item) {
        EnsureHook();
        auto it = slots_.find(item);
        if (it != slots_.end()) {
            if (items_[it->second].get() == item) return;
            items_[it->second] = Ref<T>(); // a gone member whose address came back
        }
        slots_[item] = items_.size();
        items_.push_back(Ref<T>(item));
    }
    void Remove(T* item) {
        auto it = slots_.find(item);
        if (it == slots_.end()) return;
        items_[it->second] = Ref<T>();
        slots_.erase(it);
        ++gaps_;
    }
    // A copy, so that steps may add or remove members.
    std::vector<T*> Live() const {
        bool gone = false;
        return Live(gone);
    }
    // Runs once before each pass's steps (what the steps share within one frame).
    void OnBegin(std::function<void()> begin) { begin_ = std::move(begin); }
    void StepAll() {
        if (begin_) begin_();
        bool gone = false;
        for (T* t : Live(gone))
            if (t->isActiveAndEnabled()) step_(*t);
        if (gone || gaps_ > 0) Compact();
    }

private:
    std::vector<T*> Live(bool& gone) const {
        std::vector<T*> out;
        out.reserve(items_.size());
        for (auto& r : items_) {
            if (T* t = r.get())
                out.push_back(t);
            else
                gone = true;
        }
        return out;
    }
    void EnsureHook() {
        if (hook_.registered()) return;
        items_.clear(); // members of a reset engine are gone
        slots_.clear();
        gaps_ = 0;
        hook_.Ensure(
            phase_, [this] { StepAll(); }, order_);
    }
    // Closes the gaps left by members that left or were destroyed, keeping the order.
    void Compact() {
        std::vector<Ref<T>> kept;
        kept.reserve(items_.size());
        slots_.clear();
        for (auto& r : items_)
            if (T* t = r.get()) {
                slots_[t] = kept.size();
                kept.push_back(std::move(r));
            }
        items_.swap(kept);
        gaps_ = 0;
    }

    FramePhase phase_;
    int order_;
    std::function<void(T&)> step_;
    std::function<void()> begin_;
    std::vector<Ref<T>> items_;
    std::unordered_map<const T*, size_t> slots_;
    size_t gaps_ = 0;
    FrameHook hook_;
};

} // namespace engine
