#pragma once
#include <memory>
#include <string>
#include <unordered_set>

#include "framework/events/ActionEvent.h"
#include "services/net/DromletServiceRecords.h"

// The player's game account at the publisher's services: the account, its token and the log-in
// flag live in the save, so a log-in survives restarts. Static; main thread only. The publisher
// steps (log-in reply, heartbeat, save sync, orders) join with the publisher SDK bridge.
class GameLoginManager {
public:
    static constexpr const char* kHasLoginAccountsKey = "GLM-HLA";
    static constexpr const char* kFirstSavedUserIdKey = "GLM_LSUI";
    static constexpr const char* kLocalUserKey = "_GLM-LU";
    static constexpr const char* kTokenKey = "_GLM-TK";
    static constexpr const char* kIsLoginKey = "GLM_IL";
    // Sent on the default event bus after every log-in attempt.
    static constexpr const char* kGameLoginRefreshEvent = "GameLoginRefresh";

    // Once: listens to the channel log-in's results.
    static void Init();
    // A channel log-in finished.
    static void OnChannelLoginResult(bool result, const std::string& message);

    // Writes the account in memory into the save (saving switched on for this call only); with
    // reloadAllKeys the store's key index is read first. Binds the save to the account.
    static void ForcedSaveUserInfo(bool reloadAllKeys);
    // After a save replacement: the account in memory is written into the new save, then the set
    // of accounts seen is read from it.
    static void ReloadNeededSave();

    static std::shared_ptr<UserGraph> LocalUser();
    static std::string Token();
    static bool IsLogin();
    static void SetIsLogin(bool value);
    // No account has been bound to this save yet.
    static bool IsGuestSave();
    static std::string FirstSavedUserID();
    static bool IsInLoginOrOut();
    static bool IsLastCloudSyncBindGuestSave();
    static void SetIsLastCloudSyncBindGuestSave(bool value);
    static const std::unordered_set<std::string>& HasLoginAccounts();

    // (success, message) after every log-in attempt.
    static Vrel::ActionEvent<bool, std::string>& OnLoginResultEvent();
};
