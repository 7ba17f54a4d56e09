#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/events/EventListener.h"
#include "framework/events/GameEvent.h"

namespace engine {
class Object;
}

namespace Vrel {

// A named publish-subscribe bus. Listeners of a name are called lower orders first and, within
// one order, the one added last first. All use is on the main thread.
//
// Changes made by callbacks while an event is being dispatched are safe: a listener added during
// a dispatch (to any order, new or not) is first called in the next dispatch; a listener removed
// during a dispatch is not called again, wherever it stands; removing the name or clearing the
// bus ends the dispatch.
class EventSender {
public:
    // The process-wide bus, made on first use.
    static EventSender& DefaultInstance();

    EventSender();
    ~EventSender();
    EventSender(const EventSender&) = delete;
    EventSender& operator=(const EventSender&) = delete;

    // Files the listener under its name and order, after the ones already there. No duplicate check.
    void Add(std::shared_ptr<EventListener> listener);
    // Drops the name with all its listeners.
    void Remove(std::string_view eventName);
    // In every list, removes the earliest entry of that listener object.
    void Remove(const std::shared_ptr<EventListener>& listener);
    // Removes at most one entry: that listener object whose holder is `holder` (null matches a
    // listener whose holder is null).
    void Remove(const engine::Object* holder, const std::shared_ptr<EventListener>& listener);
    // Removes every listener of `holder` with that name (no name: of every name). A holder that is
    // null or destroyed matches the listeners without holder.
    void Remove(const engine::Object* holder, std::optional<std::string> eventName);

    // Calls the name's listeners (nothing when it has none).
    void Send(std::string_view eventName, EventArgsPtr args = nullptr);
    void Send(std::string_view eventName, EventArgs args);

    // Drops every name.
    void Clear();

    // Entries filed under the name, dead ones included (they leave at the next dispatch).
    size_t ListenerCount(std::string_view eventName) const;
    bool HasEvent(std::string_view eventName) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace Vrel
