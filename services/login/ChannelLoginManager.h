#pragma once
#include <memory>
#include <string>
#include <unordered_set>

#include "framework/events/ActionEvent.h"
#include "services/net/DromletServiceRecords.h"

// The channel log-in (WeChat or QQ through the publisher SDK) and the channel account of the last
// successful log-in. Static; main thread only. The log-in request itself joins with the publisher
// SDK bridge.
class ChannelLoginManager {
public:
    static constexpr const char* kHasLoginAccountsKey = "CLM-HLA";

    // Unless initialised or initialising: marks it initialising and reports success at once.
    static void Init();
    static void OnInitResult(bool result);
    // Clears the log-in unless a log-in is running.
    static void LogOut();
    // After a save replacement: the set of accounts seen is read again from the new save.
    static void ReloadNeededSave();

    static bool IsInit();
    static bool IsInInit();
    static bool IsInLoginOrOut();
    // Initialised and the last completed log-in succeeded.
    static bool IsLogin();
    // The channel account while IsLogin, else null.
    static std::shared_ptr<UserGraph> LocalUser();
    // Channel user ids that have logged in on this save.
    static const std::unordered_set<std::string>& HasLoginAccounts();

    // (success, message) after every channel log-in attempt.
    static Vrel::ActionEvent<bool, std::string>& OnLoginResultEvent();
    static Vrel::ActionEvent<bool>& OnInitResultEvent();
};
