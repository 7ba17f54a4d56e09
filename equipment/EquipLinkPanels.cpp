/*
 * Shows the equipment link frames and runs the dialogs that change them. EquipLinkItemView fills a
 * list with pooled cells, each bound to a shared frame state, and a cell's click branches on that
 * state: pick an item, take one down, pay to end a cooldown or pay to open the frame. Every panel
 * here is opened through UIManager first and given its data by Init afterwards. The actual changes
 * go through EquipManager, and its change event makes the list view rebuild once in LateUpdate.
 * Callbacks that may run later hold a Ref and check it before touching the cell or panel.
 */
#include "equipment/EquipLinkPanels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "battle/skills/ObjectPool.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "equipment/EquipData.h"
#include "equipment/EquipItem.h"
#include "equipment/EquipManager.h"
#include "equipment/EquipOperationHelpers.h"
#include "equipment/EquipOperationPanel.h"
#include "equipment/EquipTables.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "meta/daily/GuideManager.h"
#include "player/ItemManager.h"
#include "player/ItemTables.h"
#include "player/ItemType.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "services/analytics/EventTracker.h"
#include "services/net/WebTime.h"
#include "shop/OpenTreasureBoxTipsPanel.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"

using engine::GameObject;
using engine::Ref;
using Vrel::ExTools;
using Vrel::MusicManager;
using Vrel::VrelExtend;
using namespace equip_ops;
using State = EquipLinkFrameState;

namespace {

// Misc rows: link coins one diamond stands for, and the price of ending a cooldown.
constexpr int32_t kMiscLinkCoinsPerDiamond = 1001;
constexpr int32_t kMiscCdResetPrice = 1301;
constexpr const char* kNoDiamondTip = "飘分提示_钻石不足";
// Local x at which SelectLinkEquipPanel::Init parks the tab highlight before a tab is chosen.
constexpr float kTabHighlightX = -277;
constexpr int kLinkGuideStep = 123;

// Progress values used below: 3 when the selection panel opens, 4 while an item is to be picked, 5
// when the choice is confirmed. OnSureClick then moves progress on to 6.
bool AtLinkGuide(int progress) { return GuideManager::AtStage(kLinkGuideStep, progress); }

bool Is(const DynamicEquipLinkFrameState& f, State s) { return f.state == static_cast<int32_t>(s); }

// Reads one entry of the frame's cost row, laid out as kind, then two values whose meaning depends
// on the kind. A missing row or a short list reads as 0, which matches neither kind 1 nor kind 2,
// so such a frame shows no cost and its click does nothing.
int32_t CostAt(const DynamicEquipLinkFrameState& f, size_t i) {
    auto row = f.StaticInfo();
    return row && row->cost.size() > i ? row->cost[i] : 0;
}

int32_t MiscNum(int32_t id) {
    auto row = UIDataManager::GetMiscInfo(id);
    if (!row) {
        engine::Log::Error("EquipLink: misc row " + std::to_string(id) + " is missing; its number counts as 0");
        return 0;
    }
    return row->num;
}

// Gives an empty string when the item has no row or no icon, so a caller can tell there is no
// sprite to set.
std::string ItemIconPath(int32_t item) {
    auto row = ItemManager::GetOneItem(item);
    return row && !row->icon.empty() ? "UI/Item/" + row->icon : "";
}

void Tip(const std::string& key) {
    if (auto* ui = UIManager::Instance()) ui->ShowTip(VrelExtend::ToText(key), 1, 300);
}

// A text set from code and set again on a language change.
void SetDynamic(const Ref<engine::Text>& t, std::function<std::string()> make) {
    if (auto* x = t.get()) {
        Ref<engine::Text> target(x);
        ExTools::ToDynamicText(x, [target, make = std::move(make)] {
            if (auto* y = target.get()) y->setText(make());
        });
    }
}

// Returns null after logging when the dialog can't open. Callers must stop there; payment happens
// only in the callback handed to the dialog's Init, so nothing is charged without it.
OpenTreasureBoxTipsPanel* OpenSpendDialog() {
    auto* ui = UIManager::Instance();
    auto* dialog = ui ? ui->OpenUIForms<OpenTreasureBoxTipsPanel>(UIPanelType::OpenTreasureBoxTipsPanel) : nullptr;
    if (!dialog) engine::Log::Error("EquipLink: the spend-confirm dialog did not open; nothing is offered");
    return dialog;
}

void RefreshOperationPanel() {
    if (auto* p = EquipOperationPanel::instance.get()) p->RefreshShow();
}

// The detail view is reached through a hook on EquipItem that may be unset; in that case, or
// without an item, the click does nothing.
void ShowDetail(const std::shared_ptr<EquipData>& item) {
    if (EquipItem::calls.openEquipInfo && item) EquipItem::calls.openEquipInfo(item, EquipInfoPanelType::Show);
}

// Fills {0}, {1} and {2} with hours, minutes and seconds, without zero padding: 3725 with
// "{0}h{1}m{2}s" gives "1h2m5s". Hours aren't wrapped into days, and negative input counts as 0.
std::string HoursMinutesSeconds(int64_t seconds, const char* format) {
    seconds = std::max<int64_t>(seconds, 0);
    return Vrel::TextFormat::Format(format, std::to_string(seconds / 3600), std::to_string(seconds / 60 % 60),
                                    std::to_string(seconds % 60));
}

} // namespace

// Diamonds needed to cover missing coins, rounded up so that a partial diamond is charged as a
// whole one: 25 missing at 10 per diamond is 2.5, so 3. No shortfall costs 0. A rate below 1, such
// as the 0 MiscNum returns for a missing row, is raised to 1, which avoids dividing by zero and
// makes each missing coin cost one diamond.
int32_t LinkUnlockDiamonds(int32_t shortfall, int32_t rate) {
    if (shortfall <= 0) return 0;
    const float r = static_cast<float>(std::max(rate, 1));
    return static_cast<int32_t>(std::ceil(1.0f / r * static_cast<float>(shortfall)));
}

// Pads each part to two digits: 3725 gives "01:02:05". Hours simply grow wider past 99, so 360000
// gives "100:00:00", and the buffer has room for the largest 64-bit value. Negative input shows as
// "00:00:00".
std::string LinkCdClock(int64_t seconds) {
    seconds = std::max<int64_t>(seconds, 0);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return buf;
}

// ---- EquipLinkItem ----

void EquipLinkItem::Describe(engine::ComponentTypeInfo&) {}

void EquipLinkItem::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("state", state);
    v("isBigLock", isBigLock);
    v("totalTime", totalTime);
    v("lastTime", lastTime);
}

// The handler reads the bound frame at click time, so a pooled cell that Init binds to another
// frame needs no new handler.
void EquipLinkItem::Awake() {
    Ref<EquipLinkItem> self(this);
    OnButtonClick(btn ? btn->gameObject() : nullptr, [self] {
        if (auto* c = self.get()) c->OnBtnClick();
    });
}

// Refreshes the countdown about once a second rather than every frame. Unscaled time keeps it
// ticking when the game's time scale is slowed or stopped.
void EquipLinkItem::Update() {
    totalTime += engine::Time::unscaledDeltaTime();
    if (totalTime > lastTime + 1) {
        lastTime = totalTime;
        RefreshCdTime();
    }
}

// Binds the cell to a frame and sets every part's visibility again, since a pooled cell still
// carries the look of its previous frame. It is also the way to redraw after a state change, as
// RefreshCdTime does. A null frame clears the binding, which turns the refreshes and the click
// into no-ops, but leaves the visuals as they were.
void EquipLinkItem::Init(const LinkFramePtr& frameState) {
    equipLinkFrameState = frameState;
    if (!frameState) return;
    // Copies taken at bind time. Later checks of the big lock use this copy, so a change to it on
    // the frame shows only after another Init, while checks of the state read the frame itself.
    isBigLock = frameState->isBigLock;
    state = frameState->state;
    const auto s = static_cast<State>(state);
    kit::Show(bigLockImg, isBigLock);
    // The big lock overrides the state: everything but the lock image and the button is hidden.
    // The button stays visible, but OnBtnClick returns early for such a cell.
    if (isBigLock) {
        kit::Show(lockImg, false);
        kit::Show(addImg, false);
        kit::Show(unlockGo, false);
        kit::Show(cdGo, false);
        kit::Show(equipItem, false);
        kit::Show(btn, true);
        return;
    }
    kit::Show(lockImg, s == State::NotOpen);
    kit::Show(unlockGo, s == State::NotOpen);
    kit::Show(addImg, s == State::Open);
    kit::Show(cdGo, s == State::Cooling);
    kit::Show(equipItem, s == State::Linked);
    // A linked cell takes its clicks through the item cell's extra button, set up in
    // RefreshEquipShow, so the plain button is hidden.
    kit::Show(btn, s != State::Linked);
    RefreshCostShow();
    RefreshEquipShow();
    RefreshCdTime();
}

void EquipLinkItem::RefreshCostShow() {
    const auto* f = equipLinkFrameState.get();
    if (!f || !Is(*f, State::NotOpen)) return;
    // With kind 1, a is the item to pay and b the amount. With kind 2 nothing is paid; when a is
    // 1, b is the number put into the unlock condition text.
    const int32_t kind = CostAt(*f, 0), a = CostAt(*f, 1), b = CostAt(*f, 2);
    kit::Show(costGo, kind == 1);
    kit::Show(mapLockGo, kind == 2);
    if (kind == 1) {
        if (auto* i = costTypeIcon.get()) {
            const std::string icon = ItemIconPath(a);
            if (!icon.empty()) i->setSprite(icon);
        }
        if (auto* t = costNum.get()) {
            t->setText("x" + EngineHelper::LongNumberShow(b));
            // Red marks a price the player can't fully pay with this item. It doesn't block the
            // click, because LockLinkFrame offers diamonds for the difference.
            const bool short_ = UserDataManager::GetItemCount(static_cast<ItemType>(a)) < b;
            t->setColor(short_ ? engine::Color{0.9f, 0.15f, 0.15f, 1} : engine::Color::white());
        }
    } else if (kind == 2 && a == 1) {
        SetDynamic(mapLockTxt, [b] {
            return Vrel::TextFormat::Format(VrelExtend::ToText("装备共鸣_槽位_通关"), std::to_string(b));
        });
    }
}

void EquipLinkItem::RefreshEquipShow() {
    const auto* f = equipLinkFrameState.get();
    if (!f || !Is(*f, State::Linked)) return;
    kit::Show(btn, false);
    auto item = f->equipData();
    auto* cell = equipItem.get();
    if (!cell) return;
    // The frame says it is linked but its item can't be found. The cell is left without new item
    // data and the problem is logged with both ids.
    if (!item) {
        engine::Log::Error("EquipLinkItem: linked frame " + std::to_string(f->Id()) + " names no owned item " +
                           std::to_string(f->equipDataUuid));
        return;
    }
    cell->Init(item, false, false, false, false, true, true);
    Ref<EquipLinkItem> self(this);
    cell->ShowExtraBtn(
        [self] {
            if (auto* c = self.get()) c->OnBtnClick();
        },
        false, true, [item] { ShowDetail(item); });
}

// Redraws the remaining cooldown, and is also where an expired cooldown turns into an open frame.
// That happens when a visible cell's timer or Init gets here. It does nothing unless the frame is
// cooling and not under the big lock.
void EquipLinkItem::RefreshCdTime() {
    auto frame = equipLinkFrameState;
    if (!frame || !Is(*frame, State::Cooling) || isBigLock) return;
    // The end of the cooldown is measured in web time. Without it neither the time left nor the
    // expiry can be judged, so the frame stays cooling and the label asks for a connection.
    if (!WebTime::IsWebTimeAvailable()) {
        kit::SetTextKey(cdTime, "通用文本_提示_请连接网络");
        return;
    }
    const int64_t now = WebTime::NowUnixSeconds();
    if (now >= frame->refreshTime) {
        // The state must change before Init is called: Init calls this method again, and only the
        // changed state makes that inner call return at the Cooling check instead of recursing.
        // Saving first also stores the new state before it is shown.
        frame->state = static_cast<int32_t>(State::Open);
        frame->Save();
        Init(frame);
        return;
    }
    const int64_t left = frame->refreshTime - now;
    SetDynamic(cdTime, [left] { return LinkCdClock(left); });
}

// Handles clicks from both the plain button and the linked item's extra button. It branches on the
// frame's current state, not on the copy in the cell, so it follows changes made since the last
// Init.
void EquipLinkItem::OnBtnClick() {
    const auto* f = equipLinkFrameState.get();
    if (!f || isBigLock) return;
    switch (static_cast<State>(f->state)) {
    case State::Linked: {
        ExTools::ButtonClickSound("button_click_2");
        auto* ui = UIManager::Instance();
        auto* panel = ui ? ui->OpenUIForms<TakeDownLinkItemPanel>(UIPanelType::TakeDownLinkItemPanel) : nullptr;
        if (panel)
            panel->Init(f->equipData(), equipLinkFrameState);
        else
            engine::Log::Error("EquipLinkItem: the take-down panel did not open");
        break;
    }
    case State::Open: {
        ExTools::ButtonClickSound("button_click_2");
        auto* ui = UIManager::Instance();
        auto* panel = ui ? ui->OpenUIForms<SelectLinkEquipPanel>(UIPanelType::SelectLinkEquipPanel) : nullptr;
        if (panel)
            panel->Init(equipLinkFrameState);
        else
            engine::Log::Error("EquipLinkItem: the selection panel did not open");
        break;
    }
    case State::Cooling: ResetLinkCD(); break;
    case State::NotOpen:
        // Only frames with a payable cost react. A kind 2 frame opens by its condition, so its
        // click is ignored.
        if (CostAt(*f, 0) == 1) LockLinkFrame();
        break;
    }
}

// Offers to end the cooldown for diamonds. The price is read once and used both for the dialog and
// for the payment, so the player pays what was shown; the clock is read when the player confirms.
void EquipLinkItem::ResetLinkCD() {
    if (!equipLinkFrameState || !Is(*equipLinkFrameState, State::Cooling)) return;
    ExTools::ButtonClickSound("button_click_2");
    auto* dialog = OpenSpendDialog();
    if (!dialog) return;
    const int32_t price = MiscNum(kMiscCdResetPrice);
    Ref<EquipLinkItem> self(this);
    auto frame = equipLinkFrameState;
    dialog->Init(OpenTreasureBoxTipsPanelType::EquipLinkCdReset, ItemIconPath(static_cast<int32_t>(ItemType::Diamond)),
                 price, UserDataManager::GetItemCount(ItemType::Diamond), [self, frame, price] {
                     if (!EquipManager::PayAndEndLinkCooldown(frame, price, WebTime::NowUnixSeconds())) {
                         Tip(kNoDiamondTip);
                         return;
                     }
                     // While the dialog was open, the list may have been rebuilt and this pooled
                     // cell bound to another frame. The redraw runs only if it still shows the
                     // frame that was paid for.
                     if (auto* c = self.get(); c && c->equipLinkFrameState == frame) c->RefreshCdTime();
                 });
}

// Despite its name, this pays to open a frame. It offers the cost item alone when the player holds
// enough, and otherwise the held part plus diamonds for the rest. The callbacks capture the frame
// and amounts but not the cell, so the purchase doesn't depend on the cell still showing this
// frame.
void EquipLinkItem::LockLinkFrame() {
    auto frame = equipLinkFrameState;
    if (!frame || !Is(*frame, State::NotOpen) || isBigLock || CostAt(*frame, 0) != 1) return;
    ExTools::ButtonClickSound("button_click_2");
    const auto item = static_cast<ItemType>(CostAt(*frame, 1));
    const int32_t count = CostAt(*frame, 2);
    const int64_t held = UserDataManager::GetItemCount(item);
    auto* dialog = OpenSpendDialog();
    if (!dialog) return;
    if (held >= count) {
        dialog->Init(OpenTreasureBoxTipsPanelType::EquipLockLinkFrame, ItemIconPath(static_cast<int32_t>(item)), count,
                     held, [frame, item, count] {
                         if (!EquipManager::PayAndOpenLinkFrame(frame, item, count, 0)) {
                             Tip(kNoDiamondTip);
                             return;
                         }
                         RefreshOperationPanel();
                     });
        return;
    }
    // For example, a cost of 100 with 35 held leaves 65 missing; at 20 coins per diamond that is
    // 3.25, so 4 diamonds. The narrowing of held is fine on this path because it is below count,
    // which is 32-bit.
    const int32_t diamonds = LinkUnlockDiamonds(count - static_cast<int32_t>(held), MiscNum(kMiscLinkCoinsPerDiamond));
    dialog->Init(OpenTreasureBoxTipsPanelType::EquipLockLinkFrame,
                 ItemIconPath(static_cast<int32_t>(ItemType::Diamond)), diamonds,
                 UserDataManager::GetItemCount(ItemType::Diamond), [frame, item, count, diamonds] {
                     // What is held of the cost item goes too (read as it pays: the dialog may have waited).
                     if (!EquipManager::PayAndOpenLinkFrame(frame, item, count, diamonds)) {
                         Tip(kNoDiamondTip);
                         return;
                     }
                     EventTracker::TrackEvent("DiamondUse", "装备共鸣槽开启");
                     RefreshOperationPanel();
                 });
    const int64_t heldNow = held;
    // Set after Init, this line tells the player how much of the cost item is held, since the
    // dialog itself displays the diamond price.
    dialog->SetTip(Vrel::TextFormat::Format(VrelExtend::ToText("装备共鸣_内容_钻石解锁"), std::to_string(heldNow)));
}

// ---- EquipLinkItemView ----

void EquipLinkItemView::Describe(engine::ComponentTypeInfo&) {}

void EquipLinkItemView::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("haveRefresh", haveRefresh);
}

// The event only raises a flag. Several changes within one frame then cost a single rebuild, and
// the cells aren't recycled in the middle of the code that raised the event.
void EquipLinkItemView::Awake() {
    Ref<EquipLinkItemView> self(this);
    VrelExtend::AddEventListener(this, EquipManager::kChangeEvent, [self](Vrel::GameEvent&) {
        if (auto* v = self.get()) v->haveRefresh = true;
    });
}

void EquipLinkItemView::LateUpdate() {
    if (!haveRefresh) return;
    // Cleared before the rebuild, so a change reported during it is kept for the next LateUpdate
    // instead of being lost.
    haveRefresh = false;
    RefreshShow(curPackageSortType);
}

void EquipLinkItemView::Init(PackageSortType packageSort) {
    curPackageSortType = packageSort;
    // The list is rebuilt right here, so an update still pending from before would only repeat the
    // work.
    haveRefresh = false;
    RefreshShow(packageSort);
}

// Rebuilds the whole list: the old cells go back to the pool and one cell per frame is taken out
// again. Pointers from an earlier Cells() call may therefore belong to another frame afterwards.
// The frame list is updated even when there is no content object to show it in.
void EquipLinkItemView::RefreshShow(PackageSortType packageSort) {
    curPackageSortType = packageSort;
    list = EquipManager::GetDynamicEquipLinkFrameStates(packageSort);
    auto* parent = content.get();
    if (!parent) return;
    // Counting down keeps the remaining indexes valid even if recycling takes a child out of its
    // parent.
    for (int i = parent->childCount() - 1; i >= 0; --i) ObjectPool::Recycle(parent->GetChild(i)->gameObject());
    ObjectPool* pool = ObjectPool::GetInstance();
    for (const auto& frame : list) {
        GameObject* go = pool ? pool->GetObj(EquipLinkItem::kPoolName) : nullptr;
        auto* cell = go ? go->GetComponent<EquipLinkItem>() : nullptr;
        if (!cell) {
            engine::Log::Error("EquipLinkItemView: no \"EquipLinkItem\" in the pool; the frames are not shown");
            if (go) ObjectPool::Recycle(go);
            return;
        }
        EngineHelper::MyUISetParent(go, parent);
        // Scale is reset because a pooled object may carry another value from its last use or from
        // being moved to a new parent.
        go->transform()->setLocalScale({1, 1, 1});
        cell->Init(frame);
    }
}

std::vector<EquipLinkItem*> EquipLinkItemView::Cells() const {
    std::vector<EquipLinkItem*> cells;
    if (auto* parent = content.get())
        for (int i = 0; i < parent->childCount(); ++i)
            if (auto* go = parent->GetChild(i)->gameObject(); go->activeSelf())
                if (auto* c = go->GetComponent<EquipLinkItem>()) cells.push_back(c);
    return cells;
}

// ---- SelectLinkEquipPanel ----

void SelectLinkEquipPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void SelectLinkEquipPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("currentPage", currentPage);
    v("isShowAll", isShowAll);
    v("imgSelectSprite", imgSelectSprite);
    v("haveRefreshAllItemShow", haveRefreshAllItemShow);
}

void SelectLinkEquipPanel::Awake() {
    BaseUIForm::Awake();
    BindClick(sureBtn ? sureBtn->gameObject() : nullptr, this, &SelectLinkEquipPanel::OnSureClick);
    BindClick(allPartBtn ? allPartBtn->gameObject() : nullptr, this, &SelectLinkEquipPanel::OnSelectEquipPartClick);
    BindClick(closeBtn ? closeBtn->gameObject() : nullptr, this, &SelectLinkEquipPanel::Close);
    Ref<SelectLinkEquipPanel> self(this);
    // The index in partBtnList is the page number, so the order of the buttons must match that of
    // imgSelectSprite and goSelectBgTrans, and page + 1 must be the part number LoadList asks for.
    for (size_t i = 0; i < partBtnList.size(); ++i)
        OnButtonClick(partBtnList[i] ? partBtnList[i]->gameObject() : nullptr, [self, i] {
            if (auto* p = self.get()) p->OnChangeEquipPartOnClick(static_cast<int>(i));
        });
}

// Applies ticks and click handlers to cells that LoadList has just created, once per frame at
// most.
void SelectLinkEquipPanel::LateUpdate() {
    if (!haveRefreshAllItemShow) return;
    haveRefreshAllItemShow = false;
    RefreshAllItemShow();
}

void SelectLinkEquipPanel::Close() {
    ExTools::CloseButtonSound("button_cancle");
    BaseUIForm::Close();
}

// Starts with all parts listed and nothing chosen. The old choice has to be dropped before the
// cells are refreshed, otherwise the previous item would be ticked and the sure button shown.
void SelectLinkEquipPanel::Init(const LinkFramePtr& frame) {
    isShowAll = true;
    dynamicEquipLinkFrame = frame;
    currentPage = 0;
    if (auto* i = img_SelectName.get(); i && !imgSelectSprite.empty()) i->setSprite(imgSelectSprite[0]);
    if (auto* g = goSelectBg.get()) g->transform()->setLocalPosition({kTabHighlightX, 0, 0});
    selectEquipData = nullptr;
    LoadList();
    kit::Show(sureBtn, false);
    RefreshAllItemShow();
    kit::Show(goSelectBg, false);
    // Checked after LoadList, because GuideToWeapon looks for its target among the listed cells.
    if (AtLinkGuide(3)) {
        Ref<SelectLinkEquipPanel> self(this);
        VrelExtend::DelayCall(
            this, 0,
            [self] {
                if (auto* p = self.get()) p->GuideToWeapon();
            },
            false);
    }
}

// Points the guide at the worn weapon if its lvNew is 1 and it is in the list. In every other
// case, such as no weapon worn, the guide is closed so that it doesn't wait for a cell that isn't
// there.
void SelectLinkEquipPanel::GuideToWeapon() {
    const auto worn = EquipManager::GetEquippedEquipment();
    auto it = worn.find(EquipPart::Weapon);
    auto weapon = it != worn.end() ? it->second : nullptr;
    if (weapon && weapon->lvNew == 1)
        for (EquipItem* cell : Cells())
            if (SameItem(cell->equipData, weapon)) {
                GuideManager::GuideEquipLinkSelectFrameTip(cell->gameObject());
                return;
            }
    GuideManager::CloseAll();
}

// Refills the list for the current filter: -1 asks for all parts, otherwise pages count from 0 and
// parts from 1, so page 0 asks for part 1. The choice in selectEquipData is left alone;
// RefreshAllItemShow ticks it again if it is in the new list.
void SelectLinkEquipPanel::LoadList() {
    listData = EquipManager::GetCanLinkEquip(isShowAll ? -1 : currentPage + 1, PackageSortType::ByLevel, true);
    kit::Show(nullImg, listData.empty());
    if (auto* parent = listContent.get()) {
        for (int i = parent->childCount() - 1; i >= 0; --i) ObjectPool::Recycle(parent->GetChild(i)->gameObject());
        ObjectPool* pool = ObjectPool::GetInstance();
        for (const auto& item : listData) {
            GameObject* go = pool ? pool->GetObj(EquipItem::kPoolName) : nullptr;
            auto* cell = go ? go->GetComponent<EquipItem>() : nullptr;
            if (!cell) {
                engine::Log::Error("SelectLinkEquipPanel: no \"EquipItem\" in the pool; the list stays empty");
                if (go) ObjectPool::Recycle(go);
                break;
            }
            EngineHelper::MyUISetParent(go, parent);
            go->transform()->setLocalScale({1, 1, 1});
            cell->Init(item, false, false, false, false, true, true);
            // Init alone gives the cell no tick or click handler, so LateUpdate is asked to run
            // RefreshAllItemShow over the new cells.
            haveRefreshAllItemShow = true;
        }
        // Moves the content back to its start, as the old scroll offset may not suit the new list.
        parent->setLocalPosition({0, 0, 0});
    }
    kit::Show(goSelectBg, !isShowAll);
}

std::vector<EquipItem*> SelectLinkEquipPanel::Cells() const {
    std::vector<EquipItem*> cells;
    if (auto* parent = listContent.get())
        for (int i = 0; i < parent->childCount(); ++i)
            if (auto* go = parent->GetChild(i)->gameObject(); go->activeSelf())
                if (auto* c = go->GetComponent<EquipItem>()) cells.push_back(c);
    return cells;
}

void SelectLinkEquipPanel::Choose(const std::shared_ptr<EquipData>& item) {
    selectEquipData = item;
    RefreshAllItemShow();
}

// Brings the sure button and all shown cells in line with the current choice. It sets the tick and
// the click handlers each time, so it has to run after every change of choice or list.
void SelectLinkEquipPanel::RefreshAllItemShow() {
    kit::Show(sureBtn, selectEquipData != nullptr);
    Ref<SelectLinkEquipPanel> self(this);
    for (EquipItem* cell : Cells()) {
        auto item = cell->equipData;
        const bool chosen = SameItem(item, selectEquipData);
        cell->SetLockState(chosen ? EquipItemState::Ticked : EquipItemState::None, false, false, true);
        // The chosen cell gets no handlers, so clicking it again neither unselects it nor opens
        // its details.
        if (chosen) {
            cell->ShowExtraBtn(nullptr, false, false, nullptr);
            continue;
        }
        // During this guide step the detail action is left out, so the cell offers only the choice
        // the guide is waiting for.
        const bool guided = AtLinkGuide(4);
        cell->ShowExtraBtn(
            [self, item] {
                ExTools::ButtonClickSound("button_click_3");
                auto* p = self.get();
                if (!p) return;
                if (AtLinkGuide(4))
                    GuideManager::GuideSureEquipedEquipment(p->sureBtn ? p->sureBtn->gameObject() : nullptr);
                p->Choose(item);
            },
            false, !guided, guided ? std::function<void()>{} : [item] { ShowDetail(item); });
    }
}

void SelectLinkEquipPanel::OnChangeEquipPartOnClick(int page) {
    // Must be false before SelectMove reaches LoadList, or the page would be ignored and all parts
    // listed.
    isShowAll = false;
    MusicManager::PlaySoundA("Sound/button_tag");
    currentPage = page;
    kit::Show(goSelectBg, true);
    SelectMove(page, 0);
}

// Moves the highlight to a tab and then loads its list. With a time of 0, as the tab buttons pass,
// or without a highlight or target, it jumps and loads at once; with a positive time the list is
// loaded only when the tween completes. Pages outside 0 to kParts - 1 are ignored.
void SelectLinkEquipPanel::SelectMove(int page, float moveTime) {
    if (page < 0 || page >= kParts) return;
    currentPage = page;
    if (auto* i = img_SelectName.get(); i && static_cast<size_t>(page) < imgSelectSprite.size())
        i->setSprite(imgSelectSprite[page]);
    auto* bg = goSelectBg.get();
    auto* to = static_cast<size_t>(page) < goSelectBgTrans.size() ? goSelectBgTrans[page].get() : nullptr;
    if (!bg || !to || moveTime <= 0) {
        if (bg && to) bg->transform()->setPosition(to->position());
        LoadList();
        return;
    }
    Ref<SelectLinkEquipPanel> self(this);
    engine::Tweens::Move(bg->transform(), to->position(), moveTime)
        ->SetUpdate(true)
        .SetTarget(gameObject())
        .OnComplete([self] {
            if (auto* p = self.get()) p->LoadList();
        });
}

void SelectLinkEquipPanel::OnSelectEquipPartClick() {
    MusicManager::PlaySoundA("Sound/button_tag");
    kit::Show(goSelectBg, false);
    isShowAll = true;
    LoadList();
}

// Links the chosen item to the frame and closes the panel. Without an item or frame the panel
// stays open.
void SelectLinkEquipPanel::OnSureClick() {
    if (AtLinkGuide(5)) {
        GuideManager::progress = 6;
        GuideManager::CloseAll();
    }
    auto item = selectEquipData;
    auto frame = dynamicEquipLinkFrame;
    if (!item || !frame) return;
    EquipManager::LinkEquip(item, frame);
    // LinkEquip's result is read from the item itself. The pop-up compares level 1 with the linked
    // level, so it is left out when the item is still at level 1 or wasn't linked.
    if (item->isLinkEquip && item->Lv() > 1) {
        auto* ui = UIManager::Instance();
        auto* success = ui ? ui->OpenUIForms<EquipLinkSuccessPanel>(UIPanelType::EquipLinkSuccessPanel) : nullptr;
        if (success)
            success->Init(item);
        else
            engine::Log::Error("SelectLinkEquipPanel: the link pop-up did not open");
    }
    // Calls the base version to avoid the cancel sound that this panel's own Close plays.
    BaseUIForm::Close();
}

// ---- TakeDownLinkItemPanel ----

void TakeDownLinkItemPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void TakeDownLinkItemPanel::Awake() {
    BaseUIForm::Awake();
    BindClick(sureBtn ? sureBtn->gameObject() : nullptr, this, &TakeDownLinkItemPanel::OnSureClick);
    BindClick(closeBtn ? closeBtn->gameObject() : nullptr, this, &TakeDownLinkItemPanel::Close);
}

void TakeDownLinkItemPanel::Close() {
    ExTools::CloseButtonSound("button_cancle");
    BaseUIForm::Close();
}

// Shows the item's level and main value as linked, next to what they become once it is taken down.
// The frame is stored before the item check, so OnSureClick has it even when the item is missing.
void TakeDownLinkItemPanel::Init(const std::shared_ptr<EquipData>& item, const LinkFramePtr& frame) {
    state = frame;
    if (!item) {
        engine::Log::Error("TakeDownLinkItemPanel: the frame holds no owned item");
        return;
    }
    if (auto* cell = curEquipItem.get()) {
        cell->Init(item, false, false, false, false, false, true);
        cell->ShowExtraBtn(nullptr, false, false, nullptr);
    }
    kit::SetTextKey(equipRankTxt, item->Rank());
    if (auto* t = curLvTxt.get()) t->setText(std::to_string(item->linkLv));
    if (auto* t = takeDownLvTxt.get()) t->setText(std::to_string(item->lvNew));
    kit::SetTextKey(attributeTxt, item->MainValueType());
    if (auto* t = curAttributeValueTxt.get()) t->setText(std::to_string(item->MainValue()));
    // The second argument is the level change from linked to own level: linkLv 30 and lvNew 5 give
    // -25.
    if (auto* t = takeDownAttributeValueTxt.get())
        t->setText(std::to_string(item->GetMainEffectValue(0, item->lvNew - item->linkLv, false)));
    // The cooldown length is read each time the text is built, so a rebuild after a language
    // change picks up the current value.
    SetDynamic(cdTimeTxt, [] {
        return Vrel::TextFormat::Format(VrelExtend::ToText("装备共鸣_卸下装备_说明"),
                                        HoursMinutesSeconds(EquipManager::takeDownLinkEquipCd, "{0}h{1}m{2}s"));
    });
}

void TakeDownLinkItemPanel::OnSureClick() {
    // Taking an item down starts a cooldown that is measured in web time, so it is refused while
    // that is unavailable. The panel stays open for another try.
    if (!WebTime::IsWebTimeAvailable()) {
        Tip("飘分提示_网络连接");
        MusicManager::PlaySoundA("Sound/button_fail");
        return;
    }
    ExTools::CloseButtonSound("button_cancle");
    if (state) EquipManager::TakeDownLinkEquip(state);
    BaseUIForm::Close();
}

// ---- EquipLinkSuccessPanel ----

void EquipLinkSuccessPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void EquipLinkSuccessPanel::Awake() {
    BaseUIForm::Awake();
    BindClick(closeBtn ? closeBtn->gameObject() : nullptr, this, &EquipLinkSuccessPanel::Close);
}

// Plays the show animation whenever the form is displayed, separately from Init, which only fills
// in the values.
void EquipLinkSuccessPanel::Display() {
    BaseUIForm::Display();
    if (auto* a = animator.get()) a->Play(kShowState);
}

void EquipLinkSuccessPanel::Close() {
    ExTools::CloseButtonSound("button_cancle");
    BaseUIForm::Close();
}

// Shows the item before and after linking. The "before" side is a clone reset to level 1 without
// breakthroughs, so the player's real item is never altered. If the clone fails, that cell isn't
// refilled and its main value is blank, while the "after" side still shows the real item.
void EquipLinkSuccessPanel::Init(const std::shared_ptr<EquipData>& item) {
    if (!item) return;
    MusicManager::PlaySoundA("Sound/ui_gongming");
    auto copy = std::static_pointer_cast<EquipData>(item->Clone());
    if (copy) {
        // Unlinked first, so setting the level does not re-level link items.
        copy->isLinkEquip = false;
        copy->lv = 1;
        copy->lvNew = 1;
        copy->breakNum = 0;
    }
    if (auto* cell = curRankEquipItem.get(); cell && copy) {
        cell->Init(copy, false, false, false, false, false, true);
        cell->ShowExtraBtn(nullptr, false, false, nullptr);
    }
    kit::SetTextKey(curEquipItemRankText, item->Rank());
    // Matches the level given to the clone above; the two have to be changed together.
    if (auto* t = curMaxLv.get()) t->setText("1");
    if (auto* t = curMainValue.get()) t->setText(copy ? std::to_string(copy->MainValue()) : "");
    if (auto* cell = nextRankEquipItem.get()) {
        cell->Init(item, false, false, false, false, false, true);
        cell->ShowExtraBtn(nullptr, false, false, nullptr);
    }
    kit::SetTextKey(nextEquipItemRankText, item->Rank());
    if (auto* t = nextMaxLv.get()) t->setText(std::to_string(item->linkLv));
    if (auto* t = nextMainValue.get()) t->setText(std::to_string(item->MainValue()));
    kit::SetTextKey(nextMainValueType, item->MainValueType());
}
