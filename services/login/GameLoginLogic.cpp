/*
 * Runs each log-in attempt as a per-frame callback that waits for the scripted answer, stores the
 * log-in flag and then tells the panel. Automatic and manual log-ins share LogIn and differ in the
 * panel status shown and the toast after a failure. The shared state holds the panel, whether it
 * counts as open, and the number of the newest attempt, by which an older callback notices that it
 * is outdated.
 */
#include "services/login/GameLoginLogic.h"

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Time.h"
#include "engine/platform/DeviceInfo.h"
#include "framework/events/PerFrameCallbacker.h"
#include "services/login/GameLoginManager.h"

namespace {

struct State {
    // Valid only while owner is alive; read it through loginCallbacker(), which gives null
    // afterwards.
    IGameLoginCallbacker* callbacker = nullptr;
    engine::Ref<engine::Component> owner;
    bool panelOpen = false;
    int attempt = 0;
};

State& S() {
    static State s;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Add(engine::StateLayer::Game, "GameLoginLogic", [] { GameLoginLogic::ResetForTests(); });
    return s;
}

bool Online() { return engine::DeviceInfo::internetReachability() != engine::NetworkReachability::NotReachable; }

} // namespace

GameLoginLogic::StandIn& GameLoginLogic::Server() {
    (void)S(); // a script set here is reset with the rest between tests
    static StandIn standIn;
    return standIn;
}

void GameLoginLogic::ResetForTests() {
    S() = State{};
    Server() = StandIn{};
    OnLoginPanelOpen = nullptr;
}

void GameLoginLogic::SetLoginCallbacker(IGameLoginCallbacker* callbacker, engine::Component* owner) {
    S().callbacker = callbacker;
    S().owner = engine::Ref<engine::Component>(owner);
}

IGameLoginCallbacker* GameLoginLogic::loginCallbacker() { return S().owner.alive() ? S().callbacker : nullptr; }

void GameLoginLogic::SwitchPanelStatus(GameLoginPanelStatus status) {
    const bool open = status != GameLoginPanelStatus::Close;
    // The open action runs on the change from closed to open, and also when the flag already says
    // open but the panel is gone. Moving a live panel from LoggingIn to SelectWithGuest only
    // passes the status on.
    if (open != S().panelOpen || (open && !loginCallbacker())) {
        S().panelOpen = open;
        if (open && OnLoginPanelOpen) OnLoginPanelOpen();
    }
    // Looked up after the open action, because that action may have registered a new panel, which
    // then gets its status here.
    if (auto* c = loginCallbacker()) c->SetLoginPanelStatus(status);
}

void GameLoginLogic::CheckToAutoLogin() { LogIn(true); }

void GameLoginLogic::ClickStartGameButton() {
    SwitchPanelStatus(GameLoginManager::IsGuestSave() ? GameLoginPanelStatus::SelectWithGuest
                                                      : GameLoginPanelStatus::SelectWithoutGuest);
}

void GameLoginLogic::GameLogin(int32_t /*channelLoginType*/) {
    // Only the manual path checks the network. Offline, no attempt starts and the panel keeps its
    // status.
    if (!Online()) {
        if (auto* c = loginCallbacker()) c->ShowToastLoginFailedCheckNetwork();
        return;
    }
    LogIn(false);
}

void GameLoginLogic::CancelLogin() {
    GameLoginManager::SetIsLogin(false);
    SwitchPanelStatus(GameLoginPanelStatus::SelectWithoutGuest);
}

void GameLoginLogic::CallbackerStartGame() {
    if (auto* c = loginCallbacker()) c->StartGame();
}

void GameLoginLogic::LogIn(bool automatic) {
    SwitchPanelStatus(automatic ? GameLoginPanelStatus::LoggingIn : GameLoginPanelStatus::LoggingInSwitchable);
    // The new number outdates a callback still waiting and gives this one a name of its own.
    const int attempt = ++S().attempt;
    // A copy: changing Server() later does not touch an attempt already running.
    const StandIn script = Server();
    // Shared, because the callback captures by value and has to add up time across frames.
    auto waited = std::make_shared<float>(0.0f);
    const std::string name = "GameLoginLogic.LogIn" + std::to_string(attempt);
    Vrel::PerFrameCallbacker::AddPerFrameCallback(name, [=] {
        if (attempt != S().attempt) { // a newer attempt took over
            Vrel::PerFrameCallbacker::RemovePerFrameCallback(name, false);
            return;
        }
        bool success = script.answer == StandIn::Answer::Success;
        if (script.answer == StandIn::Answer::Silent) {
            *waited += engine::Time::unscaledDeltaTime();
            // With a timeOut of 10 and frames of 0.5 s, 19 frames return here; the 20th reaches 10
            // and goes on as a failure, since success is still false.
            if (*waited < script.timeOut) return;
            engine::Log::Warning("GameLoginLogic: the log-in had no answer in " + std::to_string(script.timeOut) +
                                 " s");
        }
        // Removed before the outcome is handled, so the callback does not run again whatever the
        // panel starts from here.
        Vrel::PerFrameCallbacker::RemovePerFrameCallback(name, false);
        GameLoginManager::SetIsLogin(success);
        if (success) {
            if (auto* c = loginCallbacker()) c->ShowToastLoginSuccess();
            SwitchPanelStatus(GameLoginPanelStatus::Close);
            CallbackerStartGame();
            return;
        }
        if (auto* c = loginCallbacker()) {
            if (automatic)
                c->ShowToastAutoLoginFailedThenManualLogin();
            else
                c->ShowToastLoginFailed();
        }
        SwitchPanelStatus(GameLoginManager::IsGuestSave() ? GameLoginPanelStatus::SelectWithGuest
                                                          : GameLoginPanelStatus::SelectWithoutGuest);
    });
}
