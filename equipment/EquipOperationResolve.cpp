// The operation screen's resolve tab (selection, the two auto-resolve switches, the resolve shop
// shortcut) and the awaken tab's quick-awaken button.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "equipment/EquipOperationPanel.h"
#include "equipment/QuickAwakenPanel.h"
#include "equipment/QuickResolvePanel.h"
#include "framework/text/StaticText.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "player/UserDataManager.h"
#include "shop/ExchangePanel.h"
#include "shop/RedeemShopManager.h"
#include "ui/framework/Tips.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"

using engine::GameObject;
using engine::Ref;
using Vrel::ExTools;

namespace {

// The switches edit these ranks only.
constexpr int32_t kSwitchRanks[] = {0, 1};

// An unset button reference gives null instead of being dereferenced. RefreshResolveBtnState tests
// for that itself.
GameObject* GoOf(const Ref<engine::Button>& b) { return b ? b->gameObject() : nullptr; }

// Gives null when there is no UIManager or it returns no form, so a caller must test the result
// before it calls Init on it.
template <class P> P* Open(UIPanelType type) {
    UIManager* ui = UIManager::Instance();
    return ui ? ui->OpenUIForms<P>(type) : nullptr;
}

void RefuseWithBubble(const char* key, GameObject* at) {
    Vrel::MusicManager::PlaySoundA("Sound/button_fail");
    if (auto* ui = UIManager::Instance()) ui->ShowBubble(1, key, at, BubbleDir::Up, 350);
}

bool HoldsRank(int32_t rank) {
    UserDataManager* user = UserDataManager::instance();
    // A missing user and a missing list both count as "rank not held", so a switch then shows off.
    const auto& ranks = user ? user->AutoResolveList.Value() : nullptr;
    return ranks && std::find(ranks->begin(), ranks->end(), rank) != ranks->end();
}

// The list is saved only when the switch changed it.
void ApplySwitch(int32_t rank, const Ref<engine::Toggle>& toggle) {
    ExTools::ButtonClickSound("button_click_3");
    UserDataManager* user = UserDataManager::instance();
    engine::Toggle* t = toggle.get();
    if (!user || !t) return;
    const bool on = t->isOn();
    // Past this test a rank being switched on is known to be absent from the list, so the
    // push_back below cannot store it twice.
    if (on == HoldsRank(rank)) return;
    // Edits a copy and hands the whole list to SetValue; a missing list starts empty. With {0}
    // saved, switching rank 1 on stores {0, 1}, and switching rank 0 off after that stores {1}.
    auto ranks = user->AutoResolveList.Value() ? *user->AutoResolveList.Value() : std::vector<int32_t>{};
    if (on)
        ranks.push_back(rank);
    else
        ranks.erase(std::remove(ranks.begin(), ranks.end(), rank), ranks.end());
    user->AutoResolveList.SetValue(std::move(ranks));
}

void FillSwitchLabel(const Ref<engine::Text>& label, int32_t rank) {
    engine::Text* text = label.get();
    if (!text) return;
    // The callback keeps a Ref instead of the raw pointer, and does nothing if the label is gone
    // by the time it runs.
    Ref<engine::Text> ref(text);
    ExTools::ToDynamicText(text, [ref, rank] {
        engine::Text* t = ref.get();
        if (!t) return;
        // The name and the sentence are looked up inside the callback, so each run takes the
        // wording that holds at that moment.
        const std::string name = "<color=#" + ExTools::GetHtmlColor(EquipManager::GetEquipColorByRank(rank)) + ">" +
                                 Vrel::StaticText::GetText(EquipManager::GetRankNameKey(rank)) + "</color>";
        t->setText(Vrel::TextFormat::Format(Vrel::StaticText::GetText("装备分解_勾选_说明"), name));
    });
}

void ResolveTabCreated(EquipOperationPanel& p) {
    BindClick(GoOf(p.btn_resolve), &p, &EquipOperationPanel::OnResolveClick);
    BindClick(GoOf(p.btn_quickResolve), &p, &EquipOperationPanel::OnQuickResolveClick);
    BindClick(GoOf(p.btn_resolveShop), &p, &EquipOperationPanel::OnClickResolveShop);
    // The listeners ignore the bool they receive, because ApplySwitch reads the state from the
    // toggle itself.
    Ref<EquipOperationPanel> self(&p);
    if (engine::Toggle* t = p.autoResolveRank1.get())
        t->onValueChanged.AddListener([self](bool) {
            if (auto* panel = self.get()) panel->CheckAutoResolveChange1();
        });
    if (engine::Toggle* t = p.autoResolveRank2.get())
        t->onValueChanged.AddListener([self](bool) {
            if (auto* panel = self.get()) panel->CheckAutoResolveChange2();
        });
    // Label, toggle and rank are paired by position: the first label and toggle go with
    // kSwitchRanks[0], the second with kSwitchRanks[1]. InitResolveData and the two
    // CheckAutoResolveChange methods rely on the same pairing.
    FillSwitchLabel(p.autoResolveRankTxt1, kSwitchRanks[0]);
    FillSwitchLabel(p.autoResolveRankTxt2, kSwitchRanks[1]);
}

// Empties the chosen data and the chosen cells together, then refreshes the button, which hides it
// as nothing is selected any more.
void ClearResolveSelection(EquipOperationPanel& p) {
    p.selectResolveData.clear();
    p.selectResolveItem.clear();
    p.RefreshResolveBtnState();
}

void QuickAwaken(EquipOperationPanel& p) {
    ExTools::ButtonClickSound("button_click_2");
    // This list only decides whether the panel opens. It is not passed on, as the panel's Init
    // takes no items.
    if (EquipManager::GetQuickEquipRankData(false).empty()) {
        RefuseWithBubble("飘分提示_装备_无法觉醒", GoOf(p.quickAwakenBtn));
        return;
    }
    if (auto* panel = Open<QuickAwakenPanel>(UIPanelType::QuickAwakenPanel))
        panel->Init();
    else
        engine::Log::Error("EquipOperationPanel: the quick awakening panel does not open");
}

} // namespace

// Brings the tab to its starting state. A negative currentPage becomes a huge size_t in the range
// test and fails it, so the highlight then stays where it is.
void EquipOperationPanel::InitResolveData() {
    // the highlight starts on the current part's stop
    if (GameObject* highlight = goSelectBg.get();
        highlight && static_cast<size_t>(currentPage) < goSelectBgTrans.size())
        if (engine::Transform* stop = goSelectBgTrans[static_cast<size_t>(currentPage)].get()) {
            // Only x comes from the stop; y is the fixed img_SelectBgY, and z is kept so the
            // highlight's depth does not change.
            const auto at = highlight->transform()->position();
            highlight->transform()->setPosition({stop->position().x, img_SelectBgY, at.z});
        }
    // Drops a selection left from an earlier visit, so the tab starts with the resolve button
    // hidden.
    ClearResolveSelection(*this);
    SelectMove(currentPage, 0);
    // The list calls this after it creates rows and after it updates one, because recycled cells
    // then show other items. The Ref covers a list that calls when the panel is gone.
    Ref<EquipOperationPanel> self(this);
    if (EquipPackForPartView* list = equipPackForPartView.get())
        list->createOrRefrshItemAct = [self] {
            if (auto* p = self.get()) p->RefrshEquipItemState();
        };
    // Sets the switches without notifying: the listeners end in ApplySwitch, which plays the click
    // sound before it compares anything.
    if (engine::Toggle* t = autoResolveRank1.get()) t->SetIsOnWithoutNotify(HoldsRank(kSwitchRanks[0]));
    if (engine::Toggle* t = autoResolveRank2.get()) t->SetIsOnWithoutNotify(HoldsRank(kSwitchRanks[1]));
}

// A null item is not stored. Nothing here filters duplicates, so the caller adds an item once per
// selection.
void EquipOperationPanel::AddResolveData(const std::shared_ptr<EquipData>& item) {
    if (item) selectResolveData.push_back(item);
    RefreshResolveBtnState();
}

// Matches by pointer, not by uuid, so it needs the same shared object that was added. An item that
// is not selected leaves the list as it is.
void EquipOperationPanel::RemoveResolveData(const std::shared_ptr<EquipData>& item) {
    auto it = std::find(selectResolveData.begin(), selectResolveData.end(), item);
    if (it != selectResolveData.end()) selectResolveData.erase(it);
    RefreshResolveBtnState();
}

void EquipOperationPanel::RefreshResolveBtnState() {
    // The two sides are equal just when the button is in the wrong state: shown with nothing
    // selected, or hidden with something selected. SetActive is therefore called only for a real
    // change.
    if (GameObject* b = GoOf(btn_resolve); b && b->activeSelf() == selectResolveData.empty())
        b->SetActive(!selectResolveData.empty());
}

void EquipOperationPanel::OnResolveClick() {
    ExTools::ButtonClickSound("button_click_2");
    if (selectResolveData.empty()) return;
    if (auto* panel = Open<QuickResolvePanel>(UIPanelType::QuickResolvePanel))
        panel->Init(selectResolveData);
    else
        engine::Log::Error("EquipOperationPanel: the resolve confirmation does not open");
}

void EquipOperationPanel::OnQuickResolveClick() {
    ExTools::ButtonClickSound("button_click_2");
    // These items come from EquipManager; what the player has selected on the tab plays no part
    // here.
    const auto items = EquipManager::GetQuickResolveEquip();
    if (items.empty()) {
        RefuseWithBubble("飘分提示_装备_无法分解", GoOf(btn_quickResolve));
        return;
    }
    if (auto* panel = Open<QuickResolvePanel>(UIPanelType::QuickResolvePanel))
        panel->Init(items);
    else
        engine::Log::Error("EquipOperationPanel: the resolve confirmation does not open");
}

void EquipOperationPanel::OnClickResolveShop() {
    // While the shop is closed the click has no effect at all, not even a sound.
    if (!RedeemShopManager::IsOpen(RedeemShopType::Resolve)) return;
    ExTools::ButtonClickSound("button_submenu");
    auto* shop = Open<ExchangePanel>(UIPanelType::ExchangePanel);
    if (!shop) {
        engine::Log::Error("EquipOperationPanel: the redeem shop does not open");
        return;
    }
    shop->Init();
    // The argument is the enum's value less one, and the choice is made after Init has set the
    // form up.
    shop->ClickRedeemBtn(static_cast<int>(RedeemShopType::Resolve) - 1);
}

void EquipOperationPanel::CheckAutoResolveChange1() { ApplySwitch(kSwitchRanks[0], autoResolveRank1); }

void EquipOperationPanel::CheckAutoResolveChange2() { ApplySwitch(kSwitchRanks[1], autoResolveRank2); }

// Fills the resolve and quick-awaken entries of the panel's static call table. The free functions
// fit as they are; the member functions are wrapped in lambdas that capture nothing.
void InstallEquipOperationResolve() {
    auto& calls = EquipOperationPanel::calls;
    calls.resolveCreated = ResolveTabCreated;
    calls.initResolveData = [](EquipOperationPanel& p) { p.InitResolveData(); };
    // Refreshing the tab means dropping the selection, not just updating the button.
    calls.refreshResolve = ClearResolveSelection;
    calls.addResolveData = [](EquipOperationPanel& p, const std::shared_ptr<EquipData>& item) {
        p.AddResolveData(item);
    };
    calls.removeResolveData = [](EquipOperationPanel& p, const std::shared_ptr<EquipData>& item) {
        p.RemoveResolveData(item);
    };
    calls.quickAwaken = QuickAwaken;
}
