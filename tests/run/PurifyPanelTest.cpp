/*
 * Checks the panel that lets the player give up one held curse, both opened directly and through a
 * reward cell. The usual path is to pick a cell, confirm in the info panel, sit through the purify
 * clip, and then have the panel close and run the opener's action. The fixture passes an action
 * that counts its runs in a shared counter, so tests can tell a missing call from a repeated one.
 * Curses must be held before the panel opens, as the list is read right after opening.
 */
#include "run/PurifyPanel.h"

#include <gtest/gtest.h>

#include <vector>

#include "battle/cards/CardManager.h"
#include "battle/cards/PropManager.h"
#include "battle/screens/OpenBoxPanel.h"
#include "battle/screens/PropPanels.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "run/SettlementItem.h"
#include "tests/battle/units/BattleSceneFixture.h"
#include "tests/support/TestEnv.h"
#include "ui/framework/UIManager.h"

namespace {

// The ids are deliberately out of numeric order, so a list that sorted them would not match the
// order in which they were added.
const PropType kCurses[] = {static_cast<PropType>(503), static_cast<PropType>(501), static_cast<PropType>(502)};

class PurifyPanelTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        StartPanelRun(run, hero, 6);
        ASSERT_TRUE(PropManager::LoadTable());
    }
    // The count indexes the curse array and must not exceed 3. A failed assertion here leaves just
    // this helper, not the test that called it.
    void HoldCurses(int count) {
        for (int i = 0; i < count; ++i) ASSERT_TRUE(CardManager::AddProp(kCurses[i]));
        arpg::test::RunFrames(4, 0.05f);
    }
    PurifyPanel* Open() {
        auto* panel = UIManager::GetInstance()->OpenUIForms<PurifyPanel>(UIPanelType::PurifyPanel);
        if (panel) panel->Init([this] { ++calls; });
        return panel;
    }
    // A closed panel may still be found as an object, so an inactive one is reported as null, the
    // same as one that does not exist.
    template <class P> static P* Shown() {
        auto* p = engine::GameObject::FindObjectOfType<P>();
        return p && p->gameObject()->activeSelf() ? p : nullptr;
    }
    // Empty cells and cells without prop info are skipped, so the result holds just the curses on
    // offer, in cell order.
    static std::vector<PropType> ListOf(const PurifyPanel* panel) {
        std::vector<PropType> out;
        for (const auto& cell : panel->packCardList)
            if (cell && cell->propShowInfo) out.push_back(cell->propShowInfo->type);
        return out;
    }
    static std::vector<PropType> Held() { return CardManager::GetCharacterProp(PropProperty::Curse); }
    static void Settle() { arpg::test::RunFrames(10, 0.05f); }

    BattleDataManager* run = nullptr;
    CharacterBase* hero = nullptr;
    int calls = 0;
};

} // namespace

TEST_F(PurifyPanelTest, OneConfirmedCurseGoesAfterItsClipAndThePanelCloses) {
    HoldCurses(3);
    PurifyPanel* panel = Open();
    ASSERT_TRUE(panel);
    const std::vector<PropType> all(std::begin(kCurses), std::end(kCurses));
    EXPECT_EQ(ListOf(panel), all);
    EXPECT_FALSE(panel->ForgetNode->activeSelf());
    // The background stays under the cells.
    EXPECT_TRUE(panel->Content->transform()->Find(PurifyPanel::kBackgroundNode));

    // Cell 1 holds 501, so 503 and 502 should remain. The middle one is taken to show that the
    // chosen cell counts, not the first or last.
    panel->SelectCard(panel->packCardList[1].get());
    auto* confirm = Shown<PropInfoPanel>();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->panelType, PropPanelType::Delete);
    confirm->BtnOK();
    // The curse leaves the held list as soon as the choice is confirmed. What waits for the clip
    // is the closing and the opener's action.
    EXPECT_EQ(Held(), (std::vector<PropType>{kCurses[0], kCurses[2]}));
    ASSERT_TRUE(panel->purifying());
    EXPECT_TRUE(panel->ForgetNode->activeSelf());
    EXPECT_TRUE(panel->animator->GetCurrentAnimatorStateInfo(0).IsName(PurifyPanel::kPurifyState));
    // Taps during the clip choose nothing more and do not cut it short.
    panel->SelectCard(panel->packCardList[0].get());
    panel->OnBtnClose();
    // Neither the extra pick nor the close button may run the action while the clip is playing.
    EXPECT_EQ(calls, 0);
    arpg::test::RunFrames(30, 0.05f); // past the clip's end event, on real time
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(Shown<PurifyPanel>());
    // Still two: the tap on cell 0 during the clip did not cost a second curse.
    EXPECT_EQ(Held().size(), 2u);
}

TEST_F(PurifyPanelTest, CancellingTheConfirmationKeepsTheCurseAndTheList) {
    HoldCurses(2);
    PurifyPanel* panel = Open();
    ASSERT_TRUE(panel);
    panel->SelectCard(panel->packCardList[0].get());
    auto* confirm = Shown<PropInfoPanel>();
    ASSERT_TRUE(confirm);
    confirm->Close();
    Settle();
    EXPECT_EQ(Held().size(), 2u);
    EXPECT_TRUE(Shown<PurifyPanel>());
    EXPECT_FALSE(panel->purifying());
    EXPECT_EQ(calls, 0);
    panel->OnBtnClose();
    // The second close is intended: it arrives while the first is still settling and must not run
    // the action again.
    panel->OnBtnClose();
    Settle();
    EXPECT_EQ(calls, 1) << "closing the list runs the opener's action once";
    EXPECT_FALSE(Shown<PurifyPanel>());
}

TEST_F(PurifyPanelTest, WithoutCursesTheListIsEmpty) {
    PurifyPanel* panel = Open();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->packCardList.empty());
    // The one child left is the background node, which is not a cell and stays when there is
    // nothing to list.
    EXPECT_EQ(panel->Content->transform()->childCount(), 1);
}

TEST_F(PurifyPanelTest, ARewardCellsCurseRemovalGoesWithThePurifiedCurse) {
    HoldCurses(1);
    auto* reveal = UIManager::GetInstance()->OpenUIForms<OpenBoxPanel>(UIPanelType::OpenBoxPanel);
    ASSERT_TRUE(reveal);
    ItemInfo removal;
    // A cell of this type does not pay out by itself: clicking it opens the purify panel.
    removal.settlementItemType = SettlementItemType::RemoveCurse;
    reveal->Init(
        {removal}, [this] { ++calls; }, true);
    Settle();
    auto cells = reveal->OpenCells();
    ASSERT_EQ(cells.size(), 1u);
    cells.front()->OnClick();
    PurifyPanel* panel = Shown<PurifyPanel>();
    ASSERT_TRUE(panel);
    // Opening the list does not use up the reward. The cell stays until a curse has really been
    // purified, so backing out would not have spent it at this point.
    EXPECT_FALSE(cells.front()->taken());
    panel->SelectCard(panel->packCardList.front().get());
    ASSERT_TRUE(Shown<PropInfoPanel>());
    Shown<PropInfoPanel>()->BtnOK();
    arpg::test::RunFrames(30, 0.05f);
    EXPECT_TRUE(Held().empty());
    EXPECT_EQ(calls, 1) << "the last cell gone closes the reveal through its action";
    // One purification has to finish both panels: the purify panel reports to the cell, and the
    // reveal closes because no cells remain.
    EXPECT_FALSE(reveal->gameObject()->activeSelf());
}
