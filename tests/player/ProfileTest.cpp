// The profile's saved counters, start-up, pass cards, condition variables and the New Year clock.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/platform/DeviceInfo.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "framework/EnergyClock.h"
#include "framework/EnergyManager.h"
#include "framework/VrelUtils.h"
#include "framework/condition/VrelCondition.h"
#include "framework/events/TrustedClock.h"
#include "framework/tables/SingleDynamicGroup.h"
#include "heroes/ArtifactManager.h"
#include "heroes/ProfessionManager.h"
#include "meta/daily/GuideManager.h"
#include "meta/daily/PassCardData.h"
#include "meta/modes/EndLessDeepManager.h"
#include "player/ItemTables.h"
#include "services/net/DayImpression.h"
#include "tests/framework/EnergyTestSupport.h"
#include "tests/framework/save/SaveTestSupport.h"
#include "tests/player/PlayerTestSupport.h"
#include "ui/startup/PlayerSettingManager.h"

namespace {

using player::test::ProfileTest;
using Vrel::VrelCondition;
using PassRecords = Vrel::SingleDynamicGroup<DynamicPassCardItemStete>;
using NewYearRecords = Vrel::SingleDynamicGroup<DynamicNewYearRewardState>;

// Returns the shared live record, not a copy: a state set through one call is seen by the next
// call and by the profile's own pass card methods.
std::shared_ptr<DynamicPassCardItemStete> Pass(int32_t id) { return PassRecords::Instance().GetInfoById(id); }

TEST_F(ProfileTest, FreshDataFolderStartsTheFrameworkAndTheDefaults) {
    EXPECT_TRUE(Vrel::VrelUtils::IsInit());
    EXPECT_EQ(UserDataManager::instance(), user);
    EXPECT_EQ(user->UserAccountLv.Value(), 1);
    EXPECT_EQ(user->IsInBattleGuide.Value(), 1);
    EXPECT_FALSE(user->InBattleGuide()) << "the tutorial counts as finished until it is played";
    // The saved value 1 is not enough for InBattleGuide; this flag must be raised too. The saved
    // value is the same in both checks, so the flag alone changes the answer.
    GuideManager::tutorialLive = true;
    EXPECT_TRUE(user->InBattleGuide());
    EXPECT_EQ(user->PlayEndLessCount.Value(), 0);
    EXPECT_EQ(user->BestScore.Value().Key(), 0);
    arpg::test::RunFrames(2); // Start, then the delayed daily step
    // These results belong to the start-up steps and not to creating the profile, so they are read
    // after the frames have run.
    EXPECT_EQ(Vrel::DataCoder::LoadValue<int32_t>(UserDataManager::kInitPlayerSettingInfoKey), 1);
    EXPECT_TRUE(user->IsInitOldPalyerPassCardRewardState.Value());
    EXPECT_EQ(DayImpression::GetTodaySubImpressions(UserDataManager::kEveryDaySigninKey), 1);
}

// A small device's first start gets the low levels; a later start keeps what the player set.
TEST_F(ProfileTest, TheFirstStartTakesTheDevicePresetIntoThePlayerSettings) {
    // Fixed figures replace those of the machine running the test, which would otherwise decide
    // the preset.
    engine::DeviceInfo::SetOverrides(
        {.systemMemorySize = 2000, .graphicsMemorySize = 4096, .processorCount = 8, .processorFrequency = 3000});
    // The settings sit on their own object. Restart drops just the profile's object, so this
    // pointer can still be used after it.
    auto* settings = engine::GameObject::Create("Settings")->AddComponent<PlayerSettingManager>();
    arpg::test::RunFrames(1);
    EXPECT_EQ(settings->Info().ImgQualityLv, 1);
    EXPECT_EQ(settings->Info().fpsLv, 0);
    SettingInfo saved;
    // Loads into a separate struct to show that the preset was stored and not merely set on the
    // live component.
    ASSERT_TRUE(Vrel::DataCoder::LoadStruct(PlayerSettingManager::kSettingInfoKey, saved));
    EXPECT_EQ(saved.ImgQualityLv, 1);

    // Level 2 differs from the preset's 1, so a second start that applied the preset again would
    // be noticed.
    settings->Info().ImgQualityLv = 2;
    settings->Save();
    Restart();
    arpg::test::RunFrames(1);
    EXPECT_EQ(settings->Info().ImgQualityLv, 2);
    // The overrides are process-wide and would otherwise also decide the preset in later tests.
    engine::DeviceInfo::ClearOverrides();
}

TEST_F(ProfileTest, ExistingDataFolderKeepsItsValuesAndRunsTheOneTimeStepsNoMore) {
    arpg::test::RunFrames(2);
    // The two counters get different values on purpose: if the one-time copy ran again,
    // PlayEndLessCount would read 7 instead of 3.
    user->UserPlayEndLessCount.SetValue(7);
    user->PlayEndLessCount.SetValue(3);
    user->AddGameTime();
    user->IsInBattleGuide.SetValue(0);
    ASSERT_TRUE(user->BestScoreRecord(2, 5, 9));
    Pass(1)->normalRewardState = DynamicPassCardItemStete::kWaiting;
    // Restart clears the store's memory and reads from disk, so the changed row is saved before
    // it.
    Pass(1)->Save();

    Restart();
    arpg::test::RunFrames(2);
    EXPECT_EQ(user->PlayEndLessCount.Value(), 3); // not taken from UserPlayEndLessCount again
    EXPECT_EQ(user->PlayTimes.Value(), 1);
    EXPECT_FALSE(user->InBattleGuide());
    EXPECT_EQ(user->BestScore.Value().Key(), (Score{2, 5, 9}.Key()));
    // The migration's flag was saved during the first run, so the method returns false and leaves
    // the rows as they are.
    EXPECT_FALSE(user->InitOldPlayerPassCardRewardState());
    EXPECT_EQ(Pass(1)->normalRewardState, DynamicPassCardItemStete::kWaiting);
    EXPECT_EQ(DayImpression::GetTodaySubImpressions(UserDataManager::kEveryDaySigninKey), 1); // once a day
}

TEST_F(ProfileTest, BestScoreIsOrderedByChapterFloorThenLevel) {
    // The chapter outweighs the rest: (3, 2, 10) beats (2, 99, 99) although its floor and level
    // are far lower. With chapter and floor equal, level 11 beats 10.
    EXPECT_TRUE(user->BestScoreRecord(2, 99, 99));
    EXPECT_TRUE(user->BestScoreRecord(3, 2, 10));
    EXPECT_FALSE(user->BestScoreRecord(3, 2, 10)); // equal is not stored
    EXPECT_FALSE(user->IsBestScore(2, 99, 99));
    EXPECT_TRUE(user->IsBestScore(3, 2, 11));
}

TEST_F(ProfileTest, PassCardStatesFollowProgressAndLeaveClaimedAndLockedAlone) {
    // Adventure rows 101..110 need levels 2, 4 ... 20.
    user->UserAccountLv.SetValue(10);
    // Rows 101 and 102 start from states set by hand: a claimed one that must not be offered
    // again, and a vip one that is waiting and may therefore rise.
    Pass(101)->normalRewardState = DynamicPassCardItemStete::kClaimed;
    Pass(102)->vipRewardState = DynamicPassCardItemStete::kWaiting;
    user->UnLockPassCard(PassCardType::AdventureLevel);
    EXPECT_EQ(Pass(101)->normalRewardState, DynamicPassCardItemStete::kClaimed);
    // Level 10 reaches rows 102 (needs 4) and 105 (needs 10, so equal is enough), but not 106,
    // which needs 12. Reaching the level does not open a locked vip reward, as row 105 shows.
    EXPECT_EQ(Pass(102)->normalRewardState, DynamicPassCardItemStete::kClaimable);
    EXPECT_EQ(Pass(102)->vipRewardState, DynamicPassCardItemStete::kClaimable);
    EXPECT_EQ(Pass(105)->normalRewardState, DynamicPassCardItemStete::kClaimable);
    EXPECT_EQ(Pass(105)->vipRewardState, DynamicPassCardItemStete::kLocked);
    EXPECT_EQ(Pass(106)->normalRewardState, DynamicPassCardItemStete::kWaiting);

    // Tower rows 1..10 need progress 1..10; progress is the endless difficulty minus 1.
    EndLessDeepManager::SetEndLessDeepdifficulty(5);
    // Row 7 lies beyond the progress of 5 - 1 = 4, so a purchase that ignored claimed states would
    // set it back to waiting.
    Pass(7)->vipRewardState = DynamicPassCardItemStete::kClaimed;
    // Buying unlocks the vip side and sorts it by progress at once: row 4 is reached and can be
    // claimed, row 5 waits.
    user->BuyVipPassCard(PassCardType::Tower);
    EXPECT_EQ(Pass(4)->vipRewardState, DynamicPassCardItemStete::kClaimable);
    EXPECT_EQ(Pass(5)->vipRewardState, DynamicPassCardItemStete::kWaiting);
    EXPECT_EQ(Pass(7)->vipRewardState, DynamicPassCardItemStete::kClaimed);
    EXPECT_EQ(UserDataManager::GetPassCardTableInfoIDList(PassCardType::Tower, true).size(), 10u);
}

TEST_F(ProfileTest, PassCardMigrationRaisesOnlyUnclaimedStates) {
    // Level 6 covers rows 101 to 103, which need 2, 4 and 6; row 104 needs 8.
    user->UserAccountLv.SetValue(6);
    Pass(101)->normalRewardState = DynamicPassCardItemStete::kClaimed;
    Pass(101)->vipRewardState = DynamicPassCardItemStete::kClaimed;
    Pass(102)->normalRewardState = DynamicPassCardItemStete::kLocked;
    Pass(102)->vipRewardState = DynamicPassCardItemStete::kClaimable;
    // No frames are run before this, because start-up performs the same migration and it works
    // once per profile. After start-up this call would return false and change nothing.
    ASSERT_TRUE(user->InitOldPlayerPassCardRewardState());
    EXPECT_EQ(Pass(101)->normalRewardState, DynamicPassCardItemStete::kClaimed);
    EXPECT_EQ(Pass(101)->vipRewardState, DynamicPassCardItemStete::kClaimed);
    EXPECT_EQ(Pass(102)->normalRewardState, DynamicPassCardItemStete::kClaimable);
    EXPECT_EQ(Pass(102)->vipRewardState, DynamicPassCardItemStete::kClaimable);
    EXPECT_EQ(Pass(104)->normalRewardState, DynamicPassCardItemStete::kWaiting); // level 8 not reached
    EXPECT_FALSE(user->InitOldPlayerPassCardRewardState());
}

TEST_F(ProfileTest, ConditionVariablesAnswerInConditions) {
    // Evaluate can resolve these names only once they are registered, so this comes before the
    // cases.
    UserDataManager::RegisterConditionVariables();
    ASSERT_TRUE(user->AddUserItem(ItemType::Diamond, 120, false));
    user->UserAccountLv.SetValue(7);
    ProfessionManager::OpenProfession(201);
    // Profession 201, suit 2, three tries. The condition below addresses the pair by the joined
    // key 201_2; the key without a suit, or with suit 0, is refused.
    ProfessionManager::AddProfessionEquipTryUseCount(201, 2, 3);
    ASSERT_TRUE(ArtifactManager::GetArtifact(2, 1, 4));
    EndLessDeepManager::AddEndLessDifficultyDeadCount(3, 2);
    ASSERT_TRUE(EquipManager::LoadTables());
    ASSERT_TRUE(EquipManager::GetEquipmentById(131010, true)); // purple: rank 3
    // An empty optional means the condition could not be evaluated, which differs from false. An
    // unknown key or a non-numeric index must end there and not count as 0.
    const std::vector<std::pair<std::string, std::optional<bool>>> cases = {
        {"钻石数量 >= 120", true},
        {"道具数量[5] == 120 && 道具数量[Diamond] == 120", true},
        {"冒险等级 == 7", true},
        {"是否开放对应职业[201] == 1 && 是否开放对应职业[303] == 0", true},
        {"职业套装试用次数[201_2] == 3", true},
        {"是否解锁对应神器[2] == 1 && 任一神器达到指定等级 == 4", true},
        {"zozeX层难度死亡次数[3] == 2", true},
        {"zoze难度 == 1 && zoze挑战次数 == 0", true},
        {"VIP等级 == 0", true},
        {"钻石数量 >= 很多", std::nullopt}, // a right-hand text is refused
        {"任一装备觉醒到指定品质 == 3 && 任一装备达到指定等级 == 0", true},
        {"zozeX层难度死亡次数[4] == 0", std::nullopt}, // a difficulty without an entry
        {"职业套装试用次数[201] == 0", std::nullopt},
        {"职业套装试用次数[201_0] == 0", std::nullopt},
        {"道具数量[abc] == 0", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(VrelCondition::Evaluate(text), expected) << text;
}

TEST_F(ProfileTest, SaveTrimRunsByRateAfterTheIndexIsWrittenAndNamesWhatItRemoves) {
    const std::string folder = Vrel::DataCoder::DataCoderDirPath();
    // Does nothing if the folder is already there; without it the stray file could not be created
    // on a fresh data path.
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(user->AddUserItem(ItemType::Coin, 40, false));
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the trim looks at the folder.
    std::ofstream(folder + "/stray-left-by-an-old-build") << "x";

    // The rate is a percentage: 0 never runs the trim and 100 always does, which keeps chance out
    // of the test.
    EXPECT_FALSE(UserDataManager::TrimSaveDataAtRate(0));
    EXPECT_TRUE(std::filesystem::exists(folder + "/stray-left-by-an-old-build"));
    Vrel::test::LogCatcher log;
    EXPECT_TRUE(UserDataManager::TrimSaveDataAtRate(100));
    EXPECT_FALSE(std::filesystem::exists(folder + "/stray-left-by-an-old-build"));
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "stray-left-by-an-old-build"));
    // Reading the coins back from disk shows that the trim removed the stray file but kept the
    // item data.
    Restart();
    EXPECT_EQ(user->GetItemNum(ItemType::Coin), 40);
}

class NewYearTest : public ProfileTest {
protected:
    // The framework's start installs the real trusted clock on its first frame; the test's own
    // replaces it afterwards.
    void SetUp() override {
        ProfileTest::SetUp();
        arpg::test::RunFrames(1);
        Vrel::test::FakeWebTime::Install(arpg::test::kTestEpochMs);
    }
    // Trusted time at a moment after the activity began (the device clock stays where it is).
    void ArriveAt(int64_t secondsAfterStart) {
        // The start is given in local seconds, so the zone offset is taken off to get UTC: at +480
        // minutes that is 28800 s. The result is turned into milliseconds to match the clock.
        const int64_t target = (UserDataManager::kNewYearStartLocalSeconds + secondsAfterStart -
                                int64_t{engine::Clock::TimeZoneOffsetMinutes()} * 60) *
                               1000;
        // The fake time is an offset from the device clock, so the difference makes trusted time
        // land on the target while the device clock is untouched.
        Vrel::test::FakeWebTime::offsetMs = target - engine::Clock::NowMs();
        Vrel::test::FakeWebTime::available = true;
    }
};

TEST_F(NewYearTest, ClockMadeInTheWindowCountsMinutesAndDrivesTheAllPlayerProgress) {
    EXPECT_FALSE(user->newYearEnergyClock); // waits for trusted time
    user->NewYearOneSelfProgress.SetValue(40.0f);
    // One day and ten minutes after the start, which is 1440 + 10 whole minutes for the clock to
    // count.
    ArriveAt(86400 + 600);
    // Fires the event by hand in place of a server answer; this is the moment at which the waiting
    // profile makes its clock.
    Vrel::TrustedClock::OnWebTimeFirstBeAvailableEvent().Invoke("the first time-server answer");
    ASSERT_TRUE(user->newYearEnergyClock);
    arpg::test::RunFrames(2);
    EXPECT_EQ(user->newYearEnergyClock->NowEnergy(), 1440 + 10);
    // The player's own 40 is added on top of the shared part of 560.
    EXPECT_FLOAT_EQ(user->NewYearAllProgress.Value(), 560.0f + 40.0f);
    // Rows 2601.. need 50000, 100000 ...: none reached yet.
    EXPECT_EQ(NewYearRecords::Instance().GetInfoById(2601)->newYearItemType, DynamicNewYearRewardState::kInactive);

    user->NewYearOneSelfProgress.SetValue(250.0f);
    // Setting the progress does not by itself settle the reward rows, so the refresh is called.
    // 250 reaches row 2502 but not 2503, whose 300 is then the next need.
    user->RefreshOneSelfProgressRewardState();
    EXPECT_EQ(NewYearRecords::Instance().GetInfoById(2502)->newYearItemType, DynamicNewYearRewardState::kClaimable);
    EXPECT_EQ(NewYearRecords::Instance().GetInfoById(2503)->newYearItemType, DynamicNewYearRewardState::kInactive);
    EXPECT_FLOAT_EQ(user->GetOneSelfNextRewardNeed(), 300.0f);
}

TEST_F(NewYearTest, NoClockOutsideTheWindow) {
    // Five days after the start lies past the activity's window, so no clock may be made even
    // though trusted time is available.
    ArriveAt(5 * 86400);
    user->SetUpNewYearClock();
    EXPECT_FALSE(user->newYearEnergyClock);
    // With all ten rows marked claimable there is no next one left, and the need falls back to
    // that of the last row, 2510.
    for (int32_t id = 2501; id <= 2510; ++id) {
        NewYearRecords::Instance().GetInfoById(id)->newYearItemType = DynamicNewYearRewardState::kClaimable;
    }
    EXPECT_FLOAT_EQ(user->GetOneSelfNextRewardNeed(), static_cast<float>(UIDataManager::GetMiscInfo(2510)->num));
}

} // namespace
