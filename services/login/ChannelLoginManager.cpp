/*
 * Keeps the channel account's initialisation and log-in flags in one State held by the registry
 * and answers queries from it. Init goes straight through OnInitResult, which settles the flags
 * and tells the listeners. LocalUser depends on IsLogin, which needs both isInit and
 * isLoginForSomeSDK, so LogOut hides the account by clearing one flag while the stored pointer
 * stays.
 */
#include "services/login/ChannelLoginManager.h"

#include "engine/core/StateRegistry.h"
#include "framework/save/AutoSaveHashSet.h"

namespace {

struct State {
    Vrel::ActionEvent<bool, std::string> onLoginResultEvent;
    Vrel::ActionEvent<bool> onInitResultEvent;
    Vrel::AutoSaveHashSet<std::string> hasLoginAccounts{ChannelLoginManager::kHasLoginAccountsKey, {}};
    bool isInLoginOrOut = false;
    std::shared_ptr<UserGraph> localUser;
    bool isInit = false;
    bool isInInit = false;
    bool isLoginForSomeSDK = false;
};

State& S() {
    static State state;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "ChannelLoginManager", state);
    return state;
}

} // namespace

void ChannelLoginManager::Init() {
    auto& s = S();
    if (s.isInit || s.isInInit) return;
    s.isInInit = true;
    OnInitResult(true);
}

void ChannelLoginManager::OnInitResult(bool result) {
    auto& s = S();
    // Both flags are settled before the event fires, so a listener that asks IsInit sees the final
    // state. A false result leaves Init free to run again.
    s.isInInit = false;
    s.isInit = result;
    s.onInitResultEvent.Invoke("ChannelLoginManager.OnInitResultEvent", result);
}

void ChannelLoginManager::LogOut() {
    auto& s = S();
    if (!s.isInLoginOrOut) s.isLoginForSomeSDK = false;
}

void ChannelLoginManager::ReloadNeededSave() { S().hasLoginAccounts.Reload(); }

bool ChannelLoginManager::IsInit() { return S().isInit; }
bool ChannelLoginManager::IsInInit() { return S().isInInit; }
bool ChannelLoginManager::IsInLoginOrOut() { return S().isInLoginOrOut; }
bool ChannelLoginManager::IsLogin() { return S().isInit && S().isLoginForSomeSDK; }
std::shared_ptr<UserGraph> ChannelLoginManager::LocalUser() { return IsLogin() ? S().localUser : nullptr; }

const std::unordered_set<std::string>& ChannelLoginManager::HasLoginAccounts() { return *S().hasLoginAccounts.Value(); }

Vrel::ActionEvent<bool, std::string>& ChannelLoginManager::OnLoginResultEvent() { return S().onLoginResultEvent; }
Vrel::ActionEvent<bool>& ChannelLoginManager::OnInitResultEvent() { return S().onInitResultEvent; }
