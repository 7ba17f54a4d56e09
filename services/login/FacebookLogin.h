#pragma once
#include <optional>
#include <string>

#include "framework/events/ActionEvent.h"

// A Facebook log-in that never logs in: it exists so that the user-data server client can ask for
// a Facebook e-mail, and it never has one. Static; main thread only.
class FacebookLogin {
public:
    static constexpr const char* kEmailSaveKey = "_FB_EMAIL";

    // Makes the class set-up run (it loads the saved e-mail record).
    static void Init();
    // After a save replacement: the e-mail record is emptied and read again from the new save.
    static void ReloadNeededSave();

    // Reports a failed log-in at once.
    static void LogIn();
    static void OnLogIn(bool isSuccess);
    static void GetEmailFromFacebook();
    static void LogOut() {}

    static bool IsEmailAvailable() { return false; }
    static std::optional<std::string> Email() { return std::nullopt; }
    static std::optional<std::string> UserId() { return std::nullopt; }
    static bool IsInit() { return false; }
    static bool IsLogin() { return false; }

    // The saved e-mail record's value; none in this build.
    static std::optional<std::string> SavedEmailRecord();

    static Vrel::ActionEvent<bool>& OnLoginResultEvent();
    static Vrel::ActionEvent<bool>& OnGetUserEmailEvent();
};
