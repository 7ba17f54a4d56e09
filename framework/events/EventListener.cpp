/*
 * Ties a callback to a weakly held engine object; whether a holder exists is fixed at
 * construction, whether it still lives is asked at each call.
 */
#include "framework/events/EventListener.h"

#include "engine/core/Object.h"
#include "framework/events/GameEvent.h"

namespace Vrel {

EventListener::EventListener(const engine::Object* holder, std::string eventName, EventCallback callback, int32_t order)
    : order(order), eventName(std::move(eventName)), callback(std::move(callback)) {
    if (holder && !holder->IsDestroyed()) {
        // weak_from_this() on a const object yields a weak_ptr to const, which this member cannot
        // take.
        weakObjectHolder_ = const_cast<engine::Object*>(holder)->weak_from_this();
        // An object not owned by a shared_ptr cannot be tracked; it counts as no holder.
        hasHolderReference_ = !weakObjectHolder_.expired();
    }
}

bool EventListener::IsAlive() const { return !hasHolderReference_ || Holder() != nullptr; }

engine::Object* EventListener::Holder() const {
    if (!hasHolderReference_) return nullptr;
    auto p = weakObjectHolder_.lock();
    // The lock ends on return, so the raw pointer keeps nothing alive.
    return p && !p->IsDestroyed() ? p.get() : nullptr;
}

bool EventListener::Invoke(GameEvent& gameEvent) {
    if (hasHolderReference_ && !Holder()) return false;
    if (callback) callback(gameEvent);
    // Read after the callback, which may have just set it.
    return !gameEvent.DeleteOnceCurrentEventListenerWhenTriggerListener;
}

} // namespace Vrel
