/*
 * Answers log-in and e-mail requests with events inside the caller's own call, so listeners must
 * be added before the request is made. LogIn goes straight to OnLogIn(false), which raises the
 * e-mail event first and the log-in event after it. The saved e-mail record is loaded when the
 * shared state is first touched.
 */
#include "services/login/FacebookLogin.h"

#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "framework/save/DataCoder.h"
#include "framework/save/UniPair.h"

namespace {

struct State {
    Vrel::ActionEvent<bool> onLoginResultEvent;
    Vrel::ActionEvent<bool> onGetUserEmailEvent;
    bool isInLogin = false; // nothing starts a Facebook log-in
    Vrel::UniPair<std::string, std::optional<std::string>> emailRecord{FacebookLogin::kEmailSaveKey, std::nullopt};

    State() { Vrel::DataCoder::LoadUniPair(emailRecord); }
};

State& S() {
    static State state;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "FacebookLogin", state);
    return state;
}

} // namespace

void FacebookLogin::Init() { S(); }

void FacebookLogin::ReloadNeededSave() {
    auto& s = S();
    // Emptied first, so nothing of the old save's value is in the record when the load starts.
    s.emailRecord.SetValue(std::nullopt);
    Vrel::DataCoder::LoadUniPair(s.emailRecord);
}

void FacebookLogin::LogIn() {
    if (S().isInLogin) return;
    OnLogIn(false);
}

void FacebookLogin::OnLogIn(bool isSuccess) {
    engine::Log::Info(std::string("FacebookLogin: Login ") + (isSuccess ? "success" : "failed") + ".");
    if (isSuccess) {
        // IsEmailAvailable() is constantly false, so a success asks for the e-mail and gets the
        // event with false too: either branch raises it once.
        if (!IsEmailAvailable()) GetEmailFromFacebook();
    } else {
        S().onGetUserEmailEvent.Invoke("FacebookLogin.OnGetUserEmailEvent", false);
    }
    S().onLoginResultEvent.Invoke("FacebookLogin.OnLoginResultEvent", isSuccess);
}

void FacebookLogin::GetEmailFromFacebook() {
    S().onGetUserEmailEvent.Invoke("FacebookLogin.OnGetUserEmailEvent", false);
}

std::optional<std::string> FacebookLogin::SavedEmailRecord() { return S().emailRecord.Value(); }

Vrel::ActionEvent<bool>& FacebookLogin::OnLoginResultEvent() { return S().onLoginResultEvent; }
Vrel::ActionEvent<bool>& FacebookLogin::OnGetUserEmailEvent() { return S().onGetUserEmailEvent; }
