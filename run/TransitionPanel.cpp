/*
 * Builds the curtain's animator controller and template, then runs its closing and opening as a
 * cycle between triggers and key frames. ShowAni stores one action and sets "Start"; the clip's
 * events lock the touches and, at its end, call ShowAniFinish, which runs that action. HideAni
 * queues actions and sets "End"; the last event calls HideAniFinish, which gives back the pause
 * and runs the queue. When the animator cannot play, the finishing step is called directly, so the
 * cycle still completes. LateUpdate paints the cover from the animator's state and keeps the pause
 * in force.
 */
#include "run/TransitionPanel.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuilder.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;

namespace {

using UiSprite::kWhite;

// "Open" rests; the trigger "Start" plays the closing, which rests in "Closed" until "End" plays the
// opening back to "Open". "End" from "Open" plays unseen: its key frame still runs the chained
// actions. A state without a clip holds its place.
std::shared_ptr<const engine::AnimatorController> CurtainController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "TransitionPanel";
    engine::AnimationClip start{"Start", TransitionPanel::kCloseSeconds, false, {}};
    // The touches are locked at time 0 and the closing action runs at 0.3 s, when the cover is
    // fully opaque, so the scene change happens unseen.
    start.events.push_back({0.0f, "ForbidTouch", {}});
    start.events.push_back({TransitionPanel::kCloseSeconds, "ShowAniFinish", {}});
    engine::AnimationClip end{"End", TransitionPanel::kOpenSeconds, false, {}};
    end.events.push_back({TransitionPanel::kOpenSeconds, "HideAniFinish", {}});
    c->clips = {start, end};
    for (const char* trigger : {"Start", "End"})
        c->parameters.push_back({trigger, engine::AnimatorControllerParameterType::Trigger});
    engine::AnimatorLayerSpec layer;
    layer.name = "Base Layer";
    // These values index the states in the order of the name list below; the transitions refer to
    // states by index, so both must be changed together.
    enum { kOpen, kStart, kClosed, kEnd };
    for (const char* state : {"Open", "Start", "Closed", "End"}) {
        engine::AnimatorStateSpec spec;
        spec.name = state;
        if (std::string(state) == "Start" || std::string(state) == "End") spec.clip = state;
        layer.states.push_back(std::move(spec));
    }
    auto onTrigger = [](int from, int to, const char* trigger) {
        engine::AnimatorTransitionSpec t;
        t.from = from;
        t.to = to;
        t.conditions.push_back({engine::AnimatorConditionMode::If, trigger, 0});
        return t;
    };
    auto atEnd = [](int from, int to) {
        engine::AnimatorTransitionSpec t;
        t.from = from;
        t.to = to;
        // Exit time is counted in clip lengths: 1 means the whole clip has played, so its last key
        // frame is reached before the state is left.
        t.hasExitTime = true;
        t.exitTime = 1;
        return t;
    };
    // A closing asked for together with an opening comes first; an opening asked for while closing
    // waits in its trigger until the curtain is closed.
    layer.transitions = {onTrigger(kOpen, kStart, "Start"), atEnd(kStart, kClosed), onTrigger(kClosed, kEnd, "End"),
                         onTrigger(kOpen, kEnd, "End"), atEnd(kEnd, kOpen)};
    c->layers = {layer};
    return c;
}

std::shared_ptr<GameObject> BuildCurtain() {
    engine::UiNode root;
    auto tpl = engine::UiNode::Template("TransitionPanel", &root);
    auto* canvas = root.Add<engine::Canvas>();
    canvas->setSortingOrder(TransitionPanel::kSortingOrder);
    auto* scaler = root.Add<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;
    // A raycast target: while it covers the screen no touch reaches what is under it.
    engine::UiNode cover = root.Child("curtain");
    // Starts inactive; LateUpdate switches it on and off with isAnim.
    cover.Stretch().Image(kWhite, engine::Color::black()).Active(false);
    auto* animator = root.Add<engine::Animator>();
    animator->controllerPath = TransitionPanel::kControllerPath;
    animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime; // the curtain pauses the game
    auto* panel = root.Add<TransitionPanel>();
    panel->animator = Ref<engine::Animator>(animator);
    kit::Bind(panel->curtain, cover);
    return tpl;
}

// Takes the list by value, so an action that chains another one adds to the member and not to the
// vector being walked. Empty functions are skipped because calling one would throw.
void RunAll(std::vector<std::function<void()>> acts) {
    for (auto& act : acts)
        if (act) act();
}

} // namespace

void RegisterTransitionPanelTemplate() {
    engine::AnimatorController::Register(TransitionPanel::kControllerPath, CurtainController());
    engine::Resources::RegisterTemplate(TransitionPanel::kTemplatePath, BuildCurtain);
}

void TransitionPanel::Describe(engine::ComponentTypeInfo& info) {
    // These names must equal the event names in CurtainController; they tie the key frames to the
    // methods.
    info.Message("ForbidTouch", &TransitionPanel::ForbidTouch);
    info.Message("ShowAniFinish", &TransitionPanel::ShowAniFinish);
    info.Message("HideAniFinish", &TransitionPanel::HideAniFinish);
}

TransitionPanel* TransitionPanel::Create() {
    // A second call hands back the live curtain, so there is no second object covering the screen.
    if (auto* live = instance.get()) return live;
    const GameObject* original = engine::Resources::Load(kTemplatePath);
    GameObject* go = original ? engine::Instantiate(original) : nullptr;
    if (!go) {
        engine::Log::Error(std::string("TransitionPanel: no template at ") + kTemplatePath +
                           "; scene changes go without a curtain");
        return nullptr;
    }
    go->setName("TransitionPanel");
    engine::Object::DontDestroyOnLoad(go);
    return go->GetComponent<TransitionPanel>();
}

void TransitionPanel::Awake() {
    instance.Claim(this);
    // A scene's panel manager is its own: the hold moves on to the next scene's.
    Ref<TransitionPanel> self(this);
    // The handler holds a Ref and looks the panel up at each call, so it does nothing once the
    // panel is gone. It acts only while the pause is held, that is from ShowAni until
    // HideAniFinish.
    sceneLoadedId_ = engine::SceneManager::AddSceneLoaded([self](engine::Scene&, engine::LoadSceneMode) {
        if (auto* t = self.get(); t && t->holdsPause_) t->HoldPause();
    });
}

void TransitionPanel::OnDestroy() {
    // -1 stands for no handler, so nothing is removed when Awake never registered one.
    if (sceneLoadedId_ >= 0) engine::SceneManager::RemoveSceneLoaded(sceneLoadedId_);
    sceneLoadedId_ = -1;
    instance.Release(this);
}

// Safe to repeat: it only sets the same values again. ShowAni, the scene-loaded handler and
// LateUpdate all call it.
void TransitionPanel::HoldPause() {
    holdsPause_ = true;
    engine::Time::setTimeScale(0);
    if (auto* ui = UIManager::_instance.get()) ui->breakPauseGameCheck = true;
}

void TransitionPanel::ReleaseTouch() {
    // The touches go back to the manager that was locked, which may not be the current one after a
    // scene change. If it is gone there is nothing to unlock, and clearing the Ref lets the next
    // closing lock the new scene's manager.
    if (auto* ui = lockedUi_.get()) ui->ChangeCurrentCanvasGroupBlocksRaycasts(true);
    lockedUi_ = {};
}

bool TransitionPanel::Trigger(const char* name) {
    auto* a = animator.get();
    if (a && a->runtimeAnimatorController() && a->isActiveAndEnabled()) {
        a->SetTrigger(name);
        return true;
    }
    engine::Log::Error(std::string("TransitionPanel: no animator to play \"") + name + "\"; the curtain skips it");
    return false;
}

void TransitionPanel::ShowAni(std::function<void()> action) {
    ShowAniFinishAct = std::move(action);
    HoldPause();
    // Read before the flag is set; afterwards a first request could not be told from a repeated
    // one. A repeated request sets no trigger and goes straight to ShowAniFinish.
    const bool already = isAnim;
    isAnim = true;
    if (already || !Trigger("Start")) ShowAniFinish();
}

void TransitionPanel::HideAni(std::function<void()> action, bool isPlayAnim) {
    // Example: HideAni(a, false) and then HideAni(b, true) opens the curtain once, and
    // HideAniFinish runs a before b.
    if (action) HideAniFinishAct.push_back(std::move(action));
    if (isPlayAnim && !Trigger("End")) HideAniFinish();
}

void TransitionPanel::ShowAniOrRun(std::function<void()> action) {
    if (auto* live = instance.get()) return live->ShowAni(std::move(action));
    engine::Log::Debug("TransitionPanel: no curtain; the scene change runs at once");
    if (action) action();
}

void TransitionPanel::HideAniOrRun(std::function<void()> action, bool isPlayAnim) {
    if (auto* live = instance.get()) return live->HideAni(std::move(action), isPlayAnim);
    if (action) action();
}

bool TransitionPanel::IsAnim() {
    auto* live = instance.get();
    return live && live->isAnim;
}

void TransitionPanel::ForbidTouch() {
    // A manager that is still locked is not locked a second time; ReleaseTouch ends the lock.
    if (lockedUi_.alive()) return;
    if (auto* ui = UIManager::_instance.get()) {
        ui->ChangeCurrentCanvasGroupBlocksRaycasts(false);
        lockedUi_ = Ref<UIManager>(ui);
    }
}

void TransitionPanel::ShowAniFinish() {
    closed_ = isAnim;
    // Taken out before it runs: the action may ask for the curtain again.
    auto act = std::move(ShowAniFinishAct);
    ShowAniFinishAct = nullptr;
    if (act) act();
    // Released after the action, so the locked UI takes no touches while the action runs.
    ReleaseTouch();
}

void TransitionPanel::HideAniFinish() {
    ReleaseTouch();
    // Both holds must end before the pause is evaluated again: with holdsPause_ still set
    // LateUpdate would stop the time once more.
    holdsPause_ = false;
    if (auto* ui = UIManager::_instance.get()) ui->breakPauseGameCheck = false;
    UIManager::ReevaluatePause();
    closed_ = false;
    // Actions chained while these run wait for the next opening.
    auto acts = std::move(HideAniFinishAct);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    HideAniFinishAct.clear();
    // Cleared before the actions run: one of them may call ShowAni, which then starts a full
    // closing whose isAnim must not be overwritten here.
    isAnim = false;
    RunAll(std::move(acts));
}

void TransitionPanel::LateUpdate() {
    // Game code that hands the pause back to the panels (or a scene without panels) must not run
    // the game behind a closed curtain.
    if (holdsPause_ && engine::Time::timeScale() != 0) HoldPause();
    auto* cover = curtain.get();
    if (!cover) return;
    float alpha = 0;
    if (auto* a = animator.get(); a && a->runtimeAnimatorController()) {
        const auto state = a->GetCurrentAnimatorStateInfo(0);
        // Progress may run past 1 once a clip has ended, so it is clamped. Example: 0.15 s into
        // the closing t is 0.5 and so is alpha; 0.075 s into the opening t is 0.25 and alpha 0.75.
        // An "End" played from "Open" has closed_ false and stays at 0.
        const float t = std::clamp(state.normalizedTime, 0.0f, 1.0f);
        if (state.IsName("Start"))
            alpha = t;
        else if (state.IsName("Closed"))
            alpha = 1;
        else if (state.IsName("End"))
            alpha = closed_ ? 1 - t : 0;
    } else {
        // Without a controller there is no fade: the cover is opaque for as long as isAnim is set.
        alpha = isAnim ? 1.0f : 0.0f;
    }
    engine::Color c = cover->color();
    c.a = alpha;
    cover->setColor(c);
    cover->gameObject()->SetActive(isAnim);
}
