/*
 * Checks paid, batch and free level-ups of equipment together with what hangs on them: part
 * records, events, badges, the save and the break-through dialog. EquipUpgrade raises an item
 * without payment, PayAndUpgradeOne takes the cost of one level first, and QuickUpgrade plans
 * steps over all worn items. Tests set the purse with Hold and read it with Held, and events show
 * up in sent only after Count was called for them. To test the save, the manager is destroyed and
 * created anew.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "equipment/EquipBreakTipsPanel.h"
#include "player/RewardUnits.h"
#include "tests/equipment/EquipOpsFixture.h"
#include "tests/framework/tables/TableTestSupport.h"
#include "tests/support/LevelLog.h"
#include "ui/framework/Tips.h"
#include "ui/mainscene/RedPointsManager.h"

namespace {

using equip_test::EquipOpsFixture;

constexpr int32_t kHelm = 231010;   // purple, part 2: levels up to 100 at its start rank
constexpr int32_t kArmour = 331010; // purple, part 3

class EquipUpgradeTest : public EquipOpsFixture {};

TEST_F(EquipUpgradeTest, UpgradesRecordABreakThroughOnlyWhenLeavingABreakPoint) {
    struct Case {
        int32_t from, count;
        std::string line;
    };
    // What counts is the level just below the new one. 19 + 2 ends at 21, right after 20, and is
    // break-through 1; 20 + 2 ends at 22 and is recorded as a plain upgrade. The number after the
    // bar is the count of break-throughs in one case and the new level in the other.
    const std::vector<Case> cases = {
        {1, 1, "EquipUpgrade {EquipUpgrade=231010|2}"},
        {20, 1, "EquipBreakThrough {EquipBreakThrough=231010|1}"},
        {20, 2, "EquipUpgrade {EquipUpgrade=231010|22}"},
        {19, 2, "EquipBreakThrough {EquipBreakThrough=231010|1}"},
        {40, 1, "EquipBreakThrough {EquipBreakThrough=231010|2}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " + " + std::to_string(c.count));
        auto item = Own(kHelm, 3, c.from);
        // Opened after the item is made, so only lines from the upgrade on are counted.
        arpg::test::LevelLog info(engine::LogLevel::Info);
        ASSERT_TRUE(EquipManager::EquipUpgrade(item, c.count, false, false));
        EXPECT_EQ(item->Lv(), c.from + c.count);
        EXPECT_EQ(info.Count({"EventTracker: event Equip"}), 0) << "recorded by a delayed call";
        // The record is written by a delayed call, so it appears only after some frames have run.
        Tick(2);
        EXPECT_EQ(info.Count({"EventTracker: event " + c.line}), 1);
        // Counts both kinds of record, so a break-through that also wrote a plain upgrade would
        // fail here.
        EXPECT_EQ(info.Count({"EventTracker: event Equip"}), 1);
    }
}

TEST_F(EquipUpgradeTest, AnUpgradeRaisesThePartRecordAndAnnouncesWhatItIsAskedTo) {
    // Both items belong to part 2 and so compete for the same record.
    auto low = Own(kHelm, 3, 10), high = Own(kHelm, 3, 30);
    Count(EquipManager::kChangeEvent);
    Count(EquipManager::kUpgradeEvent);
    // The third argument asks for the change event and the fourth for the upgrade event. The two
    // calls set one each, so each event must arrive once.
    ASSERT_TRUE(EquipManager::EquipUpgrade(high, 1, true, false));
    EXPECT_EQ(EquipManager::EquipPartMaxLvDic(), (std::map<int32_t, int32_t>{{2, 31}}));
    // The low item goes from 10 to 11, which is below the 31 already recorded for the part.
    ASSERT_TRUE(EquipManager::EquipUpgrade(low, 1, false, true));
    EXPECT_EQ(EquipManager::EquipPartMaxLvDic().at(2), 31) << "never lowered";
    EXPECT_EQ(EquipManager::GetEquipMaxLv(), 31);
    EXPECT_EQ(sent[EquipManager::kChangeEvent], (std::vector<size_t>{1}));
    EXPECT_EQ(sent[EquipManager::kUpgradeEvent], (std::vector<size_t>{1}));

    // The lowest part counts only once all six parts were upgraded.
    EXPECT_EQ(EquipManager::GetEquipMinLv(), 0);
    EquipManager::SetEquipPartMaxLvDic({{1, 5}, {2, 31}, {3, 7}, {4, 9}, {5, 12}, {6, 4}});
    EXPECT_EQ(EquipManager::GetEquipMinLv(), 4);

    // Saved: a new process reads the level and the record back.
    const int32_t uuid = high->uuid;
    // The order matters: the old manager goes first, then the save is reopened and the static
    // state reset, and only then is a new manager added. Otherwise the values could come from
    // memory and the test would prove nothing about the save.
    engine::Object::DestroyImmediate(EquipManager::instance());
    Vrel::test::RestartSave();
    engine::StateRegistry::ResetSaved();
    profile->AddComponent<EquipManager>();
    Tick();
    EXPECT_EQ(EquipManager::GetEquipDataByUUID(uuid)->Lv(), 31);
    EXPECT_EQ(EquipManager::EquipPartMaxLvDic().at(2), 31);
}

TEST_F(EquipUpgradeTest, AnItemAtItsCapIsRefusedAndUnchanged) {
    // Level 100 is the cap at rank 3, so the very next level has to be refused.
    auto item = Own(kHelm, 3, 100);
    ASSERT_EQ(item->MaxLv(), 100);
    Count(EquipManager::kChangeEvent);
    arpg::test::LevelLog errors(engine::LogLevel::Error);
    EXPECT_FALSE(EquipManager::EquipUpgrade(item, 1, true, true));
    EXPECT_EQ(errors.Count({EquipManager::kMaxLvError}), 1);
    EXPECT_EQ(item->Lv(), 100);
    // A refused upgrade may leave no trace: no record for the part and no event, although both
    // events were asked for.
    EXPECT_TRUE(EquipManager::EquipPartMaxLvDic().empty());
    EXPECT_TRUE(sent[EquipManager::kChangeEvent].empty());
}

TEST_F(EquipUpgradeTest, SingleUpgradesPayTheRowOfEachLevelInTurn) {
    auto item = Wear(Own(kHelm, 3, 18));
    // The purse holds exactly what three levels cost, so each balance shows which row was paid:
    // 820 coins and 2 stones, then 860 and 2, then 2800 and 3 break-through stones.
    Hold(ItemType::Coin, 820 + 860 + 2800); // rows 18, 19 and 20
    Hold(ItemType::IntensifyStone, 4);
    Hold(ItemType::BreakthroughStone, 3);
    ASSERT_TRUE(EquipManager::PayAndUpgradeOne(item));
    EXPECT_EQ(Held(ItemType::Coin), 860 + 2800);
    EXPECT_EQ(Held(ItemType::IntensifyStone), 2);
    ASSERT_TRUE(EquipManager::PayAndUpgradeOne(item));
    EXPECT_EQ(Held(ItemType::IntensifyStone), 0);
    // The break point costs break-through stones.
    EXPECT_EQ(EquipManager::GetUpgradeItem(20),
              (std::vector<ItemResource>{{ItemType::Coin, 2800}, {ItemType::BreakthroughStone, 3}}));
    ASSERT_TRUE(EquipManager::PayAndUpgradeOne(item));
    EXPECT_EQ(item->Lv(), 21);
    // Leaving level 20 counts as the first break-through.
    EXPECT_EQ(item->breakNum, 1);
    EXPECT_EQ(Held(ItemType::Coin), 0);
    EXPECT_EQ(Held(ItemType::BreakthroughStone), 0);
    // Nothing left: refused, nothing paid.
    EXPECT_FALSE(EquipManager::PayAndUpgradeOne(item));
    EXPECT_EQ(item->Lv(), 21);
}

// The cells' upgrade badge: the costs held, below the top level, and never on a link item.
TEST_F(EquipUpgradeTest, TheUpgradeBadgeAsksTheCostsAndLeavesLinkItemsOut) {
    auto* badges = engine::GameObject::Create("Badges")->AddComponent<RedPointsManager>();
    auto item = Wear(Own(kHelm, 3, 3)); // row 3: 220 coins, 1 enhance stone
    Hold(ItemType::Coin, 1000);
    // The 1000 coins cover the 220 needed, but there is no stone yet.
    EXPECT_FALSE(badges->IsEquipUpgrade(item, false));
    Hold(ItemType::IntensifyStone, 1);
    EXPECT_TRUE(badges->IsEquipUpgrade(item, false));
    EXPECT_EQ(badges->equipUpgradeRedPoints.size(), 1u);
    item->isLinkEquip = true;
    EXPECT_FALSE(badges->IsEquipUpgrade(item, false));
    // Marking the item as linked is not enough by itself; the next query is what takes it off the
    // list that the earlier one filled.
    EXPECT_TRUE(badges->equipUpgradeRedPoints.empty());
}

// The hero page's green count: the worn items that can go up a level without a break-through.
TEST_F(EquipUpgradeTest, TheGreenCountCountsTheWornItemsThatCanBeUpgraded) {
    auto* badges = engine::GameObject::Create("Badges")->AddComponent<RedPointsManager>();
    auto helm = Wear(Own(kHelm, 3, 1)), armour = Wear(Own(kArmour, 3, 1));
    EXPECT_EQ(badges->IsOnceUpgradeGreenPoint(), 0) << "costs not held";
    // Twice the cost of level 1, enough for both worn items together.
    for (const auto& cost : EquipManager::GetUpgradeItem(1)) Hold(cost.itemType, 2 * cost.num);
    ASSERT_TRUE(helm->CanUpgradeNoBreak());
    ASSERT_TRUE(armour->CanUpgradeNoBreak());
    EXPECT_EQ(badges->IsOnceUpgradeGreenPoint(), 2);
    // With nothing else to report, the page's badge equals the green count.
    EXPECT_EQ(badges->RolePanelCutPageRedPoint(), 2);
    Own(kHelm, 3, 1); // owned, not worn: not counted
    EXPECT_EQ(badges->IsOnceUpgradeGreenPoint(), 2);
    armour->SetLv(20); // a break-through is due
    EXPECT_EQ(badges->IsOnceUpgradeGreenPoint(), 1);
}

// An item taken away loses its badges and its saved new mark.
TEST_F(EquipUpgradeTest, RemovingAnItemClearsItsNewMarkInTheSave) {
    auto* badges = engine::GameObject::Create("Badges")->AddComponent<RedPointsManager>();
    auto item = Own(kHelm, 3, 5);
    item->isNewEquipID = true;
    // The mark has to be in the save first, or the reload at the end would find it unset in any
    // case.
    item->Save();
    ASSERT_TRUE(badges->NewRedPointEquip(item, false));
    // Added by hand, so the removal has an entry to clear in this list too.
    badges->equipUpgradeRedPoints.push_back(item);
    badges->RemoveEquipRemoveRedpoint(item);
    EXPECT_TRUE(badges->equipItemNewRedPoints.empty());
    EXPECT_TRUE(badges->equipUpgradeRedPoints.empty());
    EXPECT_FALSE(item->isNewEquipID);
    const int32_t uuid = item->uuid;
    engine::Object::DestroyImmediate(EquipManager::instance());
    Vrel::test::RestartSave();
    engine::StateRegistry::ResetSaved();
    profile->AddComponent<EquipManager>();
    Tick();
    // The call clears marks only. The item itself must still be there after the restart, and it is
    // asserted before its mark is read.
    ASSERT_TRUE(EquipManager::GetEquipDataByUUID(uuid));
    EXPECT_FALSE(EquipManager::GetEquipDataByUUID(uuid)->isNewEquipID);
}

TEST_F(EquipUpgradeTest, CostChecksNameWhatIsScarce) {
    auto item = Wear(Own(kHelm, 3, 3)); // row 3: 220 coins, 1 enhance stone
    Hold(ItemType::Coin, 1000);
    EXPECT_FALSE(EquipManager::IsEquipUpgrade(item));
    // The answer is the id of the scarce item, 2 for enhance stones, and 0 when none is scarce.
    EXPECT_EQ(EquipManager::EquipUpgradeScarceResource(item), 2);
    EXPECT_TRUE(EquipManager::ScarceUpgradeItem(2));
    EXPECT_FALSE(EquipManager::ScarceUpgradeItem(3));
    // The answer is the part of a worn item that can be raised, or -1 if there is none. Once the
    // stone is held it becomes 2, the helmet's part.
    EXPECT_EQ(EquipManager::IsEquipmentUpgrade(), -1);
    Hold(ItemType::IntensifyStone, 1);
    EXPECT_TRUE(EquipManager::IsEquipUpgrade(item));
    EXPECT_EQ(EquipManager::EquipUpgradeScarceResource(item), 0);
    EXPECT_EQ(EquipManager::IsEquipmentUpgrade(), 2);
    // Coins are never the scarce item.
    Hold(ItemType::Coin, 0);
    // A 0 is therefore no proof that the upgrade can be paid; IsEquipUpgrade has to be asked for
    // that.
    EXPECT_EQ(EquipManager::EquipUpgradeScarceResource(item), 0);

    // What the levels so far cost: rows 1 and 2 for a level-3 item; nothing at level 1.
    EXPECT_EQ(EquipManager::GetCostUpgradeItemByData(item),
              (std::vector<ItemResource>{{ItemType::Coin, 140 + 180}, {ItemType::IntensifyStone, 2}}));
    EXPECT_TRUE(EquipManager::GetCostUpgradeItemByData(Own(kHelm, 3, 1)).empty());
}

TEST_F(EquipUpgradeTest, QuickUpgradeRaisesTheLowestPlannedLevelFirstUpToTheNextBreakPoint) {
    struct Case {
        const char* name;
        std::vector<int32_t> levels; // parts 2 and 3
        int64_t coins, stones;
        std::vector<int32_t> after;
        int64_t coinsLeft, stonesLeft;
    };
    // In the first case 900 coins pay three steps of 300. The tie at 5 goes to part 2, then part 3
    // is lowest, and the tie at 6 goes to part 2 again, which gives 7 and 6 and leaves 10 - 3 = 7
    // stones. In the third, part 2 takes 15 steps and part 3 a single one to 20.
    const std::vector<Case> cases = {
        // Row 5 costs 300 coins and a stone; ties go to the earlier part.
        {"three steps for two", {5, 5}, 900, 10, {7, 6}, 0, 7},
        // Every step costs the row of the starting level (21: 1440 coins, 3 stones).
        {"stops at 40", {21}, 1000000, 1000, {40}, 1000000 - 19 * 1440, 1000 - 19 * 3},
        {"stops at 20", {5, 19}, 1000000, 1000, {20, 20}, 1000000 - 15 * 300 - 860, 1000 - 15 - 2},
        {"on a break point", {40}, 1000000, 1000, {40}, 1000000, 1000},
        {"at the cap", {100}, 1000000, 1000, {100}, 1000000, 1000},
        {"nothing affordable", {5, 5}, 299, 10, {5, 5}, 299, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<EquipData>> worn;
        for (size_t i = 0; i < c.levels.size(); ++i)
            worn.push_back(Wear(Own(i == 0 ? kHelm : kArmour, 3, c.levels[i])));
        // Hold sets the amount and does not add to it, so what one case leaves over does not reach
        // the next.
        Hold(ItemType::Coin, c.coins);
        Hold(ItemType::IntensifyStone, c.stones);
        sent.clear();
        Count(EquipManager::kChangeEvent);
        Count(EquipManager::kUpgradeEvent);
        const bool any = c.after != c.levels;
        // The result tells whether at least one item was raised, which is the same as whether the
        // levels differ.
        EXPECT_EQ(EquipManager::QuickUpgrade(), any);
        for (size_t i = 0; i < worn.size(); ++i) EXPECT_EQ(worn[i]->Lv(), c.after[i]) << "part " << i + 2;
        EXPECT_EQ(Held(ItemType::Coin), c.coinsLeft);
        EXPECT_EQ(Held(ItemType::IntensifyStone), c.stonesLeft);
        // The whole batch sends one change event, however many steps it took, and none if nothing
        // was raised.
        EXPECT_EQ(sent[EquipManager::kChangeEvent], any ? std::vector<size_t>{0} : std::vector<size_t>{});
        size_t raised = 0;
        for (size_t i = 0; i < worn.size(); ++i) raised += worn[i]->Lv() != c.levels[i];
        // One upgrade event for each raised item, not for each level: 19 steps on one helmet still
        // give one.
        EXPECT_EQ(sent[EquipManager::kUpgradeEvent].size(), raised);
        // Count adds the listeners again in each case, so they are removed here to keep one per
        // event.
        Vrel::VrelExtend::RemoveEventListener(profile, EquipManager::kChangeEvent);
        Vrel::VrelExtend::RemoveEventListener(profile, EquipManager::kUpgradeEvent);
        // Both parts are emptied, or the armour of one case would still be worn, and be raised, in
        // a later case with a helmet only.
        for (int32_t part : {2, 3}) EquipManager::TakeDownEquip(static_cast<EquipPart>(part));
    }
}

TEST_F(EquipUpgradeTest, AQuickUpgradeThatCanRaiseNothingSaysSoAtTheSelectedControl) {
    // Level 40 is a break point and the purse is full, so the break point alone stops the upgrade.
    Wear(Own(kHelm, 3, 40));
    Hold(ItemType::Coin, 1000000);
    Hold(ItemType::IntensifyStone, 1000);
    auto* button = engine::GameObject::Create("quickUpgradeBtn");
    // The bubble is placed at the selected control, which gets a rectangle with a size for this.
    button->AddComponent<engine::RectTransform>()->setSizeDelta({200, 80});
    auto* events = engine::EventSystem::current();
    ASSERT_TRUE(events);
    events->SetSelectedGameObject(button);
    // The instance is shared, so this shows that the bubble seen later comes from the refused
    // call.
    EXPECT_FALSE(BubbleItem::instance.get());
    EXPECT_FALSE(EquipManager::QuickUpgrade());
    ASSERT_TRUE(BubbleItem::instance.get());
    EXPECT_TRUE(BubbleItem::instance->gameObject()->activeSelf());
    EXPECT_EQ(Held(ItemType::Coin), 1000000);
}

class EquipBreakTipsPanelTest : public EquipOpsFixture {
protected:
    // Opens the dialog with the cost of the item's present level. The callback holds its own
    // shared pointer, so the item lives as long as the dialog keeps the callback, and the payment
    // is worked out afresh when OK is pressed.
    EquipBreakTipsPanel* Open(const std::shared_ptr<EquipData>& item) {
        auto* panel = ui->OpenUIForms<EquipBreakTipsPanel>(UIPanelType::EquipBreakTipsPanel);
        if (panel)
            panel->Init(EquipManager::GetUpgradeItem(item->Lv()), [item] { EquipManager::PayAndUpgradeOne(item); });
        return panel;
    }
    // Calls the button's handlers directly, without a pointer event. A failed ASSERT leaves only
    // this helper; the test goes on after it.
    static void Click(const engine::Ref<engine::GameObject>& go) {
        ASSERT_TRUE(go);
        go->GetComponent<engine::Button>()->onClick.Invoke();
    }
    static std::string Num(const engine::Ref<EquipBreakItem>& cell) { return cell->num->text(); }
};

TEST_F(EquipBreakTipsPanelTest, OkPaysTheBreakThroughAndShowsWhatItCosts) {
    auto item = Wear(Own(kHelm, 3, 20));
    Hold(ItemType::Coin, 12345);
    Hold(ItemType::IntensifyStone, 7);
    Hold(ItemType::BreakthroughStone, 5);
    auto* panel = Open(item);
    ASSERT_TRUE(panel);
    // The dialog has a fixed set of three cost cells and hides those it does not need.
    ASSERT_EQ(panel->equipBreakItems.size(), 3u);
    EXPECT_TRUE(panel->equipBreakItems[0]->gameObject()->activeSelf());
    EXPECT_TRUE(panel->equipBreakItems[1]->gameObject()->activeSelf());
    EXPECT_FALSE(panel->equipBreakItems[2]->gameObject()->activeSelf()) << "two kinds of cost";
    EXPECT_EQ(Num(panel->equipBreakItems[0]), "2800");
    EXPECT_EQ(Num(panel->equipBreakItems[1]), "3");
    ASSERT_EQ(panel->curItems.size(), 3u);
    // Amounts held are shortened from the thousands on: 12345 shows as 12k, while 7 and 5 stay as
    // they are. The costs above are written out in full.
    EXPECT_EQ(Num(panel->curItems[0]), "12k");
    EXPECT_EQ(Num(panel->curItems[1]), "7");
    EXPECT_EQ(Num(panel->curItems[2]), "5");

    Click(panel->okBtn);
    EXPECT_EQ(item->Lv(), 21);
    EXPECT_EQ(Held(ItemType::Coin), 12345 - 2800);
    EXPECT_EQ(Held(ItemType::BreakthroughStone), 2);
    // Gives the closing time to finish before the panel is checked.
    Wait(0.5f);
    EXPECT_FALSE(panel->gameObject()->activeInHierarchy());
}

TEST_F(EquipBreakTipsPanelTest, ClosingLeavesTheItemAndTheItemsHeld) {
    auto item = Wear(Own(kHelm, 3, 40));
    Hold(ItemType::Coin, 9000);
    Hold(ItemType::BreakthroughStone, 9);
    auto* panel = Open(item);
    ASSERT_TRUE(panel);
    // Closing must not run the callback, so level, coins and stones are compared with their
    // starting values.
    Click(panel->closeBtn);
    Wait(0.5f);
    EXPECT_FALSE(panel->gameObject()->activeInHierarchy());
    EXPECT_EQ(item->Lv(), 40);
    EXPECT_EQ(Held(ItemType::Coin), 9000);
    EXPECT_EQ(Held(ItemType::BreakthroughStone), 9);
    // Reopened for another item, an OK of the old one does not come back.
    auto other = Own(kArmour, 3, 40);
    auto* again = ui->OpenUIForms<EquipBreakTipsPanel>(UIPanelType::EquipBreakTipsPanel);
    ASSERT_TRUE(again);
    // The null callback has to replace the one from the first opening. If the old one stayed, the
    // click below could raise the first item; with none set, OK must do nothing to either item.
    again->Init(EquipManager::GetUpgradeItem(40), nullptr);
    Click(again->okBtn);
    EXPECT_EQ(item->Lv(), 40);
    EXPECT_EQ(other->Lv(), 40);
}

} // namespace
