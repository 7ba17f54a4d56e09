/*
 * Lets the player give up a curse: it lists the held curses as cells, asks for confirmation in the
 * prop panel, plays a short clip and then closes and reports back. A cell's click goes to
 * SelectCard, the prop panel's callback to OnRemoved, and the clip's end event through
 * PurifyAniScript to AniOver and Finish. Two flags steer this: purifying_ blocks picks and closing
 * while the clip runs, and finished_ lets the end happen once per Init. Init must run on each
 * opening, as it resets both flags and rebuilds the cells.
 */
#include "run/PurifyPanel.h"

#include <string>

#include "battle/cards/CardManager.h"
#include "battle/cards/PropManager.h"
#include "battle/screens/PropPanels.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/tools/ExTools.h"
#include "run/RunPanelTemplate.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/PanelTemplates.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;

namespace {

// Fills both the list cells and the removal show. A null row leaves the current text and picture
// as they are.
void ShowCurse(engine::Text* name, engine::Image* icon, const PropTableInfo* row) {
    if (!row) return;
    Vrel::ExTools::AutoToText(name, row->Name());
    if (icon) icon->setSprite(row->Icon());
}

} // namespace

// ---- PurifyItem ----

void PurifyItem::Awake() {
    // Cells are destroyed whenever the list is rebuilt, so the handler holds a Ref and checks it
    // instead of capturing the bare pointer.
    Ref<PurifyItem> self(this);
    OnButtonClick(gameObject(), [self] {
        if (PurifyItem* c = self.get()) c->OnClick();
    });
}

// A curse without a table row keeps a null propShowInfo. Its cell stays in the list, but
// SelectCard ignores a click on it.
void PurifyItem::Init(PurifyPanel* panel, PropType type) {
    manager = Ref<PurifyPanel>(panel);
    propShowInfo = PropManager::GetPropInfo(type);
    if (!propShowInfo) {
        engine::Log::Error("PurifyItem: curse " + std::to_string(static_cast<int>(type)) +
                           " has no row in the prop table; its cell shows nothing");
        return;
    }
    ShowCurse(itemName.get(), icon.get(), propShowInfo.get());
}

void PurifyItem::OnClick() {
    if (PurifyPanel* p = manager.get()) p->SelectCard(this);
}

// ---- PurifyPanel ----

void PurifyPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

// The clip's end event is received by the relay on ForgetNode, not by the panel, so the relay
// needs this way back. The template adds the relay without setting it.
void PurifyPanel::Awake() {
    BaseUIForm::Awake();
    if (GameObject* node = ForgetNode.get())
        if (auto* relay = node->GetComponent<PurifyAniScript>()) relay->Manager = Ref<PurifyPanel>(this);
}

// Both flags are reset so that a panel used before accepts picks again; a finished_ left true
// would block picks and closing alike.
void PurifyPanel::Init(std::function<void()> action) {
    CallBack = std::move(action);
    purifying_ = false;
    finished_ = false;
    CreateProp();
}

// The old cells go before the template is checked, so a failure shows an empty list and not
// outdated curses. The background node is spared because it shares the parent with the cells.
void PurifyPanel::CreateProp() {
    const std::vector<PropType> curses = CardManager::GetCharacterProp(PropProperty::Curse);
    DestroyChildrenBut(Content.get(), kBackgroundNode);
    packCardList.clear();
    if (GameObject* node = ForgetNode.get()) node->SetActive(false);
    GameObject* tpl = templateObject.get();
    if (!tpl || !Content) {
        engine::Log::Error("PurifyPanel: no cell template or cell parent; no curses shown");
        return;
    }
    for (PropType curse : curses) {
        GameObject* go = engine::Instantiate(tpl, static_cast<engine::Transform*>(nullptr));
        EngineHelper::MyUISetParent(go, Content->transform());
        // The template is kept inactive and its copy starts the same way, so each cell has to be
        // switched on.
        go->SetActive(true);
        // Alpha, scale and rotation are set outright, so neither the template's values nor the
        // change of parent decides how a cell looks.
        if (auto* group = go->GetComponent<engine::CanvasGroup>()) group->setAlpha(1);
        go->transform()->setLocalScale({1, 1, 1});
        go->transform()->setLocalRotation(engine::Quaternion::identity());
        auto* cell = go->GetComponent<PurifyItem>();
        // Further copies of the same template would fail alike, so the loop stops after removing
        // this one.
        if (!cell) {
            engine::Log::Error("PurifyPanel: the cell template has no PurifyItem");
            engine::Object::DestroyImmediate(go);
            return;
        }
        cell->Init(this, curse);
        packCardList.emplace_back(cell);
    }
}

// Ignores picks while the clip runs, after the end, and on cells without a table row.
void PurifyPanel::SelectCard(PurifyItem* item) {
    if (purifying_ || finished_ || !item || !item->propShowInfo) return;
    const std::shared_ptr<const PropTableInfo> row = item->propShowInfo;
    // The hidden removal show is filled now because OnRemoved is not told which curse went. After
    // a cancelled confirmation, the next pick simply overwrites it.
    ShowCurse(propName.get(), propIcon.get(), row.get());
    UIManager* ui = UIManager::GetInstance();
    auto* confirm = ui ? ui->OpenUIForms<PropInfoPanel>(UIPanelType::PropInfoPanel) : nullptr;
    if (!confirm) {
        engine::Log::Error("PurifyPanel: the prop panel did not open; the curse stays");
        return;
    }
    // The player may close this panel before the confirmation answers, so the callback checks that
    // it still exists.
    Ref<PurifyPanel> self(this);
    confirm->Init(PropPanelType::Delete, row->type, [self] {
        if (PurifyPanel* p = self.get()) p->OnRemoved();
    });
}

// The flag is set before anything else, so a second callback cannot restart the show.
void PurifyPanel::OnRemoved() {
    if (purifying_ || finished_) return;
    purifying_ = true;
    // The animator sits on this node, so the node is switched on before the state is looked up and
    // played.
    if (GameObject* node = ForgetNode.get()) node->SetActive(true);
    engine::Animator* clip = animator.get();
    if (!clip || !clip->HasState(0, kPurifyState)) {
        // Without the clip nothing would ever end the show: end it now.
        engine::Log::Error("PurifyPanel: no \"Purify\" clip to play; the panel closes at once");
        AniOver();
        return;
    }
    // The last argument starts the clip from its beginning, also when the panel is used a second
    // time.
    clip->Play(kPurifyState, 0, 0);
}

// Reached from the clip's end event, or straight from OnRemoved when there is no clip.
void PurifyPanel::AniOver() {
    if (GameObject* node = ForgetNode.get()) node->SetActive(false);
    Finish();
}

void PurifyPanel::OnBtnClose() {
    // The clip's end closes the panel once a curse went.
    if (purifying_) return;
    Vrel::ExTools::CloseButtonSound();
    Finish();
}

// The callback runs on both ways out, whether a curse was removed or the player just closed the
// panel, and it gets no argument to tell them apart.
void PurifyPanel::Finish() {
    if (finished_) return;
    // Set before Close and the callback, so a call that comes back here from either one returns at
    // once.
    finished_ = true;
    purifying_ = false;
    Close();
    // The copy keeps the running function alive if it calls Init and so replaces CallBack. An
    // empty function is skipped.
    if (auto action = CallBack) action();
}

// ---- PurifyAniScript ----

void PurifyAniScript::Describe(engine::ComponentTypeInfo& info) {
    // Ties the relay to the event name that the clip raises; both sides use the same constant.
    info.Message(PurifyPanel::kEndEvent, &PurifyAniScript::AniOverCallBack);
}

void PurifyAniScript::Fields(engine::FieldVisitor& v) { v("Manager", Manager); }

void PurifyAniScript::AniOverCallBack() {
    if (PurifyPanel* p = Manager.get()) p->AniOver();
}

// ---- template ----

namespace {

using UiSprite::kWhite;

// "Purify" plays once and raises its end event on its last frame.
std::shared_ptr<const engine::AnimatorController> PurifyController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "PurifyPanel";
    engine::AnimationClip purify{PurifyPanel::kPurifyState, PurifyPanel::kPurifySeconds, false, {}};
    purify.events.push_back({PurifyPanel::kPurifySeconds, PurifyPanel::kEndEvent, {}});
    c->clips = {purify};
    engine::AnimatorLayerSpec layer;
    layer.name = "Base Layer";
    for (const char* state : {"Idle", PurifyPanel::kPurifyState}) {
        engine::AnimatorStateSpec spec;
        spec.name = state;
        // Converted to a string so that the text is compared and not the pointers. Idle gets no
        // clip, so no end event comes from it.
        if (std::string(state) == PurifyPanel::kPurifyState) spec.clip = state;
        layer.states.push_back(std::move(spec));
    }
    c->layers = {layer};
    return c;
}

std::shared_ptr<GameObject> BuildPurifyPanel() {
    using engine::TextAnchor;
    using engine::UiNode;
    UiNode body;
    PurifyPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::PurifyPanel, body, p, 1000, 1200);
    body.Image(kWhite, {0.08f, 0.06f, 0.1f, 0.95f});
    body.Child("I18n_净化_标题").Top(90, 20).Text("", 40);

    UiNode content = body.Child("Content");
    // Three cells of 280 with two gaps of 20 take 880 of the 940 width, so a row holds three.
    content.Corner(TextAnchor::UpperCenter, {940, 900}, {0, -120}).Grid({280, 320}, {20, 20});
    UiNode background = content.Child(PurifyPanel::kBackgroundNode);
    background.Stretch().Image(kWhite, {0, 0, 0, 0.2f}).NoRaycast();
    // The background is a child of the grid, which would otherwise give it a cell of its own.
    background.Add<engine::LayoutElement>()->setIgnoreLayout(true);
    kit::Bind(p->Content, content);

    // Placed under the body and not under Content, where CreateProp would destroy it along with
    // the old cells.
    UiNode cell = body.Child("templateObject");
    cell.Corner(TextAnchor::MiddleCenter, {280, 320}).Element(280, 320).Image(kWhite, {0.3f, 0.1f, 0.3f, 1}).Button();
    cell.go()->AddComponent<engine::CanvasGroup>();
    auto* item = cell.Add<PurifyItem>();
    kit::Bind(item->icon,
              cell.Child("icon").Corner(TextAnchor::UpperCenter, {180, 180}, {0, -30}).Image(kWhite).NoRaycast());
    kit::Bind(item->itemName, cell.Child("itemName").Corner(TextAnchor::LowerCenter, {260, 80}, {0, 20}).Text("", 28));
    cell.go()->SetActive(false);
    kit::Bind(p->templateObject, cell);

    // Added after the list, so it is drawn over the cells; its full-size image also keeps clicks
    // from reaching them.
    UiNode forget = body.Child("ForgetNode");
    forget.Stretch().Image(kWhite, {0, 0, 0, 0.9f});
    kit::Bind(p->propIcon,
              forget.Child("propIcon").Corner(TextAnchor::MiddleCenter, {240, 240}, {0, 80}).Image(kWhite));
    kit::Bind(p->propName,
              forget.Child("propName").Corner(TextAnchor::MiddleCenter, {600, 80}, {0, -120}).Text("", 36));
    auto* animator = forget.Add<engine::Animator>();
    animator->controllerPath = PurifyPanel::kControllerPath;
    animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime; // the panel pauses the game
    p->animator = Ref<engine::Animator>(animator);
    // Must be on the same node as the animator to receive its event, and Awake looks for it there.
    forget.Add<PurifyAniScript>();
    forget.go()->SetActive(false);
    kit::Bind(p->ForgetNode, forget);

    GameObject* close = kit::BackButton(body, "BtnClose", TextAnchor::LowerCenter, "通用文本_按钮_取消").go();
    BindClick(close, p, &PurifyPanel::OnBtnClose);
    p->BtnClose = Ref<GameObject>(close);
    return tpl;
}

} // namespace

void RegisterPurifyPanelTemplate() {
    // The animator refers to its controller by this path alone. Without the registration,
    // OnRemoved would find no state to play and close the panel at once.
    engine::AnimatorController::Register(PurifyPanel::kControllerPath, PurifyController());
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::PurifyPanel), BuildPurifyPanel);
}

KIT_WIDGET_TYPE_OPS(PurifyPanel)
