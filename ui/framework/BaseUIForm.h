#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "ui/framework/BoundWidgets.h"
#include "ui/framework/UIDefine.h"
#include "ui/framework/UIPanelType.h"

namespace engine {
class Button;
class CanvasGroup;
} // namespace engine

// The base of every panel: the component on a panel template's root. The manager opens and
// closes panels by type; this class wires the blank-area close, binds the "I18n_<key>" texts and
// plays the standard open and close animations, all on real time so they run while the game is
// paused. Derived panels override the virtual steps they need.
class BaseUIForm : public kit::View {
public:
    static constexpr const char* kTypeName = "BaseUIForm";
    static constexpr const char* kMainChild = "mainGO";
    static constexpr const char* kMaskChild = "maskBtn";
    static constexpr const char* kI18nPrefix = "I18n_";
    // What Hiding reports for the standard close, longer than its 0.27 s sequence.
    static constexpr float kCloseTime = 0.3f;

    bool isClearStack = false;
    UIFormsType _UIForms_Type = UIFormsType::PopUp;
    UIFormsShowMode _UIForms_ShowMode = UIFormsShowMode::ReverseChange;
    UIFormsLucenyType _UIForm_LucencyType = UIFormsLucenyType::HighTransparency;
    bool isPauseGame = true;
    bool isBlankClose = false;
    bool isPopPanelCloseDestroy = false;
    UIPanelType uiPanelName = UIPanelType::AddPowerPanel;
    kit::Widget<engine::Button> maskButton{this};
    kit::Widget<engine::GameObject> mainGO{this};

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    virtual void Display();
    // Starts closing; the seconds the close takes.
    virtual float Hiding();
    virtual void RedisPlay(float waitRedisPlay = 0);
    virtual void Freeze();
    virtual void OpenUISound() {}
    virtual void CloseUISound() {}
    virtual void OpenUIAnim();
    virtual float CloseUIAnim();
    virtual void Close();

    void SetI18nLanguage();
    void CloseUIForm(UIPanelType uiFormName);

    // The group on mainGO that the animations fade; null without mainGO.
    engine::CanvasGroup* mainGroup() const;

protected:
    // Stops the panel object's tweens, completing them (a running close ends restored).
    void StopTweens(bool complete);

private:
    bool created_ = false;
    void OnCreate();
};

// Binds every text under `root` named "I18n_<key>" to the localised text of <key>.
void BindI18nTexts(engine::GameObject* root);
// Runs the action when the button on `go` is clicked; nothing without a button.
void OnButtonClick(engine::GameObject* go, std::function<void()> action);
// Runs `fn` on the panel when the button on `go` is clicked, for as long as the panel lives.
template <class P> void BindClick(engine::GameObject* go, P* panel, void (P::*fn)()) {
    engine::Ref<P> self(panel);
    OnButtonClick(go, [self, fn] {
        if (P* p = self.get()) (p->*fn)();
    });
}
