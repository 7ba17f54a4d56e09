/*
 * Builds a timeline of tweens and callbacks and plays it by moving a head along it. The building
 * calls go through Adopt or CanChange and then Place, which keeps the items sorted by start time.
 * While playing, the base class calls Render with a loop index and eased progress; Render turns
 * that into a head position, and MoveHead brings each item the head passes up to date. Nested
 * tweens leave the runner, so the head alone moves them.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenRunner.h"

namespace engine {

Sequence::Sequence() {
    // a whole-sequence ease is a choice, never the tweens' default
    ease_ = Ease::Linear;
}

// A nested tween may be held elsewhere and outlive the sequence, so its raw back pointer is
// cleared.
Sequence::~Sequence() {
    for (auto& item : items_)
        if (item.tween) item.tween->parent_ = nullptr;
}

bool Sequence::CanChange(const char* what) const {
    if (killed_ || started_ || parent_) {
        Log::Error(std::string("Sequence: ") + what + " refused: a sequence is built before it starts or is nested");
        return false;
    }
    return true;
}

// Checks everything before it changes the tween, so a refused tween is left as it was. Cycles
// cannot form: a sequence that is already nested fails CanChange and can take in no other.
bool Sequence::Adopt(const TweenPtr& t, const char* what) {
    if (!CanChange(what)) return false;
    if (!t) {
        Log::Error(std::string("Sequence: ") + what + " of a null tween");
        return false;
    }
    if (t.get() == this || t->parent_ || t->killed_ || t->started_) {
        Log::Error(std::string("Sequence: ") + what +
                   " refused: the tween is this sequence, already nested, killed or started");
        return false;
    }
    // An endless tween would have an infinite end and make the sequence's length infinite.
    if (t->loops_ < 0) {
        Log::Warning("Sequence: infinite loops are not allowed inside a sequence; playing once");
        t->loops_ = 1;
    }
    // A speed-based length is known only at start, but Place needs it now.
    if (t->speedBased_) {
        Log::Warning("Sequence: a nested tween cannot be speed-based; its speed is taken as a duration");
        t->speedBased_ = false;
    }
    TweenRunner::Unregister(*t);
    t->parent_ = this;
    t->playing_ = true;
    return true;
}

// Start includes the tween's own delay: placed at 1 with delay 0.5 and two loops of 2 s, it runs
// from 1.5 to 5.5. upper_bound puts items with equal starts in the order they were added.
// lastStart_ leaves the delay out, so a joined tween counts its own delay from the same point.
void Sequence::Place(float at, const TweenPtr& t, TweenCallback fn) {
    if (!std::isfinite(at) || at < 0) at = 0;
    Item item;
    item.start = at + (t ? t->delay_ : 0.0f);
    item.end = item.start + (t ? t->Duration(true) : 0.0f);
    item.tween = t;
    item.fn = std::move(fn);
    duration_ = std::max(duration_, item.end);
    auto pos =
        std::upper_bound(items_.begin(), items_.end(), item.start, [](float s, const Item& i) { return s < i.start; });
    items_.insert(pos, std::move(item));
    lastStart_ = at;
}

Sequence& Sequence::Append(const TweenPtr& t) {
    if (Adopt(t, "Append")) Place(duration_, t, nullptr);
    return *this;
}

Sequence& Sequence::Join(const TweenPtr& t) {
    if (Adopt(t, "Join")) Place(lastStart_, t, nullptr);
    return *this;
}

Sequence& Sequence::Insert(float atPosition, const TweenPtr& t) {
    if (Adopt(t, "Insert")) Place(atPosition, t, nullptr);
    return *this;
}

Sequence& Sequence::Prepend(const TweenPtr& t) {
    if (!Adopt(t, "Prepend")) return *this;
    float shift = t->delay_ + t->Duration(true);
    // Shifting all items by one amount keeps them sorted.
    for (auto& i : items_) {
        i.start += shift;
        i.end += shift;
    }
    duration_ += shift;
    Place(0, t, nullptr);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // A gap has no item; it only moves the point where the next Append lands.
    if (CanChange("AppendInterval") && std::isfinite(seconds) && seconds > 0) duration_ += seconds;
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (!CanChange("PrependInterval") || !std::isfinite(seconds) || seconds <= 0) return *this;
    for (auto& i : items_) {
        i.start += seconds;
        i.end += seconds;
    }
    duration_ += seconds;
    return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback fn) {
    if (CanChange("AppendCallback")) Place(duration_, nullptr, std::move(fn));
    return *this;
}

Sequence& Sequence::JoinCallback(TweenCallback fn) {
    if (CanChange("JoinCallback")) Place(lastStart_, nullptr, std::move(fn));
    return *this;
}

Sequence& Sequence::InsertCallback(float atPosition, TweenCallback fn) {
    if (CanChange("InsertCallback")) Place(atPosition, nullptr, std::move(fn));
    return *this;
}

Sequence& Sequence::PrependCallback(TweenCallback fn) {
    if (CanChange("PrependCallback")) Place(0, nullptr, std::move(fn));
    return *this;
}

bool Sequence::Startup() { return true; }

void Sequence::MoveHead(float from, float to) {
    // Everything the head passes is brought to where the head leaves it, in the order it is
    // passed, so a big step still ends each nested tween exactly and calls each callback once.
    auto visit = [&](Item& item) {
        if (item.fn) {
            // The interval leaves out `from` and includes `to`, so a callback fires once even when
            // a step ends exactly on it.
            bool passed = to >= from ? from < item.start && item.start <= to : to <= item.start && item.start < from;
            if (passed) Fire(item.fn, "sequence");
            return;
        }
        Tween& t = *item.tween;
        bool touched = to >= from ? to >= item.start && from < item.end : to <= item.end && from > item.start;
        if (!touched || t.killed_) return;
        // Starting waits until the head arrives, so the tween reads its start value after earlier
        // items have written theirs. A quiet move starts nothing.
        if (!t.started_) {
            if (quiet_ || !t.EnsureStarted()) return;
        }
        t.GotoFullAt(std::clamp(to - item.start, 0.0f, item.end - item.start), quiet_);
    };
    if (to >= from) {
        for (size_t i = 0; i < items_.size() && !killed_; ++i) visit(items_[i]);
    } else {
        // Backwards runs in reverse order, so the earliest of several overlapping tweens writes
        // last.
        for (size_t i = items_.size(); i-- > 0 && !killed_;) visit(items_[i]);
    }
    head_ = to;
}

void Sequence::Render(int loopIndex, float eased, bool) {
    float local = eased * duration_;
    if (headLoop_ < 0) {
        // -1 lies before every item, so a callback placed at 0 counts as passed.
        head_ = -1;
        headLoop_ = loopIndex;
    } else if (loopIndex != headLoop_) {
        // finish the loop the head was in, in its direction
        bool wasBackwards = loopType_ == LoopType::Yoyo && (headLoop_ & 1);
        MoveHead(head_, wasBackwards ? 0.0f : duration_);
        if (killed_) return;
        if (loopType_ != LoopType::Yoyo) {
            // a restart loop: back to the start without callbacks, then play again
            bool wasQuiet = quiet_;
            quiet_ = true;
            MoveHead(head_, 0);
            quiet_ = wasQuiet;
            head_ = -1;
        }
        headLoop_ = loopIndex;
    }
    MoveHead(head_, local);
    // rewound quietly to the very start: callbacks at 0 fire again on the next pass
    if (quiet_ && local <= 0) head_ = -1;
}

// Clearing headLoop_ makes the next Render act as the first one. Nested tweens stay started and
// keep the start values they read.
void Sequence::ResetToStart() {
    bool wasQuiet = quiet_;
    quiet_ = true;
    if (headLoop_ >= 0) MoveHead(head_, 0);
    quiet_ = wasQuiet;
    head_ = -1;
    headLoop_ = -1;
    position_ = 0;
    loopEnd_ = -1;
    completedLoops_ = 0;
    complete_ = false;
}

void Sequence::OnKilled() {
    // Uses KillNow because Kill refuses nested tweens. Their kill callbacks run before the
    // sequence's own.
    for (auto& item : items_)
        if (item.tween) item.tween->KillNow();
}

} // namespace engine
