/*
 * Runs the five-tab equipment screen, the awakening as one saved change, and the rules dialog.
 * SetType is the way into a tab: it stores the type, switches the groups, prepares the tab's data
 * and refills the candidate list. RefrshEquipItemState then gives the cells their lock, tick and
 * tap, and a tap changes the selection that the next pass reads. The resolve, reset, link and
 * transform tabs join in through the static hooks in calls, which are skipped while unset.
 * Callbacks that may run later hold a Ref to the panel and check it before use.
 */
#include "equipment/EquipOperationPanel.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "battle/skills/ObjectPool.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "equipment/AwakenPanels.h"
#include "equipment/EquipData.h"
#include "equipment/EquipInfoPanel.h"
#include "equipment/EquipItem.h"
#include "equipment/EquipOperationHelpers.h"
#include "equipment/EquipOperationReset.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "framework/save/DataCoder.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "heroes/ProfessionManager.h"
#include "meta/daily/GuideManager.h"
#include "player/RewardDisplay.h"
#include "player/UserDataManager.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"
#include "ui/mainscene/RedPointsManager.h"

using engine::GameObject;
using engine::Ref;
using Vrel::ExTools;
using Vrel::VrelExtend;
using namespace equip_ops;

namespace {

// The constant exists for its side effect: both statics are registered while the program's globals
// are initialised. The && means the second registration runs only if the first returns true.
[[maybe_unused]] const bool kKept =
    engine::StateRegistry::Keep(engine::StateLayer::Game, "EquipOperationPanel::calls", EquipOperationPanel::calls) &&
    engine::StateRegistry::Keep(engine::StateLayer::Game, "EquipOperationPanel::instance",
                                EquipOperationPanel::instance);

constexpr const char* kRedPointRefreshEvent = "EquipItemRedPointRefresh";
constexpr int kAwakenGuideStep = 122;
constexpr int kLinkGuideStep = 123;
const engine::Color kWhite{1, 1, 1, 1};
// 0xC8 is 200, so red becomes 200 / 255, about 0.78, while green and blue stay full.
const engine::Color kTabLabel{0xC8 / 255.0f, 1, 1, 1}; // "C8FFFF"

using Type = EquipOperationType;

// Turns an unset button into a null object, so the binding calls can be written without a check of
// their own.
GameObject* GoOf(const Ref<engine::Button>& b) { return b ? b->gameObject() : nullptr; }

} // namespace

// ---- the awakening as one change ----

std::vector<ItemResource> AwakenAndGrant(const std::shared_ptr<EquipData>& main, const EquipDataList& materials) {
    // An empty result means either that nothing changed or that the materials gave nothing back. A
    // caller that must know which has to look at the item's rank.
    if (!main) return {};
    // Checked before anything goes: a refused rise must not cost the materials.
    const bool selfMaterial = std::any_of(materials.begin(), materials.end(), [&](const auto& m) {
        // The main item is recognised by pointer or by a shared uuid other than 0. A copy with
        // uuid 7 is refused for a main with uuid 7, while two separate records that both have uuid
        // 0 count as different items. An empty slot refuses the whole awakening too.
        return !m || m == main || (m->uuid != 0 && m->uuid == main->uuid);
    });
    if (main->IsMaxEquipRank() || selfMaterial) {
        engine::Log::Error("EquipOperationPanel: the awakening of equipment " + std::to_string(main->Id()) +
                           (selfMaterial ? " lists itself or an empty slot among its materials"
                                         : " is refused: it is at its highest rank") +
                           "; nothing changed");
        return {};
    }
    std::vector<ItemResource> returned;
    {
        Vrel::DataCoder::Group group; // materials, rank and the returned items land together
        // The materials are removed before the rank rises, and what they give back is kept outside
        // the block so it can be returned after the group has closed.
        returned = EquipManager::RemoveEquip(materials, false, true);
        EquipManager::EquipRankLevelUp(main);
        if (UserDataManager* user = UserDataManager::instance())
            for (const auto& item : returned) user->AddUserItem(item.itemType, item.num, false);
    }
    return returned;
}

// The batch form does no checks of its own before removing materials. The caller has to pass mains
// that can still rise and materials that include none of them.
std::vector<ItemResource> AwakenAndGrant(const EquipDataList& mains, const EquipDataList& materials) {
    std::vector<ItemResource> returned;
    {
        Vrel::DataCoder::Group group;
        returned = EquipManager::RemoveEquip(materials, false, false);
        EquipManager::EquipRankLevelUp(mains);
        if (UserDataManager* user = UserDataManager::instance())
            for (const auto& item : returned) user->AddUserItem(item.itemType, item.num, false);
    }
    return returned;
}

// For display only. AwakenAndGrant has already added these items to the user, so nothing here may
// add them again, and a pop-up that fails to open costs only the display.
void ShowGrantedItems(const std::vector<ItemResource>& items) {
    if (items.empty()) return;
    auto* ui = UIManager::Instance();
    auto* panel = ui ? ui->OpenUIForms<GetResourcePanel>(UIPanelType::GetResourcePanel) : nullptr;
    if (panel)
        panel->ShowGranted(items);
    else
        engine::Log::Error("EquipOperationPanel: the reward pop-up did not open; the returned items were granted "
                           "already");
}

// ---- component ----

void EquipOperationPanel::Describe(engine::ComponentTypeInfo& info) {
    info.Inherits<BaseUIForm>();
    // The handlers are registered under text names. Renaming a method does not change the string,
    // so both have to be kept in step for a message to find its handler.
    info.Message<EquipOperationPanel>("OnSelectEquipPartClick", &EquipOperationPanel::OnSelectEquipPartClick);
    info.Message<EquipOperationPanel>("ShowRule", &EquipOperationPanel::ShowRule);
    info.Message<EquipOperationPanel>("OnReturnClick", &EquipOperationPanel::OnReturnClick);
    info.Message<EquipOperationPanel>("OnAwakenClick", &EquipOperationPanel::OnAwakenClick);
    info.Message<EquipOperationPanel>("OnQuickAwakenClick", &EquipOperationPanel::OnQuickAwakenClick);
    info.Message<EquipOperationPanel>("ShowMaterialBubbleTip", &EquipOperationPanel::ShowMaterialBubbleTip);
}

// The base fields go first, then the panel's own. The keys are part of the contract as spelled,
// odd spellings included; correcting one would make it a different field to a visitor.
void EquipOperationPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("equipOperationType", equipOperationType);
    v("currentPage", currentPage);
    v("img_SelectBgY", img_SelectBgY);
    v("btnSpr0List", btnSpr0List);
    v("btnSpr1List", btnSpr1List);
    v("btnSpr2List", btnSpr2List);
    v("btnSpr3List", btnSpr3List);
    v("btnSpr4List", btnSpr4List);
    v("imgSelectSprite", imgSelectSprite);
    v("diamondNum", diamondNum);
    v("curLinkPageageSortType", curLinkPageageSortType);
    v("needDiamond", needDiamond);
    v("targePartSprites", targePartSprites);
    v("professionSprites", professionSprites);
    v("professionBgSprites", professionBgSprites);
    v("isPalyTransformReadyAnim", isPalyTransformReadyAnim);
    v("isShowAll", isShowAll);
}

void EquipOperationPanel::Awake() {
    BaseUIForm::Awake();
    instance.Claim(this);
    if (auto* t = diamondNumTxt.get()) t->setText(std::to_string(diamondNum));
    // The listeners below capture this reference and not the bare pointer, because an event, a row
    // refresh or a click can arrive when the panel no longer exists.
    Ref<EquipOperationPanel> self(this);
    // The list reports when it creates or refreshes cells. Without this, such cells would lack the
    // lock state and tap of the current tab.
    if (auto* view = equipPackForPartView.get())
        view->createOrRefrshItemAct = [self] {
            if (auto* p = self.get()) p->RefrshEquipItemState();
        };
    // An upgrade redraws the screen only on the link tab. On the other tabs RefreshShow would also
    // drop the current selection.
    VrelExtend::AddEventListener(this, EquipManager::kUpgradeEvent, [self](Vrel::GameEvent&) {
        if (auto* p = self.get(); p && p->equipOperationType == static_cast<int>(Type::Link)) p->RefreshShow();
    });
    if (auto* d = dropdown.get()) {
        // Existing options are cleared first so they cannot appear beside the two added here. The
        // order of the two counts, since OnValueChange stores index 0 or 1 directly as the sort
        // type.
        d->ClearOptions();
        d->AddOptions({VrelExtend::ToText("装备信息_排序_部位"), VrelExtend::ToText("装备信息_排序_品质")});
        d->onValueChanged.AddListener([self](int num) {
            if (auto* p = self.get()) p->OnValueChange(num);
        });
    }
    curLinkPageageSortType = static_cast<int>(PackageSortType::ByPart);

    // Each handler captures its own index by value. The tab buttons pass a 0-based index, which
    // SwitchPanelPage turns into the 1-based type.
    for (size_t i = 0; i < btnList.size(); ++i)
        OnButtonClick(GoOf(btnList[i]), [self, i] {
            if (auto* p = self.get()) p->SwitchPanelPage(static_cast<int>(i));
        });
    for (size_t i = 0; i < partBtnList.size(); ++i)
        OnButtonClick(GoOf(partBtnList[i]), [self, i] {
            if (auto* p = self.get()) p->OnChangeEquipPartOnClick(static_cast<int>(i));
        });
    BindClick(GoOf(allPartBtn), this, &EquipOperationPanel::OnSelectEquipPartClick);
    BindClick(GoOf(infoBtn), this, &EquipOperationPanel::ShowRule);
    BindClick(GoOf(returnBtn), this, &EquipOperationPanel::OnReturnClick);
    BindClick(GoOf(AwakenBtn), this, &EquipOperationPanel::OnAwakenClick);
    BindClick(GoOf(quickAwakenBtn), this, &EquipOperationPanel::OnQuickAwakenClick);
    BindClick(GoOf(materialTipBtn), this, &EquipOperationPanel::ShowMaterialBubbleTip);

    // The tab hooks run last, so they receive a panel whose instance, dropdown and shared buttons
    // are already wired.
    if (calls.resolveCreated) calls.resolveCreated(*this);
    if (calls.resetCreated) calls.resetCreated(*this);
    if (calls.linkCreated) calls.linkCreated(*this);
    if (calls.transformCreated) calls.transformCreated(*this);
}

void EquipOperationPanel::OnDestroy() {
    // Flying cells and the tutorial scroll use the panel's object as their tween target, so this
    // one call stops them before the base class tears the panel down.
    engine::Tweens::Kill(gameObject());
    BaseUIForm::OnDestroy();
}

void EquipOperationPanel::Display() {
    BaseUIForm::Display();
    CheckIsShowBeEff(true);
}

float EquipOperationPanel::Hiding() { return BaseUIForm::Hiding(); }

void EquipOperationPanel::RedisPlay(float waitRedisPlay) {
    BaseUIForm::RedisPlay(waitRedisPlay);
    Ref<EquipOperationPanel> self(this);
    // The effect hidden by Freeze comes back only after the given wait. The tab is read when the
    // delay ends, not when it starts, so a switch in between is respected.
    VrelExtend::DelayCall(
        this, waitRedisPlay,
        [self] {
            auto* p = self.get();
            if (!p) return;
            p->CheckIsShowBeEff(true);
            if (p->equipOperationType == static_cast<int>(Type::Transform) && calls.transformProfessionShow)
                calls.transformProfessionShow(*p);
        },
        false);
}

void EquipOperationPanel::Freeze() {
    kit::Show(be_eff, false);
    BaseUIForm::Freeze();
}

void EquipOperationPanel::OpenUIAnim() {
    // No pop-in of its own; a close still running ends first so it cannot hide the reopened panel.
    StopTweens(true);
    gameObject()->SetActive(true);
    Vrel::MusicManager::PlaySoundA("Sound/evnet_shop_door");
    // One check per tab, in the order of the tab buttons. They are asked on each opening, so a tab
    // unlocked since the last one appears without rebuilding the panel. The loop stops at the
    // shorter of the button list and kTabs.
    static bool (*const kGates[kTabs])() = {&GuideManager::IsOpenEquipAwaken, &GuideManager::IsOpenEquipResolve,
                                            &GuideManager::IsOpenEquipReset, &GuideManager::IsOpenEquipLink,
                                            &GuideManager::IsOpenEquipTransForm};
    for (size_t i = 0; i < btnList.size() && i < static_cast<size_t>(kTabs); ++i) {
        const bool open = kGates[i]();
        if (auto* b = btnList[i].get(); b && b->gameObject()->activeSelf() != open) b->gameObject()->SetActive(open);
    }
}

void EquipOperationPanel::Close() {
    BaseUIForm::Close();
    // Sent after the base close, because an awakening or a resolve done here can change which
    // items deserve a badge outside this screen.
    VrelExtend::SendEvent(nullptr, kRedPointRefreshEvent);
}

// ---- shell ----

void EquipOperationPanel::InitShowAll() {
    // Only sets the flag and hides the highlight. The list itself is not refilled here; the flag
    // is read the next time RefreshItemShow runs.
    isShowAll = true;
    kit::Show(goSelectBg, false);
}

void EquipOperationPanel::SetType(int type) {
    // Valid types are 1 to kTabs. With five tabs, 0 or 6 is logged and the current tab stays as it
    // is, so the casts to the enum below see only known values.
    if (type < 1 || type > kTabs) {
        engine::Log::Error("EquipOperationPanel: no tab " + std::to_string(type) + "; staying on tab " +
                           std::to_string(equipOperationType));
        return;
    }
    // Stored before anything else, because the refresh methods take no argument and read the tab
    // from this field.
    equipOperationType = type;
    RefreshEquipOperationTypeShow();
    kit::Show(autoResolveGo, type == static_cast<int>(Type::Resolve));
    switch (static_cast<Type>(type)) {
    case Type::Awaken:
        GetDownMainEquip();
        RefreshShow();
        RefreshBtns();
        CheckGuideAwaken();
        break;
    case Type::Resolve:
        // The resolve data is set up before RefreshShow, since the cells drawn there get their
        // tick from the resolve selection.
        if (calls.initResolveData) calls.initResolveData(*this);
        RefreshShow();
        RefreshBtns();
        break;
    case Type::Link:
        // The value 1 is the top of the list, as the bar runs from bottom to top, so the tab opens
        // at its first row.
        if (auto* bar = linkScrollbar.get()) bar->setValue(1);
        RefreshShow();
        RefreshBtns();
        // The tutorial check comes after the refresh, as it points at things the refresh has just
        // laid out.
        CheckGuideLink();
        break;
    case Type::Reset:
    case Type::Transform:
        RefreshShow();
        RefreshBtns();
        break;
    }
    CheckIsShowBeEff(true);
}

// More than a redraw: on the awaken, reset and transform tabs it first takes down the chosen item.
// To update the cells and keep the selection, call RefrshEquipItemState instead.
void EquipOperationPanel::RefreshShow() {
    switch (static_cast<Type>(equipOperationType)) {
    case Type::Awaken: GetDownMainEquip(); break;
    case Type::Resolve:
        if (calls.refreshResolve) calls.refreshResolve(*this);
        break;
    case Type::Reset:
        if (calls.clearMainResetEquip) calls.clearMainResetEquip(*this);
        break;
    case Type::Link:
        RefreshLinkShow();
        RefreshLinkItemViewShow();
        break;
    case Type::Transform:
        if (calls.clearTransformPanel) calls.clearTransformPanel(*this);
        break;
    }
    RefreshItemShow();
    RefrshEquipItemState();
}

std::string EquipOperationPanel::TitleKey() const {
    switch (static_cast<Type>(equipOperationType)) {
    case Type::Awaken: return "装备觉醒_标题";
    case Type::Resolve: return "装备分解_标题";
    case Type::Reset: return "装备重置_标题";
    case Type::Link: return "装备共鸣_标题";
    default: return "";
    }
}

std::string EquipOperationPanel::DialogKey() const {
    switch (static_cast<Type>(equipOperationType)) {
    case Type::Awaken:
        if (!mainEquipData) return "装备觉醒_对话1";
        return ConformMaterials() ? "装备觉醒_对话3" : "装备觉醒_对话2";
    case Type::Resolve: return "装备分解_对话1";
    case Type::Reset: return "装备重置_对话1";
    default: return "";
    }
}

void EquipOperationPanel::RefreshEquipOperationTypeShow() {
    const auto type = static_cast<Type>(equipOperationType);
    const bool link = type == Type::Link;
    kit::Show(awakenGos, type == Type::Awaken);
    kit::Show(resolveGos, type == Type::Resolve);
    kit::Show(resetGos, type == Type::Reset);
    kit::Show(linkGos, link);
    kit::Show(transfromGos, type == Type::Transform);
    kit::Show(roleGo, !link);
    kit::Show(pageGo, !link);
    kit::Show(equipPackForPartViewGo, !link);
    // The link frames list shows itself through the link tab's own code (calls.refreshLinkItemViewShow).
    kit::Show(dropdown, link);
    kit::Show(linkItemGO, link);

    if (GameObject* bubble = go_diglog.get()) {
        bubble->SetActive(true);
        if (auto* t = txt_dialog.get()) ExTools::AutoToText(t, "");
        // A scaling still running from a quick tab change is ended first, so two tweens do not
        // work on the same bubble. It then grows from 0 to full size in 0.2 seconds.
        engine::Tweens::Kill(bubble);
        bubble->transform()->setLocalScale({0, 0, 0});
        engine::Tweens::Scale(bubble->transform(), 1.0f, 0.2f)->SetUpdate(true).SetTarget(bubble);
    }
    kit::SetTextKey(txt_tile, TitleKey());
    kit::SetTextKey(txt_dialog, DialogKey());
    // The hint needs a main item and an incomplete set. Once the last material is in, it
    // disappears and the bubble moves on to its third line.
    const bool hint = type == Type::Awaken && mainEquipData && !ConformMaterials();
    kit::Show(materialTipTxt, hint);
    if (hint)
        if (auto* t = materialTipTxt.get()) {
            // The text is supplied as a function, so it can be built from the selection at the
            // time of the call. Panel and label are held separately, as either may be gone by
            // then.
            Ref<EquipOperationPanel> self(this);
            Ref<engine::Text> target(t);
            ExTools::ToDynamicText(t, [self, target] {
                auto* p = self.get();
                if (auto* x = target.get(); p && x) x->setText(p->GetMaterialTip());
            });
        }
}

void EquipOperationPanel::RefreshBtns() {
    const std::vector<std::string>* sprites[kTabs] = {&btnSpr0List, &btnSpr1List, &btnSpr2List, &btnSpr3List,
                                                      &btnSpr4List};
    for (int i = 0; i < kTabs; ++i) {
        // Types start at 1 and buttons at 0. On tab 3 the button at index 2 takes entry 1 of
        // btnSpr2List and the other buttons take entry 0 of theirs. A list too short for the
        // wanted entry leaves the image unchanged.
        const bool selected = i + 1 == equipOperationType;
        const auto& list = *sprites[i];
        const size_t look = selected ? 1 : 0;
        if (auto* b = i < static_cast<int>(btnList.size()) ? btnList[i].get() : nullptr) {
            if (auto* img = b->gameObject()->GetComponent<engine::Image>(); img && look < list.size())
                img->setSprite(list[look]);
        }
        if (auto* t = i < static_cast<int>(btnTxtList.size()) ? btnTxtList[i].get() : nullptr)
            t->setColor(selected ? kWhite : kTabLabel);
    }
}

void EquipOperationPanel::SelectMove(int page, float moveTime) {
    // Out-of-range pages are pulled to the nearest part: with six parts, 9 becomes 5 and -1
    // becomes 0. currentPage is stored before the move starts because the refill at its end reads
    // it.
    page = std::clamp(page, 0, kParts - 1);
    currentPage = page;
    if (auto* img = img_SelectName.get(); img && static_cast<size_t>(page) < imgSelectSprite.size())
        img->setSprite(imgSelectSprite[page]);
    Ref<EquipOperationPanel> self(this);
    auto refill = [self] {
        if (auto* p = self.get()) p->RefreshItemShow();
    };
    GameObject* highlight = goSelectBg.get();
    engine::Transform* stop =
        static_cast<size_t>(page) < goSelectBgTrans.size() ? goSelectBgTrans[page].get() : nullptr;
    if (!highlight || !stop) {
        // Without the highlight the list still refills on the next frame, as after a move.
        VrelExtend::DelayCall(this, 0, refill, false);
        return;
    }
    // An earlier move is stopped first, so a quick second tap has one tween steering the
    // highlight. The list refills when the new move completes, even with a move time of 0.
    engine::Tweens::Kill(highlight);
    engine::Tweens::Move(highlight->transform(), stop->position(), moveTime)
        ->SetUpdate(true)
        .SetTarget(highlight)
        .OnComplete(refill);
}

void EquipOperationPanel::OnChangeEquipPartOnClick(int page) {
    Vrel::MusicManager::PlaySoundA("Sound/button_tag");
    OnChangeEquipPartOnClickNoSound(page);
}

// The flag must be cleared before SelectMove, since the refill passes it on to the list. Code that
// changes the part by itself can call this form to avoid the tap sound.
void EquipOperationPanel::OnChangeEquipPartOnClickNoSound(int page) {
    isShowAll = false;
    kit::Show(goSelectBg, true);
    SelectMove(page, 0);
}

void EquipOperationPanel::OnSelectEquipPartClick() {
    Vrel::MusicManager::PlaySoundA("Sound/button_tag");
    kit::Show(goSelectBg, false);
    isShowAll = true;
    // The part number is still passed along with the show-all flag, and currentPage is left alone,
    // so the last single part is remembered.
    if (auto* view = equipPackForPartView.get()) view->Init(equipOperationType, currentPage + 1, true);
    RefrshEquipItemState();
}

void EquipOperationPanel::RefreshItemShow() {
    // The candidate list is hidden on the link tab, so it is not refilled there. The list counts
    // parts from 1: page 2 asks for part 3.
    if (equipOperationType != static_cast<int>(Type::Link))
        if (auto* view = equipPackForPartView.get()) view->Init(equipOperationType, currentPage + 1, isShowAll);
    RefrshEquipItemState();
}

void EquipOperationPanel::SwitchPanelPage(int idx) {
    ExTools::ButtonClickSound("button_tag");
    SetType(idx + 1);
}

void EquipOperationPanel::CheckIsShowBeEff(bool isShow) {
    const auto type = static_cast<Type>(equipOperationType);
    const bool tab = type == Type::Awaken || type == Type::Resolve || type == Type::Reset;
    // The effect needs one of the first three tabs and a panel that is really visible. A refresh
    // that runs while the panel or a parent is inactive therefore hides it.
    kit::Show(be_eff, isShow && tab && gameObject()->activeInHierarchy());
}

// ---- cell states ----

void EquipOperationPanel::RefrshEquipItemState() {
    const bool awaken = equipOperationType == static_cast<int>(Type::Awaken);
    // The awaken button is hidden first and shown again only when a main item and a full set of
    // materials are present, so an early or incomplete state cannot leave it on screen.
    if (awaken) kit::Show(AwakenBtn, false);
    if (auto* view = equipPackForPartView.get())
        for (EquipItem* cell : view->GetAllEquip()) ApplyCellState(*cell);
    if (awaken && mainEquipData && ConformMaterials()) kit::Show(AwakenBtn, true);
    RefreshRedPoint();
}

void EquipOperationPanel::ShowDetail(const std::shared_ptr<EquipData>& item) {
    if (!item) return;
    auto* ui = UIManager::Instance();
    auto* panel = ui ? ui->OpenUIForms<EquipInfoPanel>(UIPanelType::EquipInfoPanel) : nullptr;
    if (panel)
        panel->Init(item, EquipInfoPanelType::Show);
    else
        engine::Log::Error("EquipOperationPanel: the detail panel did not open");
}

void EquipOperationPanel::ApplyCellState(EquipItem& cell) {
    // A copy of the shared pointer goes into the tap handlers, so each acts on the item the cell
    // showed when it was drawn, even if the cell is given another item later. Cells without an
    // item are left untouched.
    auto item = cell.equipData;
    if (!item) return;
    Ref<EquipOperationPanel> self(this);
    Ref<EquipItem> cellRef(&cell);
    auto detail = [self, item] {
        if (auto* p = self.get()) p->ShowDetail(item);
    };
    // Locked or ticked, the mask takes the taps.
    auto caught = [&](EquipItemState state) {
        cell.SetLockState(state, false, false, true);
        cell.ShowExtraBtn(nullptr, false, false, nullptr);
    };
    auto open = [&](std::function<void()> tap, bool materialMark) {
        cell.SetLockState(EquipItemState::None, true, materialMark, false);
        cell.ShowExtraBtn(std::move(tap), true, true, detail);
    };
    // Pick as main or add as material: the cell ticks and its copy flies to the slot.
    auto flyTo = [self, cellRef, item](bool asMain) {
        // The target is looked up at tap time, because the next free slot may have changed since
        // the cell was drawn. The pick is recorded only when the copy arrives, through
        // RefreshMainEquip or AddMaterial.
        return [self, cellRef, item, asMain] {
            auto* p = self.get();
            auto* c = cellRef.get();
            if (!p || !c) return;
            engine::Transform* to = nullptr;
            if (asMain && p->mainEquipItem) to = p->mainEquipItem->transform();
            // If the slot number were negative, the cast would turn it into a huge value that
            // fails the size test below. The target then stays null, and FlyCell lets the pick
            // land at once.
            const size_t slot = static_cast<size_t>(p->GetNextMaterial());
            if (!asMain && slot < p->equipMaterialTips.size() && p->equipMaterialTips[slot])
                to = p->equipMaterialTips[slot]->transform();
            p->FlyCell(*c, to, [self, item, asMain] {
                auto* q = self.get();
                if (q && asMain) q->RefreshMainEquip(item);
                if (q && !asMain) q->AddMaterial(item);
            });
        };
    };
    switch (static_cast<Type>(equipOperationType)) {
    case Type::Awaken: {
        // Without a main item the cells offer candidates for it. An item at its highest rank is
        // locked, since it cannot be awakened any further.
        if (!mainEquipData) {
            if (item->IsMaxEquipRank()) {
                caught(EquipItemState::Locked);
                return;
            }
            open(flyTo(true), false);
            return;
        }
        // Chosen items are tested before the lock rules. Otherwise a completed set would turn the
        // ticks of its own members into locks.
        const bool chosen = SameItem(item, mainEquipData) || Holds(materialsEquipData, item);
        if (chosen) {
            caught(EquipItemState::Ticked);
            return;
        }
        // A full set locks everything that is left. Before that, an item flagged isEquip or
        // isLinkEquip is locked even if it would fit, so gear in use is not consumed as material.
        if (ConformMaterials() || item->isEquip || item->isLinkEquip ||
            !EquipManager::IsConformAwakenMaterial(mainEquipData, item)) {
            caught(EquipItemState::Locked);
            return;
        }
        open(flyTo(false), true);
        return;
    }
    case Type::Resolve: {
        const bool selected = Holds(selectResolveData, item);
        cell.SetLockState(selected ? EquipItemState::Ticked : EquipItemState::None, true, false, selected);
        // The tap toggles by the selection at tap time, since only this cell is redrawn.
        cell.ShowExtraBtn(
            [self, cellRef, item] {
                auto* p = self.get();
                auto* c = cellRef.get();
                if (!p || !c) return;
                if (Holds(p->selectResolveData, item)) {
                    if (calls.removeResolveData) calls.removeResolveData(*p, item);
                    // The selected cells are tracked next to the selected data. Removal goes by
                    // the cell reference, and the data itself is changed only through the hooks.
                    auto& cells = p->selectResolveItem;
                    cells.erase(std::remove(cells.begin(), cells.end(), cellRef), cells.end());
                } else {
                    if (calls.addResolveData) calls.addResolveData(*p, item);
                    p->selectResolveItem.push_back(cellRef);
                }
                p->ApplyCellState(*c);
            },
            true, !selected, selected ? std::function<void()>() : detail);
        return;
    }
    case Type::Reset:
    case Type::Transform: {
        const bool reset = equipOperationType == static_cast<int>(Type::Reset);
        std::shared_ptr<EquipData> chosen = reset ? mainResetData : nullptr;
        // The transform slot's item counts as chosen only while that slot is visible, so an item
        // left in a hidden slot does not tick a cell in the list.
        if (!reset)
            if (auto* t = transformEquip.get(); t && t->gameObject()->activeInHierarchy()) chosen = t->equipData;
        if (SameItem(item, chosen)) {
            cell.SetLockState(EquipItemState::Ticked, true, false, true);
            // The chosen cell gets a tap that does nothing, so tapping it again does not choose it
            // a second time.
            cell.ShowExtraBtn([] {}, true, false, nullptr);
            return;
        }
        open(
            [self, item, reset] {
                auto* p = self.get();
                if (!p) return;
                // The hook is read when the tap happens, so one set after the cell was drawn still
                // works. All cells are refreshed afterwards, because the previously chosen one has
                // to lose its tick.
                auto& choose = reset ? calls.setMainResetEquip : calls.setNeedTransformEquip;
                if (choose) choose(*p, item);
                p->RefrshEquipItemState();
            },
            false);
        return;
    }
    case Type::Link: return;
    }
}

void EquipOperationPanel::FlyCell(EquipItem& cell, engine::Transform* to, std::function<void()> arrive) {
    // The cell is ticked before the flight starts, so its mask catches a second tap that would
    // otherwise pick the same item again while the copy is still on its way.
    cell.SetLockState(EquipItemState::Ticked, false, false, true);
    ObjectPool* pool = ObjectPool::GetInstance();
    GameObject* copyGo = pool && to ? pool->GetObj(EquipItem::kPoolName) : nullptr;
    EquipItem* copy = copyGo ? copyGo->GetComponent<EquipItem>() : nullptr;
    // Covers a missing pool, a missing target and a pooled object without the cell component. The
    // last goes back to the pool, and in all three cases the selection still goes through.
    if (!copy) {
        if (copyGo) ObjectPool::Recycle(copyGo);
        // Nothing to fly: the pick lands at once.
        if (arrive) arrive();
        return;
    }
    EngineHelper::MyUISetParent(copyGo, transform());
    copy->Init(cell.equipData, false, false, false, false, false, true);
    copy->ShowExtraBtn(nullptr, false, false, nullptr);
    // The start is taken as a world position, so the copy begins exactly over the tapped cell
    // although the two have different parents.
    copyGo->transform()->setPosition(cell.transform()->position());
    copyGo->transform()->setLocalScale({1, 1, 1});
    Ref<GameObject> copyRef(copyGo);
    engine::Tweens::Move(copyGo->transform(), to->position(), kFlyTime)
        ->SetUpdate(true)
        .SetTarget(gameObject())
        .OnComplete([copyRef, arrive = std::move(arrive)] {
            // The copy returns to the pool before the pick is recorded, so the refresh that
            // follows does not find it still lying over the slot.
            if (GameObject* c = copyRef.get()) ObjectPool::Recycle(c);
            if (arrive) arrive();
        });
}

void EquipOperationPanel::RefreshRedPoint() {
    // Without a badge manager both dots are hidden. A tab never shows a dot while it is the open
    // one, since the player is already there.
    RedPointsManager* badges = RedPointsManager::instance.get();
    kit::Show(goAwakenBtnRedPoint,
              badges && equipOperationType != static_cast<int>(Type::Awaken) && badges->IsHaveEquipAwakenRedPoint());
    kit::Show(goLinkBtnRedPoint,
              badges && equipOperationType != static_cast<int>(Type::Link) && badges->IsHaveEquipLinkRedPoint());
}

void EquipOperationPanel::RefreshLinkShow() {
    const auto materials = EquipManager::GetLinkMaterialList();
    Ref<EquipOperationPanel> self(this);
    for (size_t i = 0; i < linkMaterialList.size(); ++i) {
        EquipItem* cell = linkMaterialList[i].get();
        if (!cell) continue;
        // Cells are filled by index. With six cells and four materials, 0 to 3 are shown and 4 and
        // 5 hidden; a null entry hides its own cell, and materials beyond the last cell are not
        // shown.
        const bool shown = i < materials.size() && materials[i];
        if (cell->gameObject()->activeSelf() != shown) cell->gameObject()->SetActive(shown);
        if (!shown) continue;
        auto item = materials[i];
        cell->Init(item, false, false, false, false, false, true);
        cell->ShowExtraBtn(
            [item] {
                auto* ui = UIManager::Instance();
                auto* panel = ui ? ui->OpenUIForms<EquipInfoPanel>(UIPanelType::EquipInfoPanel) : nullptr;
                if (panel) panel->Init(item, EquipInfoPanelType::LinkMaterial);
            },
            true, false, nullptr);
    }
}

void EquipOperationPanel::RefreshLinkItemViewShow() {
    if (auto* t = linkItemNumTxt.get())
        t->setText("x" + std::to_string(UserDataManager::GetItemCount(ItemType::ResonanceCoin)));
    if (calls.refreshLinkItemViewShow) calls.refreshLinkItemViewShow(*this);
}

void EquipOperationPanel::OnValueChange(int num) {
    ExTools::ButtonClickSound("button_click_1");
    // Another index keeps the previous sort type, though the list is still refreshed.
    if (num == 0 || num == 1) curLinkPageageSortType = num;
    RefreshLinkItemViewShow();
}

void EquipOperationPanel::ShowRule() {
    ExTools::ButtonClickSound("button_click_1");
    std::string text;
    switch (static_cast<Type>(equipOperationType)) {
    case Type::Awaken: text = "装备觉醒_规则"; break;
    case Type::Resolve: text = "装备分解_规则"; break;
    case Type::Reset: text = "装备重置_规则"; break;
    case Type::Link: text = "装备共鸣_规则"; break;
    case Type::Transform: break;
    }
    auto* ui = UIManager::Instance();
    auto* tips = ui ? ui->OpenUIForms<EquipOperationTipsPanel>(UIPanelType::EquipOperationTipsPanel) : nullptr;
    if (tips)
        tips->Init(TitleKey(), text, true);
    else
        engine::Log::Error("EquipOperationPanel: the rules dialog did not open");
}

void EquipOperationPanel::OnReturnClick() {
    ExTools::CloseButtonSound("button_cancle");
    Close();
}

// ---- tutorial ----

void EquipOperationPanel::CheckGuideAwaken() {
    if (!GuideManager::CanStartGuide(kAwakenGuideStep)) return;
    const auto groups = EquipManager::GetQuickEquipRankData(false);
    // The guide starts only if a group's first item exists and is not flagged isEquip. The groups
    // come from the quick-awakening query, so without a possible awakening the player is not led
    // anywhere.
    const bool any = std::any_of(groups.begin(), groups.end(),
                                 [](const EquipDataList& g) { return !g.empty() && g[0] && !g[0]->isEquip; });
    if (!any) return;
    Ref<EquipOperationPanel> self(this);
    // Waits a frame, so the rows filled by the refresh just before can be looked at. The panel and
    // its list are fetched anew then.
    VrelExtend::DelayCall(
        this, 0,
        [self] {
            auto* p = self.get();
            auto* view = p ? p->equipPackForPartView.get() : nullptr;
            if (!view) return;
            for (const auto& row : view->oneRowEquips) {
                OneRowEquip* r = row.get();
                if (!r) continue;
                for (const auto& c : r->goEquipItemsList) {
                    EquipItem* cell = c.get();
                    if (!cell || !cell->gameObject()->activeInHierarchy()) continue;
                    // The first visible cell with its red point on, read row by row, becomes the
                    // target. The search ends there, so a single cell is blocked and pointed at.
                    if (GameObject* red = cell->goRedPoint.get(); red && red->activeSelf()) {
                        cell->blockClick = true;
                        GuideManager::SetGuideStep(kAwakenGuideStep, cell->gameObject());
                        return;
                    }
                }
            }
        },
        false);
}

void EquipOperationPanel::CheckGuideLink() {
    if (!GuideManager::AtStage(kLinkGuideStep, 1)) return;
    // Linking is only taught once at least two professions are open; the hook does the actual
    // pointing.
    if (ProfessionManager::GetOpenProfession().size() < 2) return;
    if (calls.checkGuideLink) calls.checkGuideLink(*this);
}

void EquipOperationPanel::GuideToSelectMaterial() {
    if (!GuideManager::AtStage(kAwakenGuideStep, 4) && !GuideManager::AtStage(kAwakenGuideStep, 5)) return;
    // With a complete set the next step is the awaken button, so no further material is searched
    // for.
    if (ConformMaterials()) {
        GuideManager::GuideAwakenEquipClickAwaken(GoOf(AwakenBtn));
        return;
    }
    EquipRowsView* view = equipPackForPartView.get();
    if (!view) return;
    const auto& items = equipPackForPartView->allAwakenEquipDataList;
    int found = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        // These tests mirror the awaken rules in ApplyCellState. If they drift apart, the guide
        // could point at a cell that is locked and cannot be tapped.
        if (!item || SameItem(item, mainEquipData) || item->isEquip || item->isLinkEquip ||
            Holds(materialsEquipData, item) || !EquipManager::IsConformAwakenMaterial(mainEquipData, item))
            continue;
        found = static_cast<int>(i);
        break;
    }
    if (found < 0) return;
    // Turns the item's index into a scroll position, where 1 is the top and 0 the bottom. If a row
    // held 5 cells, item 12 of 23 would be in row 2, the last row would be 22 / 5 = 4, and the
    // target 1 - 2 / 4 = 0.5. A single row goes to 1, which also avoids dividing by zero.
    const int row = found / kRowCells;
    const int lastRow = (static_cast<int>(items.size()) - 1) / kRowCells;
    const float target = lastRow == 0 ? 1.0f : 1.0f - static_cast<float>(row) / static_cast<float>(lastRow);
    // The uuid is remembered and not the cell, since scrolling may put the item into a different
    // cell.
    const int32_t uuid = items[found]->uuid;
    Ref<EquipOperationPanel> self(this);
    // Returns true when the cell was found, but also when the panel or list is gone, as trying
    // again would be pointless then. Only false asks for the second look a frame later, and there
    // is just one.
    auto pointAt = [self, uuid] {
        auto* p = self.get();
        auto* v = p ? p->equipPackForPartView.get() : nullptr;
        if (!v) return true;
        for (EquipItem* cell : v->GetAllEquip())
            if (cell->equipData && cell->equipData->uuid == uuid) {
                GuideManager::GuideAwakenEquipSelectMaterialEquip(cell->gameObject());
                cell->blockLongPress = true;
                return true;
            }
        return false;
    };
    // The list refills its rows after the scroll has moved, so the cell may show a frame later.
    auto point = [self, pointAt] {
        if (pointAt()) return;
        if (auto* p = self.get())
            VrelExtend::DelayCall(
                p, 0, [pointAt] { pointAt(); }, false);
    };
    engine::ScrollRect* scroll = view->scrollRect.get();
    if (!scroll) {
        point();
        return;
    }
    Ref<engine::ScrollRect> scrollRef(scroll);
    // The panel is the tween's target, so closing it for good in OnDestroy also stops this scroll.
    // Pointing waits for the end of the movement, because the wanted cell may not exist before.
    engine::Tweens::To<float>([scrollRef] { return scrollRef ? scrollRef->verticalNormalizedPosition() : 0.0f; },
                              [scrollRef](float v) {
                                  if (auto* s = scrollRef.get()) s->setVerticalNormalizedPosition(v);
                              },
                              target, 0.1f)
        ->SetUpdate(true)
        .SetTarget(gameObject())
        .OnComplete(point);
}

// ---- the detail panel's road in ----

void InstallEquipOperationPanel() {
    EquipInfoPanel::calls.openAwaken = [](const std::shared_ptr<EquipData>& item) {
        auto* ui = UIManager::Instance();
        auto* panel = ui ? ui->OpenUIForms<EquipOperationPanel>(UIPanelType::EquipOperationPanel) : nullptr;
        if (!panel) {
            engine::Log::Error("EquipOperationPanel: the panel did not open");
            return;
        }
        // The order matters: SetType takes down the main item on entering the awaken tab, so the
        // item has to be set afterwards or it would be dropped again at once.
        panel->SetType(static_cast<int>(EquipOperationType::Awaken));
        panel->InitAwakenData(item);
        panel->InitShowAll();
    };
}

// ---- rules dialog ----

void EquipOperationTipsPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void EquipOperationTipsPanel::Awake() {
    BaseUIForm::Awake();
    BindClick(GoOf(closeBtn), this, &EquipOperationTipsPanel::Close);
}

// Title and description are text keys, not finished text. ShowRule passes the keys of the open
// tab, so the same dialog serves all of them.
void EquipOperationTipsPanel::Init(const std::string& titleKey, const std::string& descKey, bool showTip) {
    kit::SetTextKey(txt_title, titleKey);
    kit::SetTextKey(txt_desc, descKey);
    kit::Show(tipTxt, showTip);
}

// The close button is bound to this method, so a tap plays the cancel sound and then runs the
// normal close.
void EquipOperationTipsPanel::Close() {
    ExTools::CloseButtonSound("button_cancle");
    BaseUIForm::Close();
}
