#include "framework/events/TrustedClock.h"

#include <utility>

#include "engine/core/Clock.h"
#include "engine/core/StateRegistry.h"

namespace Vrel {
namespace {

struct State {
    TrustedClock::Source source;
    bool installed = false;
};

State& S() {
    static State state;
    // A static initialiser, so Keep runs once, on the first call.
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Framework, "Vrel::TrustedClock", state);
    return state;
}

} // namespace

void TrustedClock::Install(Source source) {
    auto& s = S();
    // Replaces all four functions together: one left empty here drops its earlier function too.
    s.source = std::move(source);
    s.installed = true;
}

bool TrustedClock::IsInstalled() { return S().installed; }

int64_t TrustedClock::NowUnixMilliseconds() {
    auto& f = S().source.nowUnixMilliseconds;
    return f ? f() : engine::Clock::NowMs();
}

bool TrustedClock::IsWebTimeAvailable() {
    auto& f = S().source.isWebTimeAvailable;
    return f ? f() : false;
}

int64_t TrustedClock::LastSavedWebTimestamp() {
    auto& f = S().source.lastSavedWebTimestamp;
    return f ? f() : 0;
}

ActionEvent<>& TrustedClock::OnWebTimeFirstBeAvailableEvent() {
    static ActionEvent<> event;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Framework, "Vrel::TrustedClock web time event", event);
    return event;
}

void TrustedClock::RefreshAndSaveLastWebTimeSave(bool checkWebTimeAvailable) {
    if (auto& f = S().source.refreshAndSaveLastWebTimeSave) f(checkWebTimeAvailable);
}

} // namespace Vrel
