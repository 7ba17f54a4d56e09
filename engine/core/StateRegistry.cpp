/*
 * Holds a process-wide list of named reset functions and runs them layer by layer, either all of
 * them or just those that follow the save. Adding, looking up and listing work under one lock; a
 * run takes it just long enough to copy one entry, then calls the copy unlocked.
 */
#include "engine/core/StateRegistry.h"

#include <mutex>

#include "engine/core/Guard.h"

namespace engine {
namespace {
struct Entry {
    StateLayer layer;
    std::string name;
    std::function<void()> reset;
    bool followsSave;
};
struct Registry {
    std::mutex lock;
    std::vector<Entry> entries;
};
Registry& R() {
    // Never destroyed: statics of other files may register while the process exits.
    static auto* r = new Registry;
    return *r;
}

void Run(bool savedOnly) {
    auto& r = R();
    for (StateLayer layer : {StateLayer::Game, StateLayer::Framework, StateLayer::Engine}) {
        // By index, without the lock held: a reset may register state it touches for the first time.
        for (size_t i = 0;; ++i) {
            // Copies, because a reset that registers state may grow the vector and move its
            // entries.
            std::function<void()> fn;
            std::string name;
            {
                std::lock_guard g(r.lock);
                // The size is read afresh each turn, so an entry added during the run is still
                // reached if its layer is the current or a later one.
                if (i >= r.entries.size()) break;
                const Entry& e = r.entries[i];
                if (e.layer != layer || (savedOnly && !e.followsSave)) continue;
                fn = e.reset;
                name = e.name;
            }
            Guard(GuardPlace{"state reset", nullptr, name}, fn);
        }
    }
}
} // namespace

bool StateRegistry::Add(StateLayer layer, std::string_view name, std::function<void()> reset, bool followsSave) {
    auto& r = R();
    std::lock_guard g(r.lock);
    // The first entry of a name wins, whatever its layer; a later reset is dropped.
    for (const auto& e : r.entries)
        if (e.name == name) return true;
    r.entries.push_back(Entry{layer, std::string(name), std::move(reset), followsSave});
    return true;
}

void StateRegistry::ResetAll() { Run(false); }

void StateRegistry::ResetSaved() { Run(true); }

bool StateRegistry::Has(std::string_view name) {
    auto& r = R();
    std::lock_guard g(r.lock);
    for (const auto& e : r.entries)
        if (e.name == name) return true;
    return false;
}

std::vector<std::string> StateRegistry::Names(StateLayer layer) {
    auto& r = R();
    std::lock_guard g(r.lock);
    std::vector<std::string> out;
    for (const auto& e : r.entries)
        if (e.layer == layer) out.push_back(e.name);
    return out;
}

} // namespace engine
