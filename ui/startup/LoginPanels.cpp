/*
 * Turns button taps into log-in calls or caller-supplied actions, and log-in states into visible
 * views. Taps on the account buttons go out to GameLoginLogic, whose answers come back through the
 * IGameLoginCallbacker overrides, which switch the view, show a toast or raise OnStartGameEvent.
 * What the quit and update buttons do is not fixed here: the opener supplies it through
 * RegisterAction or Init, and until then those taps run no action.
 */
#include "ui/startup/LoginPanels.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "framework/tools/ExTools.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIManager.h"

namespace {

// The key is localised before display; with no UIManager instance the message is dropped silently.
void Toast(const char* key) {
    if (auto* ui = UIManager::GetInstance()) ui->ShowTip(Vrel::VrelExtend::ToText(key), 1, 300);
}

// Replaces every handler of the event by `action` (none when null).
void Replace(Vrel::ActionEvent<>& event, std::function<void()> action) {
    // Clearing first keeps a panel that is set up twice from running the earlier caller's handler
    // as well. A null action leaves the event empty, which the tap handlers check before invoking.
    event.Clear();
    if (action) event.Add(std::move(action));
}

} // namespace

// ---- InlandLoginPanel ----

void InlandLoginPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void InlandLoginPanel::Awake() {
    BaseUIForm::Awake();
    auto bind = [this](const char* name, void (InlandLoginPanel::*fn)()) {
        // Buttons are found by object name at any depth, so renaming one in the layout leaves it
        // unbound without an error.
        if (auto* t = transform()->FindDeep(name)) BindClick(t->gameObject(), this, fn);
    };
    bind("btn_qq", &InlandLoginPanel::OnclickQQ);
    bind("btn_weixin", &InlandLoginPanel::OnclickWeixin);
    BindClick(btn_changeAcount.get(), this, &InlandLoginPanel::OnclickChangeAcount);
    // Both quit buttons share one handler, so they run the same leftAction whichever view is
    // showing.
    for (const char* name : {"btn_quit", "btn_quit_restart"}) bind(name, &InlandLoginPanel::OnclickQuit);
    bind("btn_update", &InlandLoginPanel::OnclickUpdate);
}

void InlandLoginPanel::RegisterAction(std::function<void()> left, std::function<void()> right) {
    Replace(leftAction, std::move(left));
    Replace(rightAction, std::move(right));
}

// Each view is shown or hidden on every call, so no earlier state lingers. Type 3, for example,
// shows loginIngGo plus the change-account button under the log-in title. A value outside 1 to 5
// hides all five objects and leaves the title as it was.
void InlandLoginPanel::ChangePanelType(int32_t type) {
    kit::Show(loginGo, type == 1);
    kit::Show(loginIngGo, type == 2 || type == 3);
    kit::Show(loadCheckGo, type == 4);
    kit::Show(RestartGame, type == 5);
    kit::Show(btn_changeAcount, type == 3);
    auto* title = txt_title.get();
    if (!title) return;
    if (type >= 1 && type <= 3)
        Vrel::ExTools::AutoToText(title, "登录_登录方式");
    else if (type == 4 || type == 5)
        Vrel::ExTools::AutoToText(title, "登录_提示");
}

void InlandLoginPanel::SetLoginPanelStatus(GameLoginPanelStatus status) {
    switch (status) {
    case GameLoginPanelStatus::Close: Close(); break;
    case GameLoginPanelStatus::SelectWithGuest:
    // Both selection states give the same view; the guest difference is not shown on this panel.
    case GameLoginPanelStatus::SelectWithoutGuest: ChangePanelType(1); break;
    case GameLoginPanelStatus::LoggingIn: ChangePanelType(2); break;
    case GameLoginPanelStatus::LoggingInSwitchable: ChangePanelType(3); break;
    case GameLoginPanelStatus::NeedRestart: ChangePanelType(5); break;
    default: break;
    }
}

void InlandLoginPanel::StartGame() {
    if (OnStartGameEvent.HasHandlers()) OnStartGameEvent.Invoke("InlandLoginPanel.OnStartGameEvent");
}

void InlandLoginPanel::ShowToastAutoLoginFailedThenManualLogin() { Toast("登录_飘分_登录失败1"); }
void InlandLoginPanel::ShowToastLoginFailedCheckNetwork() { Toast("登录_飘分_登录失败2"); }
void InlandLoginPanel::ShowToastAutoLoginFailedThenOfflineGame() { Toast("登录_飘分_登录失败2"); }
void InlandLoginPanel::ShowToastLoginFailed() { Toast("登录_飘分_登录失败1"); }
void InlandLoginPanel::ShowToastLoginSuccess() { Toast("登录_飘分_登录成功"); }

void InlandLoginPanel::OnclickQQ() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    GameLoginLogic::GameLogin(2);
}

void InlandLoginPanel::OnclickWeixin() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    GameLoginLogic::GameLogin(1);
}

void InlandLoginPanel::OnclickChangeAcount() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    GameLoginLogic::CancelLogin();
}

void InlandLoginPanel::OnclickQuit() {
    Vrel::ExTools::ButtonClickSound("button_cancle");
    if (leftAction.HasHandlers()) leftAction.Invoke("InlandLoginPanel.leftAction");
}

void InlandLoginPanel::OnclickUpdate() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    if (rightAction.HasHandlers()) rightAction.Invoke("InlandLoginPanel.rightAction");
}

// ---- NewVersionPanel ----

void NewVersionPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void NewVersionPanel::Awake() {
    BaseUIForm::Awake();
    if (auto* t = transform()->FindDeep("btn_quit")) BindClick(t->gameObject(), this, &NewVersionPanel::OnclickQuit);
    if (auto* t = transform()->FindDeep("btn_update"))
        BindClick(t->gameObject(), this, &NewVersionPanel::OnclickUpdate);
}

void NewVersionPanel::Init(const std::string& desc, std::function<void()> left, std::function<void()> right) {
    // A missing text widget skips only the description; both actions are still replaced.
    if (auto* t = txt_desc.get()) t->setText(desc);
    Replace(leftAction, std::move(left));
    Replace(rightAction, std::move(right));
}

void NewVersionPanel::OnclickQuit() {
    if (leftAction.HasHandlers()) leftAction.Invoke("NewVersionPanel.leftAction");
}

void NewVersionPanel::OnclickUpdate() {
    if (rightAction.HasHandlers()) rightAction.Invoke("NewVersionPanel.rightAction");
}
