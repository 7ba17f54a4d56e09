#pragma once
#include <cstddef>
#include <functional>
#include <memory>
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
    struct Member {
        T* raw = nullptr;
        std::weak_ptr<T> weak;
    };

public:
    FrameList(FramePhase phase, int order, std::function<void(T&)> step)
        : phase_(phase), order_(order), step_(std::move(step)) {}

    void Add(T* item) {
        EnsureHook();
        auto it = slots_.find(item);
        if (it != slots_.end()) {
            const Member& m = items_[it->second];
            if (m.raw == item && Alive(m)) return; // a live member at this address is this one
            items_[it->second] = Member{}; // a gone member whose address came back
        }
        slots_[item] = items_.size();
        items_.push_back(Member{item, Ref<T>(item).weak()});
    }
    void Remove(T* item) {
        auto it = slots_.find(item);
        if (it == slots_.end()) return;
        items_[it->second] = Member{};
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
    // A member is alive while someone owns it and it is not destroyed. Reading the owner count
    // (rather than taking a share of it) keeps the walk to plain loads, and the members a few
    // places ahead are asked for early: they lie all over the heap.
    static bool Alive(const Member& m) { return !m.weak.expired() && !m.raw->IsDestroyed(); }
    std::vector<T*> Live(bool& gone) const {
        std::vector<T*> out;
        out.reserve(items_.size());
        constexpr size_t kAhead = 8;
        for (size_t i = 0, n = items_.size(); i < n; ++i) {
            if (i + kAhead < n && items_[i + kAhead].raw) __builtin_prefetch(items_[i + kAhead].raw);
            const Member& m = items_[i];
            if (m.raw && Alive(m))
                out.push_back(m.raw);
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
        std::vector<Member> kept;
        kept.reserve(items_.size());
        slots_.clear();
        for (auto& m : items_)
            if (m.raw && Alive(m)) {
                slots_[m.raw] = kept.size();
                kept.push_back(std::move(m));
            }
        items_.swap(kept);
        gaps_ = 0;
    }

    FramePhase phase_;
    int order_;
    std::function<void(T&)> step_;
    std::function<void()> begin_;
    std::vector<Member> items_;
    std::unordered_map<const T*, size_t> slots_;
    size_t gaps_ = 0;
    FrameHook hook_;
};

} // namespace engine
