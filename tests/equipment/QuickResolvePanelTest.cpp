/*
 * Checks the quick-resolve panel: how it lays out the items passed to it, the timed show after the
 * confirm, and the cancel. Unlike a panel that reads the bag itself, this one works on the list
 * given to Open, so an item owned but not listed must survive. The show test steps through one
 * timeline with successive Waits whose lengths add up, so changing one Wait shifts every later
 * check.
 */
#include "equipment/QuickResolvePanel.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "equipment/EquipItem.h"
#include "framework/save/DataCoder.h"
#include "player/RewardDisplay.h"
#include "tests/equipment/EquipOpsFixture.h"
#include "ui/framework/UIDefine.h"

namespace {

using equip_test::EquipOpsFixture;
using Items = std::vector<std::shared_ptr<EquipData>>;

constexpr int32_t kGreenHelm = 200000; // rank 0: resolves into 200 coins and 2 enhance stones
// Owned in the show test but left out of the panel's list, to prove that only listed items are
// resolved.
constexpr int32_t kHelm = 231010;

class QuickResolvePanelTest : public EquipOpsFixture {
protected:
    void SetUp() override {
        EquipOpsFixture::SetUp();
        EquipManager::OwnedEquipment().ClearInfos();
    }
    QuickResolvePanel* Open(const Items& items) {
        auto* panel = ui->OpenUIForms<QuickResolvePanel>(UIPanelType::QuickResolvePanel);
        EXPECT_TRUE(panel);
        if (panel) panel->Init(items);
        Tick();
        return panel;
    }
    template <class P> static P* Shown() {
        auto* canvas = engine::GameObject::FindWithTag(SystemDefine::SYS_TAG_CANVAS);
        P* p = canvas ? canvas->GetComponentInChildren<P>() : nullptr;
        return p && p->gameObject()->activeInHierarchy() ? p : nullptr;
    }
    static void Click(const engine::Ref<engine::GameObject>& go) {
        go->GetComponent<engine::Button>()->onClick.Invoke();
    }
    static Items OwnGreen(int count) {
        Items items;
        for (int i = 0; i < count; ++i) items.push_back(Own(kGreenHelm, 0, 1));
        return items;
    }
    // Asks the bag by uuid, because the test's shared pointers keep an item alive after it has
    // been resolved.
    static bool Owned(const std::shared_ptr<EquipData>& item) {
        return EquipManager::GetEquipDataByUUID(item->uuid) != nullptr;
    }
};

TEST_F(QuickResolvePanelTest, ItemsShowInRowsOfFiveWhoseCellsTakeNoAction) {
    auto* panel = Open(OwnGreen(7));
    ASSERT_TRUE(panel);
    EquipQuickResolveView& view = *panel->equipPackForPartView;
    ASSERT_EQ(view.equipDataRows.size(), 2u);
    EXPECT_EQ(view.equipDataRows[1].size(), 2u);
    // 7 items make rows of 5 and 2, yet 2 rows of 5 cells give 10.
    EXPECT_EQ(view.GetAllItem().size(), 10u) << "the short row's hidden cells count too";
    int opened = 0;
    // The hook is static and this lambda captures a local by reference, so it has to be cleared
    // before the test ends.
    EquipItem::calls.openEquipInfo = [&](const std::shared_ptr<EquipData>&, EquipInfoPanelType) { ++opened; };
    for (EquipItem* cell : view.GetAllItem())
        if (cell->gameObject()->activeSelf()) cell->extraBtn->onClick.Invoke();
    EXPECT_EQ(opened, 0);
    EquipItem::calls = {};
}

TEST_F(QuickResolvePanelTest, TheShowCollectsBurstsThenResolvesAndShowsTheRefund) {
    const Items items = OwnGreen(6);
    auto kept = Own(kHelm, 3, 1);
    auto* panel = Open(items);
    ASSERT_TRUE(panel);
    EquipQuickResolveView& view = *panel->equipPackForPartView;
    EquipItem* cell = view.GetAllItem()[0];
    // The local position is relative to the cell's parent; it is kept to detect both the flight
    // and the return.
    const engine::Vector3 place = cell->transform()->localPosition();
    const int64_t coins = Held(ItemType::Coin);

    Click(panel->sureBtn);
    EXPECT_FALSE(panel->sureBtn->activeSelf());
    EXPECT_FALSE(panel->cancelBtn->activeSelf());
    Wait(0.2f);
    EXPECT_FALSE(panel->resolveParticle->activeSelf());
    EXPECT_NE(cell->transform()->localPosition(), place) << "the cells fly to the effect";
    // 0.2 + 0.3 puts the clock at about 0.5 s, between the burst at 0.35 s and the resolve at 1.05
    // s.
    Wait(0.3f); // past 0.35 s: the burst
    EXPECT_TRUE(panel->resolveParticle->activeSelf());
    EXPECT_EQ(cell->transform()->localPosition(), place) << "back in its row, which is hidden";
    // The row is hidden by a zero scale, so activeSelf would not reveal it.
    EXPECT_EQ(view.oneRowEquips[0]->transform()->localScale().x, 0);
    for (const auto& item : items) EXPECT_TRUE(Owned(item)) << "nothing is resolved before 1.05 s";

    // About 1.1 s in total, just past the resolve.
    Wait(0.6f); // past 1.05 s
    for (const auto& item : items) EXPECT_FALSE(Owned(item));
    EXPECT_TRUE(Owned(kept));
    // Six green helms at 200 coins each add 1200.
    EXPECT_EQ(Held(ItemType::Coin), coins + 6 * 200);
    EXPECT_TRUE(Shown<GetResourcePanel>());
    Wait(0.4f);
    EXPECT_FALSE(Shown<QuickResolvePanel>());
    EXPECT_FALSE(panel->resolveParticle->activeSelf());
}

TEST_F(QuickResolvePanelTest, CancelResolvesNothing) {
    const Items items = OwnGreen(2);
    auto* panel = Open(items);
    ASSERT_TRUE(panel);
    Click(panel->cancelBtn);
    // Longer than the whole show, so a resolve started by mistake would have happened by now.
    Wait(2);
    for (const auto& item : items) EXPECT_TRUE(Owned(item));
    EXPECT_FALSE(Shown<QuickResolvePanel>());
    EXPECT_FALSE(Shown<GetResourcePanel>());
}

} // namespace
