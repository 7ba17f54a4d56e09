/*
 * Drives daily tasks, activity chests, achievements and their tips through AchievementManager's
 * static calls, with both device time and trusted time faked. The fixture plugs lambdas into
 * AchievementManager::sources, so a test picks the game mode or shuts the tip gate by writing a
 * fixture member. Time moves through WebTimeAt and Advance, which also run frames so that the
 * manager can react. Most claim tests follow one path: report a count, let the state become
 * DoneUnclaimed, claim, then compare the state and the item counts. Expected values are mostly
 * taken from the loaded table rows, so table edits seldom need changes here.
 */
#include "meta/daily/AchievementManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/FightModes.h"
#include "engine/core/Clock.h"
#include "framework/EnergyClock.h"
#include "framework/EnergyManager.h"
#include "framework/VrelUtils.h"
#include "framework/events/TrustedClock.h"
#include "framework/save/AutoSaveDict.h"
#include "framework/tables/StaticGroup.h"
#include "meta/modes/EndLessDeepManager.h"
#include "player/ItemTables.h"
#include "services/net/DayImpression.h"
#include "shop/purchase/PurchaseInfo.h"
#include "shop/purchase/PurchaseManager.h"
#include "tests/framework/EnergyTestSupport.h"
#include "tests/player/PlayerTestSupport.h"
#include "tests/services/SaveSwapSupport.h"
#include "tests/support/LevelLog.h"
#include "ui/mainscene/RedPointsManager.h"

namespace {

using player::test::ProfileTest;
using Vrel::test::FakeWebTime;
using T = EveryDayTaskType;
using A = AchievementType;

constexpr int kZoneMinutes = 8 * 60; // a fixed zone east of UTC
constexpr int64_t kDayMs = 86400000;
constexpr int64_t kHourMs = 3600000;

// The manager on the kept profile object, trusted time under the test's control in a fixed zone.
class AchievementManagerTest : public ProfileTest {
protected:
    void SetUp() override {
        engine::Clock::SetTimeZoneOffsetMinutes(kZoneMinutes);
        ProfileTest::SetUp();
        manager = go->AddComponent<AchievementManager>();
        // The lambdas read the fixture's members at each call, so a test can change mode or
        // gateOpen at any point. They are set before the first frame runs.
        AchievementManager::sources.gameMode = [this] { return mode; };
        AchievementManager::sources.showAchievementTip = [this](A kind) {
            // False tells the manager that the tip was not shown; a refused tip is not recorded.
            if (!gateOpen) return false;
            shownTips.push_back(kind);
            return true;
        };
        arpg::test::RunFrames(1);
        // Trusted time is still unavailable after this; the first WebTimeAt call makes it
        // available.
        FakeWebTime::Install(arpg::test::kTestEpochMs);
    }
    void TearDown() override {
        // The lambdas hold this fixture's address in a static member. They must be cleared before
        // the fixture is destroyed, or a later call would reach a dead object.
        AchievementManager::sources = {};
        ProfileTest::TearDown();
        engine::Clock::SetTimeZoneOffsetMinutes(0);
    }
    // Trusted time becomes local time hh:mm:ss of the test's day (it is later than device time).
    // Device time is 20:00 local, so the default is the next day.
    void WebTimeAt(int hour, int minute, int second, int dayOffset = 1) {
        // Shifts to local time, cuts down to a whole day, and shifts back to UTC. Device time
        // 20:00 local is 12:00 UTC: plus 8 hours gives 20:00, cut to 00:00, minus 8 hours gives
        // 16:00 UTC of the day before, which is local midnight.
        const int64_t localMidnight =
            (arpg::test::kTestEpochMs + kZoneMinutes * 60000LL) / kDayMs * kDayMs - kZoneMinutes * 60000LL;
        const int64_t target = localMidnight + dayOffset * kDayMs + hour * kHourMs + minute * 60000LL + second * 1000LL;
        // Trusted time is kept as an offset from device time, so a later Advance moves both
        // together.
        FakeWebTime::offsetMs = target - engine::Clock::NowMs();
        // The event is sent on the first call alone, as later calls find trusted time available
        // and just move the offset.
        if (!FakeWebTime::available) {
            FakeWebTime::available = true;
            Vrel::TrustedClock::OnWebTimeFirstBeAvailableEvent().Invoke("the first time-server answer");
        }
        arpg::test::RunFrames(2);
    }
    void Advance(int64_t ms) {
        engine::Clock::Advance(ms);
        arpg::test::RunFrames(2);
    }
    // A marker count that every reset clears.
    void Mark() {
        // Counts are taken only in modes the task's row lists, so the mode is set first. It stays
        // NormalSchema afterwards.
        mode = GameSchemaType::NormalSchema;
        AchievementManager::AddEveryDayTaskProgerss(T::ClaimOffline, 7);
    }
    bool Marked() { return AchievementManager::GetEveryDayTaskProgress(T::ClaimOffline) == 7; }
    // Builds the expected kinds straight from the table, in the table's own order, so that the
    // manager's list can be compared with it.
    std::vector<T> TypeOnes() {
        std::vector<T> kinds;
        for (const auto& [id, row] : Vrel::StaticGroup<EveryDayTaskStaticinfo>::Infos())
            if (row->type == 1 && AchievementManager::JumpEveryDayTaskTypeIsOpen(static_cast<T>(id)))
                kinds.push_back(static_cast<T>(id));
        return kinds;
    }
    // Makes a task of today's list done (its count at its requirement) and runs the page's check.
    void Reach(T kind) {
        // The row's first listed mode is used because a count reported in another mode would be
        // skipped. The mode stays changed after the call. A failed ASSERT here ends this helper,
        // not the test that called it.
        auto row = Vrel::StaticGroup<EveryDayTaskStaticinfo>::GetStaticInfoById(static_cast<int32_t>(kind));
        ASSERT_TRUE(row);
        mode = static_cast<GameSchemaType>(row->showCondition.front());
        AchievementManager::AddEveryDayTaskProgerss(kind, row->requirement);
        AchievementManager::CheckEveryDayTasksDone();
        ASSERT_EQ(AchievementManager::GetTaskState(kind), TaskState::DoneUnclaimed);
    }

    AchievementManager* manager = nullptr;
    GameSchemaType mode = GameSchemaType::NormalSchema;
    bool gateOpen = true;
    std::vector<A> shownTips;
};

// A new save starts with the open type-1 kinds followed by five fixed kinds in this order. Later
// lists have five drawn kinds in their place, so only their number is checked.
TEST_F(AchievementManagerTest, ResetsAtFiveInTheMorningOnTrustedTime) {
    WebTimeAt(4, 59, 59);
    ASSERT_TRUE(manager->eneryDayTaskClock);
    std::vector<T> first = TypeOnes();
    for (T k : {T::SmallGameWins, T::GainCurses, T::GainRelics, T::CampRests, T::GainMedals}) first.push_back(k);
    EXPECT_EQ(AchievementManager::GetEveryDayTaskTypes(), first) << "a new save's first list";
    // The daily clock runs 86400 s from 05:00 to 05:00. At 04:59:59 it has been moved on by 86399
    // s, which leaves 1 s.
    EXPECT_EQ(AchievementManager::MillisecondsToNextReset(), 1000) << "the boost is 86399 s";

    Mark();
    Advance(1000); // 05:00:00: the clock fills
    EXPECT_FALSE(Marked());
    const auto& list = AchievementManager::GetEveryDayTaskTypes();
    EXPECT_EQ(list.size(), TypeOnes().size() + 5) << "the type-1 kinds and five drawn";
    for (T k : list) EXPECT_NE(k, T::None);
    EXPECT_EQ(AchievementManager::MillisecondsToNextReset(), kDayMs) << "exactly at 05:00: a day later";

    Mark();
    // One second short of a full day after 05:00:00, so the marker must still be there; the next
    // second clears it.
    Advance(kDayMs - 1000); // 04:59:59 the next morning
    EXPECT_TRUE(Marked()) << "no reset before the next 05:00";
    Advance(1000);
    EXPECT_FALSE(Marked());
}

// Device time runs from 20:00 to 06:00 here and so passes 05:00, but without trusted time that
// causes no reset and the time left reads 0.
TEST_F(AchievementManagerTest, CountsBeforeTrustedTimeAreKeptThenAFullClockResetsAtOnce) {
    Mark();
    Advance(10 * kHourMs);
    EXPECT_FALSE(manager->eneryDayTaskClock) << "no trusted time: no daily clock";
    EXPECT_TRUE(Marked());
    EXPECT_EQ(AchievementManager::MillisecondsToNextReset(), 0);
    WebTimeAt(12, 0, 0);
    ASSERT_TRUE(manager->eneryDayTaskClock);
    EXPECT_FALSE(Marked()) << "the new clock starts full: the reset runs at once";
    // From 12:00 to 05:00 the next morning is 17 hours.
    EXPECT_EQ(AchievementManager::MillisecondsToNextReset(), 17 * kHourMs);
}

TEST_F(AchievementManagerTest, AShortPoolGivesWhatItHasAndNeverKindZero) {
    WebTimeAt(6, 0, 0); // the first list
    std::vector<T> open;
    // Leaves two open kinds in the pool for the draw and closes the rest by editing the shared
    // rows. The list made at 06:00 stands until the next reset, so the short pool shows up there.
    for (auto& [id, row] : Vrel::StaticGroup<EveryDayTaskStaticinfo>::Infos()) {
        if (row->type == 1) continue;
        if (open.size() < 2 && AchievementManager::JumpEveryDayTaskTypeIsOpen(static_cast<T>(id)))
            open.push_back(static_cast<T>(id));
        else
            row->isOpen = 0;
    }
    ASSERT_EQ(open.size(), 2u);
    arpg::test::LevelLog warnings(engine::LogLevel::Warning);
    // 06:00 plus 23 hours is 05:00.
    Advance(23 * kHourMs); // the next 05:00
    // A copy, because it is sorted below. Both sides are sorted so that the order of the draw does
    // not matter.
    auto list = AchievementManager::GetEveryDayTaskTypes();
    EXPECT_EQ(list.size(), TypeOnes().size() + 2);
    std::ranges::sort(list);
    std::vector<T> want = TypeOnes();
    want.insert(want.end(), open.begin(), open.end());
    std::ranges::sort(want);
    EXPECT_EQ(list, want);
    EXPECT_EQ(warnings.Count({"AchievementManager", "only 2"}), 1);
    Vrel::StaticGroup<EveryDayTaskStaticinfo>::SetHasReloaded(false); // the rows load afresh for later tests
}

// The old save has nothing but a dictionary under the earlier key, with values at 16 and 19. After
// the swap and the reload they must be readable as AdventureLevel and DistinctPurpleEquips.
TEST_F(AchievementManagerTest, ValuesOfTheEarlierKeyMoveOverWithNothingLost) {
    const auto old = save_swap::MakeOtherSave([] {
        Vrel::DataCoder::RemoveAllKeys(); // a save of the earlier build: no key of this one
        Vrel::AutoSaveDict<int32_t, int32_t> values{AchievementManager::kOldValueKey, {}};
        (*values.Value())[16] = 4;
        (*values.Value())[19] = 2;
        values.Save();
    });
    save_swap::ReplaceSave(old);
    // Without this the manager could still answer with values it had read from the replaced save.
    Vrel::VrelUtils::ReloadNeededSave();
    EXPECT_EQ(AchievementManager::GetAchievementValue(A::AdventureLevel), 4);
    EXPECT_EQ(AchievementManager::GetAchievementValue(A::DistinctPurpleEquips), 2);
}

TEST_F(AchievementManagerTest, CountsOnlyInTheModesARowLists) {
    WebTimeAt(6, 0, 0);
    struct Case {
        GameSchemaType mode;
        int want;
    };
    // Kills count in the normal and the endless mode only.
    int total = 0;
    // The expected total goes 0, 3, 6, 6: a mode that does not count adds nothing, but it also
    // leaves the earlier count alone.
    for (const Case& c : {Case{GameSchemaType::SmallGameModeSchma, 0}, Case{GameSchemaType::NormalSchema, 3},
                          Case{GameSchemaType::EndlessDeepSchema, 3}, Case{GameSchemaType::ChallengeModeSchma, 0}}) {
        mode = c.mode;
        AchievementManager::AddEveryDayTaskProgerss(T::KillMonsters, 3);
        total += c.want;
        EXPECT_EQ(AchievementManager::GetEveryDayTaskProgress(T::KillMonsters), total)
            << "mode " << static_cast<int>(c.mode);
    }
    mode = GameSchemaType::SmallGameModeSchma;
    // The last argument turns the mode filter on or off. With false the 4 is counted even in a
    // mode where the daily kill task above was not.
    AchievementManager::AddAchievementValue(A::KillMonsters, 4, false);
    EXPECT_EQ(AchievementManager::GetAchievementValue(A::KillMonsters), 4) << "the mode filter skipped";
}

// Draw is a type-1 kind whose opening condition is not met at first. Raising the difficulty past
// the required number must add it at the end of the current list, without waiting for 05:00.
TEST_F(AchievementManagerTest, ATypeOneKindJoinsTodaysListWhenItOpens) {
    WebTimeAt(6, 0, 0);
    auto draw = Vrel::StaticGroup<EveryDayTaskStaticinfo>::GetStaticInfoById(static_cast<int32_t>(T::Draw));
    ASSERT_TRUE(draw && draw->type == 1 && !draw->openRequire.empty());
    const auto& list = AchievementManager::GetEveryDayTaskTypes();
    EXPECT_EQ(std::ranges::count(list, T::Draw), 0);
    EndLessDeepManager::SetEndLessDeepdifficulty(draw->openRequire.front().num + 1);
    EXPECT_EQ(std::ranges::count(AchievementManager::GetEveryDayTaskTypes(), T::Draw), 1);
    EXPECT_EQ(AchievementManager::GetEveryDayTaskTypes().back(), T::Draw);
}

TEST_F(AchievementManagerTest, ClaimsGrantAndChangeTheirStatesTogether) {
    WebTimeAt(6, 0, 0);
    int activityEvents = 0, lastIndex = -1;
    // The event carries the index given to ClaimEveryDayTask as its first argument, which is why
    // the claim with 2 below must set lastIndex to 2.
    Vrel::VrelExtend::AddEventListener(go, AchievementManager::kActivityEvent, [&](Vrel::GameEvent& e) {
        ++activityEvents;
        if (const auto* i = e.Arg<int32_t>(0)) lastIndex = *i;
    });
    const auto& list = AchievementManager::GetEveryDayTaskTypes();
    ASSERT_GE(list.size(), 4u);
    const T one = list[0];
    auto row = [](T k) {
        return Vrel::StaticGroup<EveryDayTaskStaticinfo>::GetStaticInfoById(static_cast<int32_t>(k));
    };

    // One task.
    EXPECT_FALSE(AchievementManager::ClaimEveryDayTask(one, 0)) << "not done yet";
    Reach(one);
    // Read before the claim, so that the claim's effect shows as a difference. The reward's own
    // item type is used, whichever it is.
    const int64_t coins = UserDataManager::GetItemCount(row(one)->Reward.front().itemType);
    ASSERT_TRUE(AchievementManager::ClaimEveryDayTask(one, 2));
    EXPECT_EQ(AchievementManager::GetTaskState(one), TaskState::Claimed);
    EXPECT_EQ(AchievementManager::EveryDayActivity(), row(one)->activity);
    EXPECT_EQ(UserDataManager::GetItemCount(row(one)->Reward.front().itemType), coins + row(one)->Reward.front().num);
    EXPECT_EQ(activityEvents, 1);
    EXPECT_EQ(lastIndex, 2);
    EXPECT_FALSE(AchievementManager::ClaimEveryDayTask(one, 2)) << "claimed once";

    // One-key claim of three tasks, in the sorted order, no event.
    const std::vector<T> three{list[1], list[2], list[3]};
    // Starts from the activity of the first claim and adds each task's share. The sum is the
    // expected total after the joint claim and decides the chest states below.
    int activity = AchievementManager::EveryDayActivity();
    for (T k : three) {
        Reach(k);
        activity += row(k)->activity;
    }
    const auto claimed = AchievementManager::ClaimAllEveryDayTasks();
    EXPECT_EQ(claimed, three);
    for (T k : three) EXPECT_EQ(AchievementManager::GetTaskState(k), TaskState::Claimed);
    EXPECT_EQ(AchievementManager::EveryDayActivity(), activity);
    EXPECT_EQ(activityEvents, 1);

    // Chests at their thresholds.
    for (int32_t id = 1; id <= AchievementManager::ChestCount(); ++id) {
        auto chest = Vrel::StaticGroup<EveryDayTaskRewardStaticinfo>::GetStaticInfoById(id);
        EXPECT_EQ(AchievementManager::GetChestState(id),
                  chest->activity <= activity ? TaskState::DoneUnclaimed : TaskState::NotDone)
            << "chest " << id;
    }
    ASSERT_EQ(AchievementManager::GetChestState(1), TaskState::DoneUnclaimed);
    // The level is set before the rewards are read, since AdventureExp grows with it: at level 4
    // the chest gives the row's number plus four times add.
    user->UserAccountLv.SetValue(4);
    const auto chestItems = AchievementManager::EveryDayChestRewards(1);
    auto chestRow = Vrel::StaticGroup<EveryDayTaskRewardStaticinfo>::GetStaticInfoById(1);
    for (size_t i = 0; i < chestItems.size(); ++i)
        if (chestItems[i].itemType == ItemType::AdventureExp)
            EXPECT_EQ(chestItems[i].num, chestRow->rewards[i].num + chestRow->add * 4);
    // The claim must grant the amount that EveryDayChestRewards announced, level bonus included,
    // not the bare number in the row.
    const int64_t before = UserDataManager::GetItemCount(chestItems.front().itemType);
    ASSERT_TRUE(AchievementManager::ClaimEveryDayChest(1));
    EXPECT_EQ(UserDataManager::GetItemCount(chestItems.front().itemType), before + chestItems.front().num);
    EXPECT_EQ(AchievementManager::GetChestState(1), TaskState::Claimed);
    EXPECT_FALSE(AchievementManager::ClaimEveryDayChest(1));
    EXPECT_FALSE(AchievementManager::ClaimEveryDayChest(AchievementManager::ChestCount()))
        << "the last chest is out of reach";
}

// Claiming the task moves the badge from the task to the chest, because the activity gained
// reaches the first chest's threshold. The achievement badge is separate and lights up once five
// event rooms complete a stage.
TEST_F(AchievementManagerTest, TheTaskBadgesFollowTheClaimableStates) {
    WebTimeAt(6, 0, 0);
    auto* badges = engine::GameObject::Create("RedPointsManager")->AddComponent<RedPointsManager>();
    EXPECT_FALSE(badges->IsHaveTaskRedPoint());
    const T one = AchievementManager::GetEveryDayTaskTypes().front();
    Reach(one);
    EXPECT_TRUE(badges->IsHaveEveryDayTaskComplete());
    ASSERT_TRUE(AchievementManager::ClaimEveryDayTask(one, 0));
    EXPECT_FALSE(badges->IsHaveEveryDayTaskComplete());
    EXPECT_TRUE(badges->IsHaveEveryDayTaskBoxReward()) << "the first chest's threshold is reached";
    EXPECT_FALSE(badges->IsHaveAchievementComplete());
    AchievementManager::AddAchievementValue(A::PassEventRooms, 5, true);
    EXPECT_TRUE(badges->IsHaveAchievementComplete());
    // This object was made by the test and is not part of the fixture's profile object, so it is
    // removed here.
    engine::Object::DestroyImmediate(badges->gameObject());
}

TEST_F(AchievementManagerTest, AnAchievementMovesOneStagePerClaimAll) {
    // Stages count from 0, so index 2 is the third stage. One report of that size reaches three
    // stages at once, but each claim moves a kind by one.
    const int32_t third = AchievementStaticInfo::GetRequirement(2, A::PassEventRooms);
    mode = GameSchemaType::NormalSchema;
    AchievementManager::AddAchievementValue(A::PassEventRooms, third, true); // covers three stages
    AchievementManager::AddAchievementValue(A::PassShopRooms, third, true);
    int progressEvents = 0;
    Vrel::VrelExtend::AddEventListener(go, AchievementManager::kProgressEvent,
                                       [&](Vrel::GameEvent&) { ++progressEvents; });
    for (int stage = 1; stage <= 3; ++stage) {
        ASSERT_TRUE(AchievementManager::ClaimAllAchievements());
        for (A kind : {A::PassEventRooms, A::PassShopRooms}) {
            EXPECT_EQ(AchievementManager::GetAchievementStage(kind), stage);
            // After the first and second call the next stage is already reached and can be claimed
            // at once. After the third, the fourth stage's requirement is still above the value.
            EXPECT_EQ(AchievementManager::GetAchievementState(kind),
                      stage < 3 ? TaskState::DoneUnclaimed : TaskState::NotDone);
        }
    }
    // One event per call, not per achievement: three calls claim two kinds each, which makes 3
    // events and 6 rewards.
    EXPECT_EQ(progressEvents, 3);
    EXPECT_EQ(AchievementManager::AchievementGetRewardCount(), 6);
    EXPECT_FALSE(AchievementManager::ClaimAchievementStage(A::PassEventRooms)) << "the fourth stage is not reached";
}

TEST_F(AchievementManagerTest, ClaimingTheLastStageEndsTheLadder) {
    auto row = Vrel::StaticGroup<AchievementStaticInfo>::GetStaticInfoById(static_cast<int32_t>(A::DiceWins));
    ASSERT_TRUE(row);
    // Sets the value to the last stage's requirement, so every stage can be claimed in turn
    // without another report.
    AchievementManager::EqualAchievementValue(A::DiceWins, row->requirement.back());
    const int64_t coins = UserDataManager::GetItemCount(ItemType::Coin);
    int64_t want = coins;
    // Adds up the coins of all stages as they are claimed. Other item types are left out because
    // only the coin balance is compared.
    for (int s = 0; s < row->StageCount(); ++s) {
        for (const auto& item : row->StageItems(s))
            if (item.itemType == ItemType::Coin) want += item.num;
        ASSERT_TRUE(AchievementManager::ClaimAchievementStage(A::DiceWins)) << "stage " << s;
    }
    // With no stage left the state is Claimed, not NotDone as between stages.
    EXPECT_EQ(AchievementManager::GetAchievementState(A::DiceWins), TaskState::Claimed);
    EXPECT_EQ(UserDataManager::GetItemCount(ItemType::Coin), want);
    const auto listed = AchievementManager::GetSortAchievementTypes();
    EXPECT_EQ(std::ranges::count(listed, A::DiceWins), 0) << "a finished ladder is not listed";
}

// A reached stage is remembered apart from the value. Setting the value to 0 restarts the count,
// but the reward earned at 50 must stay claimable.
TEST_F(AchievementManagerTest, APurpleDrawSetsTheDryRunToZeroWithoutTakingTheStageBack) {
    AchievementManager::AddAchievementValue(A::DrawsWithoutPurple, 50, true);
    ASSERT_EQ(AchievementManager::GetAchievementState(A::DrawsWithoutPurple), TaskState::DoneUnclaimed);
    AchievementManager::EqualAchievementValue(A::DrawsWithoutPurple, 0);
    EXPECT_EQ(AchievementManager::GetAchievementValue(A::DrawsWithoutPurple), 0);
    EXPECT_EQ(AchievementManager::GetAchievementState(A::DrawsWithoutPurple), TaskState::DoneUnclaimed);
}

TEST_F(AchievementManagerTest, RechargeThresholdFollowsTheCurrencySign) {
    PurchaseManager::ReloadPurchaseInfos();
    const auto& products = PurchaseManager::GetPurchaseInfoDict();
    ASSERT_FALSE(products.empty());
    auto first = products.begin()->second;
    // The product entry is shared, so its sign is kept here and put back at the end.
    const std::string sign = first->feeSign;
    auto row = Vrel::StaticGroup<AchievementStaticInfo>::GetStaticInfoById(static_cast<int32_t>(A::RechargeAmount));
    ASSERT_TRUE(row);
    row->requirement.front() = 100;
    struct Case {
        std::string sign;
        int32_t need;
    };
    // The requirement of 100 is used as it stands for "$" and multiplied by 6 for "￥". The
    // description must show the same figure right after the sign, such as "￥600".
    for (const Case& c : {Case{"￥", 600}, Case{"$", 100}}) {
        first->feeSign = c.sign;
        first->forceRealtimeFee = false;
        EXPECT_EQ(AchievementStaticInfo::GetRequirement(0, A::RechargeAmount), c.need) << c.sign;
        EXPECT_NE(
            AchievementManager::GetAchievementTypeDesc(A::RechargeAmount, 0).find(c.sign + std::to_string(c.need)),
            std::string::npos)
            << c.sign;
    }
    first->feeSign = sign;
}

TEST_F(AchievementManagerTest, StageTextsShowChapterAndPart) {
    auto row = Vrel::StaticGroup<AchievementStaticInfo>::GetStaticInfoById(static_cast<int32_t>(A::StageReached));
    ASSERT_TRUE(row);
    // The texts fit three parts to a chapter, shown as 10, 20 and 30. For 4, (4-1)/3+1 is chapter
    // 2 and (4-1)%3+1 is the first part, so "2-10"; 6 is the third part of the same chapter,
    // "2-30".
    row->requirement = {4, 6};
    EXPECT_NE(AchievementManager::GetAchievementTypeDesc(A::StageReached, 0).find("2-10"), std::string::npos);
    EXPECT_NE(AchievementManager::GetAchievementTypeDesc(A::StageReached, 1).find("2-30"), std::string::npos);
}

// The queue still holds the tip on show, so its size is 2 while one has been shown.
// AchievementTipDone takes that one off and shows the next; without this call later tips keep
// waiting.
TEST_F(AchievementManagerTest, TipsComeOneAfterAnotherAndAShutGateDropsThem) {
    for (A kind : {A::CardWins, A::DiceWins}) AchievementManager::AddAchievementValue(kind, 1, true);
    EXPECT_EQ(shownTips, (std::vector<A>{A::CardWins})) << "the second waits for the first";
    EXPECT_EQ(AchievementManager::tipsAchievementTypes().size(), 2u);
    AchievementManager::AchievementTipDone();
    EXPECT_EQ(shownTips, (std::vector<A>{A::CardWins, A::DiceWins}));
    AchievementManager::AchievementTipDone();
    EXPECT_TRUE(AchievementManager::tipsAchievementTypes().empty());

    // With the gate shut a tip is dropped, so it holds back no later tip.
    gateOpen = false;
    AchievementManager::AddAchievementValue(A::PassCampRooms, 5, true);
    EXPECT_TRUE(AchievementManager::tipsAchievementTypes().empty());
    gateOpen = true;
    AchievementManager::AddAchievementValue(A::PassEliteRooms, 5, true);
    EXPECT_EQ(shownTips.back(), A::PassEliteRooms);
    // A stage already reached tips no second time.
    AchievementManager::AchievementTipDone();
    // The value rises from 5 to 6 but reaches no new stage, so the tips stay at three: CardWins,
    // DiceWins and PassEliteRooms.
    AchievementManager::AddAchievementValue(A::PassEliteRooms, 1, true);
    EXPECT_EQ(shownTips.size(), 3u);
}

// The 40 is put in the day counter first, and 10 more are added after the carry-over. The sum of
// 50 must outlast midnight and fall to 0 at 05:00.
TEST_F(AchievementManagerTest, TheDiamondCapTurnsAtFiveNotAtMidnight) {
    DayImpression::GainTodaySubImpressionCount("EveryDayGetDiamondNum", 40);
    // Day offset 0 keeps the device's own day, three hours after its 20:00, so the day counter's
    // 40 still belongs to today.
    WebTimeAt(23, 0, 0, 0);
    EXPECT_EQ(EndLessDeepManager::EveryDayGetDiamondNum(), 40) << "today's day-counter count is carried over once";
    EndLessDeepManager::AddEveryDayGetDiamondNum(10);
    Advance(2 * kHourMs); // 01:00: past midnight
    EXPECT_EQ(EndLessDeepManager::EveryDayGetDiamondNum(), 50);
    Advance(4 * kHourMs); // 05:00
    EXPECT_EQ(EndLessDeepManager::EveryDayGetDiamondNum(), 0);
}

// Each of the three reporting calls must refuse a number it does not know with one error that
// names it.
TEST_F(AchievementManagerTest, BadReportsAreLoggedAndDropped) {
    arpg::test::LevelLog errors(engine::LogLevel::Error);
    AchievementManager::AddEveryDayTaskProgerss(static_cast<T>(99), 1);
    AchievementManager::AddAchievementValue(static_cast<A>(0), 1, true);
    AchievementManager::EqualAchievementValue(static_cast<A>(27), 1);
    EXPECT_EQ(errors.Count({"AchievementManager", "kind 99", "dropped"}), 1);
    EXPECT_EQ(errors.Count({"AchievementManager", "kind 0", "dropped"}), 1);
    EXPECT_EQ(errors.Count({"AchievementManager", "kind 27", "dropped"}), 1);
}

// Stages are split by ";", items by ",", and type from count by "|". The empty stage after the
// first is left out, so three stages remain, but a bad or empty item keeps an empty slot and the
// later items keep their positions. Three slots end up empty, yet two errors are logged for row 9.
TEST(AchievementRewardsCell, MalformedItemsLeaveTheirSlotEmpty) {
    arpg::test::LevelLog errors(engine::LogLevel::Error);
    const auto stages = AchievementStaticInfo::ParseRewards("1|100,5|10;;1|200,x|3,,7|;2|5", 9);
    ASSERT_EQ(stages.size(), 3u);
    EXPECT_EQ(stages[0].size(), 2u);
    EXPECT_TRUE(stages[0][1] && stages[0][1]->itemType == ItemType::Diamond && stages[0][1]->num == 10);
    ASSERT_EQ(stages[1].size(), 4u);
    EXPECT_TRUE(stages[1][0] && stages[1][0]->num == 200);
    EXPECT_FALSE(stages[1][1]) << "x|3";
    EXPECT_FALSE(stages[1][2]) << "an empty item";
    EXPECT_FALSE(stages[1][3]) << "7| has no count";
    EXPECT_EQ(errors.Count({AchievementStaticInfo::kRewardError, "row 9"}), 2);
}

} // namespace
