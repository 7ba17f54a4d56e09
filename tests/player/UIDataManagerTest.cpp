/*
 * Checks the hub's saved values, earning clocks, pay levels and month card by preparing a state,
 * moving fake time and reading the results back. Time moves in two steps: engine::Clock::Advance
 * shifts the clock, then RunFrames gives the hub frames in which to react. Offline earnings also
 * wait for trusted time, which WebTimeArrives switches on. Restart begins a new session on the
 * same save, which shows what was stored and what must not be counted or migrated twice.
 */
#include "player/UIDataManager.h"

#include <array>

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "framework/EnergyClock.h"
#include "framework/EnergyManager.h"
#include "framework/events/TrustedClock.h"
#include "framework/save/AutoSaveDict.h"
#include "framework/save/AutoSaveSortedDict.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/StaticGroup.h"
#include "player/ItemTables.h"
#include "services/net/DayImpression.h"
#include "services/net/WebTime.h"
#include "tests/framework/EnergyTestSupport.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using player::test::ProfileTest;
using Vrel::test::FakeWebTime;

// The hub with its clocks made (its Start ran) and trusted time under the test's control.
class UIDataManagerTest : public ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        // One frame has to run before a test body starts, since tests expect OfflineClock and
        // FreeBoxClock to be non-null right away.
        arpg::test::RunFrames(1);
        FakeWebTime::Install(arpg::test::kTestEpochMs);
    }
    void WebTimeArrives() {
        // Availability is set before the event fires, so a listener that asks for the time gets an
        // answer. The two frames let the hub count what has accrued.
        FakeWebTime::available = true;
        Vrel::TrustedClock::OnWebTimeFirstBeAvailableEvent().Invoke("the first time-server answer");
        arpg::test::RunFrames(2);
    }
    float Award(ItemType t) { return (*hub->awardDictNew.Value())[t]; }
};

TEST_F(UIDataManagerTest, NewSaveStartsWithItsDefaults) {
    EXPECT_EQ(*hub->FifityBoxItemState.Value(), (std::vector<int32_t>{3, 3, 3, 3, 3}));
    EXPECT_FLOAT_EQ(Award(ItemType::Coin), 500.0f);          // misc row 402
    EXPECT_FLOAT_EQ(Award(ItemType::IntensifyStone), 30.0f); // misc row 401
    EXPECT_FLOAT_EQ(Award(ItemType::AdventureExp), 0.0f);
    EXPECT_EQ(hub->curBoxType.Value(), 1000003);
    EXPECT_EQ(hub->wishListDict.Value()->at(1).equipIds.front(), 110123);
    EXPECT_EQ(hub->wishListDict.Value()->at(3).equipIds, std::vector<int32_t>(6, 0));
    EXPECT_TRUE(hub->haveReplaceAward.Value());
    ASSERT_TRUE(hub->OfflineClock());
    EXPECT_EQ(hub->OfflineClock()->NowEnergy(), 0); // a new clock starts empty
    ASSERT_TRUE(hub->FreeBoxClock());
    EXPECT_EQ(hub->FreeBoxClock()->Settings().recoveryUnitSeconds, 300);

    // Were the defaults appended to the loaded list, the size after this would be 10.
    Restart(); // a second start: the list keeps its five entries
    EXPECT_EQ(hub->FifityBoxItemState.Value()->size(), 5u);
}

TEST_F(UIDataManagerTest, OfflineTicksAccrueOnlyOnTrustedTime) {
    // Pins the coin rate per tick, from which the amounts below follow: 5 ticks give 12.5, and a
    // sixth brings the total to 500 + 15 = 515.
    ASSERT_FLOAT_EQ(UIDataManager::GetCountWithType(ItemType::Coin, false), 2.5f);
    engine::Clock::Advance(5 * 60 * 1000);
    arpg::test::RunFrames(2);
    EXPECT_EQ(hub->lastSaveEarningsCount.Value(), 0); // no trusted time: nothing counted
    // The five minutes that passed before time was trusted are not lost: once it arrives they are
    // credited at one tick a minute.
    WebTimeArrives();
    EXPECT_EQ(hub->OfflineClock()->NowEnergy(), 5);
    EXPECT_EQ(hub->lastSaveEarningsCount.Value(), 5);
    EXPECT_FLOAT_EQ(Award(ItemType::Coin), 500.0f + 12.5f);
    EXPECT_FLOAT_EQ(Award(ItemType::AdventureExp), 5.0f);

    engine::Clock::Advance(60 * 1000);
    arpg::test::RunFrames(1);
    EXPECT_EQ(hub->lastSaveEarningsCount.Value(), 6);
    EXPECT_FLOAT_EQ(Award(ItemType::Coin), 515.0f);
    // The same 515 after reloading shows that the six ticks already counted are not paid a second
    // time.
    Restart();
    EXPECT_FLOAT_EQ(Award(ItemType::Coin), 515.0f);

    hub->ClearClock();
    EXPECT_EQ(hub->lastSaveEarningsCount.Value(), 0);
}

TEST_F(UIDataManagerTest, EmptyAwardsAreRecoveredFromTheClock) {
    // Amounts are zeroed in place and the keys stay, so the hub meets a map with entries but no
    // earnings, next to a saved count of 30 ticks.
    for (auto& [item, amount] : *hub->awardDictNew.Value()) amount = 0.0f;
    hub->lastSaveEarningsCount.SetValue(30);
    WebTimeArrives();
    // Adds the same 30 ticks that are stored as counted. Pay for 30 is still expected, 2.5 * 30 =
    // 75 coins, because the empty awards are rebuilt from the clock.
    hub->OfflineClock()->AddEnergy(30, true);
    EXPECT_FLOAT_EQ(Award(ItemType::Coin), 2.5f * 30);
    EXPECT_FLOAT_EQ(Award(ItemType::BreakthroughStone),
                    UIDataManager::GetCountWithType(ItemType::BreakthroughStone, false) * 30);
}

TEST_F(UIDataManagerTest, OneTimeMigrationsRunOnce) {
    // The hub is dropped first so that the older keys are written while no hub is alive; Create
    // then finds them as part of the save.
    Drop();
    Vrel::AutoSaveSortedDict<ItemType, float> earlier("OffLineAwards", {{ItemType::Coin, 77.0f}});
    earlier.Save();
    // A started hub holds this flag as true, so the key has to go for the award migration to run
    // on the next Create.
    Vrel::DataCoder::RemoveKey("haveReplaceAward");
    Vrel::AutoSaveDict<std::string, int32_t> ads("TimeCloudPackLookADCount", {{"gift_a", 3}, {"gift_b", 0}});
    ads.Save();
    Create();
    arpg::test::RunFrames(1);
    EXPECT_FLOAT_EQ(Award(ItemType::Coin), 77.0f);
    // gift_b had a count of 0 and is not carried over. The old entry for gift_a stays but is set
    // to 0, so its 3 cannot be moved again.
    EXPECT_EQ(*hub->TimeCloudPackLookEncodeADCount.Value(), (std::unordered_map<std::string, int32_t>{{"gift_a", 3}}));
    EXPECT_EQ(hub->TimeCloudPackLookADCount.Value()->at("gift_a"), 0);

    (*hub->awardDictNew.Value())[ItemType::Coin] = 90.0f;
    // The map was changed in place through Value(), so it is saved explicitly before Restart.
    // Reading 77 instead of 90 afterwards would mean that the migration had run again.
    hub->awardDictNew.Save();
    (*hub->TimeCloudPackLookEncodeADCount.Value())["gift_a"] = 5;
    hub->TimeCloudPackLookEncodeADCount.Save();
    Restart();
    arpg::test::RunFrames(1);
    EXPECT_FLOAT_EQ(Award(ItemType::Coin), 90.0f);
    EXPECT_EQ(hub->TimeCloudPackLookEncodeADCount.Value()->at("gift_a"), 5);
}

TEST_F(UIDataManagerTest, DailyGiftClockRenewsAtFiveInTheMorning) {
    WebTimeArrives();
    // 03:00 local on the test's day.
    const int64_t midnight = arpg::test::kTestEpochMs / 86400000 * 86400000;
    // The offset is the wanted time minus the engine clock, so trusted time reads 03:00. The
    // integer division above cuts the time of day off the test epoch and leaves midnight.
    FakeWebTime::offsetMs = midnight + 3 * 3600 * 1000 - engine::Clock::NowMs();
    (*hub->EveryDayTimeLimitCanBuyCount.Value())[42] = 2;
    // Creating the gift clock resets the bought count from 2 to 0 and leaves 7,200,000 ms until
    // the first renewal.
    auto gift = hub->InitEveryDayTimeGift(42);
    ASSERT_TRUE(gift);
    EXPECT_EQ(hub->EveryDayTimeLimitCanBuyCount.Value()->at(42), 0);
    EXPECT_EQ(gift->NowEnergy(), 0);
    EXPECT_EQ(gift->DurationToMaxMilliseconds(), 2 * 3600 * 1000); // fills at 05:00

    (*hub->EveryDayTimeLimitCanBuyCount.Value())[42] = 1;
    // Reaching 05:00 completes the short first period and clears the count again; from there a
    // period lasts the full 24 hours.
    engine::Clock::Advance(2 * 3600 * 1000);
    arpg::test::RunFrames(1);
    EXPECT_EQ(hub->EveryDayTimeLimitCanBuyCount.Value()->at(42), 0);
    EXPECT_EQ(gift->DurationToMaxMilliseconds(), 24 * 3600 * 1000);
}

TEST_F(UIDataManagerTest, SmallLookupsOfTheHub) {
    EXPECT_EQ(UIDataManager::GetCurEquipItem(ItemType::Diamond), ItemType::Diamond);
    EXPECT_EQ(UIDataManager::GetCurEquipItem(ItemType::SpecialPurpleFragmentIdentified), ItemType::SwordFragment);
    int have = 0, none = 0;
    // Without an AdTicket the second callback runs; with one held, the first does. The last call
    // passes two empty functions, which must be accepted without being invoked.
    UIDataManager::JumpHaveLookMoveCard([&] { ++have; }, [&] { ++none; });
    ASSERT_TRUE(user->AddUserItem(ItemType::AdTicket, 1, false));
    UIDataManager::JumpHaveLookMoveCard([&] { ++have; }, [&] { ++none; });
    UIDataManager::JumpHaveLookMoveCard({}, {});
    EXPECT_EQ(have, 1);
    EXPECT_EQ(none, 1);
    EXPECT_FALSE(UIDataManager::GetMiscInfo(123456));

    EXPECT_EQ(hub->GetCurrentPayLv(), 0);
    // Pay experience arrives as an ordinary item gain and lands in currentPayExp. 300 is exactly
    // the threshold of level 2, so equality is enough.
    ASSERT_TRUE(user->AddUserItem(ItemType::VipExp, 300, false));
    EXPECT_EQ(hub->currentPayExp.Value(), 300);
    EXPECT_EQ(hub->GetCurrentPayLv(), 2);
}

// Pay levels are walked from row 1 while the pay experience reaches each row's unLock.
TEST_F(UIDataManagerTest, PayLevelFollowsThePayExperienceRowByRow) {
    using Rows = Vrel::StaticGroup<PayLvTaleData>;
    // The rows live in a static group, so they are replaced here to make the thresholds 100, 300
    // and 600 known to the test.
    Rows::Infos().Clear();
    for (int32_t id = 1; id <= 3; ++id) {
        auto row = std::make_shared<PayLvTaleData>();
        row->SetId(id);
        row->payLv = id;
        row->unLock = std::array{100, 300, 600}[static_cast<size_t>(id - 1)];
        row->cardAdd = id * 10;
        Rows::Infos().Add(id, row);
    }
    // Pairs such as 99 and 100, or 299 and 300, pin that a threshold counts as reached at
    // equality. 5000 checks that the walk stops at row 3 when there is no further row.
    const struct { int32_t exp, level; } cases[] = {{0, 0}, {99, 0}, {100, 1}, {299, 1}, {300, 2}, {599, 2}, {5000, 3}};
    for (const auto& c : cases) {
        hub->currentPayExp.SetValue(c.exp);
        EXPECT_EQ(hub->GetCurrentPayLv(), c.level) << c.exp;
        EXPECT_EQ(UIDataManager::GetCurrentPayLvTableData()->cardAdd, c.level * 10) << c.exp;
    }
    // Below row 1 the current row is the all-zero row, not row 0 or null.
    hub->currentPayExp.SetValue(50);
    auto none = UIDataManager::GetCurrentPayLvTableData();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Id(), 0);
    EXPECT_EQ(none->reviveAdd + none->cardAdd + none->crackAdd + none->offlineCountAdd, 0);
    // A lookup by an id past the end gives null, unlike the current row, which can be dereferenced
    // even at level 0.
    EXPECT_FALSE(UIDataManager::GetPayLvTaleData(4));
}

TEST_F(UIDataManagerTest, ShippedPayLevelsHoldEveryPrivilegeAndTheirThousandths) {
    // Loads the table from its file because the group is static and another test fills it with
    // three rows of its own.
    ASSERT_TRUE(Vrel::StaticGroup<PayLvTaleData>::ReloadFromJsonFile(UIDataManager::kTablePayLv));
    EXPECT_EQ(Vrel::StaticGroup<PayLvTaleData>::Infos().size(), 10u);
    auto row = UIDataManager::GetPayLvTaleData(2);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->unLock, 300);
    EXPECT_FLOAT_EQ(row->offlineOutputAdd, 0.05f); // the cell holds 50
    EXPECT_FLOAT_EQ(row->magicCourtOutputAdd, 0.04f);
    EXPECT_FALSE(row->giftInfo.empty());
    // One short of row 2's unLock, so the level stays at 1.
    hub->currentPayExp.SetValue(299);
    EXPECT_EQ(hub->GetCurrentPayLv(), 1);
}

// A first purchase stores 31 card days: 30 remain on the purchase day, none on the 31st local day.
TEST_F(UIDataManagerTest, MonthCardCountsLocalDaysFromTheFirstPurchase) {
    EXPECT_EQ(UIDataManager::MonthCardRemainingDay(), 0);
    EXPECT_FALSE(UIDataManager::IsMonthCardVip());
    // Clock and time zone are set before WebTime and DayImpression start, because the purchase
    // logged below belongs to a local day.
    engine::Clock::Set(arpg::test::kTestEpochMs);
    engine::Clock::SetTimeZoneOffsetMinutes(8 * 60);
    WebTime::Init();
    DayImpression::Init();
    ASSERT_TRUE(DayImpression::LogTodayImpression(UIDataManager::kFirstBuyMonthCardDayKey));
    Vrel::DataCoder::SaveValue(UIDataManager::kMonthCardDaysKey, 31);
    EXPECT_EQ(UIDataManager::MonthCardVipDays(), 31);
    // The purchase day itself counts as used: 31 - 1 = 30. After 29 more days it is 31 - 30 = 1,
    // and one day later 31 - 31 = 0, which ends the card.
    EXPECT_EQ(UIDataManager::MonthCardRemainingDay(), 30);
    EXPECT_TRUE(UIDataManager::IsMonthCardVip());
    // Each frame lasts 86,400 seconds, so 29 frames move the date on by 29 days, one day at a
    // time.
    arpg::test::RunFrames(29, 86400.0f); // the 30th local day
    EXPECT_EQ(UIDataManager::MonthCardRemainingDay(), 1);
    EXPECT_TRUE(UIDataManager::IsMonthCardVip());
    arpg::test::RunFrames(1, 86400.0f); // the 31st
    EXPECT_EQ(UIDataManager::MonthCardRemainingDay(), 0);
    EXPECT_FALSE(UIDataManager::IsMonthCardVip());
}

} // namespace
