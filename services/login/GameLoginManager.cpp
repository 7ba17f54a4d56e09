/*
 * Keeps the account, token and log-in flag in auto-saved values and turns channel log-in results
 * into the outcome the rest of the game hears. Init subscribes to the channel log-in; its results
 * go through OnChannelLoginResult to FinishFailedLogin, which clears the flags, raises the result
 * event and sends the refresh event. ForcedSaveUserInfo writes the values in memory out and ties
 * the save to the account.
 */
#include "services/login/GameLoginManager.h"

#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "framework/events/EventSender.h"
#include "framework/save/AutoSaveHashSet.h"
#include "framework/save/AutoSaveValue.h"
#include "services/login/ChannelLoginManager.h"

namespace {

struct State {
    Vrel::AutoSaveHashSet<std::string> hasLoginAccounts{GameLoginManager::kHasLoginAccountsKey, {}};
    // Empty means that no account is bound; IsGuestSave() rests on this alone.
    Vrel::AutoSaveValue<std::string> firstSavedUserID{GameLoginManager::kFirstSavedUserIdKey, ""};
    Vrel::AutoSaveValue<std::shared_ptr<UserGraph>> localUser{GameLoginManager::kLocalUserKey};
    Vrel::AutoSaveValue<std::string> token{GameLoginManager::kTokenKey, ""};
    Vrel::AutoSaveValue<bool> isLogin{GameLoginManager::kIsLoginKey, false};
    bool isInLoginOrOut = false;
    bool isLastCloudSyncBindGuestSave = false;
    bool hasInit = false;
    Vrel::ActionEvent<bool, std::string> onLoginResultEvent;
};

State& S() {
    static State state;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "GameLoginManager", state);
    return state;
}

// The end of a log-in that did not reach the account: logged out, then told.
void FinishFailedLogin(const std::string& message) {
    auto& s = S();
    // Both flags are cleared before anyone is told, so a listener asking IsInLoginOrOut() or
    // IsLogin() already gets false.
    s.isInLoginOrOut = false;
    GameLoginManager::SetIsLogin(false);
    s.onLoginResultEvent.Invoke("GameLoginManager.OnLoginResultEvent", false, message);
    Vrel::EventSender::DefaultInstance().Send(GameLoginManager::kGameLoginRefreshEvent);
}

} // namespace

void GameLoginManager::Init() {
    auto& s = S();
    // A second subscription would handle each channel result twice.
    if (s.hasInit) return;
    s.hasInit = true;
    ChannelLoginManager::OnLoginResultEvent().Add(
        [](bool result, std::string message) { OnChannelLoginResult(result, message); });
}

void GameLoginManager::OnChannelLoginResult(bool result, const std::string& message) {
    if (!result) {
        FinishFailedLogin(message);
        return;
    }
    // The account log-in with the channel account is a publisher service call; without the
    // publisher bridge it cannot happen, and the attempt ends as a failure.
    engine::Log::Error("GameLoginManager: the publisher account service is not available; log-in failed");
    FinishFailedLogin("Publisher account service unavailable");
}

void GameLoginManager::ForcedSaveUserInfo(bool reloadAllKeys) {
    auto& s = S();
    // Remembered and put back at the end, so a caller that had saving switched off finds it off
    // again.
    const bool wasEnabled = Vrel::DataCoder::enableSave;
    Vrel::DataCoder::enableSave = true;
    if (reloadAllKeys) Vrel::DataCoder::ReloadInternalKeys();
    s.token.Save();
    s.isLogin.Save();
    s.localUser.Save();
    // Without an account in memory the binding keeps its value. With one, the id is overwritten on
    // each call, so after a change of account FirstSavedUserID() gives the newer id.
    if (const auto& user = s.localUser.Value()) s.firstSavedUserID.SetValue(user->userID);
    Vrel::DataCoder::enableSave = wasEnabled;
}

void GameLoginManager::ReloadNeededSave() {
    // Token, flag and account are not reloaded: what the new save held for them is replaced by the
    // values in memory.
    ForcedSaveUserInfo(false);
    S().hasLoginAccounts.Reload();
}

// May be null, so check before use.
std::shared_ptr<UserGraph> GameLoginManager::LocalUser() { return S().localUser.Value(); }
std::string GameLoginManager::Token() { return S().token.Value(); }
bool GameLoginManager::IsLogin() { return S().isLogin.Value(); }
void GameLoginManager::SetIsLogin(bool value) { S().isLogin.SetValue(value); }
// Independent of the log-in flag: a bound save whose player is logged out is still no guest save.
bool GameLoginManager::IsGuestSave() { return S().firstSavedUserID.Value().empty(); }
std::string GameLoginManager::FirstSavedUserID() { return S().firstSavedUserID.Value(); }
bool GameLoginManager::IsInLoginOrOut() { return S().isInLoginOrOut; }
bool GameLoginManager::IsLastCloudSyncBindGuestSave() { return S().isLastCloudSyncBindGuestSave; }
void GameLoginManager::SetIsLastCloudSyncBindGuestSave(bool value) { S().isLastCloudSyncBindGuestSave = value; }
// The reference leads into the set held now; fetch it again after ReloadNeededSave() instead of
// keeping it.
const std::unordered_set<std::string>& GameLoginManager::HasLoginAccounts() { return *S().hasLoginAccounts.Value(); }
Vrel::ActionEvent<bool, std::string>& GameLoginManager::OnLoginResultEvent() { return S().onLoginResultEvent; }
