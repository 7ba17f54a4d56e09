/*
 * Shows the result of a finished trial and leads back to the main scene. OpenTryOutResult picks
 * the panel by the equipment trial's id; the equipment panel is then filled by Init with the run's
 * time and grade, while the hero panel has fixed content. Both buttons end in LeaveTryOut. The
 * builders at the end make the two templates, which must be registered before a result can be
 * opened.
 */
#include "run/TryOutOverPanels.h"

#include <string>

#include "battle/BattleDataManager.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/tools/ExTools.h"
#include "heroes/ProfessionManager.h"
#include "run/GameOverPanel.h"
#include "run/RunPanelTemplate.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/PanelTemplates.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;

void LeaveTryOut() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    GameOverPanel::LeaveToMainScene();
}

void OpenTryOutResult() {
    UIManager* ui = UIManager::GetInstance();
    if (!ui) return;
    // An id other than 0 means an equipment trial is in force. A panel that opens returns from its
    // branch; one that does not falls through to the error below, which leaves the arena anyway.
    if (ProfessionManager::EquipTryUseID() != 0) {
        if (auto* over = ui->OpenUIForms<TryOutEquipOverPanel>(UIPanelType::TryOutEquipOverPanel)) {
            // The time and grade are read here, at opening, not in Awake, so a panel that is
            // opened again shows the new run's values.
            over->Init();
            return;
        }
    } else if (ui->OpenUIForms<TryOutOverPanel>(UIPanelType::TryOutOverPanel)) {
        return;
    }
    // A trial without its result would leave the player in a cleared arena.
    engine::Log::Error("TryOutOverPanel: the trial's result could not open; back to the main scene");
    GameOverPanel::LeaveToMainScene();
}

// ---- hero trial ----

void TryOutOverPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void TryOutOverPanel::Awake() {
    BaseUIForm::Awake();
    BindClick(btn_sure.get(), this, &TryOutOverPanel::OnSureClick);
}

void TryOutOverPanel::OnSureClick() { LeaveTryOut(); }

// ---- equipment trial ----

void TryOutEquipOverPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void TryOutEquipOverPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    // The picture paths are visited as data of the panel; grade_ is not, since Init works it out
    // each time.
    v("scoreSprites", scoreSprites);
}

void TryOutEquipOverPanel::Awake() {
    BaseUIForm::Awake();
    BindClick(btn_sure.get(), this, &TryOutEquipOverPanel::OnSureClick);
}

void TryOutEquipOverPanel::Init() {
    // Layer 0 from time 0: the show starts from its beginning even if the state was already
    // playing.
    if (engine::Animator* a = animator.get()) a->Play(kShowState, 0, 0);
    BattleDataManager* run = BattleDataManager::instance.get();
    // Without a run the time counts as 0 and is still shown and graded.
    const float time = run ? run->BattleTime.Value() : 0.0f;
    Vrel::ExTools::SetText(txt_time.get(), RunTimeText(time));
    grade_ = ProfessionManager::GetProfessionEquipTryUseScore(time);
    // The sign is tested before the cast, because a negative int turns into a huge size_t. With
    // the four pictures of the template, grades 0 to 3 pass, while -1 and 4 are logged and hide
    // the picture. The time stays visible in either case.
    if (grade_ < 0 || static_cast<size_t>(grade_) >= scoreSprites.size()) {
        engine::Log::Error("TryOutEquipOverPanel: grade " + std::to_string(grade_) + " has no picture among " +
                           std::to_string(scoreSprites.size()) + "; the grade is not shown");
        if (img_Score) img_Score->gameObject()->SetActive(false);
        return;
    }
    if (engine::Image* img = img_Score.get()) {
        // Switched on again because an earlier Init may have hidden it for a grade without a
        // picture.
        img->gameObject()->SetActive(true);
        img->setSprite(scoreSprites[static_cast<size_t>(grade_)]);
    }
}

void TryOutEquipOverPanel::OnSureClick() { LeaveTryOut(); }

// ---- templates ----

namespace {

using UiSprite::kWhite;
// The position in this list is the grade, so the order must be kept; a further grade needs its
// picture added at the end.
const char* const kScoreSprites[] = {"UI/TryUse/score_0", "UI/TryUse/score_1", "UI/TryUse/score_2",
                                     "UI/TryUse/score_3"};

std::shared_ptr<GameObject> BuildTryOutOverPanel() {
    using engine::TextAnchor;
    engine::UiNode body;
    TryOutOverPanel* p = nullptr;
    // PanelRoot sets both body and p; p is null until then and must not be used earlier.
    auto tpl = kit::PanelRoot(UIPanelType::TryOutOverPanel, body, p, 800, 600);
    body.Child("I18n_试用_结束_标题").Top(90, 20).Text("", 44);
    body.Child("I18n_试用_结束_内容").Stretch(40, 40, 130, 160).Text("", 30);
    p->btn_sure = Ref<GameObject>(ButtonNode(body, "btn_sure", TextAnchor::LowerCenter, "通用文本_按钮_确定"));
    return tpl;
}

std::shared_ptr<GameObject> BuildTryOutEquipOverPanel() {
    using engine::TextAnchor;
    engine::UiNode body;
    TryOutEquipOverPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::TryOutEquipOverPanel, body, p, 800, 760);
    body.Child("I18n_试用_结束_标题").Top(90, 20).Text("", 44);
    kit::Bind(p->txt_time,
              body.Child("txt_time").Corner(TextAnchor::UpperCenter, {600, 70}, {0, -130}).Text("", 36).NoRaycast());
    // The first picture only fills the place until Init sets the one for the grade.
    kit::Bind(p->img_Score, body.Child("img_Score")
                                .Corner(TextAnchor::MiddleCenter, {260, 260}, {0, 0})
                                .Image(kScoreSprites[0])
                                .NoRaycast());
    // The panel gets its own list of paths, in grade order, which Init indexes.
    for (const char* s : kScoreSprites) p->scoreSprites.emplace_back(s);
    p->btn_sure = Ref<GameObject>(ButtonNode(body, "btn_sure", TextAnchor::LowerCenter, "通用文本_按钮_确定"));
    auto* animator = tpl->AddComponent<engine::Animator>();
    animator->controllerPath = TryOutEquipOverPanel::kControllerPath;
    animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime; // the result pauses the game
    // Init plays the show through this reference; the hero panel's template has no animator.
    p->animator = Ref<engine::Animator>(animator);
    return tpl;
}

} // namespace

void RegisterTryOutOverTemplates() {
    // The same list serves the sprite registration and the template, so a path added there is
    // registered as well.
    for (const char* s : kScoreSprites) engine::Sprite::Register(s, {256, 256});
    // The controller's path and state name are the panel's own constants, the ones the template
    // and Init use to find them.
    engine::AnimatorController::Register(TryOutEquipOverPanel::kControllerPath,
                                         OneShowController("TryOutEquipOverPanel", TryOutEquipOverPanel::kShowState,
                                                           TryOutEquipOverPanel::kShowSeconds));
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::TryOutOverPanel), BuildTryOutOverPanel);
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::TryOutEquipOverPanel), BuildTryOutEquipOverPanel);
}
