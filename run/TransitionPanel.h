#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "ui/framework/BoundWidgets.h"

namespace engine {
class Animator;
class Image;
} // namespace engine
class UIManager;

// The full-screen curtain over scene changes and arena loads, on one object made at start-up and
// kept across scenes. Its animator plays "Start" (closing) and "End" (opening); their key frames call
// ForbidTouch, ShowAniFinish and HideAniFinish. From the closing request until it is open again the
// game is paused and the panels' pause check is held; the UI takes no touches while it closes, and
// the curtain itself takes every touch while it covers the screen. Opening evaluates the pause again
// and runs every action chained meanwhile, in call order. Everything runs on real time.
class TransitionPanel : public kit::View {
public:
    static constexpr const char* kTypeName = "TransitionPanel";
    static constexpr const char* kTemplatePath = "UI/TransitionPanel";
    static constexpr const char* kControllerPath = "UI/Animators/TransitionPanel";
    // Above every other canvas, the drop-down lists included.
    static constexpr int kSortingOrder = 32000;
    // Seconds of each clip.
    static constexpr float kCloseSeconds = 0.3f;
    static constexpr float kOpenSeconds = 0.3f;

    // The first curtain woken.
    static inline engine::Single<TransitionPanel> instance;

    kit::Widget<engine::Animator> animator{this};
    // The covering picture; shown while the curtain is not open.
    kit::Widget<engine::Image> curtain{this};
    std::function<void()> ShowAniFinishAct;
    std::vector<std::function<void()>> HideAniFinishAct;
    // From the closing request until the curtain is open again.
    bool isAnim = false;

    static void Describe(engine::ComponentTypeInfo& info);
    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

    // The live curtain, or a new one from its template on an object kept across scenes; null
    // (logged) when the template is not registered.
    static TransitionPanel* Create();

    // Closes the curtain, then runs the action; already closed or closing, the action runs at once.
    void ShowAni(std::function<void()> action);
    // Opens the curtain when isPlayAnim and runs the action once it is open; without it the action
    // waits for the next opening.
    void HideAni(std::function<void()> action, bool isPlayAnim);

    // The live curtain's ShowAni and HideAni. Without one (a scene entered without start-up, most
    // tests) there is nothing to wait for: the action runs at once, nothing is paused (logged).
    static void ShowAniOrRun(std::function<void()> action);
    static void HideAniOrRun(std::function<void()> action, bool isPlayAnim);
    // The live curtain's isAnim; false without one.
    static bool IsAnim();

    // Key frames.
    void ForbidTouch();
    void ShowAniFinish();
    void HideAniFinish();

private:
    void HoldPause();
    void ReleaseTouch();
    // Plays a clip by its trigger; false when the animator cannot (logged), so the caller finishes
    // the step at once instead of waiting for a key frame that never comes.
    bool Trigger(const char* name);

    // Closed since ShowAniFinish: the opening clip is drawn only then.
    bool closed_ = false;
    bool holdsPause_ = false;
    engine::Ref<UIManager> lockedUi_;
    int sceneLoadedId_ = -1;
};

// Registers the curtain's template and its animator controller.
void RegisterTransitionPanelTemplate();
