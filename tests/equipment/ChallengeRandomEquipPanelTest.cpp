/*
 * Opens the equipment-choosing panel through the UI manager and plays it as a player would: a hand
 * is dealt for one part, re-dealt for free or for diamonds, and one candidate is kept before the
 * next part comes up. The fixture sets the table numbers and empties the kept set before each
 * test, so prices and counts are exact. After a deal the tests wait in Settle until the hand is
 * ready. Kept pieces land in the set held by ChallengeModeManager, which two tests read again
 * after a store restart. The last test drives a second panel that re-draws parts of a set already
 * filled.
 */
#include "equipment/ChallengeRandomEquipPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/StateRegistry.h"
#include "engine/ui/Button.h"
#include "equipment/EquipData.h"
#include "equipment/EquipInfoPanel.h"
#include "framework/tables/StaticGroup.h"
#include "heroes/ProfessionManager.h"
#include "meta/modes/ChallengeModeManager.h"
#include "player/ItemTables.h"
#include "player/UIDataManager.h"
#include "run/GameManager.h"
#include "tests/equipment/EquipOpsFixture.h"
#include "tests/framework/save/SaveTestSupport.h"
#include "ui/framework/CommonDialogs.h"

namespace {

using CM = ChallengeModeManager;

class ChallengeRandomEquipPanelTest : public equip_test::EquipOpsFixture {
protected:
    void SetUp() override {
        EquipOpsFixture::SetUp();
        // The rows below are overwritten in place, so the table is loaded afresh and an earlier
        // test's numbers can't carry over.
        ASSERT_TRUE(Vrel::StaticGroup<MiscTaleData>::ReloadFromJsonFile(UIDataManager::kTableVaria));
        // With these four values one re-deal is free, and the paid ones start at 100, rise by 50
        // and stop at 300.
        Misc(1902, 100);
        Misc(1903, 50);
        Misc(1904, 300);
        Misc(2101, 1);
        CM::equipDatas().clear();
    }
    void TearDown() override {
        // The mode is a static value that one test changes; left as it is, it would carry over
        // into the next test.
        GameManager::gameSchemaType = GameSchemaType::NormalSchema;
        EquipOpsFixture::TearDown();
    }
    // The assertion ends only this helper when the row is missing, not a test body that calls it.
    static void Misc(int32_t id, int32_t num) {
        auto row = UIDataManager::GetMiscInfo(id);
        ASSERT_TRUE(row) << id;
        row->num = num;
    }
    // A fatal assertion needs a function returning void, so a failed open is recorded and returned
    // as null, and callers assert the pointer. On success the panel is initialised and its first
    // hand has been waited for.
    ChallengeRandomEquipPanel* Open() {
        auto* p = ui->OpenUIForms<ChallengeRandomEquipPanel>(UIPanelType::ChallengeRandomEquipPanel);
        EXPECT_TRUE(p);
        if (!p) return nullptr;
        p->Init();
        EXPECT_TRUE(Settle(p));
        return p;
    }
    // Real time until the hand is turned up.
    static bool Settle(ChallengeRandomEquipPanel* p) {
        // At most 60 ticks, so a hand that never turns up fails the caller's check instead of
        // hanging the run.
        for (int i = 0; i < 60 && !p->Ready(); ++i) Tick();
        return p->Ready();
    }
    // The pointer is borrowed from the panel's list, and an index past the hand throws.
    static RandomEquipItem* Card(ChallengeRandomEquipPanel* p, size_t i) { return p->canChooseEquipItems.at(i).get(); }
    static bool ConfirmOn(ChallengeRandomEquipPanel* p) { return p->btn_confirm->interactable(); }
    // Keeps candidate i of the hand on the table.
    static void Keep(ChallengeRandomEquipPanel* p, size_t i) {
        // The click toggles the selection, so the card must not be selected already, or confirm
        // would find nothing chosen.
        Card(p, i)->OnClick_Click();
        p->OnConfirmChoosePartClick();
    }
};

} // namespace

TEST_F(ChallengeRandomEquipPanelTest, ReDealsAreFreeFirstThenCostARisingCappedPrice) {
    // The seven deals cost 1300 in total, so the balance never runs short and can't affect the
    // prices.
    Hold(ItemType::Diamond, 5000);
    auto* p = Open();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->canChooseEquipItems.size(), static_cast<size_t>(ChallengeRandomEquipPanel::kHandSize));
    Wait(0.6f);
    for (const auto& card : p->canChooseEquipItems) EXPECT_TRUE(card->FaceUp()) << "turned up";
    std::vector<int64_t> paid;
    for (int deal = 0; deal < 7; ++deal) {
        const int64_t before = Held(ItemType::Diamond);
        ASSERT_TRUE(p->CanRedeal());
        p->OnOnceAgainRandomClick();
        ASSERT_TRUE(Settle(p)) << deal;
        paid.push_back(before - Held(ItemType::Diamond));
    }
    // After the free deal the price climbs from 100 to 300; the next step would be 350, but the
    // cap holds it at 300.
    EXPECT_EQ(paid, (std::vector<int64_t>{0, 100, 150, 200, 250, 300, 300}));
    EXPECT_EQ(p->chooseingEquipPart, EquipPart::Weapon) << "a re-deal stays on its part";
}

TEST_F(ChallengeRandomEquipPanelTest, APayLevelAddsItsFreeReDeals) {
    auto* data = profile->AddComponent<UIDataManager>();
    Misc(2101, 1);
    data->AddPayExp(980); // pay level 3
    ASSERT_EQ(UIDataManager::GetCurrentPayLvTableData()->crackAdd, 1);
    auto* p = Open();
    ASSERT_TRUE(p);
    // One from row 2101 plus one from the pay level's crackAdd.
    EXPECT_EQ(p->onceAgainCount, 2);
}

TEST_F(ChallengeRandomEquipPanelTest, WithoutAFreeReDealOrTheDiamondsTheReDealIsRefused) {
    Misc(2101, 0);
    // 60 is below the first price of 100, and row 2101 at 0 leaves no free re-deal to fall back
    // on.
    Hold(ItemType::Diamond, 60);
    auto* p = Open();
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->CanRedeal());
    EXPECT_FALSE(p->btn_onceRandom->interactable());
    EXPECT_FALSE(p->randomTips[0]->activeSelf());
    EXPECT_TRUE(p->randomTips[1]->activeSelf());
    const auto shown = Card(p, 0)->equipData;
    // Calling the handler directly goes past the disabled button, so the handler itself has to
    // refuse.
    p->OnOnceAgainRandomClick();
    Tick(20);
    EXPECT_EQ(Held(ItemType::Diamond), 60);
    EXPECT_EQ(Card(p, 0)->equipData, shown);
}

TEST_F(ChallengeRandomEquipPanelTest, OneCandidateIsSelectedAtATimeAndALockedHerosWeaponCanBeKept) {
    auto* p = Open();
    ASSERT_TRUE(p);
    EXPECT_FALSE(ConfirmOn(p));
    Card(p, 0)->OnClick_Click();
    EXPECT_TRUE(ConfirmOn(p));
    Card(p, 1)->OnClick_Click();
    EXPECT_FALSE(Card(p, 0)->isSelect) << "a second choice drops the first";
    EXPECT_TRUE(ConfirmOn(p));
    Card(p, 1)->OnClick_Click();
    EXPECT_FALSE(ConfirmOn(p)) << "nothing selected";

    // The weapon hand holds two of three heroes, so one of them is locked for a new player.
    const auto open = ProfessionManager::GetOpenProfession();
    // Finds the first card whose hero isn't open. Without one the index ends at the hand's size,
    // which the assertion after the loop catches before it is used.
    size_t locked = 0;
    while (locked < p->canChooseEquipItems.size()) {
        const int32_t hero = Card(p, locked)->equipData->StaticInfo()->profession;
        if (std::find(open.begin(), open.end(), hero) == open.end()) break;
        ++locked;
    }
    ASSERT_LT(locked, p->canChooseEquipItems.size());
    const auto weapon = Card(p, locked)->equipData;
    Card(p, locked)->OnClick_Click();
    EXPECT_TRUE(p->goTxtChooseWeaponsTips->activeSelf());
    p->OnConfirmChoosePartClick();
    EXPECT_EQ(CM::equipDatas().at(EquipPart::Weapon), weapon);
    ASSERT_TRUE(Settle(p));
    EXPECT_EQ(p->chooseingEquipPart, EquipPart::Helmet);
    EXPECT_FALSE(p->goTxtChooseWeaponsTips->activeSelf());
}

TEST_F(ChallengeRandomEquipPanelTest, SixKeptPiecesAreTheSavedSetAndCountAsUsed) {
    auto* p = Open();
    ASSERT_TRUE(p);
    std::vector<int32_t> kept;
    // Part values run from 1 to 6 while the lists count from 0, hence part - 1: the helmet, part
    // 2, sits at index 1.
    for (int part = 1; part <= 6; ++part) {
        ASSERT_EQ(static_cast<int>(p->chooseingEquipPart), part);
        if (part == 2) {
            // Beside the kept weapon: its hero's own piece is highly recommended, its class's recommended.
            const int32_t hero = CM::equipDatas().at(EquipPart::Weapon)->StaticInfo()->profession;
            for (const auto& card : p->canChooseEquipItems) {
                const bool own = card->equipData->StaticInfo()->profession == hero;
                EXPECT_EQ(card->highRecommend->activeSelf(), own) << card->equipData->Id();
                EXPECT_EQ(card->normalRecommend->activeSelf(), !own) << card->equipData->Id();
            }
        }
        // The id is noted before Keep, since confirming moves the panel on.
        kept.push_back(Card(p, 0)->equipData->Id());
        Keep(p, 0);
        EXPECT_EQ(p->alreadyChooseEquipItems.at(static_cast<size_t>(part - 1))->equipData->Id(), kept.back());
        // No hand follows the sixth part, so there is nothing to wait for after it.
        if (part < 6) ASSERT_TRUE(Settle(p)) << part;
    }
    Tick(20);
    EXPECT_FALSE(p->gameObject()->activeSelf()) << "the panel closed after the sixth part";
    // With the store restarted and the saved state reset, the set checked below has to come from
    // what was saved, not from what the panel left in memory.
    Vrel::test::RestartStore();
    engine::StateRegistry::ResetSaved();
    const EquippedMap set = CM::equipDatas();
    for (int part = 1; part <= 6; ++part) {
        ASSERT_TRUE(set.count(static_cast<EquipPart>(part)));
        EXPECT_EQ(set.at(static_cast<EquipPart>(part))->Id(), kept[static_cast<size_t>(part - 1)]);
        EXPECT_EQ(CM::ChallengeModeEquipUseCount(kept[static_cast<size_t>(part - 1)]), 1);
    }
}

TEST_F(ChallengeRandomEquipPanelTest, ReturningKeepsThePiecesTakenAndGoesBackToTheEndlessMode) {
    GameManager::gameSchemaType = GameSchemaType::ChallengeModeSchma;
    auto* p = Open();
    ASSERT_TRUE(p);
    const int32_t weapon = Card(p, 0)->equipData->Id();
    Keep(p, 0);
    ASSERT_TRUE(Settle(p));
    const int32_t helmet = Card(p, 1)->equipData->Id();
    Keep(p, 1);
    ASSERT_TRUE(Settle(p));

    // The first question is raised through the button, which also checks its wiring; the second
    // calls the handler directly and is answered through the same dialog pointer.
    p->transform()->FindDeep("btn_return")->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
    auto* question = engine::GameObject::FindObjectOfType<TipsPanel>();
    ASSERT_TRUE(question);
    question->OnClickClose();
    Tick(5);
    EXPECT_TRUE(p->gameObject()->activeSelf()) << "cancel stays";
    p->OnReturnClick();
    question->OnClickOK();
    Tick(10);
    EXPECT_FALSE(p->gameObject()->activeSelf());
    EXPECT_EQ(GameManager::gameSchemaType, GameSchemaType::EndlessDeepSchema);
    Vrel::test::RestartStore();
    engine::StateRegistry::ResetSaved();
    const EquippedMap set = CM::equipDatas();
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(set.at(EquipPart::Weapon)->Id(), weapon);
    EXPECT_EQ(set.at(EquipPart::Helmet)->Id(), helmet);
    EXPECT_EQ(CM::ChallengeModeEquipUseCount(weapon), 0) << "counted only when the run starts";
}

TEST_F(ChallengeRandomEquipPanelTest, TheSetsReDrawPanelSpendsItsDrawsOnTheTickedParts) {
    CM::RandomAllEquip();
    auto* p = ui->OpenUIForms<RandomEquipPanel>(UIPanelType::RandomEquipPanel);
    ASSERT_TRUE(p);
    p->Init(1);
    Tick();
    ASSERT_EQ(p->equipDatas.size(), 6u);
    EXPECT_FALSE(p->okBtn->interactable());
    EXPECT_TRUE(p->cancelBtn->interactable());
    RandomEquipItem* helmetCard = nullptr;
    // The card is looked up by its part, so the test doesn't depend on the order of the cards.
    for (const auto& c : p->randomEquipItems)
        if (c->equipPart == EquipPart::Helmet) helmetCard = c.get();
    ASSERT_TRUE(helmetCard);
    const auto helmet = CM::equipDatas().at(EquipPart::Helmet);
    const auto weapon = CM::equipDatas().at(EquipPart::Weapon);
    helmetCard->OnClick_Click();
    EXPECT_TRUE(p->okBtn->interactable());
    EXPECT_FALSE(p->cancelBtn->interactable());
    p->OnClick_Stage_OK();
    EXPECT_TRUE(p->Moving());
    Wait(1.5f);
    EXPECT_FALSE(p->Moving());
    EXPECT_NE(CM::equipDatas().at(EquipPart::Helmet), helmet) << "re-drawn";
    EXPECT_EQ(CM::equipDatas().at(EquipPart::Weapon), weapon) << "not ticked";
    EXPECT_EQ(p->randomCount, 0);
    for (const auto& c : p->randomEquipItems) EXPECT_FALSE(c->isSelect);
    // The draw cleared the ticks, so this click ticks the helmet again; OK stays off because Init
    // granted one draw and it is spent.
    helmetCard->OnClick_Click();
    EXPECT_FALSE(p->okBtn->interactable()) << "no draw left";
}
