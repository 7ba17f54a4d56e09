/*
 * Gives a component its object's name, tag and transform, and runs its routines. StartRoutine
 * takes the first step at once and keeps the routine only if it has more to do; StepRoutines then
 * advances the kept ones by one step per pass. A routine may stop others, start new ones or
 * destroy its own component while it runs, so the state is checked again after each step.
 */
#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/EngineState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

Component::Component() = default;
// Normally off every list already (destroyed); this covers a component freed with a forgotten scene.
Component::~Component() { EngineState::UnlistAll(*this); }

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
    // The result is a reference, so the fallback must outlive the call.
    static const std::string empty;
    return gameObject_ ? gameObject_->name() : empty;
}
const std::string& Component::tag() const {
    static const std::string untagged = "Untagged";
    return gameObject_ ? gameObject_->tag() : untagged;
}
bool Component::CompareTag(std::string_view t) const { return tag() == t; }

void Component::setEnabled(bool on) {
    ENGINE_MAIN_THREAD_ONLY("Component::setEnabled");
    if (enabled_ == on) return;
    enabled_ = on;
    // updates_ is derived from enabled_, so it is rebuilt before EngineState looks at the
    // component.
    RefreshUpdates();
    EngineState::RefreshComponent(*this);
}

RoutineId Component::StartRoutine(Routine routine) {
    if (!routine.valid()) return 0;
    if (!gameObject_ || gameObject_->isTemplate() || !gameObject_->activeInHierarchy() || IsDestroyed()) {
        Log::Error("Routine not started: '" + name() + "' is inactive");
        return 0;
    }
    RoutineId id = nextRoutineId_++;
    // Keeps this component alive even if the routine destroys it during the step.
    auto keep = shared_from_this();
    bool running = false;
    if (!Guard(GuardPlace{"routine", this}, [&] { running = routine.Step(); })) return 0;
    // The first step may have destroyed or deactivated the object. A routine that finished already
    // still returns its id but takes no slot.
    if (running && !IsDestroyed() && gameObject_ && gameObject_->activeInHierarchy()) {
        routines_.push_back({id, std::move(routine), false});
        EngineState::ListRoutines(*this);
    }
    return id;
}

void Component::StopRoutine(RoutineId id) {
    for (auto& r : routines_)
        if (r.id == id) {
            // The slot is emptied, not erased, because StepRoutines may be walking the vector. The
            // stopped flag keeps it from putting back a routine it has moved out.
            r.routine = Routine();
            r.stopped = true;
        }
}

void Component::StopAllRoutines() {
    for (auto& r : routines_) {
        r.routine = Routine();
        r.stopped = true;
    }
}

size_t Component::RunningRoutineCount() const {
    return static_cast<size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](auto& r) { return !r.routine.done(); }));
}

void Component::StepRoutines() {
    auto keep = shared_from_this();
    // Routines started during this pass wait for the next frame.
    size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        if (routines_[i].routine.done()) continue;
        // Move out while stepping: a routine may start or stop others.
        Routine r = std::move(routines_[i].routine);
        RoutineId id = routines_[i].id;
        bool running = false;
        Guard(GuardPlace{"routine", this}, [&] { running = r.Step(); });
        if (IsDestroyed() || !gameObject_ || !gameObject_->activeInHierarchy()) {
            routines_.clear();
            return;
        }
        // The slot is looked up again by id, since a routine started during the step may have
        // reallocated the vector.
        for (auto& slot : routines_)
            if (slot.id == id) {
                // a StopRoutine(id) during the step leaves the slot empty; respect it
                if (running && !slot.stopped) slot.routine = std::move(r);
                break;
            }
    }
    // Finished slots go only after the walk, so the indexes hold during it.
    std::erase_if(routines_, [](auto& r) { return r.routine.done(); });
}

} // namespace engine
