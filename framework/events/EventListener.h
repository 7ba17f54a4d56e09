#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class Object;
}

namespace Vrel {

class GameEvent;

// What a listener runs; it may capture state of its own (typically the holder).
using EventCallback = std::function<void(GameEvent&)>;

// One subscription to a named event. The holder, an engine object, is held weakly: once it is
// destroyed the listener is no longer called and leaves the bus at the next dispatch of its event.
class EventListener {
public:
    // A holder that is absent or already destroyed gives a listener without holder, which lives
    // until it is removed.
    EventListener(const engine::Object* holder, std::string eventName, EventCallback callback, int32_t order = 0);

    // Rank within the event: lower orders are called first.
    int32_t order = 0;
    // Compared exactly.
    std::string eventName;
    EventCallback callback;
    // A disabled listener is skipped by dispatch and stays subscribed.
    bool isEnabled = true;

    bool HasHolderReference() const { return hasHolderReference_; }
    // True without holder; else while the holder exists and is not destroyed.
    bool IsAlive() const;
    // The holder while it is alive; null without holder or once it is gone.
    engine::Object* Holder() const;
    // Calls the callback unless the holder is gone. False: drop this listener.
    bool Invoke(GameEvent& gameEvent);

private:
    std::weak_ptr<engine::Object> weakObjectHolder_;
    bool hasHolderReference_ = false;
};

} // namespace Vrel
