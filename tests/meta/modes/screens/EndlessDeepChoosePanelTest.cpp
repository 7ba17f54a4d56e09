/*
 * Drives the endless block of the fight page: its list of layers, the start button and the
 * automatic claim of a passed layer. The fixture builds the block but leaves Init to the tests,
 * because Init lays out the list from the progress saved at that moment. After it, frames or
 * seconds must pass before the cells and the locks are looked at. The list blocks input while it
 * moves, so several tests end by checking that the locks are released.
 */
#include "meta/modes/screens/EndlessDeepChoosePanel.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "heroes/RoleManager.h"
#include "meta/daily/AchievementManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "player/RewardDisplay.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "tests/ui/framework/PanelTestSupport.h"
#include "ui/framework/Tips.h"

namespace {

// The fight page's endless block on its own, over a profile.
class EndlessDeepChoosePanelTest : public panels::test::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        auto* data = engine::GameObject::Create("UserDataManager");
        // Keeps the profile alive when a test loads the battle scene.
        engine::Object::DontDestroyOnLoad(data);
        user = data->AddComponent<UserDataManager>();
        data->AddComponent<UIDataManager>();
        engine::UiNode block = engine::UiNode(ui->_transNormal->gameObject()).Child("endLessGo");
        block.Stretch();
        panel = EndlessDeepChoosePanel::BuildOn(block.go());
        Tick();
    }
    // The list belongs to the panel; this is only a view of it.
    EndLessLayerScrollRect* list() const { return panel->endLessLayerScrollRect.get(); }
    // Every input-lock count taken by the list is back.
    void ExpectInputFree() const {
        // Both sides are checked: the locks the list believes it holds and the count kept by the
        // UI manager.
        EXPECT_EQ(list()->heldLocks, 0);
        EXPECT_EQ(ui->stopBlocksRaycastsCount, 0);
    }
    // Counts only active bubbles directly under the pop-up layer, so hidden ones left there don't
    // matter.
    int BubblesShown() const {
        int n = 0;
        for (int i = 0; i < ui->_transPopUp->childCount(); ++i) {
            engine::GameObject* child = ui->_transPopUp->GetChild(i)->gameObject();
            if (child->activeSelf() && child->GetComponent<BubbleItem>()) ++n;
        }
        return n;
    }

    UserDataManager* user = nullptr;
    EndlessDeepChoosePanel* panel = nullptr;
};

TEST_F(EndlessDeepChoosePanelTest, AFreshSaveListsTwoLayersAboveTheFirstAndLetsGoOfThePage) {
    panel->Init();
    // The top entry is the layer reached plus two, 1 + 2 = 3, and the list runs down to the base
    // 0. Index 2 is therefore layer 1, the one to play, and index 3 is the base, which has the
    // state Extra.
    EXPECT_EQ(list()->difficultDatas, (std::vector<int32_t>{3, 2, 1, 0}));
    EXPECT_EQ(EndLessDeepManager::LayerState(1), EndLessDiffState::Selectable);
    Tick(2);
    ASSERT_EQ(list()->endLessLayerItems.size(), 4u);
    EXPECT_EQ(list()->endLessLayerItems[2]->endLessDiffState, EndLessDiffState::Selectable);
    EXPECT_EQ(list()->endLessLayerItems[3]->endLessDiffState, EndLessDiffState::Extra);
    ExpectInputFree();
    EXPECT_FALSE(panel->effectBtn->activeSelf()) << "the effect list's panel is not built";
    EXPECT_FALSE(list()->endLessLayerItems[2]->btn_box->activeSelf()) << "nor the chest preview";
}

TEST_F(EndlessDeepChoosePanelTest, TheLastLayerListsEveryLayerDownToTheBase) {
    EndLessDeepManager::SetEndLessDeepdifficulty(160);
    panel->Init();
    // From 160 down to 0 makes 161 entries; nothing is added above the last layer.
    ASSERT_EQ(list()->difficultDatas.size(), 161u);
    EXPECT_EQ(list()->difficultDatas.front(), 160);
    EXPECT_EQ(list()->difficultDatas.back(), 0);
    Tick(2);
    ExpectInputFree();
}

TEST_F(EndlessDeepChoosePanelTest, PowerOneBelowTheLimitShowsTheBubbleAndStartsNoRun) {
    int built = 0;
    engine::SceneManager::Register("BattleScene", [&built](engine::Scene&) { ++built; });
    auto* go = engine::GameObject::Create("Manager");
    engine::Object::DontDestroyOnLoad(go);
    go->AddComponent<GameManager>();
    auto row = EndLessDeepManager::GetEndLessStaticInfo(1);
    ASSERT_TRUE(row);
    // The limit is written into the row that the panel will look up, and is taken from the present
    // power so that it doesn't depend on hero numbers. One above it must refuse the start;
    // equality, tested below, must allow it.
    row->powerLimit = RoleManager::Instance().GetFight() + 1;
    panel->Init();
    panel->startBtn->GetComponent<engine::Button>()->onClick.Invoke();
    Tick(2);
    EXPECT_EQ(built, 0);
    EXPECT_EQ(BubblesShown(), 1);
    // A refused start must not be counted as a run played.
    EXPECT_EQ(user->UserPlayEndLessCount.Value(), 0);

    row->powerLimit = RoleManager::Instance().GetFight();
    panel->startBtn->GetComponent<engine::Button>()->onClick.Invoke();
    Tick(2);
    EXPECT_EQ(built, 1) << "at the limit the run starts";
    EXPECT_EQ(GameManager::gameSchemaType, GameSchemaType::EndlessDeepSchema);
}

// A passed layer: stamp after 3 s, reward granted and shown, next layer, rebuild, unlock; every
// count of the input lock is back at the end.
TEST_F(EndlessDeepChoosePanelTest, APassedLayerIsClaimedAndTheNextUnlocksByItself) {
    EndLessDeepManager::PassOneDifficulty();
    ASSERT_EQ(EndLessDeepManager::LayerState(1), EndLessDiffState::RewardWaiting);
    // The reward and the amount held are read before Init, because the claim runs by itself from
    // then on and changes both the amount and the current layer.
    const auto reward = EndLessDeepManager::GetEndLessReward(1);
    ASSERT_FALSE(reward.empty());
    const int64_t before = UserDataManager::GetItemCount(reward.front().itemType);
    panel->Init();
    // At 2.5 s the stamp is still to come, and the further second passes the 3 s mark. The two
    // waits bracket the moment of the claim.
    Wait(2.5f);
    EXPECT_EQ(EndLessDeepManager::EndLessDeepdifficulty(), 1) << "not before the stamp";
    Wait(1.0f);
    EXPECT_EQ(EndLessDeepManager::EndLessDeepdifficulty(), 2);
    EXPECT_EQ(EndLessDeepManager::LayerState(1), EndLessDiffState::Cleared);
    EXPECT_EQ(AchievementManager::GetAchievementValue(AchievementType::TowerLayer), 1) << "the layer just cleared";
    EXPECT_EQ(UserDataManager::GetItemCount(reward.front().itemType), before + reward.front().num);
    auto* shown = engine::GameObject::FindObjectOfType<ShowRewardPanel>();
    ASSERT_TRUE(shown && shown->gameObject()->activeInHierarchy()) << "the reward pop-up lists the grant";
    // The pop-up is confirmed as a player would do it, and the list is checked only after another
    // second.
    shown->OnConfirmClick();
    Wait(1.0f);
    // With layer 2 reached, the top entry moves up to 2 + 2 = 4.
    EXPECT_EQ(list()->difficultDatas, (std::vector<int32_t>{4, 3, 2, 1, 0}));
    EXPECT_EQ(EndLessDeepManager::LayerState(2), EndLessDiffState::Selectable) << "unlocked by the rebuild";
    ExpectInputFree();
    EXPECT_EQ(UserDataManager::GetItemCount(reward.front().itemType), before + reward.front().num) << "one grant only";
}

} // namespace
