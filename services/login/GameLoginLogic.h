#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Ref.h"

namespace engine {
class Component;
}

// The log-in panel's states as the log-in flow sets them.
enum class GameLoginPanelStatus : int32_t {
    Close = 0,
    SelectWithGuest = 1,
    SelectWithoutGuest = 2,
    LoggingIn = 3,
    LoggingInSwitchable = 4,
    NeedRestart = 5,
};

// What the log-in flow talks to on screen (the log-in panel).
class IGameLoginCallbacker {
public:
    virtual ~IGameLoginCallbacker() = default;
    virtual void SetLoginPanelStatus(GameLoginPanelStatus status) = 0;
    virtual void StartGame() = 0;
    virtual void ShowToastAutoLoginFailedThenManualLogin() = 0;
    virtual void ShowToastLoginFailedCheckNetwork() = 0;
    virtual void ShowToastAutoLoginFailedThenOfflineGame() = 0;
    virtual void ShowToastLoginFailed() = 0;
    virtual void ShowToastLoginSuccess() = 0;
};

// The game-account log-in flow of builds with an account. There is no account server for this
// build yet: the answer comes from the stand-in (by default a guest log-in that succeeds on the
// next frame), which tests script; an answer that never comes ends as a failure after timeOut
// seconds of real time.
class GameLoginLogic {
public:
    // The action run when the log-in panel is to open, and the panel the flow talks to (held
    // weakly through its component).
    static inline std::function<void()> OnLoginPanelOpen;
    static void SetLoginCallbacker(IGameLoginCallbacker* callbacker, engine::Component* owner);
    // The panel, while it lives.
    static IGameLoginCallbacker* loginCallbacker();

    // Start of the game: logs in at once (the last account, or a guest on a first start).
    static void CheckToAutoLogin();
    // The start button: the panel's channel choice, with the guest button when the last log-in
    // was a guest one.
    static void ClickStartGameButton();
    // 1 WeChat, 2 QQ.
    static void GameLogin(int32_t channelLoginType);
    // Switch account: the log-in flag is cleared and the choice shown.
    static void CancelLogin();
    static void CallbackerStartGame();
    static void SwitchPanelStatus(GameLoginPanelStatus status);

    struct StandIn {
        enum class Answer { Success, Fail, Silent };
        Answer answer = Answer::Success;
        float timeOut = 10;
    };
    static StandIn& Server();
    static void ResetForTests();

private:
    static void LogIn(bool automatic);
};
