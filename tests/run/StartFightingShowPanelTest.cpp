/*
 * Tests the show that deals the equipment at the start of a run: face down, flipped, thrown into
 * the pack button and dealt afresh when the panel is reused. The fixture sets up a hero trial and
 * puts the HUD on screen, because the throw aims at the HUD's pack button. The tests step time
 * with Seconds and look just before and just after the moments given by the panel's own timing
 * constants.
 */
#include "run/StartFightingShowPanel.h"

#include <gtest/gtest.h>

#include "battle/screens/BattleGamePanel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "equipment/EquipManager.h"
#include "equipment/EquipSkillCards.h"
#include "heroes/ProfessionManager.h"
#include "run/GameManager.h"
#include "tests/run/RunMapFixture.h"
#include "tests/support/TestEnv.h"
#include "ui/framework/UIManager.h"

namespace {

constexpr float kDt = 0.05f;

// The show over a run whose hero is on a hero trial of the dagger, whose trial set leaves part 2
// empty; the HUD is up with its pack button.
class StartFightingShowPanelTest : public RunMapFixture {
protected:
    void SetUp() override {
        RunMapFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function only, so it has to be
        // checked here before anything is built on it.
        if (HasFatalFailure()) return;
        engine::GameObject::Create("EquipManager")->AddComponent<EquipManager>();
        arpg::test::RunFrames(1);
        GameManager::isInTryOut = true;
        GameManager::tryOutProfession = 103;
        UIManager* ui = UIManager::GetInstance();
        ASSERT_TRUE(ui);
        engine::Instantiate(engine::Resources::Load(BattleGamePanel::kTemplatePath), ui->_transNormal.get())
            ->SetActive(true);
        ASSERT_TRUE(BattleGamePanel::instance && BattleGamePanel::instance->backPackTra);
    }
    void TearDown() override {
        // This is static and would otherwise carry over into the next test.
        GameManager::tryOutProfession = ProfessionManager::kFirstProfession;
        RunMapFixture::TearDown();
    }
    // Init follows every opening, also when the panel is reused; the second deal in the first test
    // depends on that.
    static StartFightingShowPanel* Open() {
        auto* show = UIManager::GetInstance()->OpenUIForms<StartFightingShowPanel>(UIPanelType::StartFightingShowPanel);
        if (show) show->Init();
        return show;
    }
    // Rounds to the nearest frame: 0.3 / 0.05 can come out just below 6 in floats, and the added
    // 0.5 keeps it at 6 frames.
    static void Seconds(float s) { arpg::test::RunFrames(static_cast<int>(s / kDt + 0.5f), kDt); }
    // A missing node counts as not shown, so a check for false also passes on a card without that
    // node.
    static bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
};

TEST_F(StartFightingShowPanelTest, DealsTheSetFaceDownFlipsItAfterTheClipAndThrowsItIntoThePack) {
    StartFightingShowPanel* show = Open();
    ASSERT_TRUE(show);
    ASSERT_EQ(show->equipCardItems.size(), 6u);
    // Taken before the throw moves the cards, to compare with the second deal.
    const engine::Vector3 home = show->equipCardItems[0]->transform()->position();
    for (const auto& card : show->equipCardItems) {
        EXPECT_TRUE(Shown(card->carBack)) << "dealt face down";
        EXPECT_FALSE(Shown(card->carNode));
    }
    // Parts count from 1, so index 1 is part 2.
    EquipCardItem* empty = show->equipCardItems[1].get();
    EXPECT_EQ(empty->status, EquipCardItem::EmptySlot) << "the trial set has no piece in part 2";
    EXPECT_TRUE(show->equipCardItems[0]->skillShowInfo) << "the trial's weapon";

    // The intro clip, then the six flips.
    Seconds(StartFightingShowPanel::kIntroSeconds + StartFightingShowPanel::CloseDelay(6) - 0.1f);
    ASSERT_TRUE(show->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(show->titleGo->alpha(), 1.0f) << "not closing before 0.133 x 5 + 0.9 s after the clip";
    for (const auto& card : show->equipCardItems) {
        EXPECT_FALSE(Shown(card->carBack));
        EXPECT_NEAR(card->transform()->localScale().x, 1.0f, 1e-4f) << "every flip has ended";
    }
    EXPECT_TRUE(Shown(show->equipCardItems[0]->carNode)) << "a card with a skill shows its face";
    EXPECT_FALSE(Shown(empty->carNode));
    EXPECT_FALSE(Shown(empty->NoEquipNode)) << "an empty slot shows nothing after its flip";

    // The close throws the cards into the pack button.
    Seconds(0.3f);
    EXPECT_LT(show->titleGo->alpha(), 1.0f) << "the throw has begun";
    // Part of the throw is already over, so one full throw time more is enough to end it.
    Seconds(StartFightingShowPanel::kThrowTime);
    EXPECT_FALSE(show->gameObject()->activeSelf());
    const engine::Vector3 pack = BattleGamePanel::instance->backPackTra->position();
    for (const auto& card : show->equipCardItems) {
        EXPECT_FALSE(card->gameObject()->activeSelf());
        EXPECT_NEAR(engine::Vector3::Distance(card->transform()->position(), pack), 0.0f, 1e-3f);
    }
    EXPECT_TRUE(show->mainGroup()->blocksRaycasts()) << "the panel takes touches again for its next show";

    // The next run deals the cards where they belong again.
    ASSERT_EQ(Open(), show) << "the panel is reused";
    // The throw left this card inactive and at the pack; the new deal has to undo both.
    EquipCardItem* first = show->equipCardItems[0].get();
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_NEAR(engine::Vector3::Distance(first->transform()->position(), home), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(show->cardGroups[0]->alpha(), 1.0f);
}

TEST_F(StartFightingShowPanelTest, AnEquipmentTrialShowsItsOwnSet) {
    // The fixture's hero trial is still on and its set lacks part 2, so finding part 2 filled
    // below shows that the equipment trial takes precedence.
    ProfessionManager::SetEquipTryUseID(2012);
    ProfessionManager::tryUseEquipDatas() = ProfessionManager::GetTryOutEquipDate({122010, 222000, 322000, 432000});
    StartFightingShowPanel* show = Open();
    ASSERT_TRUE(show);
    for (int part = 1; part <= 6; ++part) {
        // Four pieces were given, so parts 1 to 4 are filled while 5 and 6 stay empty.
        const bool worn = part <= 4;
        EXPECT_EQ(show->equipCardItems[part - 1]->status == EquipCardItem::EmptySlot, !worn) << "part " << part;
    }
    // The trial id and its set outlive the panel, so both are cleared for later tests.
    ProfessionManager::SetEquipTryUseID(0);
    ProfessionManager::tryUseEquipDatas().clear();
}

} // namespace
