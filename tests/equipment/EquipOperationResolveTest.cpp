/*
 * Drives the resolve tab of the equipment operation panel through its own buttons, cells and
 * switches, then reads back the panel, the popups and the save. A test first owns its items, opens
 * the panel, clicks, and runs frames with Tick or Wait before it looks for a result. Popups are
 * looked up through Shown, refusals through BubbleText, and ownership through the equipment
 * manager. The bag is emptied before each test, so exact lists and counts can be expected.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "equipment/EquipItem.h"
#include "equipment/EquipOperationPanel.h"
#include "equipment/QuickAwakenPanel.h"
#include "equipment/QuickResolvePanel.h"
#include "framework/save/DataCoder.h"
#include "framework/text/StaticText.h"
#include "meta/daily/GuideManager.h"
#include "player/RewardDisplay.h"
#include "shop/ExchangePanel.h"
#include "shop/RedeemShopManager.h"
#include "tests/equipment/EquipOpsFixture.h"
#include "ui/framework/Tips.h"
#include "ui/framework/UIDefine.h"

namespace {

using equip_test::EquipOpsFixture;
using Items = std::vector<std::shared_ptr<EquipData>>;

// Own takes the rank apart from the row id, so the tests pair them by hand: 200000 with rank 0,
// 221000 with rank 1 and 231010 with rank 3.
constexpr int32_t kGreenHelm = 200000; // rank 0
constexpr int32_t kBlueHelm = 221000;
constexpr int32_t kHelm = 231010; // purple, rank 3

class EquipOperationResolveTest : public EquipOpsFixture {
protected:
    // The base must run first, because it creates the manager whose list is cleared here. It takes
    // the first weapon off but leaves it owned, and that weapon would otherwise turn up among the
    // items to resolve.
    void SetUp() override {
        EquipOpsFixture::SetUp();
        EquipManager::OwnedEquipment().ClearInfos();
        InstallEquipOperationResolve();
    }
    // Reports a missing panel with EXPECT and returns null, since a fatal gtest assertion cannot
    // be used in a function that returns a value. Callers therefore assert on the result before
    // they use it.
    EquipOperationPanel* OpenResolveTab() {
        auto* panel = ui->OpenUIForms<EquipOperationPanel>(UIPanelType::EquipOperationPanel);
        EXPECT_TRUE(panel);
        if (!panel) return nullptr;
        panel->InitShowAll();
        panel->SetType(static_cast<int>(EquipOperationType::Resolve));
        Wait(0.5f);
        return panel;
    }
    // Null means closed as well as never opened: a panel that exists but is inactive, itself or
    // through a parent, does not count as shown.
    template <class P> static P* Shown() {
        auto* canvas = engine::GameObject::FindWithTag(SystemDefine::SYS_TAG_CANVAS);
        P* p = canvas ? canvas->GetComponentInChildren<P>() : nullptr;
        return p && p->gameObject()->activeInHierarchy() ? p : nullptr;
    }
    // A failed ASSERT leaves only this helper, not the test that called it. The same holds for
    // Tap.
    static void Click(const engine::Ref<engine::Button>& b) {
        ASSERT_TRUE(b);
        b->onClick.Invoke();
    }
    // Compares the shared pointers, not the ids, so two helmets with the same row, rank and level
    // are still told apart.
    static EquipItem* CellOf(EquipOperationPanel& panel, const std::shared_ptr<EquipData>& item) {
        for (EquipItem* cell : panel.equipPackForPartView->GetAllEquip())
            if (cell->equipData == item) return cell;
        return nullptr;
    }
    static void Tap(EquipOperationPanel& panel, const std::shared_ptr<EquipData>& item) {
        EquipItem* cell = CellOf(panel, item);
        ASSERT_TRUE(cell);
        cell->extraBtn->onClick.Invoke();
    }
    static bool ResolveBtnShown(EquipOperationPanel& panel) { return panel.btn_resolve->gameObject()->activeSelf(); }
    // Asks the manager by uuid. The test's own shared pointer keeps the item object alive after it
    // is resolved, so the pointer itself says nothing about ownership.
    static bool Owned(const std::shared_ptr<EquipData>& item) {
        return EquipManager::GetEquipDataByUUID(item->uuid) != nullptr;
    }
    // Reads the stored value under the list's key and not the list in memory, which shows whether
    // a change really reached the save.
    std::vector<int32_t> SavedRanks() {
        return Vrel::DataCoder::LoadValue<std::vector<int32_t>>(user->AutoResolveList.Key());
    }
    // A hidden bubble gives an empty string, so text left over from an earlier message is not
    // taken for a new one.
    static std::string BubbleText() {
        return BubbleItem::instance && BubbleItem::instance->isShow ? BubbleItem::instance->bubbleTxt->text() : "";
    }
};

TEST_F(EquipOperationResolveTest, TheTickedItemsAreResolvedThroughTheConfirmationAndTheTabStartsOver) {
    const Items items{Own(kHelm, 3, 1), Own(kBlueHelm, 1, 1), Own(kGreenHelm, 0, 1)};
    // Same id, rank and level as the third ticked item. It has to survive, which shows that
    // resolving goes by the item itself and not by its row.
    auto left = Own(kGreenHelm, 0, 1);
    auto* panel = OpenResolveTab();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(ResolveBtnShown(*panel));
    for (const auto& item : items) Tap(*panel, item);
    EXPECT_TRUE(ResolveBtnShown(*panel));
    EXPECT_EQ(panel->selectResolveData, items) << "in the order ticked";
    for (const auto& item : items) Tap(*panel, item);
    EXPECT_FALSE(ResolveBtnShown(*panel)) << "unticking all three hides it";
    EXPECT_TRUE(panel->selectResolveData.empty());

    // The round above ended with nothing ticked, so the three are ticked again before the button
    // is used.
    for (const auto& item : items) Tap(*panel, item);
    Click(panel->btn_resolve);
    Tick();
    auto* confirm = Shown<QuickResolvePanel>();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->allEquipdata, items);
    // cancelling keeps both the items and the selection
    confirm->OnCancelClick();
    Wait(0.5f);
    for (const auto& item : items) EXPECT_TRUE(Owned(item));
    EXPECT_EQ(panel->selectResolveData, items);

    Click(panel->btn_resolve);
    Tick();
    // Looked up afresh, because the pointer from before the cancel need not be the panel that is
    // shown now.
    confirm = Shown<QuickResolvePanel>();
    ASSERT_TRUE(confirm);
    confirm->OnSureClick();
    Wait(1.5f);
    for (const auto& item : items) EXPECT_FALSE(Owned(item));
    EXPECT_TRUE(Owned(left));
    EXPECT_TRUE(Shown<GetResourcePanel>());
    EXPECT_TRUE(panel->selectResolveData.empty()) << "the tab started over";
    EXPECT_FALSE(ResolveBtnShown(*panel));
    EXPECT_EQ(panel->equipPackForPartView->allAwakenEquipDataList, Items{left});
}

TEST_F(EquipOperationResolveTest, TheSwitchesEditOnlyTheirRankAndSaveOnlyAChange) {
    // Switch n stands for rank n - 1, so a list of {1} means the first switch is off and the
    // second on. It is set before the panel opens, so that the tab shows it from the start.
    user->AutoResolveList.SetValue(std::vector<int32_t>{1});
    auto* panel = OpenResolveTab();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->autoResolveRank1->isOn());
    EXPECT_TRUE(panel->autoResolveRank2->isOn());
    EXPECT_TRUE(panel->autoResolveGo->activeSelf());
    EXPECT_NE(panel->autoResolveRankTxt1->text().find(Vrel::StaticText::GetText(EquipManager::GetRankNameKey(0))),
              std::string::npos);

    panel->autoResolveRank1->setIsOn(true);
    // A rank that is switched on goes to the end of the list, hence {1, 0} and not a sorted {0,
    // 1}.
    EXPECT_EQ(SavedRanks(), (std::vector<int32_t>{1, 0}));
    EXPECT_TRUE(EquipManager::IsAutoResolveEquip(0)) << "chest drops of rank 0 now resolve on arrival";
    panel->autoResolveRank2->setIsOn(false);
    EXPECT_EQ(SavedRanks(), (std::vector<int32_t>{0})) << "only 1 is removed";

    // a switch that matches the list saves nothing
    Vrel::DataCoder::RemoveKey(user->AutoResolveList.Key());
    // The key was just removed, so any save would bring it back. Switch 1 is on and the list holds
    // 0, so the two agree and the handler must leave the save alone.
    panel->CheckAutoResolveChange1();
    EXPECT_FALSE(Vrel::DataCoder::HasKey(user->AutoResolveList.Key()));

    panel->SetType(static_cast<int>(EquipOperationType::Awaken));
    EXPECT_FALSE(panel->autoResolveGo->activeSelf());
}

TEST_F(EquipOperationResolveTest, QuickResolveTakesOnlyFreeItemsOfRankZero) {
    auto* panel = OpenResolveTab();
    ASSERT_TRUE(panel);
    // The bag is still empty, so there is nothing to collect and the click ends in a bubble
    // instead of a confirmation.
    Click(panel->btn_quickResolve);
    Tick();
    EXPECT_FALSE(Shown<QuickResolvePanel>());
    EXPECT_EQ(BubbleText(), Vrel::StaticText::GetText("飘分提示_装备_无法分解"));

    // Two free green helmets, one at level 3 to show that the level does not matter. Each item
    // after them breaks one condition: the first is worn, the second linked, the third of rank 1.
    const Items green{Own(kGreenHelm, 0, 1), Own(kGreenHelm, 0, 3)};
    auto worn = Wear(Own(kGreenHelm, 0, 1));
    auto linked = Own(kGreenHelm, 0, 1);
    linked->isLinkEquip = true;
    auto blue = Own(kBlueHelm, 1, 1);
    Click(panel->btn_quickResolve);
    Tick();
    auto* confirm = Shown<QuickResolvePanel>();
    ASSERT_TRUE(confirm);
    // The size and membership checks together leave the order of the two items open.
    EXPECT_EQ(confirm->allEquipdata.size(), green.size());
    for (const auto& item : confirm->allEquipdata) EXPECT_TRUE(item == green[0] || item == green[1]);
}

TEST_F(EquipOperationResolveTest, TheShopShortcutOpensTheResolveShopOnlyWhileItIsOpen) {
    auto* panel = OpenResolveTab();
    ASSERT_TRUE(panel);
    GuideManager::isSkipGuide = false;
    // Checks the premise of the first click: with an item of quality 1 already owned the shop
    // would open, and the refusal below could not be seen.
    for (const auto& [uuid, item] : EquipManager::OwnedEquipment().Infos())
        ASSERT_NE(item->StaticInfo()->quality, 1) << "no green item: the resolve gate is closed";
    Click(panel->btn_resolveShop);
    Tick();
    EXPECT_FALSE(Shown<ExchangePanel>());
    // The panel stays open while the item is added, so the second click shows that the gate is
    // read at the time of the click.
    Own(kGreenHelm, 0, 1);
    Click(panel->btn_resolveShop);
    Tick();
    auto* shop = Shown<ExchangePanel>();
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->curRedeemShopType, static_cast<int32_t>(RedeemShopType::Resolve));
}

TEST_F(EquipOperationResolveTest, TheQuickAwakenButtonRefusesWithoutAGroup) {
    auto* panel = ui->OpenUIForms<EquipOperationPanel>(UIPanelType::EquipOperationPanel);
    ASSERT_TRUE(panel);
    panel->SetType(static_cast<int>(EquipOperationType::Awaken));
    Wait(0.5f);
    panel->OnQuickAwakenClick();
    Tick();
    EXPECT_FALSE(Shown<QuickAwakenPanel>());
    EXPECT_EQ(BubbleText(), Vrel::StaticText::GetText("飘分提示_装备_无法觉醒"));
    // Two equal helmets make one group, with one serving as material for the other, so the quick
    // awaken view lists one item and not two.
    Own(kHelm, 3, 1);
    Own(kHelm, 3, 1);
    panel->OnQuickAwakenClick();
    Tick();
    auto* quick = Shown<QuickAwakenPanel>();
    ASSERT_TRUE(quick);
    EXPECT_EQ(quick->quickAwakenItemView->allEquipData.size(), 1u);
}

} // namespace
