#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "framework/events/ActionEvent.h"
#include "services/login/GameLoginLogic.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Text;
}

// The log-in panel's views.
enum class InlandLoginType : int32_t {
    None = 0,
    SelectLogin = 1,
    LoggingIn = 2,
    LoggingInSwitchable = 3,
    SaveCheck = 4,
    RestartGame = 5,
};

// The log-in panel of builds with a game account; also the notice when the save does not fit the
// tables or the game must restart. The log-in flow talks to the screen through it.
class InlandLoginPanel : public BaseUIForm, public IGameLoginCallbacker {
public:
    static constexpr const char* kTypeName = "InlandLoginPanel";
    static void Describe(engine::ComponentTypeInfo& info);

    kit::Widget<engine::GameObject> loginGo{this}, loginIngGo{this}, loadCheckGo{this}, RestartGame{this},
        btn_changeAcount{this};
    kit::Widget<engine::Text> txt_title{this};
    Vrel::ActionEvent<> leftAction, rightAction, OnStartGameEvent;

    void Awake() override;

    // Replaces both actions (null allowed).
    void RegisterAction(std::function<void()> left, std::function<void()> right);
    void ChangePanelType(int32_t type);

    void SetLoginPanelStatus(GameLoginPanelStatus status) override;
    void StartGame() override;
    void ShowToastAutoLoginFailedThenManualLogin() override;
    void ShowToastLoginFailedCheckNetwork() override;
    void ShowToastAutoLoginFailedThenOfflineGame() override;
    void ShowToastLoginFailed() override;
    void ShowToastLoginSuccess() override;

    void OnclickQQ();
    void OnclickWeixin();
    void OnclickChangeAcount();
    void OnclickQuit();
    void OnclickUpdate();
};

// The dialog that offers a new application package.
class NewVersionPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "NewVersionPanel";
    static void Describe(engine::ComponentTypeInfo& info);

    kit::Widget<engine::Text> txt_desc{this};
    Vrel::ActionEvent<> leftAction, rightAction;

    void Awake() override;
    // The text is shown as given (not a localisation key).
    void Init(const std::string& desc, std::function<void()> left, std::function<void()> right);
    void OnclickQuit();
    void OnclickUpdate();
};
