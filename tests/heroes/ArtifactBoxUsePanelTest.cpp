/*
 * Exercises the panel that turns boxes into chosen items, from the cap on uses to the payment, the
 * grants and the reward pop-up. Open sets the stock of boxes, opens the form and calls Init, after
 * which a test makes its choices and presses use. Results are read from the panel's counters, the
 * held amounts and the active forms. The last two tests come in from the chest grant and from a
 * cell of the bag.
 */
#include "heroes/ArtifactBoxUsePanel.h"

#include <gtest/gtest.h>

#include "engine/ui/RecyclingScrollList.h"
#include "engine/ui/Text.h"
#include "heroes/ArtifactManager.h"
#include "player/Backpack.h"
#include "player/ItemTables.h"
#include "player/RewardDisplay.h"
#include "player/UIDataManager.h"
#include "tests/equipment/EquipOpsFixture.h"

namespace {

using DataStruct::BoxUnit;

constexpr ItemType kBox = static_cast<ItemType>(501);

class ArtifactBoxUsePanelTest : public equip_test::EquipOpsFixture {
protected:
    void SetUp() override {
        EquipOpsFixture::SetUp();
        profile->AddComponent<UIDataManager>();
        ArtifactManager::Reload();
        // Read before a test can write the row, so TearDown has the table's own value to put back.
        useBase = ItemManager::GetOneItem(kBox)->useBase;
    }
    // The tests change the box row's useBase; the table outlives them.
    void TearDown() override {
        if (auto row = ItemManager::GetOneItem(kBox)) row->useBase = useBase;
        EquipOpsFixture::TearDown();
    }
    // The stock is set first because the cap is worked out from it. A form that fails to open
    // gives a failed expectation and null, so callers assert on the result before using it.
    ArtifactBoxUsePanel* Open(ItemType box, int64_t held) {
        Hold(box, held);
        auto* p = ui->OpenUIForms<ArtifactBoxUsePanel>(UIPanelType::ArtifactBoxUsePanel);
        EXPECT_TRUE(p);
        if (p) p->Init(box);
        return p;
    }
    // at() throws on an index past the end, so a short list of offers fails the test instead of
    // reading stray memory.
    static ItemType Offer(const ArtifactBoxUsePanel* p, size_t i) { return p->dataList.at(i); }
    ShowRewardPanel* ShownReward() const {
        for (auto& form : ui->_dicAllUIForms)
            if (auto* r = dynamic_cast<ShowRewardPanel*>(form.get()); r && r->gameObject()->activeSelf()) return r;
        return nullptr;
    }

    int32_t useBase = 1;
};

TEST_F(ArtifactBoxUsePanelTest, UsesAreCappedByTheBoxesHeld) {
    ArtifactBoxUsePanel* p = Open(kBox, 3);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->maxNum, 3);
    EXPECT_EQ(p->dataList, UIDataManager::GetMiscInfo(1101)->itemList);
    ASSERT_GE(p->dataList.size(), 2u);
    engine::RecyclingScrollList* l = p->listComponent.get();
    auto* first = l->CellAt(0)->GetComponent<ArtifactExchangeItem>();
    auto* second = l->CellAt(1)->GetComponent<ArtifactExchangeItem>();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->itemType, Offer(p, 0));

    second->OnSub();
    EXPECT_EQ(p->GetDictValue(Offer(p, 1)), 0) << "minus at 0 stays 0";
    // Four taps against a cap of 3: the last must be refused, and the full total then blocks the
    // other choice too.
    for (int i = 0; i < 4; ++i) first->OnAdd();
    EXPECT_EQ(p->GetDictValue(Offer(p, 0)), 3);
    EXPECT_EQ(p->useCountAndMaxCount->text(), "3/3");
    EXPECT_EQ(first->useCount->text(), "3");
    second->OnAdd();
    EXPECT_EQ(p->GetDictValue(Offer(p, 1)), 0) << "the total is at the most";
    EXPECT_FALSE(p->CheckDictCanAdd());
}

TEST_F(ArtifactBoxUsePanelTest, UsingSpendsTheBoxesGrantsTheChoiceAndListsIt) {
    struct Case {
        int32_t useBase;
        // left is held minus three uses of useBase boxes: 5 - 3 * 1 = 2 and 7 - 3 * 2 = 1. The
        // second case also leaves a remainder when the cap is worked out, 7 / 2 = 3 uses.
        int64_t held, left;
    };
    // Each use opens useBase boxes.
    for (const Case c : {Case{1, 5, 2}, Case{2, 7, 1}}) {
        ItemManager::GetOneItem(kBox)->useBase = c.useBase;
        ArtifactBoxUsePanel* p = Open(kBox, c.held);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->maxNum, c.held / c.useBase);
        // Taken against the list order, so a grant that went by position instead of by item would
        // swap the 2 and the 1.
        const ItemType first = Offer(p, 1), second = Offer(p, 0);
        const int64_t firstBefore = Held(first), secondBefore = Held(second);
        p->AddDictValue(first, 2);
        p->AddDictValue(second, 1);
        p->OnUseClick();
        EXPECT_EQ(Held(kBox), c.left) << c.useBase;
        EXPECT_EQ(Held(first), firstBefore + 2);
        EXPECT_EQ(Held(second), secondBefore + 1);
        ShowRewardPanel* shown = ShownReward();
        ASSERT_TRUE(shown) << "the reward pop-up lists what was granted";
        EXPECT_EQ(shown->objectList.size(), 2u);
        // Otherwise the next round could find this pop-up in place of its own.
        shown->Close();
    }
}

TEST_F(ArtifactBoxUsePanelTest, OneChoiceIsGrantedAndListed) {
    ArtifactBoxUsePanel* p = Open(kBox, 2);
    ASSERT_TRUE(p);
    const ItemType shard = Offer(p, 0);
    const int64_t before = Held(shard);
    p->AddDictValue(shard, 2);
    p->OnUseClick();
    EXPECT_EQ(Held(kBox), 0);
    EXPECT_EQ(Held(shard), before + 2);
    ShowRewardPanel* shown = ShownReward();
    ASSERT_TRUE(shown) << "the reward pop-up lists what was granted";
    EXPECT_EQ(shown->objectList.size(), 1u);
}

TEST_F(ArtifactBoxUsePanelTest, TooFewBoxesAllowNoUse) {
    // One box at two a use gives 1 / 2 = 0 uses, so even the first add is over the cap.
    ItemManager::GetOneItem(kBox)->useBase = 2;
    ArtifactBoxUsePanel* p = Open(kBox, 1);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->maxNum, 0);
    p->listComponent->CellAt(0)->GetComponent<ArtifactExchangeItem>()->OnAdd();
    EXPECT_EQ(p->GetUseCount(), 0);
    EXPECT_FLOAT_EQ(p->useBtnText->color().a, 0.7f);
    p->OnUseClick();
    EXPECT_FALSE(ShownReward());
    EXPECT_EQ(Held(kBox), 1);
    EXPECT_TRUE(p->gameObject()->activeSelf()) << "stays open";
}

TEST_F(ArtifactBoxUsePanelTest, TheChestGrantsWholeArtifactsOrTheirReplacementAndCapsShards) {
    ASSERT_TRUE(ArtifactManager::GetArtifact(1, 1, 1));
    ASSERT_TRUE(ArtifactManager::GetArtifact(2, 5, 1)); // at the top rank: its shards are surplus
    const ResourceItem replace = ArtifactManager::GetArtifactReplaceItem(1);
    const int64_t replaceHeld = Held(replace.itemType);
    // One unit for each path: 90001 is a copy of the owned artifact 1, 90003 brings the new
    // artifact 3, 514 is shards for the top-rank artifact 2, and the last has a count of zero.
    const auto granted = ChestGrant::GrantUnits({BoxUnit(BoxUnit::Item, 90001, 1), BoxUnit(BoxUnit::Item, 90003, 1),
                                                 BoxUnit(BoxUnit::Item, 514, 10), BoxUnit(BoxUnit::Item, 5, 0)});
    EXPECT_TRUE(ArtifactManager::GetArtifactData(3)->isHave);
    EXPECT_EQ(ArtifactManager::GetArtifactData(3)->Rank(), 1);
    EXPECT_EQ(Held(replace.itemType), replaceHeld + replace.num) << "a copy of an owned one";
    EXPECT_EQ(Held(static_cast<ItemType>(514)), 0) << "shards past the top rank are converted";
    EXPECT_GT(Held(static_cast<ItemType>(19)), 0);
    for (const BoxUnit& u : granted) EXPECT_GT(u.num, 0) << "empty units are dropped";
}

TEST_F(ArtifactBoxUsePanelTest, TheBagOpensTheChoiceForItsBox) {
    Hold(kBox, 2);
    auto* go = engine::GameObject::Create("cell");
    auto* cell = go->AddComponent<ConsumeItem>();
    cell->itemType = kBox;
    cell->canClick = true;
    cell->OnItemClick();
    ArtifactBoxUsePanel* p = nullptr;
    for (auto& form : ui->_dicAllUIForms)
        if (auto* box = dynamic_cast<ArtifactBoxUsePanel*>(form.get()); box && box->gameObject()->activeSelf()) p = box;
    ASSERT_TRUE(p) << "opened by the bag";
    // A cap of 2 shows that the bag also set the panel up for this box and did not just open the
    // form.
    EXPECT_EQ(p->maxNum, 2);
    EXPECT_FALSE(p->dataList.empty());
}

} // namespace
