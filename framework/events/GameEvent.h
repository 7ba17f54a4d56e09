#pragma once
#include <any>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vrel {

class EventListener;

// The sender's arguments: passed on unchanged, the same array for every listener. Absent (null)
// and empty are both allowed and stay as the sender chose.
using EventArgs = std::vector<std::any>;
using EventArgsPtr = std::shared_ptr<EventArgs>;

// Builds an argument array from values: MakeEventArgs(itemId, count).
template <class... Ts> EventArgsPtr MakeEventArgs(Ts&&... values) {
    auto args = std::make_shared<EventArgs>();
    args->reserve(sizeof...(Ts));
    (args->emplace_back(std::forward<Ts>(values)), ...);
    return args;
}

// One dispatch of a named event, made afresh for each send that has listeners.
class GameEvent {
public:
    GameEvent(std::string name, EventArgsPtr args) : name_(std::move(name)), args_(std::move(args)) {}

    // The subscription being visited; after the dispatch, the last one visited.
    const std::shared_ptr<EventListener>& NowEventListener() const { return nowEventListener_; }
    void SetNowEventListener(std::shared_ptr<EventListener> listener) { nowEventListener_ = std::move(listener); }

    const std::string& Name() const { return name_; }
    const EventArgsPtr& Args() const { return args_; }
    // Argument i as a T; null when the array is absent, too short, or holds another type there.
    template <class T> const T* Arg(size_t i) const {
        if (!args_ || i >= args_->size()) return nullptr;
        return std::any_cast<T>(&(*args_)[i]);
    }
    size_t ArgCount() const { return args_ ? args_->size() : 0; }

    // Set by a callback to unsubscribe its own listener after this call.
    bool DeleteOnceCurrentEventListenerWhenTriggerListener = false;

    bool IsStopPropagated() const { return isStopPropagated_; }
    // No further listener is called in this dispatch.
    void StopPropagate() { isStopPropagated_ = true; }

private:
    std::shared_ptr<EventListener> nowEventListener_;
    std::string name_;
    EventArgsPtr args_;
    bool isStopPropagated_ = false;
};

} // namespace Vrel
