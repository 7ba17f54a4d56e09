#include "framework/events/EventSender.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/StateRegistry.h"

namespace Vrel {
namespace {

struct Entry {
    // Null once removed while its event was being dispatched; the hole is closed afterwards.
    std::shared_ptr<EventListener> listener;
    // Order of addition over the whole bus; a dispatch skips entries newer than itself.
    uint64_t seq = 0;
};

struct Slot {
    std::map<int32_t, std::vector<Entry>> orders;
    int dispatching = 0;
    bool hasHoles = false;
    // Its name was removed (or the bus cleared) while a dispatch still held it.
    bool dropped = false;
};

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
struct NameEq {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
};

} // namespace

struct EventSender::Impl {
    std::unordered_map<std::string, std::shared_ptr<Slot>, NameHash, NameEq> eventMap;
    uint64_t nextSeq = 1;

    // Removal by position: a hole while the slot is being walked, an erase otherwise.
    static void RemoveAt(Slot& slot, std::vector<Entry>& list, size_t index) {
        if (slot.dispatching > 0) {
            list[index].listener.reset();
            slot.hasHoles = true;
        } else {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
        }
    }

    static void Compact(Slot& slot) {
        for (auto& [order, list] : slot.orders)
            std::erase_if(list, [](const Entry& e) { return e.listener == nullptr; });
        slot.hasHoles = false;
    }

    void DropSlot(const std::shared_ptr<Slot>& slot) {
        slot->dropped = true;
        if (slot->dispatching > 0) {
            // A dispatch still walks it: empty it in place so nothing further is called.
            for (auto& [order, list] : slot->orders)
                for (auto& e : list) e.listener.reset();
            slot->hasHoles = true;
        }
    }
};

EventSender& EventSender::DefaultInstance() {
    // Initialisation of a function-local static is locked and checked again by the language.
    static EventSender instance;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Add(engine::StateLayer::Framework, "Vrel::EventSender", [] { instance.Clear(); });
    return instance;
}

EventSender::EventSender() : impl_(std::make_unique<Impl>()) {}
EventSender::~EventSender() = default;

void EventSender::Add(std::shared_ptr<EventListener> listener) {
    if (!listener) return;
    auto it = impl_->eventMap.find(std::string_view(listener->eventName));
    if (it == impl_->eventMap.end()) it = impl_->eventMap.emplace(listener->eventName, std::make_shared<Slot>()).first;
    const int32_t order = listener->order;
    it->second->orders[order].push_back(Entry{std::move(listener), impl_->nextSeq++});
}

void EventSender::Remove(std::string_view eventName) {
    auto it = impl_->eventMap.find(eventName);
    if (it == impl_->eventMap.end()) return;
    impl_->DropSlot(it->second);
    impl_->eventMap.erase(it);
}

void EventSender::Remove(const std::shared_ptr<EventListener>& listener) {
    if (!listener) return;
    for (auto& [name, slot] : impl_->eventMap) {
        for (auto& [order, list] : slot->orders) {
            for (size_t i = 0; i < list.size(); ++i) {
                if (list[i].listener == listener) {
                    Impl::RemoveAt(*slot, list, i);
                    break;
                }
            }
        }
    }
}

void EventSender::Remove(const engine::Object* holder, const std::shared_ptr<EventListener>& listener) {
    if (!listener) return;
    for (auto& [name, slot] : impl_->eventMap) {
        for (auto& [order, list] : slot->orders) {
            for (size_t i = list.size(); i-- > 0;) {
                const auto& l = list[i].listener;
                if (l == listener && l->Holder() == holder) {
                    Impl::RemoveAt(*slot, list, i);
                    return;
                }
            }
        }
    }
}

void EventSender::Remove(const engine::Object* holder, std::optional<std::string> eventName) {
    const bool noHolder = holder == nullptr || holder->IsDestroyed();
    auto matches = [&](const EventListener& l) {
        if (eventName && l.eventName != *eventName) return false;
        if (noHolder) return !l.HasHolderReference();
        return l.HasHolderReference() && l.Holder() == holder;
    };
    for (auto& [name, slot] : impl_->eventMap) {
        for (auto& [order, list] : slot->orders) {
            for (size_t i = list.size(); i-- > 0;) {
                if (list[i].listener && matches(*list[i].listener)) Impl::RemoveAt(*slot, list, i);
            }
        }
    }
}

void EventSender::Send(std::string_view eventName, EventArgs args) {
    Send(eventName, std::make_shared<EventArgs>(std::move(args)));
}

void EventSender::Send(std::string_view eventName, EventArgsPtr args) {
    auto it = impl_->eventMap.find(eventName);
    if (it == impl_->eventMap.end()) return;
    // Held for the walk: callbacks may remove the name or clear the bus.
    std::shared_ptr<Slot> slot = it->second;
    GameEvent gameEvent{std::string(eventName), std::move(args)};
    const uint64_t addedBefore = impl_->nextSeq;

    struct WalkGuard {
        Slot& slot;
        explicit WalkGuard(Slot& s) : slot(s) { ++slot.dispatching; }
        ~WalkGuard() {
            if (--slot.dispatching == 0 && slot.hasHoles) Impl::Compact(slot);
        }
    } guard(*slot);

    // Orders are never erased while walked (only whole slots are dropped), so the iterator holds;
    // an order made during the walk only has entries this walk skips.
    for (auto oit = slot->orders.begin(); oit != slot->orders.end(); ++oit) {
        std::vector<Entry>& list = oit->second;
        for (size_t i = list.size(); i-- > 0;) {
            if (slot->dropped) return;
            if (i >= list.size()) continue;
            if (!list[i].listener || list[i].seq >= addedBefore) continue;
            std::shared_ptr<EventListener> listener = list[i].listener;
            gameEvent.SetNowEventListener(listener);
            if (listener->isEnabled) {
                if (!listener->Invoke(gameEvent)) {
                    // The list may have grown meanwhile, but positions never shift during a walk.
                    if (i < list.size() && list[i].listener == listener) Impl::RemoveAt(*slot, list, i);
                    gameEvent.DeleteOnceCurrentEventListenerWhenTriggerListener = false;
                }
            }
            if (gameEvent.IsStopPropagated()) return;
        }
    }
}

void EventSender::Clear() {
    for (auto& [name, slot] : impl_->eventMap) impl_->DropSlot(slot);
    impl_->eventMap.clear();
}

size_t EventSender::ListenerCount(std::string_view eventName) const {
    auto it = impl_->eventMap.find(eventName);
    if (it == impl_->eventMap.end()) return 0;
    size_t n = 0;
    for (auto& [order, list] : it->second->orders)
        for (auto& e : list)
            if (e.listener) ++n;
    return n;
}

bool EventSender::HasEvent(std::string_view eventName) const {
    return impl_->eventMap.find(eventName) != impl_->eventMap.end();
}

} // namespace Vrel
