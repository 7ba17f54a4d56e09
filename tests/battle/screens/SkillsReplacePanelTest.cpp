/*
 * Runs the card replacement screen against a real skill controller and checks what the player ends
 * up holding. Each test calls Init with the offered card, then SelectCard on a listed item opens
 * the comparison node. From there OKClick swaps the cards, CloseClick goes back to the list and
 * ClosePanel leaves without a swap. The outcome is read from the controller's keys, from a counter
 * in the Init callback and from a log sink that counts flights, which start late and so need
 * frames to run first.
 */
#include "battle/screens/SkillsReplacePanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/cards/CardManager.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "framework/events/PerFrameCallbacker.h"
#include "tests/battle/units/BattleSceneFixture.h"
#include "tests/support/TestEnv.h"
#include "ui/GameComponentTypes.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiAnimWidgets.h"

namespace {

// The hero holds four chosen cards (1001 first, 1004 last) and two equipment cards.
class SkillsReplacePanelTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        RegisterGameComponentTypes();
        Vrel::PerFrameCallbacker::Instance();
        run = engine::GameObject::Create("Run")->AddComponent<BattleDataManager>();
        hero = Hero();
        // AddSkill names no unit, so the hero has to be the controlled player before any card is
        // given.
        manager->SetControllPlayer(hero);
        for (SkillType t : {kA, kB, SkillType(1003), kD}) ASSERT_TRUE(CardManager::AddSkill(t, CardSource::SelfChosen));
        for (SkillType t : {SkillType(1010), SkillType(1011)})
            ASSERT_TRUE(CardManager::AddSkill(t, CardSource::Equipment));
        jump = engine::GameObject::Create("Screen")->AddComponent<JumpAni>();
        // A flight is recognised by the message JumpAni logs about a pooled object, so nothing has
        // to be drawn for it to be counted.
        sink = engine::Log::AddSink([this](engine::LogLevel, std::string_view text) {
            if (text.find("JumpAni: no pooled") != std::string_view::npos) ++flights;
        });
        panel = UIManager::GetInstance()->OpenUIForms<SkillsReplacePanel>(UIPanelType::SkillsReplacePanel);
        ASSERT_TRUE(panel);
    }
    void TearDown() override {
        // The sink captures this fixture, so it must be gone before the fixture is destroyed.
        // Removing it first also keeps messages logged during teardown out of the count.
        engine::Log::RemoveSink(sink);
        BattleSceneFixture::TearDown();
    }
    // The extra frame makes up for the cut to a whole number: 1.1 s gives 22 + 1 frames of 0.05 s,
    // so the wait does not end early.
    static void Wait(float seconds) { arpg::test::RunFrames(static_cast<int>(seconds / 0.05f) + 1, 0.05f); }
    // Returns null when the card is not in the list, and the tests pass the result straight to
    // SelectCard.
    ReplaceCardItem* Listed(SkillType t) const {
        for (const auto& c : panel->skillCardList)
            if (c && c->skillType() == static_cast<int>(t)) return c.get();
        return nullptr;
    }
    // Keeps the controller's own key order and includes equipment cards, so a comparison checks
    // position as well as content.
    std::vector<int> Held() const {
        std::vector<int> out;
        for (SkillType t : CardManager::GetSkillController(hero)->curSkillInfos.keys)
            out.push_back(static_cast<int>(t));
        return out;
    }

    // SetUp does not give kNew, so the run has not gained it unless a test adds it.
    static constexpr SkillType kA{1001}, kB{1002}, kD{1004}, kNew{1005};
    BattleDataManager* run = nullptr;
    CharacterBase* hero = nullptr;
    JumpAni* jump = nullptr;
    SkillsReplacePanel* panel = nullptr;
    int sink = 0;
    int flights = 0;
    int callbacks = 0;
};

} // namespace

TEST_F(SkillsReplacePanelTest, ListsOnlyTheChosenCardsLatestFirst) {
    panel->Init(static_cast<int>(kNew), [this] { ++callbacks; });
    std::vector<int> listed;
    for (const auto& c : panel->skillCardList) listed.push_back(c->skillType());
    // The order is the reverse of the order of gaining, and the equipment cards 1010 and 1011 are
    // left out.
    EXPECT_EQ(listed, (std::vector<int>{1004, 1003, 1002, 1001}));
    // The layout child stays through a rebuild.
    panel->Init(static_cast<int>(kNew), nullptr);
    EXPECT_EQ(panel->skillCardList.size(), 4u);
    EXPECT_TRUE(panel->content->Find(SkillsReplacePanel::kBaseNode));
    // Four card items and the base node make five. No frame runs after the second Init, so the old
    // items must leave the content at once.
    EXPECT_EQ(panel->content->childCount(), 5);
}

TEST_F(SkillsReplacePanelTest, ConfirmSwapsTheCardsAndANewCardFliesIn) {
    panel->Init(static_cast<int>(kNew), [this] { ++callbacks; });
    panel->SelectCard(Listed(kB));
    panel->OKClick();
    // The swap is a removal and an append: 1002 goes, the rest close up, and 1005 lands at the
    // end, behind the equipment cards.
    EXPECT_EQ(Held(), (std::vector<int>{1001, 1003, 1004, 1010, 1011, 1005}));
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(panel->ReplaceNode->activeSelf());
    EXPECT_TRUE(CardManager::HavedSkill(kB)) << "a removed card stays gained in this run";
    Wait(1.1f);
    EXPECT_EQ(flights, 1) << "the card new to the run flies in after a second";
}

TEST_F(SkillsReplacePanelTest, ACardTakenEarlierAndRemovedSincePlaysNoFirstTimeFlight) {
    ASSERT_TRUE(CardManager::AddSkill(kNew, CardSource::SelfChosen));
    // Leaves the card gained but no longer held. HavedSkill still answers true, and that record
    // decides whether the flight plays.
    CardManager::RemoveSkill(kNew, false);
    ASSERT_TRUE(CardManager::HavedSkill(kNew));
    panel->Init(static_cast<int>(kNew), [this] { ++callbacks; });
    panel->SelectCard(Listed(kA));
    panel->OKClick();
    Wait(1.1f);
    EXPECT_EQ(flights, 0);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(SkillsReplacePanelTest, ClosingKeepsEveryCardAndSkipsTheCallback) {
    panel->Init(static_cast<int>(kNew), [this] { ++callbacks; });
    panel->SelectCard(Listed(kA));
    // Closes while a card is selected and being compared, which must not count as a confirmation.
    panel->ClosePanel();
    Wait(0.5f);
    EXPECT_EQ(Held(), (std::vector<int>{1001, 1002, 1003, 1004, 1010, 1011}));
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(flights, 0);
}

TEST_F(SkillsReplacePanelTest, PickingAGoingBackAndPickingBComparesB) {
    panel->Init(static_cast<int>(kNew), nullptr);
    panel->SelectCard(Listed(kA));
    EXPECT_TRUE(panel->ReplaceNode->activeSelf());
    panel->CloseClick();
    EXPECT_FALSE(panel->ReplaceNode->activeSelf());
    EXPECT_EQ(panel->skillCardList.size(), 4u) << "back keeps the list";
    panel->SelectCard(Listed(kB));
    // Slot 0 shows the held card and slot 1 the offered one. Slot 0 must now show 1002, not 1001
    // left over from the first pick.
    EXPECT_EQ(panel->cardItems[0]->skillType(), 1002);
    EXPECT_EQ(panel->cardItems[1]->skillType(), 1005);
    EXPECT_EQ(panel->currentSelect->Id(), 1002);
    EXPECT_FLOAT_EQ(panel->cardItems[1]->transform()->localScale().x, 1.4f);
    // The argument is not the index of the card that grows: 1 enlarges cardItems[0] and returns
    // cardItems[1] to normal size.
    panel->OnClick_ClickOneFromTwoShowCard(1);
    EXPECT_FLOAT_EQ(panel->cardItems[0]->transform()->localScale().x, 1.4f);
    EXPECT_FLOAT_EQ(panel->cardItems[1]->transform()->localScale().x, 1.0f);
    // An item that is not one of the list's cards is ignored.
    panel->CloseClick();
    panel->SelectCard(panel->cardItems[0].get());
    EXPECT_FALSE(panel->ReplaceNode->activeSelf());
}
