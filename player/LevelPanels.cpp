/*
 * Builds and runs two panels about the account level: one shows an explanation and goes away on a
 * press, the other announces a new level with its gains in offline output. Registration stores the
 * build functions and a hand-made animator controller; once a panel is open, its Init prepares it.
 * For the level-up, Init writes the texts and hides lines without growth, starts the animator,
 * then slides in the lines still active, in that order. The animator's clip events call back into
 * LevelUpAni, which turns the light and moves on to the idle state.
 */
#include "player/LevelPanels.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "player/UIDataManager.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIPanelType.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;

namespace {

using UiSprite::kWhite;

void BindClick(GameObject* go, std::function<void()> fn) {
    if (auto* button = go ? go->GetComponent<engine::Button>() : nullptr) button->onClick.AddListener(std::move(fn));
}

// Skips the call while the animator is missing or has no controller, since there would be no state
// to play.
void Play(const Ref<engine::Animator>& animator, const char* state) {
    if (auto* a = animator.get(); a && a->runtimeAnimatorController()) a->Play(state);
}

// The per-tick output taken to the nearest integer, halves to even.
int Rounded(float value) { return static_cast<int>(std::nearbyint(value)); }

// "LevelUp" plays once: its start turns the light on, its end goes to the looping "StartAni".
std::shared_ptr<const engine::AnimatorController> LevelUpController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "LevelUp";
    engine::AnimationClip up{"LevelUp", 0.6f, false, {}};
    // The event names must equal the ones LevelUpAni::Describe registers. Both times lie inside
    // the 0.6 second clip: the light starts at 0.05, and the change to "StartAni" comes at 0.55,
    // just before the clip runs out.
    up.events.push_back({0.05f, "AniCallBack0", {}});
    up.events.push_back({0.55f, "AniCallBack", {}});
    c->clips = {engine::AnimationClip{"StartNull", 1.0f, true, {}}, up,
                engine::AnimationClip{"StartAni", 1.0f, true, {}}};
    engine::AnimatorLayerSpec layer;
    layer.name = "Base Layer";
    for (const char* state : {"StartNull", "LevelUp", "StartAni"}) {
        engine::AnimatorStateSpec spec;
        spec.name = spec.clip = state;
        layer.states.push_back(std::move(spec));
    }
    c->layers = {layer};
    return c;
}

std::shared_ptr<GameObject> BuildLevelExplainPanel() {
    UiNode root, body;
    LevelExplainPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::LevelExplainPanel, root, body, p, 800, 900);
    body.Child("I18n_等级_说明标题").Top(90, 20).Text("", 40);
    body.Child("I18n_等级_说明内容").Stretch(40, 40, 130, 60).Text("", 30, TextAnchor::UpperLeft);
    kit::Bind(p->closeBtn, kit::CloseButton(body));
    root.go()->SetActive(false);
    return tpl;
}

std::shared_ptr<GameObject> BuildLevelUpPanel() {
    UiNode root, body;
    LevelUpPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::LevelUpPanel, root, body, p, 900, 1000);
    UiNode ani = body.Child("aniNode");
    ani.Corner(TextAnchor::UpperCenter, {600, 300}, {0, -40});
    UiNode light = ani.Child("lightBG");
    light.Corner(TextAnchor::MiddleCenter, {400, 400}).Image(kWhite, {1.0f, 0.9f, 0.5f, 0.4f}).NoRaycast();
    auto* animator = ani.Add<engine::Animator>();
    animator->controllerPath = LevelUpAni::kControllerPath;
    animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime; // the panel pauses the game
    // LevelUpAni sits on the same object as the animator, and the panel refers to that animator
    // too: the panel starts "LevelUp", and LevelUpAni handles what follows.
    auto* lightAni = ani.Add<LevelUpAni>();
    lightAni->animator = Ref<engine::Animator>(animator);
    kit::Bind(lightAni->lightBG, light);
    p->animator = Ref<engine::Animator>(animator);
    kit::Bind(p->levelChange,
              body.Child("levelChange").Corner(TextAnchor::UpperCenter, {600, 80}, {0, -360}).Text("", 48));
    const char* names[] = {"title", "coinLine", "upgradeLine", "expLine"};
    // The title takes slot 0 and has no value text, hence the null pointer. It keeps the three
    // output lines at indices 1 to 3 of cubeList and moveList, where SetText and ShowListAni look
    // for them. The experience line's text is held in breakText.
    engine::Ref<engine::Text>* texts[] = {nullptr, &p->coinText, &p->upgradeText, &p->breakText};
    for (int i = 0; i < 4; ++i) {
        UiNode line = body.Child(names[i]);
        line.Corner(TextAnchor::UpperCenter, {700, 90}, {0, -470.0f - 100.0f * static_cast<float>(i)});
        UiNode move = line.Child("move");
        move.Stretch();
        if (texts[i]) *texts[i] = Ref<engine::Text>(move.Child("value").Stretch().Text("", 34).Get<engine::Text>());
        p->cubeList.push_back(Ref<GameObject>(line.go()));
        p->moveList.push_back(Ref<GameObject>(move.go()));
    }
    kit::Bind(p->closeBtn, kit::CloseButton(body));
    root.go()->SetActive(false);
    return tpl;
}

} // namespace

// ---- LevelExplainPanel ----

void LevelExplainPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void LevelExplainPanel::Awake() {
    BaseUIForm::Awake();
    Ref<LevelExplainPanel> self(this);
    // The handler keeps a Ref and checks it at each click in place of a bare this, so it does
    // nothing once the Ref no longer resolves.
    BindClick(closeBtn.get(), [self] {
        if (auto* p = self.get()) p->OnClick_Close();
    });
}

// Has to run on each opening, as it stamps the frame that Update compares against.
void LevelExplainPanel::Init() { openedFrame_ = engine::Time::frameCount(); }

void LevelExplainPanel::Update() {
    // The press that opened the panel does not close it.
    if (engine::Time::frameCount() == openedFrame_) return;
    // A press of the left button or a touch closes the panel without the sound that OnClick_Close
    // plays.
    if (engine::Input::GetMouseButtonDown(0) || engine::Input::touchCount() > 0) Close();
}

void LevelExplainPanel::OnClick_Close() {
    Vrel::ExTools::CloseButtonSound("button_cancle");
    Close();
}

// ---- LevelUpPanel ----

void LevelUpPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void LevelUpPanel::Awake() {
    BaseUIForm::Awake();
    Ref<LevelUpPanel> self(this);
    BindClick(closeBtn.get(), [self] {
        if (auto* p = self.get()) p->OnClick();
    });
}

void LevelUpPanel::Init(int lastLv, int curLv) {
    Vrel::MusicManager::PlaySoundMustPlay("Sound/lv_up");
    // Must come before ShowListAni, which slides the lines that SetText has left active.
    SetText(lastLv, curLv);
    Play(animator, "LevelUp");
    ShowListAni();
}

void LevelUpPanel::SetText(int oldLevel, int newLevel) {
    if (auto* t = levelChange.get())
        t->setText(Vrel::TextFormat::Format("{0} -> <color=#00FF00>{1}</color>", oldLevel, newLevel));
    const ItemType items[] = {ItemType::Coin, ItemType::IntensifyStone, ItemType::AdventureExp};
    engine::Ref<engine::Text>* texts[] = {&coinText, &upgradeText, &breakText};
    for (int i = 0; i < 3; ++i) {
        // The flag picks the output before the level-up (true) or after it (false). Both are
        // rounded before the comparison, so growth has to show in whole numbers: 10.2 to 10.4
        // reads 10 and 10 and hides the line, while 10.4 to 10.6 reads 10 and 11 and shows it.
        const int before = Rounded(UIDataManager::GetCountWithType(items[i], true));
        const int after = Rounded(UIDataManager::GetCountWithType(items[i], false));
        if (auto* t = texts[i]->get())
            t->setText(Vrel::TextFormat::Format("{0}/m -> <color=#00FF00>{1}/m</color>", before, after));
        const size_t line = static_cast<size_t>(i) + 1;
        if (line < cubeList.size())
            if (auto* go = cubeList[line].get()) go->SetActive(before < after);
    }
}

void LevelUpPanel::ShowListAni() {
    int shown = 0;
    // The delay follows the count of visible lines, not the index, so a hidden line leaves no gap
    // in time. With coins hidden, stones start after 0.2 seconds and experience after 0.4, each
    // sliding for 0.3.
    for (size_t i = 1; i < cubeList.size() && i < moveList.size(); ++i) {
        GameObject* line = cubeList[i].get();
        GameObject* move = moveList[i].get();
        if (!line || !move || !line->activeSelf()) continue;
        ++shown;
        auto* t = move->transform();
        // Stops a slide left over from an earlier call, which would otherwise move the same
        // transform.
        engine::Tweens::Kill(t);
        t->setLocalPosition({kSlideFromX, 0.0f, line->transform()->localPosition().z});
        engine::Tweens::LocalMoveX(t, 0.0f, kSlideSeconds)
            ->SetDelay(kSlideStepSeconds * static_cast<float>(shown))
            .SetUpdate(true)
            .SetTarget(t);
    }
}

void LevelUpPanel::OnClick() {
    Vrel::ExTools::CloseButtonSound("button_cancle");
    Close();
}

// ---- LevelUpAni ----

void LevelUpAni::Describe(engine::ComponentTypeInfo& info) {
    info.Message("AniCallBack0", &LevelUpAni::AniCallBack0);
    info.Message("AniCallBack", &LevelUpAni::AniCallBack);
}

void LevelUpAni::AniCallBack0() {
    GameObject* light = lightBG.get();
    if (!light) return;
    // Turns by -359 degrees in 8 seconds at an even pace and repeats without end. The tween's
    // target is the light object, the key by which OnDisable kills it; without that kill it would
    // have no end of its own.
    engine::Tweens::LocalRotate(light->transform(), {0, 0, -359.0f}, 8.0f, engine::RotateMode::Beyond360)
        ->SetEase(engine::Ease::Linear)
        .SetLoops(-1)
        .SetUpdate(true)
        .SetTarget(light);
}

void LevelUpAni::AniCallBack() { Play(animator, "StartAni"); }

void LevelUpAni::OnDisable() {
    if (GameObject* light = lightBG.get()) engine::Tweens::Kill(light);
    Play(animator, "StartNull");
}

void RegisterLevelPanelTemplates() {
    // This path is the constant that BuildLevelUpPanel writes into the animator's controllerPath;
    // the two must stay equal for the animator to find its controller.
    engine::AnimatorController::Register(LevelUpAni::kControllerPath, LevelUpController());
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::LevelExplainPanel), BuildLevelExplainPanel);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::LevelUpPanel), BuildLevelUpPanel);
}
