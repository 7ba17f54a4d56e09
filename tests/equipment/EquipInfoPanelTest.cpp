/*
 * Drives the equipment info panel the way a player would: open it on an item in a given mode,
 * press its buttons, then look at the item, the amounts held and the sections that are visible.
 * Open, Click and Active carry most tests, on top of the item and wallet helpers of the shared
 * fixture. An ordinary upgrade happens at the press, while a break-through first opens a tips
 * panel and is paid on its OK button. Tests that open several panels close each one and wait
 * before the next.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/BattleDataManager.h"
#include "battle/units/CharacterBase.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "equipment/EquipBreakTipsPanel.h"
#include "equipment/EquipInfoPanel.h"
#include "framework/VrelUtils.h"
#include "player/RewardUnits.h"
#include "services/GameServicesRegistration.h"
#include "shop/RedeemShopManager.h"
#include "tests/equipment/EquipOpsFixture.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/UIDefine.h"
#include "ui/mainscene/MainUINode.h"

namespace {

using equip_test::EquipOpsFixture;

constexpr int32_t kHelm = 231010;       // purple, start rank 3: rank cap 100
constexpr int32_t kWhiteSword = 100000; // white: quality cap 40

class EquipInfoPanelTest : public EquipOpsFixture {
protected:
    // Uses EXPECT because ASSERT can't be used in a function that returns a value. On failure it
    // returns null, so callers assert the result before using it.
    EquipInfoPanel* Open(const std::shared_ptr<EquipData>& item, EquipInfoPanelType mode,
                         const RedeemShopGoodsItemData* redeem = nullptr) {
        auto* panel = ui->OpenUIForms<EquipInfoPanel>(UIPanelType::EquipInfoPanel);
        EXPECT_TRUE(panel);
        if (panel) panel->Init(item, mode, redeem);
        return panel;
    }
    // Runs the button's listeners directly and does not look at whether the button is visible. A
    // failed assert leaves only this helper, and the test goes on.
    static void Click(const engine::Ref<engine::GameObject>& go) {
        ASSERT_TRUE(go);
        go->GetComponent<engine::Button>()->onClick.Invoke();
    }
    // Looks at the object's own flag and not at its parents. An empty reference counts as hidden.
    static bool Active(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
    // Searches below the canvas and returns null when no tips panel is open, so a test can tell
    // whether a press asked for confirmation.
    static EquipBreakTipsPanel* BreakTips() {
        auto* canvas = engine::GameObject::FindWithTag(SystemDefine::SYS_TAG_CANVAS);
        return canvas ? canvas->GetComponentInChildren<EquipBreakTipsPanel>() : nullptr;
    }
    // Hold sets the amount held rather than adding to it, so tests can subtract a price from
    // exactly these numbers.
    void HoldPlenty() {
        Hold(ItemType::Coin, 1000000);
        Hold(ItemType::IntensifyStone, 1000);
        Hold(ItemType::BreakthroughStone, 1000);
    }
};

TEST_F(EquipInfoPanelTest, UpgradeStatesFollowTheirOrder) {
    struct Case {
        int32_t id, rank, lv;
        bool linked;
        int state;
    };
    // Several reasons can hold at once, and the first in the order 5, 4, 2, 3 decides. The rank 5
    // helm at level 140 is at its rank cap and over the account cap, and it reports 2. State 1
    // means that the upgrade can be bought.
    const std::vector<Case> cases = {
        {kHelm, 3, 30, true, 5},        // linked wins over everything
        {kWhiteSword, 0, 40, false, 4}, // quality cap
        {kHelm, 5, 140, false, 2},      // account cap and rank cap: the account is asked first
        {kHelm, 3, 100, false, 3},      // rank cap
        {kHelm, 3, 20, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " lv " + std::to_string(c.lv));
        auto item = Own(c.id, c.rank, c.lv);
        // Checked before the link flag is set, because from then on Lv() gives the link level.
        ASSERT_EQ(item->Lv(), c.lv);
        item->isLinkEquip = c.linked;
        auto* panel = Open(item, EquipInfoPanelType::Normal);
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->upgradeBtnState, c.state);
        // The upgrade part disappears only at the quality cap. The maximum text shows in every
        // state but 1, and the cost items only in state 1.
        EXPECT_EQ(Active(panel->upgradeGo), c.state != 4);
        EXPECT_EQ(panel->Text_MaxLv->gameObject()->activeSelf(), c.state != 1);
        EXPECT_EQ(Active(panel->upgradeItemParent), c.state == 1);
        panel->Close();
        // Gives the closed panel time to go before the next one opens.
        Wait(0.5f);
    }
}

TEST_F(EquipInfoPanelTest, BreakThroughLabelOnlyAtPositiveMultiplesOfTwenty) {
    // Levels 20 and 40 are break points. Level 21 is just past one, and level 1 is the start.
    for (auto [lv, isBreak] : std::vector<std::pair<int32_t, bool>>{{20, true}, {21, false}, {40, true}, {1, false}}) {
        SCOPED_TRACE(lv);
        auto* panel = Open(Own(kHelm, 3, lv), EquipInfoPanelType::Normal);
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->isBreak, isBreak);
        panel->Close();
        Wait(0.5f);
    }
}

TEST_F(EquipInfoPanelTest, MainValueCarriesTheGreenGainOutsideShowModeBelowTheMaximum) {
    auto low = Own(kHelm, 3, 10);
    const std::string now = std::to_string(low->GetMainEffectValue(0, 0, true));
    // The gain is the value one level up minus the value now, both with the break-through term, so
    // that it matches the number the panel shows.
    const int32_t gain = low->GetMainEffectValue(0, 1, true) - low->GetMainEffectValue(0, 0, true);
    EXPECT_EQ(EquipInfoPanel::MainValueText(*low, EquipInfoPanelType::Normal),
              now + "  <size=26><color=#00ff00>+" + std::to_string(gain) + "</color></size>");
    EXPECT_EQ(EquipInfoPanel::MainValueText(*low, EquipInfoPanelType::Show), now);
    // Level 100 is the cap for rank 3. There is no next level to gain from, so even Normal mode
    // shows the bare number.
    auto top = Own(kHelm, 3, 100); // its MaxLv
    EXPECT_EQ(EquipInfoPanel::MainValueText(*top, EquipInfoPanelType::Normal),
              std::to_string(top->GetMainEffectValue(0, 0, true)));
}

TEST_F(EquipInfoPanelTest, ModesShowTheirSections) {
    struct Case {
        EquipInfoPanelType mode;
        // Expected visibility of the upgrade part, the confirm part, the redeem part, the common
        // part and the codex tabs, in this order.
        bool up, sure, redeem, common, tabs;
    };
    const std::vector<Case> cases = {
        {EquipInfoPanelType::Normal, true, false, false, true, false},
        {EquipInfoPanelType::Show, false, true, false, true, false},
        {EquipInfoPanelType::Codex, false, false, false, false, true},
        {EquipInfoPanelType::Redeem, false, false, true, true, false},
        {EquipInfoPanelType::LinkMaterial, true, false, false, true, false},
    };
    // The goods are handed over in every mode, so the redeem part has to depend on the mode and
    // not on goods being present.
    RedeemShopGoodsItemData goods;
    goods.goods.goods = {DataStruct::BoxUnit::EquipById, kHelm, 1};
    goods.goods.costType = ItemType::Coin;
    goods.goods.price = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto* panel = Open(Own(kHelm, 3, 5), c.mode, &goods);
        ASSERT_TRUE(panel);
        EXPECT_EQ(Active(panel->upNode), c.up);
        EXPECT_EQ(Active(panel->sureNode), c.sure);
        EXPECT_EQ(Active(panel->RedeemGo), c.redeem);
        EXPECT_EQ(Active(panel->commonGo), c.common);
        EXPECT_EQ(Active(panel->equipAdditionBtnsGo), c.tabs);
        EXPECT_FALSE(Active(panel->btn_Awaken));
        // Link material mode shows the same sections as Normal but takes away the buttons for
        // wearing the item and for going to its profession.
        if (c.mode == EquipInfoPanelType::LinkMaterial) {
            EXPECT_FALSE(Active(panel->btn_Equip));
            EXPECT_FALSE(Active(panel->btn_GotoProfession));
        }
        panel->Close();
        Wait(0.5f);
    }
}

TEST_F(EquipInfoPanelTest, UpgradePaysAndRaisesOneLevel) {
    auto item = Own(kHelm, 3, 5);
    HoldPlenty();
    // Read before the press, because the price belongs to the level the item has now, 5, and not
    // to the 6 it gets.
    const auto costs = EquipManager::GetUpgradeItem(5);
    auto* panel = Open(item, EquipInfoPanelType::Normal);
    ASSERT_TRUE(panel);
    Click(panel->btn_Upgrade);
    EXPECT_EQ(item->Lv(), 6);
    for (const auto& c : costs) EXPECT_EQ(Held(c.itemType), (c.itemType == ItemType::Coin ? 1000000 : 1000) - c.num);
}

// With the game's start-up wiring, an upgrade and a break-through show their spend on the main
// scene's top bar at once, not only after the frame's item-change refresh.
TEST_F(EquipInfoPanelTest, UpgradeAndBreakThroughRefreshTheTopBarAtOnce) {
    // The start-up wiring sets the panel's top bar callback. The test clears that callback at its
    // end so that later tests do not run it.
    RegisterGameServices();
    engine::GameObject* barGo = engine::GameObject::Create("TopBar");
    auto* bar = barGo->AddComponent<MainUIButtonNode>();
    auto* coins = engine::GameObject::Create("coinNum")->AddComponent<engine::Text>();
    bar->coinNum = engine::Ref<engine::Text>(coins);
    // Level 5 is an ordinary upgrade paid at the press; level 20 is a break point that needs the
    // confirmation first.
    for (int32_t lv : {5, 20}) {
        SCOPED_TRACE(lv);
        auto item = Own(kHelm, 3, lv);
        HoldPlenty();
        // Lets the item-change refresh caused by HoldPlenty run first. Otherwise it could
        // overwrite the marker text below after it is set.
        Wait(0.1f);
        coins->setText("stale");
        auto* panel = Open(item, EquipInfoPanelType::Normal);
        ASSERT_TRUE(panel);
        Click(panel->btn_Upgrade);
        if (lv == 20) {
            EXPECT_EQ(coins->text(), "stale") << "nothing is paid before the confirmation";
            auto* tips = BreakTips();
            ASSERT_TRUE(tips);
            Click(tips->okBtn);
        }
        EXPECT_EQ(item->Lv(), lv + 1);
        // There is no wait after the press, so the new text can't come from the refresh at the end
        // of the frame.
        EXPECT_EQ(coins->text(), EngineHelper::LongNumberShow(Held(ItemType::Coin)));
        panel->Close();
        // Longer than the 4.8 second break-through show, so that nothing of it is left for the
        // next round.
        Wait(5.0f);
    }
    EquipInfoPanel::calls.refreshTopBar = nullptr;
}

TEST_F(EquipInfoPanelTest, RefusedOrUnaffordableUpgradesPayNothing) {
    auto linked = Own(kHelm, 3, 5);
    linked->isLinkEquip = true;
    HoldPlenty();
    const int32_t lv = linked->Lv(); // a linked item shows the link level
    auto* panel = Open(linked, EquipInfoPanelType::Normal);
    ASSERT_TRUE(panel);
    Click(panel->btn_Upgrade);
    EXPECT_EQ(linked->Lv(), lv);
    EXPECT_EQ(Held(ItemType::Coin), 1000000);
    panel->Close();
    Wait(0.5f);

    auto poor = Own(kHelm, 3, 5);
    // Only the coins are missing and the stones are still plentiful. The stones must stay at 1000,
    // because a price is paid in full or not at all.
    Hold(ItemType::Coin, 0);
    panel = Open(poor, EquipInfoPanelType::Normal);
    ASSERT_TRUE(panel);
    Click(panel->btn_Upgrade);
    EXPECT_EQ(poor->Lv(), 5);
    EXPECT_EQ(Held(ItemType::IntensifyStone), 1000);
}

TEST_F(EquipInfoPanelTest, BreakThroughIsAppliedOnConfirmThenTheShowPlays) {
    auto item = Own(kHelm, 3, 20);
    HoldPlenty();
    auto* panel = Open(item, EquipInfoPanelType::Normal);
    ASSERT_TRUE(panel);
    Click(panel->btn_Upgrade);
    EXPECT_EQ(item->Lv(), 20) << "asks first";
    auto* tips = BreakTips();
    ASSERT_TRUE(tips);
    Click(tips->okBtn);
    EXPECT_EQ(item->Lv(), 21) << "raised and saved at the confirmation";
    // The break-through at level 20 costs 2800 coins, taken at the confirmation and not when the
    // show ends.
    EXPECT_EQ(Held(ItemType::Coin), 1000000 - 2800);
    EXPECT_TRUE(Active(panel->blockerGo));
    // The two waits add up to 5.0 seconds: the blocker still holds input at 2.7 and is down once
    // 4.8 has passed.
    Wait(2.7f);
    EXPECT_TRUE(Active(panel->blockerGo));
    Wait(2.3f);
    EXPECT_FALSE(Active(panel->blockerGo)) << "down after 4.8 s";
    EXPECT_EQ(item->Lv(), 21) << "the show raises nothing more";
}

TEST_F(EquipInfoPanelTest, CancelledBreakThroughChangesNothing) {
    // Level 40 is a break point too, so the press opens the tips panel, and its close button is
    // used here instead of OK.
    auto item = Own(kHelm, 3, 40);
    HoldPlenty();
    auto* panel = Open(item, EquipInfoPanelType::Normal);
    ASSERT_TRUE(panel);
    Click(panel->btn_Upgrade);
    auto* tips = BreakTips();
    ASSERT_TRUE(tips);
    Click(tips->closeBtn);
    Wait(0.5f);
    EXPECT_EQ(item->Lv(), 40);
    EXPECT_EQ(Held(ItemType::Coin), 1000000);
    EXPECT_FALSE(Active(panel->blockerGo));
}

TEST_F(EquipInfoPanelTest, CodexSkillViewRaisesTheRankAndClosingRestoresIt) {
    auto item = Own(kHelm, 4, 5);
    auto* panel = Open(item, EquipInfoPanelType::Codex);
    ASSERT_TRUE(panel);
    EXPECT_FALSE(Active(panel->commonGo));
    EXPECT_TRUE(Active(panel->equipAdditionGo));
    panel->OnSwitchCardViewShowType(EquipCardViewShowType::Skill);
    // The skill view raises the item itself to 14, the highest purple rank, so that every skill
    // level can be shown. It is the owned item and no copy, so Close has to put rank 4 back.
    EXPECT_EQ(item->EquipRank(), 14);
    EXPECT_TRUE(Active(panel->commonGo));
    EXPECT_FALSE(Active(panel->equipAdditionGo));
    panel->Close();
    // Checked without a wait: the rank is restored within Close itself and not when the panel is
    // later removed.
    EXPECT_EQ(item->EquipRank(), 4);
}

TEST_F(EquipInfoPanelTest, RedeemWithExactlyThePriceGrantsOneItem) {
    RedeemShopGoodsItemData goods;
    goods.goods.goods = {DataStruct::BoxUnit::EquipById, kHelm, 1};
    goods.goods.costType = ItemType::Coin;
    goods.goods.price = 500;
    goods.idx = 2;
    // Built from the table row for display and not added to the owned items, so the count of owned
    // helms starts at 0.
    auto shown = EquipManager::GetEquipData(EquipManager::GetEquipInfo(kHelm));
    // One coin short of the price: the press must neither grant the item nor take coins.
    Hold(ItemType::Coin, 499);
    auto* panel = Open(shown, EquipInfoPanelType::Redeem, &goods);
    ASSERT_TRUE(panel);
    Click(panel->btn_Redeem);
    EXPECT_EQ(EquipManager::GetOneEquipCount(kHelm), 0);
    EXPECT_EQ(Held(ItemType::Coin), 499);
    // The same panel stays open, so the amount held is looked at on each press and not just when
    // the panel is set up.
    Hold(ItemType::Coin, 500);
    Click(panel->btn_Redeem);
    EXPECT_EQ(EquipManager::GetOneEquipCount(kHelm), 1);
    EXPECT_EQ(Held(ItemType::Coin), 0);
    // The goods are marked sold under their idx, 2, in the shop type that is current.
    EXPECT_TRUE(RedeemShopManager::IsSold(RedeemShopManager::curRedeemShopType, 2));
}

TEST_F(EquipInfoPanelTest, EquipButtonWearsTheItemAndTheCellTapOpensThePanel) {
    auto item = Own(kHelm, 3, 5);
    // Fills the callback through which an equipment cell opens this panel. The test calls it
    // directly, as a tap on a cell would.
    InstallEquipInfoPanel();
    ASSERT_TRUE(EquipItem::calls.openEquipInfo);
    EquipItem::calls.openEquipInfo(item, EquipInfoPanelType::Normal);
    auto* panel = EquipInfoPanel::instance.get();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->equipData, item);
    ASSERT_TRUE(Active(panel->btn_Equip));
    Click(panel->btn_Equip);
    EXPECT_TRUE(item->IsCurProfesssionEquip());
}

#ifdef ARPG_DEVELOPER_BUILD
TEST_F(EquipInfoPanelTest, TwentyLevelsAtOnceOnlyBehindTheDebugGateAndWithinMaxLv) {
    auto item = Own(kHelm, 3, 90); // MaxLv 100
    // With no coins at all, the raise further down shows that this button charges nothing.
    Hold(ItemType::Coin, 0);
    auto* panel = Open(item, EquipInfoPanelType::Normal);
    ASSERT_TRUE(panel);
    // The gate is a function asked at the time of the press, so the same open panel reacts to the
    // change below. While it answers false, the button does nothing even in a developer build.
    Vrel::VrelUtils::SetRemoteDebugMode([] { return false; });
    panel->OnUpgrade20Click();
    EXPECT_EQ(item->Lv(), 90);
    Vrel::VrelUtils::SetRemoteDebugMode([] { return true; });
    panel->OnUpgrade20Click();
    // 90 + 20 would be 110; the rank 3 cap stops it at 100, and a further press stays there.
    EXPECT_EQ(item->Lv(), 100) << "clamped, and free";
    panel->OnUpgrade20Click();
    EXPECT_EQ(item->Lv(), 100);
    // The gate is shared state, so it is closed again for the tests that follow.
    Vrel::VrelUtils::SetRemoteDebugMode([] { return false; });
}
#endif

} // namespace
