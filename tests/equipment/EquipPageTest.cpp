/*
 * Runs the equipment page inside the hero screen and checks how owned items are laid out: one
 * group per suit the profession can wear, then the storage with the rest. Most tests own their
 * items first and then call Build, which picks the profession, creates the screen and waits until
 * the staggered slots are there. After that they read the dividers, the grids and the page's suit
 * maps. Later steps filter, wear an item, switch the profession or scroll, and run frames before
 * looking again, because the page catches up over the following frames.
 */
#include "equipment/EquipPage.h"
#include "run/CutlinePanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/EquipInfoPanel.h"
#include "equipment/EquipItem.h"
#include "framework/VrelExtend.h"
#include "heroes/RolePanelChange.h"
#include "tests/equipment/EquipOpsFixture.h"
#include "ui/framework/UIDefine.h"

namespace {

// Sword (101) can wear these: suit 1, suit 7 and suit 8 (all purple, starting at rank 3).
constexpr int32_t kSuit1 = 431010, kSuit7 = 231010, kSuit8 = 331010;
constexpr int32_t kBowItem = 332010; // a bow hunter's, for the storage

class EquipPageTest : public equip_test::EquipOpsFixture {
protected:
    // Slot and divider counts below are exact, so the first weapon that the base leaves owned has
    // to go before a page is built.
    void SetUp() override {
        EquipOpsFixture::SetUp();
        InstallEquipInfoPanel();
        EquipManager::OwnedEquipment().ClearInfos();
    }
    // The hero screen's lower area in a window 720 x 900, showing the profession.
    EquipPage* Build(int32_t profession) {
        auto* canvas = engine::GameObject::FindWithTag(SystemDefine::SYS_TAG_CANVAS);
        EXPECT_TRUE(canvas);
        engine::UiNode host = engine::UiNode(canvas).Child("heroPage");
        host.Corner(engine::TextAnchor::MiddleCenter, {720, 1160});
        // The page shows the worn hero; picked before the page exists, as the profession tab does.
        EquipManager::SwitchProfession(profession);
        change = RolePanelChange::BuildOn(host.go());
        EXPECT_TRUE(change);
        EXPECT_EQ(change->jobPage->selectJob(), profession);
        // Set before the first Tick, so the screen already starts on the equipment tab.
        change->changeType = RolePanelChange::kEquipTab; // the tab that opens first
        Tick(3);
        Wait(2.5f); // the first build staggers its slots
        return change->equipPage.get();
    }
    // Counts the children of all grids, the storage included, which is why it can be higher than
    // the size of professionEquipList.
    static int Slots(EquipPage& page) {
        int n = 0;
        for (const auto& grid : page.itemParentList) n += grid->transform()->childCount();
        return n;
    }
    // Goes through grids and children in display order, so the front is the first slot on the page
    // and the back the last one of the storage.
    static std::vector<EquipCheckItem*> AllSlots(EquipPage& page) {
        std::vector<EquipCheckItem*> slots;
        for (const auto& grid : page.itemParentList)
            for (int i = 0; i < grid->transform()->childCount(); ++i)
                slots.push_back(grid->transform()->GetChild(i)->gameObject()->GetComponent<EquipCheckItem>());
        return slots;
    }
    static std::string Title(const engine::Ref<engine::GameObject>& line) {
        // A divider without its component or title gives an empty string, so the comparison fails
        // in the test instead of crashing on a null pointer.
        auto* row = line->GetComponent<CutOffLineItem>();
        return row && row->title ? row->title->text() : "";
    }
    static std::string T(const std::string& key) { return Vrel::VrelExtend::ToText(key); }

    RolePanelChange* change = nullptr;
};

TEST_F(EquipPageTest, HeaderThenSuitGroupsUnderDividersThenTheStorage) {
    // Owned in the order suit 8, 7, 1, while the dividers are expected as 1, 7, 8. The order must
    // come from the suit number, not from the order of arrival.
    Own(kSuit8, 3, 1);
    for (int i = 0; i < 11; ++i) Own(kSuit7, 3, 1);
    Own(kSuit1, 3, 1);
    Own(kBowItem, 3, 1);
    auto* page = Build(101);
    ASSERT_TRUE(page);
    EXPECT_NE(page->text->text().find(T("装备信息_提示_剑魂")), std::string::npos);
    EXPECT_NE(page->text->text().find(T("装备信息_提示_近战职业")), std::string::npos);

    ASSERT_EQ(page->lineList.size(), 4u);
    EXPECT_EQ(Title(page->lineList[0]), T("equip_attribute_type_1"));
    EXPECT_EQ(Title(page->lineList[1]), T("equip_attribute_type_7"));
    EXPECT_EQ(Title(page->lineList[2]), T("equip_attribute_type_8"));
    EXPECT_EQ(Title(page->lineList[3]), T("装备信息_提示_装备仓库"));
    // The suit groups hold 1 + 11 + 1 = 13 items. The bow item in the storage makes the 14th slot
    // below.
    EXPECT_EQ(page->professionEquipList.size(), 13u) << "the storage's slots are not recorded";
    EXPECT_EQ(Slots(*page), 14);
    // 11 items: three rows of 118 with two gaps of 12.
    EXPECT_FLOAT_EQ(page->itemParentList[1]->GetComponent<engine::RectTransform>()->sizeDelta().y, 3 * 118 + 2 * 12);
    EXPECT_FLOAT_EQ(page->itemParentList[1]->GetComponent<engine::RectTransform>()->sizeDelta().x, 640);

    // One entry for all equipment plus one for each of the three suit groups.
    ASSERT_EQ(page->equipFilter->options.size(), 4u);
    EXPECT_EQ(page->equipFilter->options[0].text, T("装备信息_筛选_全部装备"));
    ASSERT_EQ(page->dropdown->options.size(), 3u);
    EXPECT_EQ(page->dropdown->value(), 0);

    // One group by the filter; the storage stays.
    page->equipFilter->setValue(2);
    Tick(2);
    // The value is a position in the filter list and not a suit number: 0 is all, 1 is suit 1 and
    // 2 is suit 7. What remains is 11 slots of that group and one in the storage.
    EXPECT_EQ(page->selectFilterIdx, 2);
    ASSERT_EQ(page->lineList.size(), 2u);
    EXPECT_EQ(Title(page->lineList[0]), T("equip_attribute_type_7"));
    EXPECT_EQ(Slots(*page), 12);
}

TEST_F(EquipPageTest, AProfessionWithoutWearableItemsShowsOnlyTheStorage) {
    // A sword hero cannot wear it, so no suit group comes up and the storage divider stands alone.
    Own(kBowItem, 3, 1);
    auto* page = Build(101);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->lineList.size(), 1u);
    EXPECT_EQ(Title(page->lineList[0]), T("装备信息_提示_装备仓库"));
    EXPECT_EQ(Slots(*page), 1);
    EXPECT_TRUE(page->professionEquipList.empty());
}

TEST_F(EquipPageTest, AnEquipChangeRebuildsAndAFilterPastTheGroupsGoesBackToAll) {
    // Kept in a variable because this item is worn later to make its group disappear.
    auto suit1 = Own(kSuit1, 3, 1);
    Own(kSuit7, 3, 1);
    Own(kSuit8, 3, 1);
    for (int i = 0; i < 40; ++i) Own(kBowItem, 3, 1); // enough to scroll
    auto* page = Build(101);
    ASSERT_TRUE(page);
    page->OnClickFilter_Change(3); // suit 8
    Tick();
    ASSERT_EQ(page->selectDataSuitDic.size(), 1u);
    // The map is keyed by suit number, so filter position 3 gives key 8.
    EXPECT_EQ(page->selectDataSuitDic.begin()->first, 8);

    // Wearing the suit-1 item removes its group: index 3 now points past the two groups left.
    change->scrollRect->setVerticalNormalizedPosition(0);
    // Sends the change that makes the page rebuild. With suits 7 and 8 left, the valid filter
    // positions are 0 to 2, so 3 falls back to 0 and both groups are shown. The list was moved to
    // the bottom just before, so its return to the top must come from the rebuild.
    Wear(suit1);
    Tick(2);
    EXPECT_EQ(page->selectFilterIdx, 0);
    EXPECT_EQ(page->selectDataSuitDic.size(), 2u);
    EXPECT_EQ(page->dataSuitDic.count(1), 0u) << "the worn item left its group";
    EXPECT_FLOAT_EQ(change->scrollRect->verticalNormalizedPosition(), 1) << "back to the top";
}

TEST_F(EquipPageTest, AChangeDuringTheFirstStaggeredBuildDoesNotDoubleTheSlots) {
    for (int i = 0; i < 6; ++i) Own(kSuit7, 3, 1);
    // Repeats the steps of Build by hand, because Build returns only after the slots have been
    // dealt and this test has to step in halfway.
    auto* canvas = engine::GameObject::FindWithTag(SystemDefine::SYS_TAG_CANVAS);
    ASSERT_TRUE(canvas);
    engine::UiNode host = engine::UiNode(canvas).Child("heroPage");
    host.Corner(engine::TextAnchor::MiddleCenter, {720, 1160});
    EquipManager::SwitchProfession(101);
    change = RolePanelChange::BuildOn(host.go());
    ASSERT_TRUE(change);
    change->changeType = RolePanelChange::kEquipTab;
    Tick(3);
    Wait(0.1f);                         // the first build is still dealing its slots
    change->jobPage->setSelectJob(101); // sends the change: the page rebuilds
    Tick(2);
    // Long enough for the first build to finish dealing if it were still running beside the
    // second. Its slots would then push the count above 6.
    Wait(2.5f);
    auto* page = change->equipPage.get();
    ASSERT_TRUE(page);
    EXPECT_EQ(Slots(*page), 6) << "one slot per item of the suit group";
}

TEST_F(EquipPageTest, OnlySlotsNearTheWindowHoldACellAndATapOpensTheDetail) {
    // The sword hero can wear none of these, so all 80 slots lie in the storage grid.
    for (int i = 0; i < 80; ++i) Own(kBowItem, 3, 1);
    auto* page = Build(101);
    ASSERT_TRUE(page);
    Wait(2.5f); // 80 staggered slots
    auto slots = AllSlots(*page);
    ASSERT_EQ(slots.size(), 80u);
    // A slot stays in the grid at all times, but its equipItem is set only while the slot is near
    // the window.
    EXPECT_TRUE(slots.front()->equipItem) << "the first row is in view";
    EXPECT_FALSE(slots.back()->equipItem) << "the last row is far below";

    change->scrollRect->setVerticalNormalizedPosition(0);
    Tick(2);
    EXPECT_FALSE(slots.front()->equipItem);
    // Asserted and not just expected, because the tap below goes through this cell.
    ASSERT_TRUE(slots.back()->equipItem);

    slots.back()->equipItem->OnEquipClick();
    Tick(2);
    auto* canvas = engine::GameObject::FindWithTag(SystemDefine::SYS_TAG_CANVAS);
    EquipInfoPanel* detail = nullptr;
    // Passing true also finds inactive panels, so the check for an active one inside the loop is
    // needed.
    for (auto* p : canvas->GetComponentsInChildren<EquipInfoPanel>(true))
        if (p->gameObject()->activeInHierarchy()) detail = p;
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->type, EquipInfoPanelType::Normal);
    // All 80 items share the same row, rank and level, so comparing the pointers is what shows
    // that the tapped item was opened.
    EXPECT_EQ(detail->equipData, slots.back()->data);
}

} // namespace
