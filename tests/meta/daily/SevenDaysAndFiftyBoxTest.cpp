/*
 * Checks two reward events that share a profile on trusted time: the seven-day sign-in and the
 * fifty-draw steps. The sign-in tests claim through SevenDaysInPanel, move the fake clock by whole
 * days and compare item counts before and after, so a double claim or a claim without trusted time
 * would show. The fifty-draw test passes layers to unlock a step, lets the open panel make it
 * claimable, then collects its keys and checks that the tutorial step is recorded.
 */
#include "meta/daily/SevenDaysInPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/events/TrustedClock.h"
#include "heroes/ProfessionManager.h"
#include "meta/chests/FiftyBoxPanel.h"
#include "meta/chests/FiftyBoxSteps.h"
#include "meta/daily/GuideManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "player/ItemManager.h"
#include "player/ItemType.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "tests/framework/EnergyTestSupport.h"
#include "tests/support/TestEnv.h"
#include "tests/ui/framework/PanelTestSupport.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"
#include "ui/mainscene/RedPointsManager.h"

namespace {

using Vrel::test::FakeWebTime;

// A profile on trusted time at noon of the test's day, with the main scene's flags.
class SevenDaysTest : public panels::test::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        go = engine::GameObject::Create("UserDataManager");
        user = go->AddComponent<UserDataManager>();
        go->AddComponent<ItemManager>();
        go->AddComponent<UIDataManager>();
        engine::GameObject::Create("RedPointsManager")->AddComponent<RedPointsManager>();
        Tick(1);
        // The fake time source is installed and made available before the event announces it, so a
        // listener that asks for the time at once gets an answer.
        FakeWebTime::Install(arpg::test::kTestEpochMs);
        FakeWebTime::available = true;
        Vrel::TrustedClock::OnWebTimeFirstBeAvailableEvent().Invoke("the first time-server answer");
        Tick(1);
        // The sink is added last, so the collected lines come from the test and not from the
        // setup.
        sink = engine::Log::AddSink([this](engine::LogLevel, std::string_view text) { logged.emplace_back(text); });
    }
    void TearDown() override { engine::Log::RemoveSink(sink); }
    // Trusted time moves a whole day on (it runs with the frames).
    static void NextDay() { arpg::test::RunFrames(1, 86400.0f); }
    // Days 3 to 7 take their reward from the LaterDays table, where day 3 is entry 0 and day 7 is
    // entry 4. Days 1 and 2 pass an empty reward, because theirs are decided inside the panel:
    // diamonds on day 1 and the bow hero on day 2.
    bool Claim(int day) {
        const auto& later = SevenDaysInPanel::LaterDays();
        const auto reward = day >= 3 ? later[static_cast<size_t>(day - 3)] : std::pair<ItemType, int32_t>{};
        return SevenDaysInPanel::Claim(day, reward.first, reward.second);
    }

    engine::GameObject* go = nullptr;
    UserDataManager* user = nullptr;
    std::vector<std::string> logged;
    int sink = 0;
};

TEST_F(SevenDaysTest, OneClaimPerLocalDayInOrderAndMissedDaysSkipNothing) {
    // Counts are compared with a starting value, so the test does not depend on what a fresh
    // profile already holds.
    const int64_t before = UserDataManager::GetItemCount(ItemType::Diamond);
    EXPECT_EQ(SevenDaysInPanel::Next(), 1);
    ASSERT_TRUE(Claim(1));
    EXPECT_EQ(UserDataManager::GetItemCount(ItemType::Diamond), before + SevenDaysInPanel::DayOneDiamonds());
    EXPECT_GT(SevenDaysInPanel::DayOneDiamonds(), 0);
    EXPECT_FALSE(Claim(1)) << "a second tap the same day";
    EXPECT_FALSE(Claim(2)) << "tomorrow's day";
    EXPECT_EQ(UserDataManager::GetItemCount(ItemType::Diamond), before + SevenDaysInPanel::DayOneDiamonds());
    // Next returns 0 when nothing can be claimed today, even though day 2 is still to come.
    EXPECT_EQ(SevenDaysInPanel::Next(), 0);

    NextDay();
    NextDay();
    NextDay(); // three days away: the calendar waits at day 2
    // The calendar counts claims, not dates: three days on, with one day signed, the next is day 2
    // and not day 4.
    EXPECT_EQ(SevenDaysInPanel::Next(), 2);
    EXPECT_EQ(SevenDaysInPanel::Signed(), 1);
}

TEST_F(SevenDaysTest, DayTwoGivesTheBowHeroOrItsAgainAwardAndTheJobAwardThenGivesNothing) {
    ASSERT_TRUE(Claim(1));
    NextDay();
    // The hero is unlocked beforehand so that the day 2 claim has to take the path that pays the
    // again-award.
    ProfessionManager::UnlockProfession(SevenDaysInPanel::kBowHero);
    auto row = ProfessionManager::GetOneTableData(SevenDaysInPanel::kBowHero);
    ASSERT_TRUE(row);
    const ResourceItem again = row->unlockAgainAward;
    // A row without an again-award would leave nothing to compare, so the test stops here.
    ASSERT_NE(again.itemType, ItemType::None);
    const int64_t held = UserDataManager::GetItemCount(again.itemType);
    ASSERT_TRUE(Claim(2));
    EXPECT_EQ(UserDataManager::GetItemCount(again.itemType), held + again.num) << "already unlocked: its again-award";
    EXPECT_TRUE(RedPointsManager::instance->twoDayJobAward.Value());

    auto* panel = ui->OpenUIForms<SevenDaysInPanel>(UIPanelType::SevenDaysInPanel);
    ASSERT_TRUE(panel);
    // The claim has already set the flag for the two-day job award, so this button must not pay
    // the same award a second time.
    panel->OnClick_twoDayJobAward();
    EXPECT_EQ(UserDataManager::GetItemCount(again.itemType), held + again.num) << "the flag is set: nothing more";
}

TEST_F(SevenDaysTest, WithoutTrustedTimeATapClaimsNothingAndSaysSo) {
    // Trusted time was available during setup and goes away only now, so an earlier answer from
    // the time server must not be enough for a claim.
    FakeWebTime::available = false;
    const int64_t before = UserDataManager::GetItemCount(ItemType::Diamond);
    EXPECT_FALSE(Claim(1));
    EXPECT_EQ(UserDataManager::GetItemCount(ItemType::Diamond), before);
    // The refused tap leaves the day unsigned, so it can still be claimed once the time is back.
    EXPECT_EQ(SevenDaysInPanel::Signed(), 0);
    bool said = false;
    for (const auto& line : logged)
        said = said || line.find("no trusted time; day 1 is not claimed") != std::string::npos;
    EXPECT_TRUE(said);
    EXPECT_EQ(ui->stopBlocksRaycastsCount, 0) << "input stays free";
}

TEST_F(SevenDaysTest, TheCellsRefreshEveryHalfSecondOfGameTimeAndSlideInOnlyOnOpening) {
    auto* panel = ui->OpenUIForms<SevenDaysInPanel>(UIPanelType::SevenDaysInPanel);
    ASSERT_TRUE(panel);
    panel->Init();
    ASSERT_EQ(panel->itemsList.size(), 7u);
    // On a fresh calendar only day 1 is open; day 2 has to wait for another date.
    EXPECT_EQ(panel->itemsList[0]->haveGet, HaveGet::CanGet);
    EXPECT_EQ(panel->itemsList[1]->haveGet, HaveGet::CanNotGet);
    Tick(30); // the slide-in ends
    const int refreshes = panel->refreshes;
    // The refresh timer follows game time, so 30 more frames at time scale 0 must not add a
    // refresh.
    engine::Time::setTimeScale(0);
    Tick(30);
    EXPECT_EQ(panel->refreshes, refreshes) << "game time stands still";
    engine::Time::setTimeScale(1);
    // Sixteen frames at 30 a second are about 0.53 s, room for one half-second refresh but not for
    // two.
    Tick(16);
    EXPECT_EQ(panel->refreshes, refreshes + 1);
    EXPECT_FLOAT_EQ(panel->itemsList[3]->moveNode->transform()->localPosition().x, 0) << "no slide-in on a refresh";
    // The cell changes to claimed within the click itself; no frame runs before the check, so it
    // does not wait for the next refresh.
    panel->itemsList[0]->OnClick_GetAward(1);
    EXPECT_EQ(panel->itemsList[0]->haveGet, HaveGet::IsGet);
}

// The fifty-draw event on a fresh profile.
class FiftyBoxTest : public SevenDaysTest {};

TEST_F(FiftyBoxTest, StepsUnlockAtTheirRowsLayerAndAClaimGivesTenKeysRecordingTheGuideOnce) {
    // Needed for the guide checks below: with the tutorial not live the step would count as
    // finished from the start, and the panel could not start it.
    GuideManager::tutorialLive = true;
    user->IsInBattleGuide.SetValue(0); // the battle tutorial played
    for (auto s : FiftyBoxSteps::States()) EXPECT_EQ(s, FifityBoxState::Locked);
    const int32_t first = FiftyBoxSteps::Threshold(0), second = FiftyBoxSteps::Threshold(1);
    // The second step must need a deeper layer than the first, or passing the first threshold
    // would unlock both and the locked check below would fail.
    ASSERT_GT(second, first);
    // Passing the layer just below the threshold is not enough. If the first row said 5, passing 4
    // would leave the step locked and passing 5 would unlock it.
    EndLessDeepManager::SetEndLessDeepdifficulty(first - 1);
    EndLessDeepManager::PassOneDifficulty();
    EXPECT_EQ(FiftyBoxSteps::States()[0], FifityBoxState::Locked);
    // The layer is set again by hand, so the test does not rely on where the previous pass left
    // it.
    EndLessDeepManager::SetEndLessDeepdifficulty(first);
    EndLessDeepManager::PassOneDifficulty();
    EXPECT_EQ(FiftyBoxSteps::States()[0], FifityBoxState::Unlocked);
    EXPECT_EQ(FiftyBoxSteps::States()[1], FifityBoxState::Locked);

    auto* panel = ui->OpenUIForms<FiftyBoxPanel>(UIPanelType::FiftyBoxPanel);
    ASSERT_TRUE(panel);
    panel->Init();
    Wait(2.0f); // the bars grow, then the step turns claimable
    // Passing a layer only unlocks a step. It becomes claimable while the panel is open and its
    // bars have grown, and the tutorial step starts with it.
    EXPECT_EQ(FiftyBoxSteps::States()[0], FifityBoxState::Claimable);
    EXPECT_EQ(GuideManager::stepNum, FiftyBoxPanel::kGuideStep);
    const int64_t keys = UserDataManager::GetItemCount(ItemType::ChestKey);
    panel->fiftyBoxItems[0]->OnGetRewardClick();
    EXPECT_EQ(UserDataManager::GetItemCount(ItemType::ChestKey), keys + FiftyBoxItem::kKeys);
    EXPECT_EQ(FiftyBoxSteps::States()[0], FifityBoxState::Claimed);
    // Collecting the reward is what records the tutorial step as finished.
    EXPECT_TRUE(GuideManager::IsGuideStepFinished(FiftyBoxPanel::kGuideStep));
    // A second click finds the step already claimed, so the key count must stay the same.
    panel->fiftyBoxItems[0]->OnGetRewardClick();
    EXPECT_EQ(UserDataManager::GetItemCount(ItemType::ChestKey), keys + FiftyBoxItem::kKeys) << "claimed: nothing";
}

} // namespace
