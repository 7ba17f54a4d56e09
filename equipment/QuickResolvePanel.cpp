/*
 * Shows a list of equipment, and on confirmation plays a short collecting effect, removes the
 * equipment and grants what it gives back. QuickResolvePanel::Init hands the items to the list
 * view; OnSureClick starts the show, whose timed callbacks lead to ResolveNow and from there to
 * ResolveAndGrant. The resolving_ flag blocks both buttons from the confirmation until ResolveNow
 * is done. For the flight the view switches off the layout of its rows and remembers where each
 * cell stood, so CancelLayout must be answered by OpenLayout before the rows are filled again.
 */
#include "equipment/QuickResolvePanel.h"

#include <algorithm>
#include <string>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/EquipData.h"
#include "equipment/EquipItem.h"
#include "equipment/EquipLayoutHelpers.h"
#include "equipment/EquipManager.h"
#include "equipment/EquipOperationHelpers.h"
#include "equipment/EquipOperationPanel.h"
#include "equipment/QuickAwakenPanel.h"
#include "framework/save/DataCoder.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "player/RewardUnits.h"
#include "player/UserDataManager.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIPanelType.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;
using Vrel::ExTools;

// ---- EquipQuickResolveView ----

void EquipQuickResolveView::Fields(engine::FieldVisitor& v) { EquipRowsView::Fields(v); }

void EquipQuickResolveView::Init(const EquipDataList& items) {
    // Cells still displaced by an unfinished show go home before the rows are refilled.
    OpenLayout();
    allAwakenEquipDataList = items;
    // A kept position outside 0 to 1 is pulled to the nearer end, so 1.2 becomes 1 before Refill
    // runs.
    lastscrollbarValue = std::clamp(lastscrollbarValue, 0.0f, 1.0f);
    Refill(allAwakenEquipDataList);
}

std::vector<EquipItem*> EquipQuickResolveView::GetAllItem() const {
    std::vector<EquipItem*> cells;
    for (const auto& row : oneRowEquips)
        if (OneRowEquip* r = row.get())
            for (const auto& c : r->goEquipItemsList)
                if (EquipItem* cell = c.get()) cells.push_back(cell);
    return cells;
}

// Scales the rows to zero instead of deactivating them. They stay invisible until ShowAllItem,
// which the panel's Init calls after filling the list.
void EquipQuickResolveView::HideAllItem() {
    for (const auto& row : oneRowEquips)
        if (OneRowEquip* r = row.get()) r->transform()->setLocalScale({0, 0, 0});
}

void EquipQuickResolveView::ShowAllItem() {
    for (const auto& row : oneRowEquips)
        if (OneRowEquip* r = row.get()) r->transform()->setLocalScale({1, 1, 1});
}

void EquipQuickResolveView::CancelLayout() {
    OpenLayout(); // a second call must not record displaced places
    for (const auto& row : oneRowEquips) {
        OneRowEquip* r = row.get();
        if (!r) continue;
        // With its layout off, the row no longer pulls its cells back while they are moved.
        if (auto* layout = r->gameObject()->GetComponent<engine::LayoutGroup>()) layout->setEnabled(false);
        // Places are kept relative to the parent, so they still hold if the list itself has moved.
        for (const auto& c : r->goEquipItemsList)
            if (EquipItem* cell = c.get())
                places_.push_back({Ref<engine::Transform>(cell->transform()), cell->transform()->localPosition()});
    }
}

void EquipQuickResolveView::OpenLayout() {
    // the rows are pooled and shared with other lists: every cell goes back to its place
    for (const auto& place : places_)
        if (engine::Transform* t = place.cell.get()) t->setLocalPosition(place.localPosition);
    // With the places forgotten, a further call only switches the layouts on again.
    places_.clear();
    for (const auto& row : oneRowEquips)
        if (OneRowEquip* r = row.get())
            if (auto* layout = r->gameObject()->GetComponent<engine::LayoutGroup>()) layout->setEnabled(true);
}

void EquipQuickResolveView::ShowNullExtrBtn(const std::vector<EquipItem*>& cells) {
    // Each cell gets an action that does nothing; null entries are skipped.
    for (EquipItem* cell : cells)
        if (cell) cell->ShowExtraBtn([] {}, false, false, nullptr);
}

void EquipQuickResolveView::FillRow(OneRowEquip& row, const EquipDataList& items) {
    ShowNullExtrBtn(row.InitItemOneRowEquip(items, false, false, false, false, false));
}

void EquipQuickResolveView::AfterCreate() {
    if (createOrRefrshItemAct) createOrRefrshItemAct();
}

void EquipQuickResolveView::AfterUpdate(int) {
    if (createOrRefrshItemAct) createOrRefrshItemAct();
}

// ---- QuickResolvePanel ----

void QuickResolvePanel::Describe(engine::ComponentTypeInfo& info) {
    info.Inherits<BaseUIForm>();
    // The handlers are registered under string names, which do not follow when a method is
    // renamed.
    info.Message<QuickResolvePanel>("OnSureClick", &QuickResolvePanel::OnSureClick);
    info.Message<QuickResolvePanel>("OnCancelClick", &QuickResolvePanel::OnCancelClick);
}

void QuickResolvePanel::Awake() {
    BaseUIForm::Awake();
    BindClick(sureBtn.get(), this, &QuickResolvePanel::OnSureClick);
    BindClick(cancelBtn.get(), this, &QuickResolvePanel::OnCancelClick);
}

void QuickResolvePanel::Init(const EquipDataList& items) {
    resolving_ = false;
    // The panel keeps its own list because ResolveNow works on this one, not on the view's.
    allEquipdata = items;
    if (EquipQuickResolveView* view = equipPackForPartView.get()) {
        view->Init(items);
        view->ShowAllItem();
    } else {
        engine::Log::Error("QuickResolvePanel: no item list; the items are not shown");
    }
    // A show hides the buttons, so each opening puts buttons and effect back to their starting
    // state.
    kit::Show(resolveParticle, false);
    kit::Show(cancelBtn, true);
    kit::Show(sureBtn, true);
}

void QuickResolvePanel::OnSureClick() {
    // A press while a show runs does nothing, so one confirmation starts one show.
    if (resolving_) return;
    ExTools::ButtonClickSound("button_click_2");
    PlayerResolveParticle();
}

void QuickResolvePanel::OnCancelClick() {
    if (resolving_) return;
    ExTools::CloseButtonSound("button_cancle");
    BaseUIForm::Close();
}

void QuickResolvePanel::PlayerResolveParticle() {
    resolving_ = true;
    EquipQuickResolveView* view = equipPackForPartView.get();
    const auto cells = view ? view->GetAllItem() : std::vector<EquipItem*>{};
    kit::Show(cancelBtn, false);
    kit::Show(sureBtn, false);
    kit::Show(resolveParticle, false);
    GameObject* fx = resolveParticle.get();
    if (!fx) {
        engine::Log::Error("QuickResolvePanel: no resolve effect; the items are resolved without the show");
        ResolveNow();
        return;
    }
    // Places have to be recorded before any tween moves a cell.
    if (view) view->CancelLayout();
    // Bound to the effect, not the panel: the panel's own open and close animations complete its
    // tweens, which must not resolve early.
    engine::Tweens::Kill(fx);
    const engine::Vector3 into = fx->transform()->position();
    auto seq = engine::Tweens::NewSequence();
    for (EquipItem* cell : cells) {
        engine::Transform* t = cell->transform();
        // Each cell flies to the effect's x and y and keeps its own z. Inserted at time 0, the
        // moves run together and end at kCollectTime, when the effect bursts.
        auto move = engine::Tweens::Move(t, {into.x, into.y, t->position().z}, kCollectTime);
        move->SetEase(engine::Ease::Linear);
        seq->Insert(0, move);
    }
    // The callbacks run later, when the panel or the view may be gone, so they hold Refs and test
    // them instead of capturing this.
    Ref<QuickResolvePanel> self(this);
    Ref<EquipQuickResolveView> list(view);
    // Times count from the start of the sequence: burst at 0.35 s, resolve at 1.05 s, effect
    // hidden at 1.25 s, which is 0.2 s after ResolveNow closed the panel.
    seq->InsertCallback(kCollectTime,
                        [self, list] {
                            QuickResolvePanel* p = self.get();
                            if (!p) return;
                            kit::Show(p->resolveParticle, true);
                            Vrel::MusicManager::PlaySoundA("Sound/ui_resolve");
                            if (GameObject* effect = p->resolveParticle.get())
                                for (auto* ps : effect->GetComponentsInChildren<engine::ParticleSystem>()) ps->Play();
                            if (EquipQuickResolveView* v = list.get()) {
                                // The cells return to their places and the rows vanish in the same
                                // callback, so the cells are not seen jumping back.
                                v->OpenLayout();
                                v->HideAllItem();
                            }
                        })
        .InsertCallback(kResolveAt,
                        [self] {
                            if (QuickResolvePanel* p = self.get()) p->ResolveNow();
                        })
        .InsertCallback(kShowEnd, [self] {
            if (QuickResolvePanel* p = self.get()) kit::Show(p->resolveParticle, false);
        });
    // cut short (the effect destroyed), the shared pooled rows still get their cells back in place
    seq->OnKill([list] {
        if (EquipQuickResolveView* v = list.get()) v->OpenLayout();
    });
    // The effect is the target, which is how Kill(fx) above finds this sequence when a show starts
    // again.
    seq->SetTarget(fx).SetUpdate(true);
}

void QuickResolvePanel::ResolveNow() {
    // The list is taken out before anything is granted, so a second call would resolve nothing.
    // clear() makes it empty whatever the move left in it.
    const EquipDataList items = std::move(allEquipdata);
    allEquipdata.clear();
    // The inner call runs first, so what is shown has already been granted.
    ShowGrantedItems(ResolveAndGrant(items));
    BaseUIForm::Close();
    RefreshOperationScreen();
    kit::Show(cancelBtn, true);
    kit::Show(sureBtn, true);
    resolving_ = false;
}

std::vector<ItemResource> ResolveAndGrant(const EquipDataList& items) {
    // The group lives until the return, so the removal and the grants both fall within it.
    Vrel::DataCoder::Group group;
    auto returned = EquipManager::RemoveEquip(items, true, true);
    if (UserDataManager* user = UserDataManager::instance())
        for (const auto& item : returned) user->AddUserItem(item.itemType, item.num, false);
    return returned;
}

// ---- template ----

namespace {

using UiSprite::kWhite;

std::shared_ptr<GameObject> BuildQuickResolvePanel() {
    UiNode root, body;
    QuickResolvePanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::QuickResolvePanel, root, body, p, 1000, 1400);
    body.Child(std::string(BaseUIForm::kI18nPrefix) + "装备分解_确认分解")
        .Corner(TextAnchor::UpperCenter, {700, 80}, {0, -40})
        .Text("", 44)
        .NoRaycast();
    UiNode list = body.Child("scrollView");
    list.Corner(TextAnchor::UpperCenter, {960, 800}, {0, -140}).Image(kWhite, {0, 0, 0, 0.25f});
    auto* view = equip_layout::RowsList<EquipQuickResolveView>(list);
    // Without this reference the panel's Init logs an error and shows no items.
    p->equipPackForPartView = Ref<EquipQuickResolveView>(view);
    UiNode fx = body.Child("resolveParticle");
    fx.Corner(TextAnchor::LowerCenter, {300, 300}, {0, 200}).Image(kWhite, {1, 0.75f, 0.3f, 0.6f}).NoRaycast();
    kit::Bind(p->resolveParticle, fx);
    p->cancelBtn =
        Ref<GameObject>(QuickPanelButton(body, "cancelBtn", "通用文本_按钮_取消", {-180, 60}, {0.45f, 0.45f, 0.5f, 1}));
    p->sureBtn =
        Ref<GameObject>(QuickPanelButton(body, "sureBtn", "通用文本_按钮_确定", {180, 60}, {0.85f, 0.55f, 0.12f, 1}));
    // The effect starts hidden and is shown by the burst callback.
    fx.go()->SetActive(false);
    root.go()->SetActive(false);
    return tpl;
}

} // namespace

void RegisterQuickResolveTemplates() {
    // Hands over the builder itself, not a finished panel, under the path derived from the panel
    // type.
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::QuickResolvePanel), BuildQuickResolvePanel);
}
