/*
 * Opens, stacks and closes panels under one canvas and derives from them whether the game is
 * paused. OpenUIForms reuses an inactive panel or loads one; its show mode then sends it to the
 * stack, to the shown set, or to the set with the others hidden, and CloseUIForms takes the
 * matching way back. Both finish with CheckGamePause, which sets the time scale from the panels in
 * the stack and the set. The stack also gates the pop-up queue, which starts an action only while
 * no panel is stacked. Bind must fill the layer nodes and panel paths before a panel can load.
 */
#include "ui/framework/UIManager.h"

#include <algorithm>

#include "engine/anim/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "framework/events/PerFrameCallbacker.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/ResourcesManager.h"
#include "ui/startup/MyScreen.h"

using engine::GameObject;
using engine::Ref;
using engine::Transform;

namespace {

Ref<Transform> FindNode(GameObject* canvas, const char* name) {
    return Ref<Transform>(canvas ? EngineHelper::FindTheChildNode(canvas, name) : nullptr);
}

// A panel can be recorded in the stack or the set and yet be switched off; such a panel does not
// hold the game.
bool ShownAndPausing(const BaseUIForm* form) { return form && form->isPauseGame && form->gameObject()->activeSelf(); }

} // namespace

UIManager* UIManager::GetInstance() {
    if (auto* live = _instance.get()) return live;
    // The canvas has to exist before Bind, which looks it up by tag and finds the layer nodes
    // under it.
    if (!GameObject::FindWithTag(SystemDefine::SYS_TAG_CANVAS)) InitRootCanvasLoading();
    auto* mgr = GameObject::Create(kObjectName)->AddComponent<UIManager>();
    mgr->Bind();
    return mgr;
}

GameObject* UIManager::InitRootCanvasLoading() {
    GameObject* original = engine::Resources::Load(SystemDefine::SYS_PATH_CANVAS);
    GameObject* canvas = original ? engine::Instantiate(original) : nullptr;
    if (!canvas) {
        engine::Log::Error(std::string("UIManager: no canvas template at ") + SystemDefine::SYS_PATH_CANVAS);
        return nullptr;
    }
    canvas->setName(SystemDefine::SYS_CANVAS_NAME);
    return canvas;
}

void UIManager::Awake() { Bind(); }

// The canvas scale that MyUISetParent applies.
void UIManager::Start() { MyScreen::Init(); }

// Reached from both Awake and GetInstance, so bound_ lets only the first call do the work. It is
// set at the top, which also stops a nested call.
void UIManager::Bind() {
    if (bound_) return;
    bound_ = true;
    _instance.Claim(this);
    Vrel::PerFrameCallbacker::Instance(); // the panels' delayed close steps run on it
    GameObject* cameraObject = GameObject::FindWithTag(SystemDefine::SYS_TAG_UICAMERA);
    _uiCamera = Ref<engine::Camera>(cameraObject ? cameraObject->GetComponent<engine::Camera>() : nullptr);
    GameObject* canvas = GameObject::FindWithTag(SystemDefine::SYS_TAG_CANVAS);
    _transCanvasTransfrom = Ref<Transform>(canvas ? canvas->transform() : nullptr);
    _transNormal = FindNode(canvas, SystemDefine::SYS_NORMAL_NODE);
    _transFixed = FindNode(canvas, SystemDefine::SYS_FIXED_NODE);
    _transPopUp = FindNode(canvas, SystemDefine::SYS_POPUP_NODE);
    _transUIScripts = FindNode(canvas, SystemDefine::SYS_SCRIPTMANAGER_NODE);
    _transTips = FindNode(canvas, SystemDefine::SYS_TIPS_NODE);
    if (auto* scripts = _transUIScripts.get()) transform()->SetParent(scripts, false);
    if (auto* events = engine::EventSystem::current()) events->multiTouchEnabled = false;
    // Counts on the panel types being numbered without gaps from 0 to kUIPanelTypeCount - 1.
    for (int32_t i = 0; i < kUIPanelTypeCount; ++i)
        _dicFormsPaths[static_cast<UIPanelType>(i)] = UIPanelTypePath(static_cast<UIPanelType>(i));
}

// ---- panels ----

BaseUIForm* UIManager::FindReusable(UIPanelType type) {
    // Dead entries go first, because the loop below uses each one without a null check.
    std::erase_if(_dicAllUIForms, [](const Ref<BaseUIForm>& f) { return !f.alive(); });
    for (auto it = _dicAllUIForms.rbegin(); it != _dicAllUIForms.rend(); ++it) {
        BaseUIForm* form = it->get();
        if (form->uiPanelName == type && !form->gameObject()->activeSelf()) return form;
    }
    return nullptr;
}

// Newest first like FindReusable, but it also returns active panels, which is what closing needs,
// and it steps over dead entries without erasing them.
BaseUIForm* UIManager::LastLoaded(UIPanelType type) {
    for (auto it = _dicAllUIForms.rbegin(); it != _dicAllUIForms.rend(); ++it)
        if (BaseUIForm* form = it->get(); form && form->uiPanelName == type) return form;
    return nullptr;
}

// Each failure is logged and returns null; an object that was already loaded is destroyed, so none
// is left outside the layers.
BaseUIForm* UIManager::LoadPanel(UIPanelType type) {
    const std::string name(UIPanelTypeName(type));
    auto path = _dicFormsPaths.find(type);
    if (path == _dicFormsPaths.end() || path->second.empty()) {
        engine::Log::Error("不存在" + name + "UI预制体");
        return nullptr;
    }
    GameObject* go = ResourcesManager::GetInstance()->LoadAsset(path->second, true);
    if (!go) {
        engine::Log::Error("UIManager: the panel " + name + " has no template at \"" + path->second +
                           "\"; it is not opened");
        return nullptr;
    }
    if (!_transCanvasTransfrom.alive()) {
        engine::Log::Error("_transCanvasTransfrom 或者 goCloneUIPrefabs 为空，请检查");
        if (go) engine::Object::Destroy(go);
        return nullptr;
    }
    auto* form = go->GetComponent<BaseUIForm>();
    if (!form) {
        engine::Log::Error(name + "上没有BaseUIForm子类脚本");
        engine::Object::Destroy(go);
        return nullptr;
    }
    Transform* layer = nullptr;
    switch (form->_UIForms_Type) {
    case UIFormsType::PopUp: layer = _transPopUp.get(); break;
    case UIFormsType::Fixed: layer = _transFixed.get(); break;
    case UIFormsType::Normal: layer = _transNormal.get(); break;
    }
    // With false the panel keeps the local placement of its template instead of its world
    // position. It starts switched off, and showing it is left to its show mode.
    go->transform()->SetParent(layer, false);
    go->SetActive(false);
    form->uiPanelName = type;
    _dicAllUIForms.emplace_back(form);
    return form;
}

BaseUIForm* UIManager::OpenUIForms(UIPanelType uiFormName) {
    BaseUIForm* form = FindReusable(uiFormName);
    if (!form) form = LoadPanel(uiFormName);
    if (!form) return nullptr;
    // Emptied before the mode runs, so a ReverseChange panel becomes the only stack entry and
    // freezes no other.
    if (form->isClearStack) ClearStackArray();
    form->uiPanelName = uiFormName;
    switch (form->_UIForms_ShowMode) {
    case UIFormsShowMode::HideOther: EnterAndHideOthers(uiFormName, form); break;
    case UIFormsShowMode::ReverseChange: Push(form); break;
    case UIFormsShowMode::Normal: ShowInSet(uiFormName, form); break;
    }
    CheckGamePause();
    return form;
}

// The old top freezes before the new panel displays. The entry is added after Display, so panel
// code run from there still sees the stack without it.
void UIManager::Push(BaseUIForm* form) {
    if (!_staCurrentUIForms.empty())
        if (BaseUIForm* top = _staCurrentUIForms.back().get()) top->Freeze();
    form->Display();
    _staCurrentUIForms.emplace_back(form);
    CheckGamePause();
}

void UIManager::ShowInSet(UIPanelType type, BaseUIForm* form) {
    if (_dicCurrentShowUIForms.ContainsKey(type)) return;
    _dicCurrentShowUIForms.Add(type, Ref<BaseUIForm>(form));
    form->Display();
}

void UIManager::EnterAndHideOthers(UIPanelType type, BaseUIForm* form) {
    if (_dicCurrentShowUIForms.ContainsKey(type)) return;
    // Loops over copies, since Hiding may run panel code that changes the set or the stack. The
    // hidden panels keep their entries, which is how ExitAndShowOthers finds them again.
    const auto shown = _dicCurrentShowUIForms.keys;
    for (UIPanelType key : shown)
        if (BaseUIForm* other = _dicCurrentShowUIForms.dic[key].get()) other->Hiding();
    const auto stack = _staCurrentUIForms;
    for (const auto& ref : stack)
        if (BaseUIForm* other = ref.get()) other->Hiding();
    _dicCurrentShowUIForms.Add(type, Ref<BaseUIForm>(form));
    form->Display();
}

// The newest loaded panel of the type decides which way to close. For a type with no live panel
// only the pause is worked out again. The second argument is not used.
void UIManager::CloseUIForms(UIPanelType uiFormName, bool) {
    BaseUIForm* form = LastLoaded(uiFormName);
    if (form) {
        switch (form->_UIForms_ShowMode) {
        case UIFormsShowMode::HideOther: ExitAndShowOthers(uiFormName); break;
        case UIFormsShowMode::ReverseChange: Pop(uiFormName); break;
        case UIFormsShowMode::Normal: LeaveSet(uiFormName); break;
        }
    }
    CheckGamePause();
}

void UIManager::LeaveSet(UIPanelType type) {
    auto it = _dicCurrentShowUIForms.dic.find(type);
    if (it == _dicCurrentShowUIForms.dic.end()) return;
    // Copied because Remove invalidates the map entry; with the entry gone first, code run by
    // Hiding sees the set without this panel.
    Ref<BaseUIForm> form = it->second;
    _dicCurrentShowUIForms.Remove(type);
    if (BaseUIForm* f = form.get()) f->Hiding();
}

// Takes the highest active panel of the type, which need not be the top of the stack; dead and
// inactive entries are passed over. With A and B stacked, closing B hides it and redisplays A.
void UIManager::Pop(UIPanelType type) {
    auto found = _staCurrentUIForms.end();
    for (auto it = _staCurrentUIForms.end(); it != _staCurrentUIForms.begin();) {
        --it;
        BaseUIForm* f = it->get();
        if (f && f->uiPanelName == type && f->gameObject()->activeSelf()) {
            found = it;
            break;
        }
    }
    if (found == _staCurrentUIForms.end()) {
        CheckGamePause();
        return;
    }
    BaseUIForm* form = found->get();
    // The value Hiding returns goes to the panel that is on top afterwards; the HideOther way back
    // passes 0 instead.
    const float w = form->Hiding();
    // A panel that is destroyed on closing must leave the list, or FindReusable could hand it out
    // again.
    if (form->isPopPanelCloseDestroy)
        std::erase_if(_dicAllUIForms, [form](const Ref<BaseUIForm>& f) { return f.get() == form; });
    // Hiding may run panel code; find the entry again before removing it.
    std::erase_if(_staCurrentUIForms, [form](const Ref<BaseUIForm>& f) { return f.get() == form; });
    if (!_staCurrentUIForms.empty())
        if (BaseUIForm* top = _staCurrentUIForms.back().get()) top->RedisPlay(w);
    CheckGamePause();
}

void UIManager::ExitAndShowOthers(UIPanelType type) {
    auto it = _dicCurrentShowUIForms.dic.find(type);
    if (it == _dicCurrentShowUIForms.dic.end()) return;
    Ref<BaseUIForm> form = it->second;
    // Removed before the loops below, which would otherwise redisplay the panel that is closing.
    _dicCurrentShowUIForms.Remove(type);
    if (BaseUIForm* f = form.get()) f->Hiding();
    const auto shown = _dicCurrentShowUIForms.keys;
    for (UIPanelType key : shown)
        if (BaseUIForm* other = _dicCurrentShowUIForms.dic[key].get()) other->RedisPlay(0);
    const auto stack = _staCurrentUIForms;
    for (const auto& ref : stack)
        if (BaseUIForm* other = ref.get()) other->RedisPlay(0);
}

// Only forgets the entries: the panels are not hidden here and stay in _dicAllUIForms for reuse.
// The result tells whether there were any.
bool UIManager::ClearStackArray() {
    const bool had = !_staCurrentUIForms.empty();
    _staCurrentUIForms.clear();
    CheckGamePause();
    return had;
}

// Compares the layer and not the panel name, so for a pop-up any other stacked pop-up counts.
// Panels that are only in the shown set are not considered.
bool UIManager::CheckHasSamePanel(const BaseUIForm* panel) const {
    if (!panel) return false;
    return std::any_of(_staCurrentUIForms.begin(), _staCurrentUIForms.end(), [panel](const Ref<BaseUIForm>& f) {
        const BaseUIForm* other = f.get();
        return other && other != panel && other->_UIForms_Type == panel->_UIForms_Type;
    });
}

void UIManager::ForgetPanel(const BaseUIForm* panel) {
    auto same = [panel](const Ref<BaseUIForm>& f) { return f.get() == panel; };
    std::erase_if(_dicAllUIForms, same);
    std::erase_if(_staCurrentUIForms, same);
    // The keys are copied because Remove changes the list being walked.
    const auto shown = _dicCurrentShowUIForms.keys;
    for (UIPanelType key : shown)
        if (_dicCurrentShowUIForms.dic[key].get() == panel) _dicCurrentShowUIForms.Remove(key);
}

// ---- pause ----

void UIManager::CheckGamePause() {
    // Either flag leaves the time scale as it is, which is how ConstraintPause keeps its 0 while
    // panels open and close. Otherwise one active pausing panel is enough for 0, and without one
    // the scale becomes 1, whatever it was before.
    if (breakPauseGameCheck || breakPauseGameCheck2) return;
    bool pause = std::any_of(_staCurrentUIForms.begin(), _staCurrentUIForms.end(),
                             [](const Ref<BaseUIForm>& f) { return ShownAndPausing(f.get()); });
    for (const auto& [type, ref] : _dicCurrentShowUIForms.dic) pause = pause || ShownAndPausing(ref.get());
    engine::Time::setTimeScale(pause ? 0.0f : 1.0f);
}

// Asks _instance and not GetInstance, which would create a manager just for this. With no manager
// there are no panels to hold the game, so it runs at normal speed.
void UIManager::ReevaluatePause() {
    if (UIManager* ui = _instance.get())
        ui->CheckGamePause();
    else
        engine::Time::setTimeScale(1.0f);
}

void UIManager::ConstraintPause() {
    breakPauseGameCheck2 = true;
    engine::Time::setTimeScale(0.0f);
}

void UIManager::CancelConstraintPause() {
    // Cleared first, or CheckGamePause would return at once. A pausing panel that is still open
    // keeps the game stopped.
    breakPauseGameCheck2 = false;
    CheckGamePause();
}

void UIManager::ForcePause(bool paused) {
    if (UIManager* ui = _instance.get()) {
        if (paused)
            ui->ConstraintPause();
        else
            ui->CancelConstraintPause();
        return;
    }
    // Without a manager the scale is set directly, and no flag holds it there.
    engine::Time::setTimeScale(paused ? 0.0f : 1.0f);
}

// ---- pop-up queue ----

void UIManager::AddAction(std::function<void()> act, int index) {
    uiFormsActions.push_back({std::move(act), index});
    // Lower indices run first, and the stable sort keeps equal ones in the order they were added:
    // 2, 1, 1 becomes 1, 1, 2 with the older 1 in front.
    std::stable_sort(uiFormsActions.begin(), uiFormsActions.end(),
                     [](const UiFormsAction& a, const UiFormsAction& b) { return a.index < b.index; });
    CheckActionList(false);
}

// Dropping the flag as well lets the next AddAction start at once if the stack is empty.
void UIManager::ClearAllAction() {
    isHaveUiFormsAction = false;
    uiFormsActions.clear();
}

// One action runs at a time: the flag blocks the next until a call with isClose set clears it, and
// even then a stacked panel holds the queue back.
void UIManager::CheckActionList(bool isClose) {
    if (isClose) isHaveUiFormsAction = false;
    if (uiFormsActions.empty() || !_staCurrentUIForms.empty() || isHaveUiFormsAction) return;
    // Taken out before it runs: the action may queue or check again.
    UiFormsAction next = std::move(uiFormsActions.front());
    uiFormsActions.erase(uiFormsActions.begin());
    // Set before the call, so an action that queues another does not start it from inside itself.
    isHaveUiFormsAction = true;
    if (next.act) next.act();
}

// ---- input lock ----

engine::CanvasGroup* UIManager::GetCurrentCanvasGroup() {
    Transform* canvas = _transCanvasTransfrom.get();
    if (!canvas) return nullptr;
    auto* group = canvas->gameObject()->GetComponent<engine::CanvasGroup>();
    return group ? group : canvas->gameObject()->AddComponent<engine::CanvasGroup>();
}

void UIManager::ChangeCurrentCanvasGroupBlocksRaycasts(bool _blocksRaycasts) {
    // Locks are counted: after two calls with false, one with true leaves 1 and touches stay
    // blocked, and the second opens them. The floor at 0 keeps a surplus unlock from cancelling a
    // later lock.
    stopBlocksRaycastsCount = std::max(0, stopBlocksRaycastsCount + (_blocksRaycasts ? -1 : 1));
    if (auto* group = GetCurrentCanvasGroup()) group->setBlocksRaycasts(stopBlocksRaycastsCount == 0);
}
