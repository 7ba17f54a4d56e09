#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "framework/events/WeakHolder.h"

namespace Vrel {

// A class-wide event: an ordered list of handlers, called in the order they were added. Handlers
// may be added and removed from any thread: each change replaces the whole list under a lock, and
// a raise walks the list as it was when the raise began (a handler removed meanwhile still gets
// that raise; one added meanwhile gets the next). A handler may have a holder; once the holder is
// gone the handler is dropped unrun. Every handler runs guarded: one that throws is logged and the
// others still run.
template <class... Args> class ActionEvent {
public:
    using Handler = std::function<void(Args...)>;
    using HandlerId = uint64_t;

    ActionEvent() = default;
    ActionEvent(const ActionEvent&) = delete;
    ActionEvent& operator=(const ActionEvent&) = delete;

    // Returns the id that removes this handler again (0 for an empty handler, which is not added).
    HandlerId Add(Handler handler, WeakHolder holder = {}) {
        if (!handler) return 0;
        std::lock_guard lock(mutex_);
        auto next = list_ ? std::make_shared<List>(*list_) : std::make_shared<List>();
        const HandlerId id = nextId_++;
        next->push_back(Entry{id, std::move(handler), std::move(holder)});
        list_ = std::move(next);
        return id;
    }

    // False when no handler has that id.
    bool Remove(HandlerId id) {
        std::lock_guard lock(mutex_);
        if (!list_) return false;
        auto next = std::make_shared<List>();
        next->reserve(list_->size());
        bool found = false;
        for (const Entry& e : *list_) {
            if (e.id == id && !found)
                found = true;
            else
                next->push_back(e);
        }
        if (found) list_ = next->empty() ? nullptr : std::move(next);
        return found;
    }

    void Clear() {
        std::lock_guard lock(mutex_);
        list_.reset();
    }

    bool HasHandlers() const { return Count() > 0; }

    size_t Count() const {
        std::lock_guard lock(mutex_);
        return list_ ? list_->size() : 0;
    }

    // Calls every handler once; `what` names the event in the log of a handler that threw.
    void Invoke(const char* what, Args... args) {
        std::shared_ptr<const List> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = list_;
        }
        if (!snapshot) return;
        bool anyDead = false;
        for (const Entry& e : *snapshot) {
            if (e.holder.HasHolder() && !e.holder.IsAlive()) {
                anyDead = true;
                continue;
            }
            try {
                e.handler(args...);
            } catch (const std::exception& ex) {
                engine::Log::Exception(std::string(what) + ": a handler threw: " + ex.what());
            } catch (...) {
                engine::Log::Exception(std::string(what) + ": a handler threw an unknown exception");
            }
        }
        if (anyDead) DropDead();
    }

private:
    struct Entry {
        HandlerId id;
        Handler handler;
        WeakHolder holder;
    };
    using List = std::vector<Entry>;

    void DropDead() {
        std::lock_guard lock(mutex_);
        if (!list_) return;
        auto next = std::make_shared<List>();
        for (const Entry& e : *list_)
            if (!e.holder.HasHolder() || e.holder.IsAlive()) next->push_back(e);
        list_ = next->empty() ? nullptr : std::move(next);
    }

    mutable std::mutex mutex_;
    std::shared_ptr<const List> list_;
    HandlerId nextId_ = 1;
};

} // namespace Vrel
