/*
 * Drives the quick-awaken panel through the UI framework and checks its effect on owned equipment,
 * coins and the panels on screen. A test fills the emptied bag with OwnPairs and only then calls
 * Open, because the panel builds its groups from what is owned when it opens. From there Untick
 * changes the choice, Confirm fires the button's click event, and Shown tells which panel is
 * visible. Data is checked straight after Confirm, while panels that open or close get a Wait or
 * Tick first.
 */
#include "equipment/QuickAwakenPanel.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "equipment/EquipItem.h"
#include "framework/save/DataCoder.h"
#include "framework/text/StaticText.h"
#include "player/RewardDisplay.h"
#include "tests/equipment/EquipOpsFixture.h"
#include "ui/framework/Tips.h"
#include "ui/framework/UIDefine.h"

namespace {

using equip_test::EquipOpsFixture;
using Items = std::vector<std::shared_ptr<EquipData>>;

// Purple, rank 3: one more of the same id at rank 3 awakens it.
constexpr int32_t kHelm = 231010;
// A second id, so that its pair forms a group apart from the helm's.
constexpr int32_t kArmour = 331010;

class QuickAwakenPanelTest : public EquipOpsFixture {
protected:
    // Clearing after the base set-up leaves an empty bag, so group counts such as 2 and 12 come
    // from the test's own items alone.
    void SetUp() override {
        EquipOpsFixture::SetUp();
        EquipManager::OwnedEquipment().ClearInfos();
    }
    // Returns null when the panel does not open. The check here is an EXPECT because gtest's
    // ASSERT macros need a void function, so callers assert the result before they use it.
    QuickAwakenPanel* Open() {
        auto* panel = ui->OpenUIForms<QuickAwakenPanel>(UIPanelType::QuickAwakenPanel);
        EXPECT_TRUE(panel);
        if (panel) panel->Init();
        Wait(0.5f); // opened, rows slid in
        return panel;
    }
    // Null covers three cases: no canvas, no such component found, or a panel that is inactive. A
    // false result therefore means "not visible", not "destroyed".
    template <class P> static P* Shown() {
        auto* canvas = engine::GameObject::FindWithTag(SystemDefine::SYS_TAG_CANVAS);
        P* p = canvas ? canvas->GetComponentInChildren<P>() : nullptr;
        return p && p->gameObject()->activeInHierarchy() ? p : nullptr;
    }
    // The row that shows group `group` now.
    static OneRowAwaken* RowOf(QuickAwakenItemView& view, int group) {
        // Rows are reused, so a row is found by the group it shows now, never by its place in
        // oneRowEquips; inactive rows are skipped because their idx may be stale.
        for (auto& ref : view.oneRowEquips)
            if (OneRowAwaken* row = ref.get(); row && row->gameObject()->activeSelf() && row->idx == group) return row;
        return nullptr;
    }
    static void Untick(QuickAwakenItemView& view, int group) {
        OneRowAwaken* row = RowOf(view, group);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(row) << "group " << group << " is not in view";
        row->check->setIsOn(false);
    }
    static void Confirm(QuickAwakenPanel& panel) { panel.sureBtn->GetComponent<engine::Button>()->onClick.Invoke(); }
    // Pairs of one id at rank 3: each pair is one group, the later-owned item its material.
    static Items OwnPairs(int pairs, int32_t id, int32_t materialLv) {
        // Items come back in pair order: for pair i, the item to awaken is at 2*i and its
        // level-materialLv material at 2*i + 1.
        Items owned;
        for (int i = 0; i < pairs; ++i) {
            owned.push_back(Own(id, 3, 1));
            owned.push_back(Own(id, 3, materialLv));
        }
        return owned;
    }
};

TEST_F(QuickAwakenPanelTest, ConfirmAwakensTheTickedGroupsAndGrantsTheReturnsInTheSameWrite) {
    OwnPairs(1, kHelm, 2);
    OwnPairs(1, kArmour, 2);
    auto* panel = Open();
    ASSERT_TRUE(panel);
    QuickAwakenItemView& view = *panel->quickAwakenItemView;
    ASSERT_EQ(view.allEquipData.size(), 2u);
    EXPECT_EQ(view.isSelectList, (std::vector<bool>{true, true})) << "every group starts ticked";
    // These copies share ownership of the items, so ranks and uuids can still be read once the
    // material has left the bag.
    const Items helmGroup = view.allEquipData[0], armourGroup = view.allEquipData[1];
    Untick(view, 1);
    EXPECT_EQ(view.selectEquipIdx, (std::vector<int>{0}));

    const int64_t coins = Held(ItemType::Coin);
    // Both listeners sample InGroup while the event is being raised, since after Confirm returns
    // the write group could already be closed.
    std::vector<bool> inGroup;
    Vrel::VrelExtend::AddEventListener(profile, EquipManager::kChangeEvent,
                                       [&](Vrel::GameEvent&) { inGroup.push_back(Vrel::DataCoder::InGroup()); });
    Vrel::VrelExtend::AddEventListener(profile, "AddUserItem",
                                       [&](Vrel::GameEvent&) { inGroup.push_back(Vrel::DataCoder::InGroup()); });
    Confirm(*panel);
    // Without this, the loop below would pass on an empty list if no event were raised.
    ASSERT_FALSE(inGroup.empty());
    for (bool held : inGroup) EXPECT_TRUE(held) << "removal, rank rise and grant are one write";

    EXPECT_EQ(helmGroup[0]->EquipRank(), 4);
    EXPECT_FALSE(EquipManager::GetEquipDataByUUID(helmGroup[1]->uuid)) << "the material is gone";
    EXPECT_EQ(armourGroup[0]->EquipRank(), 3) << "the unticked group is untouched";
    EXPECT_TRUE(EquipManager::GetEquipDataByUUID(armourGroup[1]->uuid));
    EXPECT_GT(Held(ItemType::Coin), coins) << "the level-2 material's costs came back";

    Wait(0.5f);
    EXPECT_FALSE(Shown<QuickAwakenPanel>());
    auto* result = Shown<QuickAwakenSucceedPanel>();
    ASSERT_TRUE(result);
    const auto& rows = result->quickAwakenItemView->oneRowEquips;
    ASSERT_EQ(rows.size(), 1u);
    // The owned helm is already at rank 4 here, so the "before" cell must hold data of its own
    // rather than the live item.
    EXPECT_EQ(rows[0]->curEquipItem->equipData->EquipRank(), 3) << "before";
    EXPECT_EQ(rows[0]->nextEquipItem->equipData->EquipRank(), 4) << "after";
    EXPECT_EQ(rows[0]->curEquipItem->equipData->Id(), kHelm);
    auto* returned = Shown<GetResourcePanel>();
    ASSERT_TRUE(returned);
    const int64_t granted = Held(ItemType::Coin);
    returned->OnOkClick();
    Wait(0.5f);
    EXPECT_EQ(Held(ItemType::Coin), granted) << "the pop-up only shows what was granted";

    // the saved state holds all of it
    EquipManager::OwnedEquipment().Reload();
    // Looked up again by uuid, because the pointers in helmGroup predate the reload and may still
    // show the unsaved state.
    auto reloaded = EquipManager::GetEquipDataByUUID(helmGroup[0]->uuid);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->EquipRank(), 4);
    EXPECT_FALSE(EquipManager::GetEquipDataByUUID(helmGroup[1]->uuid));
}

TEST_F(QuickAwakenPanelTest, TicksSurviveScrollingAndReopeningTicksEveryGroupAgain) {
    OwnPairs(12, kHelm, 1);
    auto* panel = Open();
    ASSERT_TRUE(panel);
    QuickAwakenItemView& view = *panel->quickAwakenItemView;
    ASSERT_EQ(view.allEquipData.size(), 12u);
    EXPECT_LT(view.oneRowEquips.size(), 12u) << "rows are reused";
    const Items first = view.allEquipData[0];
    Untick(view, 0);
    // scroll to the bottom and back: the row of group 0 shows other groups meanwhile
    view.scrollRect->setVerticalNormalizedPosition(0);
    Tick(2);
    // Proves that the row of group 0 really was given away; otherwise the tick check below would
    // show nothing about reuse.
    EXPECT_FALSE(RowOf(view, 0));
    view.scrollRect->setVerticalNormalizedPosition(1);
    Tick(2);
    // Fetched again, since a different row object may show group 0 after the scroll.
    OneRowAwaken* row = RowOf(view, 0);
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->check->isOn());
    EXPECT_EQ(view.GetAllAwakenEquip().size(), 11u);

    panel->OnCloseClick();
    Wait(0.5f);
    panel = Open();
    // view was taken at the first opening, so this line relies on the reopened panel being the
    // same object.
    EXPECT_EQ(view.selectEquipIdx.size(), 12u) << "a new opening ticks every group";
    Confirm(*panel);
    // Group 0 was the one unticked before closing, so its rise to rank 4 shows that the reset
    // ticks also reach the confirm.
    EXPECT_EQ(first[0]->EquipRank(), 4);
    EXPECT_FALSE(Shown<GetResourcePanel>()) << "level-1 materials return nothing: no pop-up";
}

TEST_F(QuickAwakenPanelTest, WithNothingTickedTheConfirmOnlyShowsTheBubble) {
    const Items owned = OwnPairs(1, kHelm, 2);
    auto* panel = Open();
    ASSERT_TRUE(panel);
    Untick(*panel->quickAwakenItemView, 0);
    const int64_t coins = Held(ItemType::Coin);
    Confirm(*panel);
    Tick();
    ASSERT_TRUE(BubbleItem::instance);
    // The expected text is looked up by key, so rewording the entry does not break the test.
    EXPECT_EQ(BubbleItem::instance->bubbleTxt->text(), Vrel::StaticText::GetText("飘分提示_觉醒"));
    EXPECT_TRUE(Shown<QuickAwakenPanel>());
    EXPECT_FALSE(Shown<QuickAwakenSucceedPanel>());
    EXPECT_EQ(owned[0]->EquipRank(), 3);
    EXPECT_TRUE(EquipManager::GetEquipDataByUUID(owned[1]->uuid));
    EXPECT_EQ(Held(ItemType::Coin), coins);
}

} // namespace
