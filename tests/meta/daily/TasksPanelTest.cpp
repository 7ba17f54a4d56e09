/*
 * Drives the task page on a live profile and checks its rows, its one-key claim and its chest tip.
 * The fixture builds the managers, makes trusted time available and then opens the panel, so a
 * test begins with a page already filled. Progress made afterwards goes through AchievementManager
 * and shows once Init(0) rebuilds the open panel. Tick and Wait advance frames so that reward
 * flights and the closing of the tip can run. AchievementManager::sources is static and shared
 * between tests, which is why TearDown resets it.
 */
#include "meta/daily/TasksPanel.h"

#include <gtest/gtest.h>

#include "battle/FightModes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "framework/VrelExtend.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/events/TrustedClock.h"
#include "framework/tables/StaticGroup.h"
#include "meta/chests/screens/EveryDayBoxRewardTip.h"
#include "meta/daily/AchievementManager.h"
#include "player/ItemManager.h"
#include "player/RewardDisplay.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "tests/framework/EnergyTestSupport.h"
#include "tests/ui/framework/PanelTestSupport.h"

namespace {

using T = EveryDayTaskType;
using A = AchievementType;

// The task page on a profile with the daily clock running (trusted time in, 06:00 UTC).
class TasksPanelTest : public panels::test::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        Vrel::PerFrameCallbacker::Instance();
        go = engine::GameObject::Create("UserDataManager");
        engine::Object::DontDestroyOnLoad(go);
        go->AddComponent<UserDataManager>();
        go->AddComponent<ItemManager>();
        go->AddComponent<UIDataManager>();
        manager = go->AddComponent<AchievementManager>();
        Tick();
        // The fake time is installed and marked available before the event fires, so a listener
        // that asks for the time while handling the event already gets an answer.
        Vrel::test::FakeWebTime::Install(arpg::test::kTestEpochMs);
        Vrel::test::FakeWebTime::available = true;
        Vrel::TrustedClock::OnWebTimeFirstBeAvailableEvent().Invoke("the first time-server answer");
        Tick(2);
        panel = TasksPanel::Open(0);
        // A fatal failure here makes gtest skip the test body, so the tests use panel without
        // checking it again.
        ASSERT_TRUE(panel);
    }
    // Drops the gameMode function that Reach stored; left in place, it would decide the mode for
    // later tests in the same process.
    void TearDown() override { AchievementManager::sources = {}; }
    // Finishes a task in one step by adding its whole requirement as progress, while the game
    // reports the first mode in the row's showCondition. The row must exist and that list must not
    // be empty. A later call replaces the mode, so progress is added right after the mode is set.
    // The lambda copies mode because it outlives this function.
    void Reach(T kind) {
        auto row = Vrel::StaticGroup<EveryDayTaskStaticinfo>::GetStaticInfoById(static_cast<int32_t>(kind));
        const auto mode = static_cast<GameSchemaType>(row->showCondition.front());
        AchievementManager::sources.gameMode = [mode] { return mode; };
        AchievementManager::AddEveryDayTaskProgerss(kind, row->requirement);
    }
    EveryDayBoxRewardTip* Tip() { return panel->everyDayBoxRewardTip.get(); }
    int ShownSlots() {
        int n = 0;
        // alive() is tested first, so a destroyed cell is never asked for its game object.
        for (const auto& cell : Tip()->showAwardItems) n += cell.alive() && cell->gameObject()->activeSelf();
        return n;
    }

    engine::GameObject* go = nullptr;
    AchievementManager* manager = nullptr;
    TasksPanel* panel = nullptr;
};

TEST_F(TasksPanelTest, TheDailyPageListsTodaysTasksAndTheCountdown) {
    const auto& list = AchievementManager::GetEveryDayTaskTypes();
    ASSERT_EQ(panel->taskItemsList.size(), list.size());
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(panel->taskItemsList[i]->everyDayTaskType, list[i]);
    // Position 0 means the text starts with the label; the countdown after it changes with time
    // and is not compared.
    EXPECT_EQ(panel->txt_time->text().find(Vrel::VrelExtend::ToText("战斗模式_刷新时间")), 0u);
    EXPECT_FALSE(panel->onceGetBtn->activeSelf()) << "nothing to claim";
    EXPECT_EQ(panel->achievementItems.size(), AchievementManager::GetSortAchievementTypes().size());
}

TEST_F(TasksPanelTest, ATaskDoneWhileClosedShowsClaimableAndTheOneKeyButton) {
    const T first = AchievementManager::GetEveryDayTaskTypes().front();
    Reach(first);
    // The panel was filled before the progress was made, so it has to be rebuilt to show it.
    panel->Init(0);
    EXPECT_EQ(panel->taskItemsList.front()->everyDayTaskType, first) << "done tasks sort first";
    EXPECT_TRUE(panel->taskItemsList.front()->btn_get->activeSelf());
    EXPECT_TRUE(panel->onceGetBtn->activeSelf());
}

TEST_F(TasksPanelTest, OneKeyClaimOfThreeTasksFliesThreeAndRebuildsOnce) {
    // A copy, so the three kinds stay the same even if the manager's list is reordered by the
    // claims. At least three tasks are required.
    const std::vector<T> three(AchievementManager::GetEveryDayTaskTypes().begin(),
                               AchievementManager::GetEveryDayTaskTypes().begin() + 3);
    for (T k : three) Reach(k);
    panel->Init(0);
    TaskItem* before = panel->taskItemsList.front().get();
    panel->OnOnceGetClick();
    // The claim takes effect at once: the tasks already read Claimed while their three flights are
    // still running.
    EXPECT_EQ(panel->flights, 3);
    for (T k : three) EXPECT_EQ(AchievementManager::GetTaskState(k), TaskState::Claimed);
    EXPECT_EQ(panel->taskItemsList.front().get(), before) << "rows keep their order during the flights";
    Wait(2.0f);
    EXPECT_EQ(panel->flights, 0);
    // Three claimed rows that all sit at or after size - 3 fill exactly the last three places;
    // with 8 rows those are indexes 5, 6 and 7.
    for (size_t i = 0; i < panel->taskItemsList.size(); ++i)
        if (std::ranges::find(three, panel->taskItemsList[i]->everyDayTaskType) != three.end())
            EXPECT_GE(i, panel->taskItemsList.size() - 3) << "claimed rows sort last after the rebuild";
}

TEST_F(TasksPanelTest, TheChestTipShowsItsRewardsAndTheNextPressClosesIt) {
    Tick();
    // Chest 4 holds three items in four slots; the fifth chest's tip sits left with the other arrow.
    struct Case {
        int32_t id;
        bool lastArrow;
        float shift;
    };
    // Chest 5 opens while the tip of chest 4 is still shown, so the same tip object must also undo
    // its earlier position and arrow. Chest ids start at 1, hence the id - 1 indexes below.
    for (const Case& c : {Case{4, false, 0}, Case{5, true, EveryDayBoxRewardTip::kLastChestShift}}) {
        SCOPED_TRACE(c.id);
        panel->OnOpenBoxReward(c.id);
        ASSERT_TRUE(Tip()->isShow);
        EXPECT_EQ(Tip()->showAwardItems.size(), static_cast<size_t>(EveryDayBoxRewardTip::kSlots));
        EXPECT_EQ(ShownSlots(), static_cast<int>(panel->rewardsListList[c.id - 1].size()));
        // The check above compares the tip with the panel's own list; this one pins the count
        // itself.
        if (c.id == 4) EXPECT_EQ(ShownSlots(), 3);
        const float boxX = panel->boxGoLists[c.id - 1]->transform()->position().x;
        EXPECT_FLOAT_EQ(Tip()->transform()->position().x, boxX - c.shift);
        EXPECT_EQ(Tip()->arrowGos[1]->activeSelf(), c.lastArrow);
        EXPECT_EQ(Tip()->arrowGos[0]->activeSelf(), !c.lastArrow);
    }
    // The press lasts for one frame, in which the tip must see it. isShow has to drop in that
    // frame, while the object gets half a second to become inactive.
    engine::Input::FeedMouseButton(0, true);
    Tick();
    engine::Input::FeedMouseButton(0, false);
    EXPECT_FALSE(Tip()->isShow);
    Wait(0.5f);
    EXPECT_FALSE(Tip()->gameObject()->activeSelf());
}

} // namespace
