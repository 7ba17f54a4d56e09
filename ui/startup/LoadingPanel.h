#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "services/sdk/HotFix.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class AsyncOperation;
class Image;
class Slider;
class Text;
} // namespace engine
namespace Vrel {
class StepNumber;
}

// The first scene's starter: applies the saved text language and opens the start-up panel.
class StartGame : public engine::Component {
public:
    static constexpr const char* kTypeName = "StartGame";
    // The first scene's manager object, handed to the start-up panel.
    engine::Ref<engine::GameObject> manager;
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
};

// The start-up panel: start button, progress bar, status line, and the step machine from the tap
// (or the log-in) to the main scene "MainUIScene".
class LoadingPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "LoadingPanel";
    static constexpr const char* kIsEverPayVersionKey = "isEverPayVersion";
    static constexpr const char* kUserItemNumKey = "UserItemNum";
    // The tables' version the save was last played with.
    static constexpr const char* kSaveTableVersionKey = "SaveTableVersion";
    static constexpr const char* kGuestSaveTooOldText = "当前存档版本过旧，无法过渡到当前版本，是否清除存档并继续？";
    static void Describe(engine::ComponentTypeInfo& info);

    enum LoginStep : int32_t {
        Login = 0,
        CheckSaveVersion = 1,
        HotFix = 2,
        UpdateApk = 3,
        LoadGameResources = 4,
        WaitWebTime = 5,
        EnterGame = 6,
    };

    int32_t login_toDoProgress = 0;
    int32_t login_nowProgress = 0;
    std::shared_ptr<Vrel::HotFix::UpdateApkInfo> login_updateApkInfo;
    bool login_requestUpdateFinish = true;
    bool login_needUpdate = false;
    bool login_startButtonFuncChangeToUpdate = false;
    std::shared_ptr<Vrel::HotFix::HotFixStatusHandler> hotFixStatusHandler;
    std::unique_ptr<Vrel::StepNumber> hotFixStepNumber;
    bool isLoad = false;
    bool isPreLoad = true;
    bool isAsync = false;
    std::shared_ptr<engine::AsyncOperation> async;

    kit::Widget<engine::Slider> slider{this};
    kit::Widget<engine::Text> txt_bar_status{this}, txt_bar{this};
    kit::Widget<engine::Image> waitImg{this}, startGameFarme{this};
    kit::Widget<engine::GameObject> btnStartGame{this}, btnStartGame_inland{this}, inlandGo{this}, outsideGo{this};
    engine::Ref<engine::GameObject> manager;

    LoadingPanel();
    ~LoadingPanel() override;
    void Awake() override;
    void Start() override;
    void Update() override;
    // Opens without animation.
    void OpenUIAnim() override {}

    // The start button.
    void StartGame();
    void Login_NextStep() { ++login_toDoProgress; }
    void Login_StartUpdateApk();
    void LoadMainSceneAsync();
    void EnterMainUIScene();

    // True when the save can be used with this build's tables: a save last played with tables of a
    // newer main version cannot.
    static bool SaveFitsTables();
    // True (the start stops) when the clear-save question is shown.
    bool CheckGuestStopLogin();

private:
    void Login_Init();
    void Login_AddNeededCallback();
    void Login_PreStartHotFix();
    void Login_RequestUpdateApk(bool skipVersionCheck);
    void Login_WaitCheckUpdateApkFinished(std::function<void(bool)> onFinished);
    void Login_Update();
    void Login_TapStartButton();
    void Login_CheckSaveVersion(std::function<void()> onSuccess);
    void Login_CheckSaveTableVersion(std::function<void()> onSuccess);
    void Login_SaveCheckUpdate();
    void Login_CheckHotFix();
    void Login_EndHotFix();
    void Login_CheckUpdateAPK();
    void OnHotFixStatus(Vrel::HotFix::HotFixStatusHandler& handler);
    void LoadGameResourcesStep();
    void LoadGameResourcesStep2();
    void ShowStartButton(bool shown);
    void Later(float seconds, std::function<void(LoadingPanel&)> fn);
    void ShowFailTip();

    // The log-in panel whose start-game action drives the steps.
    engine::Ref<engine::Component> hookedLoginPanel_;
};
