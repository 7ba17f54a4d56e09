/*
 * Registers Start as a post-init call a single time, so the SDK settings are read when that call
 * runs and not when Init is called.
 */
#include "services/analytics/VrelCrashReporterInit.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "framework/VrelUtils.h"
#include "services/sdk/SDKManager.h"

namespace {

struct State {
    bool hasInit = false;
};

State& S() {
    static State state;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "VrelCrashReporterInit", state);
    return state;
}

void Start() {
    // The app id is a credential of the reporter's account: it stays out of the log.
    engine::Log::Debug("VrelCrashReporterInit: starting the crash reporter");
    const auto& ids = SDKManager::SDKSettings().CrashReporter;
    // An empty list and an empty first entry both fall back to the default; further entries are
    // not read.
    const std::string appId = !ids.empty() && !ids.front().empty() ? ids.front() : VrelCrashReporterInit::kDefaultAppId;
    SDKManager::StartCrashReporter(appId);
}

} // namespace

void VrelCrashReporterInit::Init() {
    State& s = S();
    if (s.hasInit) return;
    // Set before registering, because Start may run inside that call.
    s.hasInit = true;
    Vrel::VrelUtils::RegisterPostInitCall(Start);
}
