/*
 * Takes the player from the first screen to the main scene. StartGame sets the language and opens
 * LoadingPanel, which starts the table update and the package check in the background while the
 * start button waits for a tap. From then on a chain of numbered steps runs: raising
 * login_toDoProgress asks for a step, and Login_Update runs it on a following frame. Steps that
 * wait for an answer, a dialog or a download raise the number later from their callbacks, which
 * hold the panel through a Ref because it may be gone by then.
 */
#include "ui/startup/LoadingPanel.h"

#include "ui/mainscene/MainUINode.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "framework/StepNumber.h"
#include "framework/VrelExtend.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/DataCoder.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "run/GameManager.h"
#include "services/login/GameLoginLogic.h"
#include "services/login/GameLoginManager.h"
#include "services/sdk/SDKManager.h"
#include "services/cloud/VrelGameService.h"
#include "services/analytics/VrelServerArgs.h"
#include "services/net/WebTime.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIManager.h"
#include "ui/mainscene/MainUINode.h"
#include "ui/startup/LoginPanels.h"
#include "ui/startup/PlayerSettingManager.h"
#include "ui/startup/VersionManager.h"

using engine::GameObject;
using engine::Ref;
using Vrel::HotFix;
using HotFixResult = Vrel::HotFix::HotFixResult;

namespace {

// These two are keys into the saved item counts that CheckGuestStopLogin reads.
constexpr int32_t kItemDiamond = 5;
constexpr int32_t kItemAdventureExp = 7;
constexpr const char* kFailTipKey = "登录_飘分_更新失败";
constexpr const char* kUpdatingKey = "开始加载_说明_更新中";
// An archive download that receives nothing for this long ends the hot-fix step.
constexpr int32_t kHotFixDownloadTimeout = 20;

void Tip(const std::string& key) {
    if (auto* ui = UIManager::GetInstance()) ui->ShowTip(Vrel::VrelExtend::ToText(key), 1, 300);
}

} // namespace

// ---- StartGame ----

void StartGame::Fields(engine::FieldVisitor& v) { v("manager", manager); }

// The language is set before the panel opens, because the panel looks up its texts as it starts.
// Null tells ChangeLanguage that no choice was saved.
void StartGame::Start() {
    std::string saved;
    const bool has = Vrel::DataCoder::LoadValue(PlayerSettingManager::kSystemLanguageKey, saved);
    PlayerSettingManager::ChangeLanguage(has ? &saved : nullptr);
    auto* ui = UIManager::GetInstance();
    if (!ui) return;
    if (auto* panel = ui->OpenUIForms<LoadingPanel>(UIPanelType::LoadingPanel)) {
        // The panel hides this object in its own Start and shows it again once the main scene
        // begins to load.
        if (manager.alive()) panel->manager = manager;
    }
}

// ---- LoadingPanel ----

LoadingPanel::LoadingPanel() = default;
// Defined here, where StepNumber is a complete type, as destroying the unique_ptr hotFixStepNumber
// requires.
LoadingPanel::~LoadingPanel() = default;

void LoadingPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void LoadingPanel::Awake() {
    BaseUIForm::Awake();
    BindClick(btnStartGame.get(), this, &LoadingPanel::StartGame);
    // Both buttons are bound now because Login_Init later points btnStartGame at the inland one.
    // When the two are already the same object, a second binding would be made for one click.
    if (btnStartGame_inland.get() != btnStartGame.get())
        BindClick(btnStartGame_inland.get(), this, &LoadingPanel::StartGame);
}

// Puts the screen into its waiting state: button shown, progress hidden, isLoad off. Login_Init
// comes last because it may swap or hide the button set up above.
void LoadingPanel::Start() {
    kit::Show(manager, false);
    isLoad = false;
    isPreLoad = true;
    ShowStartButton(true);
    if (auto* s = slider.get()) {
        // The slider works in percent: downloads write progress times 100, and Update adds 1 per
        // frame.
        s->setRange(0, 100);
        s->setValue(0);
    }
    kit::Show(slider, false);
    if (auto* frame = startGameFarme.get()) {
        engine::UiTweens::Fade(frame, 1.0f, 0.5f)
            ->SetLoops(-1, engine::LoopType::Yoyo)
            .SetUpdate(true)
            .SetTarget(frame->gameObject());
    }
    kit::Show(txt_bar_status, false);
    kit::Show(waitImg, false);
    if (auto* t = txt_bar_status.get()) Vrel::ExTools::AutoToText(t, "开始加载_说明_加载中");
    Login_Init();
}

// Runs `fn` after the delay if the panel still exists. Callers pass 0 to leave the current
// callback first, for example one the hot-fix handler is still in the middle of.
void LoadingPanel::Later(float seconds, std::function<void(LoadingPanel&)> fn) {
    Ref<LoadingPanel> self(this);
    Vrel::VrelExtend::DelayCall(
        this, seconds,
        [self, fn = std::move(fn)] {
            if (auto* p = self.get()) fn(*p);
        },
        false);
}

// The pulsing frame goes with the button.
void LoadingPanel::ShowStartButton(bool shown) {
    kit::Show(btnStartGame, shown);
    kit::Show(startGameFarme, shown);
}

void LoadingPanel::ShowFailTip() { Tip(kFailTipKey); }

// The order matters: the callbacks are registered before CheckToAutoLogin, which may open the
// log-in panel. The table update and the package check start here so that their answers may
// already be there when steps 2 and 3 ask for them.
void LoadingPanel::Login_Init() {
    if (VersionManager::IsInland()) {
        if (btnStartGame_inland.alive() && btnStartGame_inland.get() != btnStartGame.get()) {
            kit::Show(btnStartGame, false);
            // From here on btnStartGame names the inland button, so ShowStartButton and the label
            // change act on it. The old button is hidden first, while the field still refers to
            // it.
            btnStartGame = btnStartGame_inland;
            kit::Show(btnStartGame, true);
        }
        if (auto* w = waitImg.get()) {
            auto p = w->transform()->localPosition();
            w->transform()->setLocalPosition({p.x, p.y + 50, p.z});
        }
    }
    kit::Show(inlandGo, VersionManager::IsInland());
    kit::Show(outsideGo, !VersionManager::IsInland());
    Login_AddNeededCallback();
    Login_PreStartHotFix();
    Login_RequestUpdateApk(false);
    if (VersionManager::HasLogin()) {
        if (GameLoginManager::IsLogin()) {
            // With a log-in already present the button is hidden and the automatic log-in follows
            // half a second later; otherwise the check runs at once and the button stays.
            ShowStartButton(false);
            Later(0.5f, [](LoadingPanel&) { GameLoginLogic::CheckToAutoLogin(); });
        } else {
            GameLoginLogic::CheckToAutoLogin();
        }
    }
}

void LoadingPanel::Login_AddNeededCallback() {
    if (!VersionManager::HasLogin()) return;
    Ref<LoadingPanel> self(this);
    // This handler is static and can outlive the panel, hence the Ref. The log-in panel is still
    // opened and wired up when this one is gone; only the parts that touch this panel are skipped.
    GameLoginLogic::OnLoginPanelOpen = [self] {
        auto* ui = UIManager::GetInstance();
        auto* login = ui ? ui->OpenUIForms<InlandLoginPanel>(UIPanelType::InlandLoginPanel) : nullptr;
        if (!login) return;
        GameLoginLogic::SetLoginCallbacker(login, login);
        LoadingPanel* panel = self.get();
        if (!panel) return;
        panel->ShowStartButton(false);
        // Once per log-in panel, however often it is opened.
        if (panel->hookedLoginPanel_.get() == login) return;
        panel->hookedLoginPanel_ = engine::Ref<engine::Component>(login);
        login->OnStartGameEvent.Add(
            [self] {
                if (auto* p = self.get()) p->Later(0.3f, [](LoadingPanel& lp) { lp.Login_NextStep(); });
            },
            Vrel::WeakHolder(self));
    };
    if (VersionManager::IsInlandAndroid())
        VrelGameService::MethodForOpenLeaderboardByUrl() = [](const std::string& url) {
            if (auto* ui = UIManager::GetInstance()) ui->ShowWebView(url, 1);
        };
}

void LoadingPanel::Login_PreStartHotFix() {
    kit::Show(txt_bar, false);
    Ref<LoadingPanel> self(this);
    // The handler exists from here on, but OnHotFixStatus ignores its reports while the waiting
    // flag set below is on. Login_CheckHotFix clears that flag at step 2.
    hotFixStatusHandler = std::make_shared<HotFix::HotFixStatusHandler>(
        [self](HotFix::HotFixStatusHandler& h) {
            if (auto* p = self.get()) p->OnHotFixStatus(h);
        },
        kHotFixDownloadTimeout);
    hotFixStatusHandler->isWaitWhenStatusIsStartUpdate = true;
    HotFix::CheckToStartHotFix(hotFixStatusHandler);
}

void LoadingPanel::Login_RequestUpdateApk(bool skipVersionCheck) {
    if (!VersionManager::HasApkUpdate()) return;
    // The answer flag is cleared before the request, so that Login_WaitCheckUpdateApkFinished
    // waits for this request and does not take the result of an earlier one.
    login_requestUpdateFinish = false;
    login_needUpdate = false;
    Ref<LoadingPanel> self(this);
    HotFix::CheckServerUpdateApkInfo(
        [self](std::shared_ptr<HotFix::UpdateApkInfo> offer) {
            LoadingPanel* p = self.get();
            if (!p) return;
            p->login_requestUpdateFinish = true;
            p->login_updateApkInfo = std::move(offer);
            // A null offer means there is no update. It still counts as finished, so nobody waits
            // for it further.
            p->login_needUpdate = p->login_updateApkInfo != nullptr;
        },
        7.0f, skipVersionCheck);
}

// Passes on the result at once if it is there, otherwise polls for it: the scheduled function
// returns true to go on and false once it has answered. Callers check HasApkUpdate first, since
// without it Login_RequestUpdateApk starts no request.
void LoadingPanel::Login_WaitCheckUpdateApkFinished(std::function<void(bool)> onFinished) {
    if (login_requestUpdateFinish) {
        onFinished(login_needUpdate);
        return;
    }
    Vrel::VrelExtend::Schedule(this, "CheckUpdateApkCheck", [this, onFinished](const Vrel::ScheduleArgs&) {
        if (!login_requestUpdateFinish) return true;
        onFinished(login_needUpdate);
        return false;
    });
}

// Runs any newly requested step first, then moves the bar while the main scene loads. The two
// flags keep the bar still until LoadGameResourcesStep2 has set them.
void LoadingPanel::Update() {
    Login_Update();
    if (!isLoad || isPreLoad) return;
    auto* s = slider.get();
    float value = 0, max = 100;
    if (s) {
        // One point per frame gives the load a minimum length: from 0 on a scale of 100, the 99th
        // frame reaches 99 and passes the test below.
        s->setValue(s->value() + 1);
        value = s->value();
        max = s->maxValue();
    }
    if (value < max - 1) return;
    // The load is held back from activation and so stops at 0.9; the small margin allows for float
    // rounding. When the load could not be started, isAsync is false and only the bar counts.
    if (isAsync && (!async || async->progress() < 0.9f - 1e-5f)) return;
    // Cleared so that the number is raised once; otherwise the following frames would raise it
    // again.
    isLoad = false;
    ++login_toDoProgress;
}

void LoadingPanel::Login_Update() {
    // Each change of the number runs one step, once. Only the latest value is looked at, so
    // raising it twice within a frame would skip a step. Every path through a step must therefore
    // advance exactly once, or stop on purpose.
    if (login_nowProgress == login_toDoProgress) return;
    login_nowProgress = login_toDoProgress;
    engine::Log::Info("LoadingPanel: start-up step " + std::to_string(login_nowProgress));
    switch (login_nowProgress) {
    case CheckSaveVersion: Login_CheckSaveVersion([this] { Login_NextStep(); }); break;
    case HotFix: Login_CheckHotFix(); break;
    case UpdateApk: Login_CheckUpdateAPK(); break;
    case LoadGameResources: LoadGameResourcesStep(); break;
    // Waits for nothing: the next frame sees the new number and enters the game.
    case WaitWebTime: login_toDoProgress = EnterGame; break;
    case EnterGame: EnterMainUIScene(); break;
    default: break;
    }
}

// ---- the start button ----

void LoadingPanel::StartGame() {
    // The button is hidden before the checks, so it cannot be tapped again while they run. If the
    // guest question opens, both of its answers bring the button back.
    Vrel::ExTools::ButtonClickSound("button_click_2");
    ShowStartButton(false);
    if (CheckGuestStopLogin()) return;
    Login_TapStartButton();
}

// The same button has three uses: repeat the package update once one was started, hand over to the
// log-in, or begin step 1 directly where there is no log-in. In the log-in case the step is
// advanced later by the log-in panel's start event.
void LoadingPanel::Login_TapStartButton() {
    if (login_startButtonFuncChangeToUpdate) {
        Login_StartUpdateApk();
        return;
    }
    if (VersionManager::HasLogin()) {
        GameLoginLogic::ClickStartGameButton();
        return;
    }
    ++login_toDoProgress;
}

// Returns true when the start must stop for the question about an old guest save. It applies to
// inland Android guest saves with something in them, and if the dialog cannot open the start goes
// on.
bool LoadingPanel::CheckGuestStopLogin() {
    if (!VersionManager::IsInlandAndroid() || !GameLoginManager::IsGuestSave()) return false;
    auto items = Vrel::DataCoder::LoadDict<int32_t, int64_t>(kUserItemNumKey);
    auto count = [&](int32_t type) -> int64_t {
        // A missing dictionary or entry counts as 0, so a fresh save asks nothing. Having 0 of the
        // first item and 12 of the second does ask.
        if (!items) return 0;
        auto it = items->find(type);
        return it == items->end() ? 0 : it->second;
    };
    if (count(kItemDiamond) <= 0 && count(kItemAdventureExp) <= 0) return false;
    auto* ui = UIManager::GetInstance();
    auto* dialog = ui ? ui->OpenUIForms<TipsPanel>(UIPanelType::TipsPanel) : nullptr;
    if (!dialog) return false;
    Ref<LoadingPanel> self(this);
    // Confirm does what the question says: the save is cleared, and the start goes on with a new
    // save. No account id is written into a save that was never bound to one.
    dialog->SetCommonTips(
        "通用文本_标题_提示", "云数据_内容1", "通用文本_提示_否", "通用文本_提示_是",
        [self] {
            // Refusing keeps the save and only returns the button, so the next tap asks again.
            if (auto* p = self.get()) p->ShowStartButton(true);
        },
        [self] {
            engine::Log::Info("LoadingPanel: the player cleared the old guest save");
            if (!Vrel::DataCoder::RemoveAllKeys())
                engine::Log::Error("LoadingPanel: the old save was not cleared whole");
            if (auto* p = self.get()) p->ShowStartButton(true);
        });
    // Replaces the question text set just above with the one for old guest saves.
    dialog->resetTips(kGuestSaveTooOldText);
    return true;
}

// ---- step 1 ----

void LoadingPanel::Login_CheckSaveVersion(std::function<void()> onSuccess) {
    // The key marks a save that was played in a build with purchases. Such a build writes it when
    // it is absent; an inland Android build without purchases that finds it does not go on and
    // offers the other package instead.
    const bool everPaid = Vrel::DataCoder::LoadValue<bool>(kIsEverPayVersionKey);
    if (VersionManager::IsDisablePurchase()) {
        if (everPaid && VersionManager::IsInlandAndroid()) {
            auto* ui = UIManager::GetInstance();
            auto* dialog = ui ? ui->OpenUIForms<TipsPanel>(UIPanelType::TipsPanel) : nullptr;
            if (!dialog) return;
            Ref<LoadingPanel> self(this);
            dialog->SetCommonTips(
                "通用文本_标题_提示", "登录_飘分_继承存档提示", "登录_退出游戏", "登录_立即更新",
                [] { SDKManager::ExitGame(); },
                [self, onSuccess] {
                    if (auto* ui2 = UIManager::GetInstance()) ui2->ShowLoading();
                    // The start stays on this step while the address is fetched, and onSuccess is
                    // kept only for a retry.
                    VrelServerArgs::DownloadKeyValueData(
                        "Inland Android Official Download Url",
                        [self, onSuccess](std::shared_ptr<const VrelServerArgs::KeyValues> answer) {
                            if (auto* ui3 = UIManager::GetInstance()) ui3->CloseLoading();
                            LoadingPanel* p = self.get();
                            if (!p) return;
                            if (!answer || answer->empty() || answer->begin()->second.empty()) {
                                p->ShowFailTip();
                                // With no usable address the whole check runs again, which brings
                                // the question back so the player can retry or quit.
                                p->Login_CheckSaveVersion(onSuccess);
                                return;
                            }
                            auto offer = std::make_shared<HotFix::UpdateApkInfo>();
                            offer->updateUrl = answer->begin()->second;
                            // Only an address is taken from the answer; the current time in
                            // milliseconds fills the version key.
                            offer->versionKey = std::to_string(WebTime::NowUnixMilliseconds());
                            p->login_updateApkInfo = offer;
                            p->Login_StartUpdateApk();
                        },
                        10);
                });
            return;
        }
    } else if (!everPaid) {
        Vrel::DataCoder::SaveValue(kIsEverPayVersionKey, true);
    }
    Login_CheckSaveTableVersion(std::move(onSuccess));
}

bool LoadingPanel::SaveFitsTables() {
    std::string saved;
    // A save without a recorded version is accepted, as there is nothing to compare.
    if (!Vrel::DataCoder::LoadValue(kSaveTableVersionKey, saved) || saved.empty()) return true;
    const Vrel::HotVersion savedVersion(saved);
    // A save numbered 3 fits tables numbered 3 or 4 but not 2. Only LeftVersionNumber is compared.
    // EnterMainUIScene records the version for the next start.
    return savedVersion.LeftVersionNumber() <= HotFix::LocalVersion().LeftVersionNumber();
}

// Calls onSuccess only when the save fits. Otherwise the start stays on this step, and the log-in
// panel offers to quit or update, or only to quit for an inland build that has no package update.
void LoadingPanel::Login_CheckSaveTableVersion(std::function<void()> onSuccess) {
    if (SaveFitsTables()) {
        if (onSuccess) onSuccess();
        return;
    }
    engine::Log::Warning("LoadingPanel: the save was played with newer tables than this build's");
    auto* ui = UIManager::GetInstance();
    auto* login = ui ? ui->OpenUIForms<InlandLoginPanel>(UIPanelType::InlandLoginPanel) : nullptr;
    if (!login) return;
    if (VersionManager::HasApkUpdate() || !VersionManager::IsInland()) {
        login->ChangePanelType(static_cast<int32_t>(InlandLoginType::SaveCheck));
        Ref<LoadingPanel> self(this);
        login->RegisterAction([] { SDKManager::ExitGame(); },
                              [self] {
                                  if (auto* p = self.get()) p->Login_SaveCheckUpdate();
                              });
    } else {
        login->ChangePanelType(static_cast<int32_t>(InlandLoginType::RestartGame));
        login->RegisterAction([] { SDKManager::ExitGame(); }, nullptr);
    }
}

// Reached from the save check when the player chooses to update. A build without its own package
// update goes to the store; the others look for an offer and download it.
void LoadingPanel::Login_SaveCheckUpdate() {
    if (auto* ui = UIManager::GetInstance()) ui->ShowLoading();
    Ref<LoadingPanel> self(this);
    auto finish = [self](bool success) {
        if (auto* ui = UIManager::GetInstance()) ui->CloseLoading();
        LoadingPanel* p = self.get();
        if (!p) return;
        if (!success) {
            p->ShowFailTip();
            return;
        }
        // On the store path the log-in panel stays open, so the player still finds it when coming
        // back.
        if (!VersionManager::HasApkUpdate()) return;
        if (auto* ui = UIManager::GetInstance()) ui->CloseUIForms(UIPanelType::InlandLoginPanel);
        p->Login_StartUpdateApk();
    };
    if (!VersionManager::HasApkUpdate()) {
        SDKManager::GoAppStore(engine::Application::identifier());
        finish(true);
        return;
    }
    // The answer of the request made at start-up is used first. If it found nothing, a second
    // request skips the version check, and its answer is final: a tip appears and the panel stays
    // for another try.
    Login_WaitCheckUpdateApkFinished([self, finish](bool found) {
        LoadingPanel* p = self.get();
        if (!p) return;
        if (found) {
            finish(true);
            return;
        }
        p->Login_RequestUpdateApk(true);
        p->Login_WaitCheckUpdateApkFinished(finish);
    });
}

// ---- step 2 ----

void LoadingPanel::Login_CheckHotFix() {
    // Without a handler there is no update to wait for.
    if (!hotFixStatusHandler) {
        Login_NextStep();
        return;
    }
    // From now on reports reach OnHotFixStatus. An update that stopped earlier had its last report
    // ignored, so it is asked to report again; one still running goes on reporting by itself.
    hotFixStatusHandler->isWaitWhenStatusIsStartUpdate = false;
    if (hotFixStatusHandler->IsStop())
        Later(0, [](LoadingPanel& p) {
            if (p.hotFixStatusHandler) p.hotFixStatusHandler->StatusUpdate(true);
        });
}

void LoadingPanel::OnHotFixStatus(HotFix::HotFixStatusHandler& h) {
    if (h.isWaitWhenStatusIsStartUpdate) return;
    switch (h.nowStatus) {
    case HotFixResult::CheckUpdate:
    case HotFixResult::StartUpdate: return;
    case HotFixResult::InProgress: {
        // Created with the first progress report, so its presence also tells Login_EndHotFix that
        // a bar was shown. An update with nothing to download never gets one.
        if (!hotFixStepNumber) {
            hotFixStepNumber = std::make_unique<Vrel::StepNumber>(true, -40.0, 0.8);
            engine::Log::Info("LoadingPanel: the table update's progress bar shows (" +
                              std::to_string(h.nowProgress.totalFileCount) + " archives)");
        }
        // Progress 0.25 becomes the target 25. The slider shows DisplayNumber, which may still be
        // on its way there.
        hotFixStepNumber->RealNumber = h.nowProgress.progress * 100.0;
        kit::Show(txt_bar_status, true);
        kit::Show(slider, true);
        kit::Show(waitImg, false);
        // A copy, so that the text function does not depend on the handler's later state.
        const auto progress = h.nowProgress;
        if (auto* t = txt_bar_status.get()) {
            Vrel::ExTools::ToDynamicText(t, [t, progress] {
                // The file number is the one being fetched: 2 of 5 finished shows 3/5. When all 5
                // are done, the minimum keeps it at 5/5 instead of 6/5.
                const std::string counts = Vrel::TextFormat::Format(
                    "{0}/{1}: {2}KB/{3}KB", std::min(progress.downloadedFileCount + 1, progress.totalFileCount),
                    progress.totalFileCount, static_cast<int64_t>(progress.DownloadedBytesInKB()),
                    static_cast<int64_t>(progress.TotalBytesInKB()));
                t->setText(Vrel::TextFormat::Format(Vrel::VrelExtend::ToText(kUpdatingKey), counts));
            });
        }
        if (auto* s = slider.get()) s->setValue(static_cast<float>(hotFixStepNumber->DisplayNumber));
        return;
    }
    // Any other status ends the update, success or not. The work is put off so that it runs
    // outside the handler's callback.
    default: Later(0, [](LoadingPanel& p) { p.Login_EndHotFix(); }); return;
    }
}

void LoadingPanel::Login_EndHotFix() {
    const bool pass = hotFixStatusHandler && hotFixStatusHandler->nowStatus == HotFixResult::Pass;
    // After a successful update with a visible bar, the step waits until the shown number has
    // caught up, then 0.2 seconds more. A failed update goes on at once and does not block the
    // start.
    if (hotFixStepNumber && !hotFixStepNumber->IsReachRealNumber() && pass) {
        Vrel::VrelExtend::Schedule(this, "Wait Slider", [this](const Vrel::ScheduleArgs&) {
            if (auto* s = slider.get()) s->setValue(static_cast<float>(hotFixStepNumber->DisplayNumber));
            if (!hotFixStepNumber->IsReachRealNumber()) return true;
            Later(0.2f, [](LoadingPanel& p) { p.Login_NextStep(); });
            return false;
        });
        return;
    }
    ++login_toDoProgress;
}

// ---- step 3 ----

void LoadingPanel::Login_CheckUpdateAPK() {
    // Asks about a new package before the main scene loads. Each case without a question, be it no
    // such update, no offer or no dialog, moves on to the next step.
    if (!VersionManager::HasApkUpdate()) {
        ++login_toDoProgress;
        return;
    }
    Ref<LoadingPanel> self(this);
    Login_WaitCheckUpdateApkFinished([self](bool found) {
        LoadingPanel* p = self.get();
        if (!p) return;
        if (!found || !p->login_updateApkInfo) {
            ++p->login_toDoProgress;
            return;
        }
        auto* ui = UIManager::GetInstance();
        auto* dialog = ui ? ui->OpenUIForms<NewVersionPanel>(UIPanelType::NewVersionPanel) : nullptr;
        if (!dialog) {
            ++p->login_toDoProgress;
            return;
        }
        Ref<NewVersionPanel> dialogRef(dialog);
        dialog->Init(
            p->login_updateApkInfo->updateNote,
            [self, dialogRef] {
                if (auto* d = dialogRef.get()) d->Close();
                // Declining goes on with the installed version, after a short pause for the dialog
                // to close.
                if (auto* lp = self.get()) lp->Later(0.3f, [](LoadingPanel& x) { x.Login_NextStep(); });
            },
            [self, dialogRef] {
                LoadingPanel* lp = self.get();
                if (!lp || !lp->login_updateApkInfo) return;
                // An offer opened in the browser leaves the dialog up, so the player who returns
                // can open it again or decline. A download inside the game closes it, because the
                // bar takes over.
                if (lp->login_updateApkInfo->urlOpenMethod != 1)
                    if (auto* d = dialogRef.get()) d->Close();
                lp->Login_StartUpdateApk();
            });
    });
}

void LoadingPanel::Login_StartUpdateApk() {
    if (!login_updateApkInfo) return;
    // Copied so that replacing login_updateApkInfo later does not affect the download being
    // started.
    const HotFix::UpdateApkInfo offer = *login_updateApkInfo;
    if (offer.urlOpenMethod == 1) {
        // a package page belongs in the system browser, where the download can be installed
        engine::Application::OpenURL(offer.updateUrl);
        return;
    }
    // From here a tap on the start button runs this method again instead of starting the game. No
    // step is advanced on this path, so the old version does not continue into the main scene.
    login_startButtonFuncChangeToUpdate = true;
    kit::Show(txt_bar_status, true);
    kit::Show(slider, true);
    ShowStartButton(false);
    if (auto* go = btnStartGame.get())
        if (auto* label = go->GetComponentInChildren<engine::Text>(true))
            Vrel::ExTools::AutoToText(label, "登录_安装新版");
    Ref<LoadingPanel> self(this);
    HotFix::StartUpdateApk(offer, [self](HotFix::UpdateApkResult result, const HotFix::DownloadProgress& progress) {
        LoadingPanel* p = self.get();
        if (!p) return;
        switch (result) {
        case HotFix::UpdateApkResult::Downloading:
            if (auto* t = p->txt_bar_status.get()) {
                char mb[64];
                // Shows one decimal: 12.34 of 50 reads 12.3MB/50.0MB. The text is copied before
                // use because the buffer ends with this block.
                std::snprintf(mb, sizeof mb, "%.1fMB/%.1fMB", static_cast<double>(progress.DownloadedBytesInMB()),
                              static_cast<double>(progress.TotalBytesInMB()));
                const std::string counts = mb;
                Vrel::ExTools::ToDynamicText(t, [t, counts] {
                    t->setText(Vrel::TextFormat::Format(Vrel::VrelExtend::ToText(kUpdatingKey), counts));
                });
            }
            if (auto* s = p->slider.get()) s->setValue(progress.progress * 100.0f);
            return;
        case HotFix::UpdateApkResult::Pass:
            // The download is done. The button returns with its install label, and a tap calls
            // Login_StartUpdateApk again.
            kit::Show(p->txt_bar_status, false);
            kit::Show(p->slider, false);
            p->ShowStartButton(true);
            return;
        default:
            // A failure also brings the button back, so a tap retries the download.
            kit::Show(p->txt_bar_status, false);
            kit::Show(p->slider, false);
            p->ShowStartButton(true);
            p->ShowFailTip();
            return;
        }
    });
}

// ---- steps 4 to 6 ----

void LoadingPanel::LoadGameResourcesStep() {
    kit::Show(slider, false);
    kit::Show(txt_bar, false);
    // The bar may still stand at the end of the table update; Update has to count from 0 again.
    if (auto* s = slider.get()) s->setValue(0);
    if (GameLoginManager::IsLastCloudSyncBindGuestSave()) {
        // The cloud save upload joins with the game service's cloud save; the start never waits on it.
        GameLoginManager::SetIsLastCloudSyncBindGuestSave(false);
        engine::Log::Info("LoadingPanel: the bound guest save is uploaded with the next cloud sync");
    }
    Later(0, [](LoadingPanel& p) { p.LoadGameResourcesStep2(); });
}

void LoadingPanel::LoadGameResourcesStep2() {
    // These two flags let Update move the bar and watch the load. They are set a moment after the
    // step began, through Later, so the hidden bar and the reset come first.
    isLoad = true;
    isPreLoad = false;
    kit::Show(manager, true);
    kit::Show(waitImg, true);
    isAsync = true;
    LoadMainSceneAsync();
}

void LoadingPanel::LoadMainSceneAsync() {
    // The scene is loaded but kept from appearing, so that Update decides when loading is over and
    // EnterMainUIScene makes the switch.
    async = Vrel::ExTools::LoadSceneAsync(MainUINode::kSceneName);
    if (async)
        async->allowSceneActivation = false;
    else
        isAsync = false; // logged by the loader; step 6 loads the scene directly
}

void LoadingPanel::EnterMainUIScene() {
    // Written only once the start has passed every check. Writing it earlier would overwrite the
    // version that SaveFitsTables has to compare.
    Vrel::DataCoder::SaveValue(kSaveTableVersionKey, HotFix::LocalVersion().VersionName());
    // Releases the scene held back in LoadMainSceneAsync, or loads it directly if that load never
    // began.
    if (isAsync && async)
        async->allowSceneActivation = true;
    else
        Vrel::ExTools::LoadScene(MainUINode::kSceneName);
    // Keeps the game manager's object alive through the scene change.
    if (auto* gm = GameManager::instance.get()) GameObject::DontDestroyOnLoad(gm->gameObject());
}
