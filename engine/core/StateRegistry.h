#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// The layer a piece of kept state belongs to. A reset runs the game's entries first, then the
// framework's, then the engine's, so that an upper layer's reset may still use the layers below.
enum class StateLayer { Game, Framework, Engine };

// Everything a layer keeps between frames outside the scenes (statics, singletons, caches, class
// members) registers here how to go back to its start, once, at its first use:
//
//     static State state;
//     [[maybe_unused]] static const bool kept = engine::StateRegistry::Keep(engine::StateLayer::Framework,
//     "Vrel::EventSender", state);
//
// (or `Add` with a function when going back takes more than assigning a fresh value). What the
// host program configures is kept: data folders, the clock and random seeds, the log's sinks, the
// window's font, audio device and developer GUI. The test environment sets those for every test.
//
// `Engine::Reset` runs every entry after the scenes are destroyed. Entries marked `followsSave`
// hold values read from the save: they also run when the whole save was replaced, so that their
// next use reads the new save.
class StateRegistry {
public:
    // Adds `reset` under `name` unless an entry of that name exists. Returns true, for use as the
    // initialiser of a static. Thread-safe.
    static bool Add(StateLayer layer, std::string_view name, std::function<void()> reset, bool followsSave = false);
    // Runs every entry: game, framework, engine; within a layer by registration.
    static void ResetAll();
    // Runs the entries marked followsSave, in the same order.
    static void ResetSaved();
    // The common case: `state` goes back to a value-initialised T, at the same address (a type
    // that cannot be assigned, one holding events or locks, is made again in place).
    template <class T> static bool Keep(StateLayer layer, std::string_view name, T& state, bool followsSave = false) {
        return Add(
            layer, name,
            [&state] {
                if constexpr (std::is_move_assignable_v<T>) {
                    state = T{};
                } else {
                    std::destroy_at(&state);
                    std::construct_at(&state);
                }
            },
            followsSave);
    }
    // `state` is made again by `make`, for state whose start takes arguments (a save key and its default).
    template <class T, class Make>
    static bool KeepAs(StateLayer layer, std::string_view name, T& state, Make make, bool followsSave = false) {
        return Add(
            layer, name, [&state, make] { state = make(); }, followsSave);
    }
    static bool Has(std::string_view name);
    static std::vector<std::string> Names(StateLayer layer);
};

// State that sets itself up on its first use, and again on the first use after a reset (from
// what is there at that moment, the save of the time among it). The set-up is given the state and
// must not reach it through its owner's accessor, which it completes.
template <class T> class SetUpOnUse {
public:
    template <class SetUp>
    SetUpOnUse(StateLayer layer, std::string_view name, SetUp setUp) : setUp_(std::move(setUp)) {
        StateRegistry::Add(layer, name, [this] {
            state_ = T{};
            ready_ = false;
        });
    }
    T& Get() {
        if (!ready_) {
            ready_ = true;
            setUp_(state_);
        }
        return state_;
    }

private:
    T state_{};
    bool ready_ = false;
    std::function<void(T&)> setUp_;
};

} // namespace engine
