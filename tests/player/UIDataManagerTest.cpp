#include "player/UIDataManager.h"

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "framework/EnergyClock.h"
#include "framework/EnergyManager.h"
#include "framework/events/TrustedClock.h"
#include "framework/save/AutoSaveDict.h"
#include "framework/save/AutoSaveSortedDict.h"
#include "player/ItemTables.h"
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
        arpg::test::RunFrames(1);
        FakeWebTime::Install(arpg::test::kTestEpochMs);
    }
    void WebTimeArrives() {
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

    Restart(); // a second start: the list keeps its five entries
    EXPECT_EQ(hub->FifityBoxItemState.Value()->size(), 5u);
}

TEST_F(UIDataManagerTest, OfflineTicksAccrueOnlyOnTrustedTime) {
    ASSERT_FLOAT_EQ(UIDataManager::GetCountWithType(ItemType::Coin, false), 2.5f);
    engine::Clock::Advance(5 * 60 * 1000);
    arpg::test::RunFrames(2);
    EXPECT_EQ(hub->lastSaveEarningsCount.Value(), 0); // no trusted time: nothing counted
    WebTimeArrives();
    EXPECT_EQ(hub->OfflineClock()->NowEnergy(), 5);
    EXPECT_EQ(hub->lastSaveEarningsCount.Value(), 5);
    EXPECT_FLOAT_EQ(Award(ItemType::Coin), 500.0f + 12.5f);
    EXPECT_FLOAT_EQ(Award(ItemType::AdventureExp), 5.0f);

    engine::Clock::Advance(60 * 1000);
    arpg::test::RunFrames(1);
    EXPECT_EQ(hub->lastSaveEarningsCount.Value(), 6);
    EXPECT_FLOAT_EQ(Award(ItemType::Coin), 515.0f);
    Restart();
    EXPECT_FLOAT_EQ(Award(ItemType::Coin), 515.0f);

    hub->ClearClock();
    EXPECT_EQ(hub->lastSaveEarningsCount.Value(), 0);
}

TEST_F(UIDataManagerTest, EmptyAwardsAreRecoveredFromTheClock) {
    for (auto& [item, amount] : *hub->awardDictNew.Value()) amount = 0.0f;
    hub->lastSaveEarningsCount.SetValue(30);
    WebTimeArrives();
    hub->OfflineClock()->AddEnergy(30, true);
    EXPECT_FLOAT_EQ(Award(ItemType::Coin), 2.5f * 30);
    EXPECT_FLOAT_EQ(Award(ItemType::BreakthroughStone),
                    UIDataManager::GetCountWithType(ItemType::BreakthroughStone, false) * 30);
}

TEST_F(UIDataManagerTest, OneTimeMigrationsRunOnce) {
    Drop();
    Vrel::AutoSaveSortedDict<ItemType, float> earlier("OffLineAwards", {{ItemType::Coin, 77.0f}});
    earlier.Save();
    Vrel::DataCoder::RemoveKey("haveReplaceAward");
    Vrel::AutoSaveDict<std::string, int32_t> ads("TimeCloudPackLookADCount", {{"gift_a", 3}, {"gift_b", 0}});
    ads.Save();
    Create();
    arpg::test::RunFrames(1);
    EXPECT_FLOAT_EQ(Award(ItemType::Coin), 77.0f);
    EXPECT_EQ(*hub->TimeCloudPackLookEncodeADCount.Value(), (std::unordered_map<std::string, int32_t>{{"gift_a", 3}}));
    EXPECT_EQ(hub->TimeCloudPackLookADCount.Value()->at("gift_a"), 0);

    (*hub->awardDictNew.Value())[ItemType::Coin] = 90.0f;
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
    FakeWebTime::offsetMs = midnight + 3 * 3600 * 1000 - engine::Clock::NowMs();
    (*hub->EveryDayTimeLimitCanBuyCount.Value())[42] = 2;
    auto gift = hub->InitEveryDayTimeGift(42);
    ASSERT_TRUE(gift);
    EXPECT_EQ(hub->EveryDayTimeLimitCanBuyCount.Value()->at(42), 0);
    EXPECT_EQ(gift->NowEnergy(), 0);
    EXPECT_EQ(gift->DurationToMaxMilliseconds(), 2 * 3600 * 1000); // fills at 05:00

    (*hub->EveryDayTimeLimitCanBuyCount.Value())[42] = 1;
    engine::Clock::Advance(2 * 3600 * 1000);
    arpg::test::RunFrames(1);
    EXPECT_EQ(hub->EveryDayTimeLimitCanBuyCount.Value()->at(42), 0);
    EXPECT_EQ(gift->DurationToMaxMilliseconds(), 24 * 3600 * 1000);
}

TEST_F(UIDataManagerTest, SmallLookupsOfTheHub) {
    EXPECT_EQ(UIDataManager::GetCurEquipItem(ItemType::Diamond), ItemType::Diamond);
    EXPECT_EQ(UIDataManager::GetCurEquipItem(ItemType::SpecialPurpleFragmentIdentified), ItemType::SwordFragment);
    int have = 0, none = 0;
    UIDataManager::JumpHaveLookMoveCard([&] { ++have; }, [&] { ++none; });
    ASSERT_TRUE(user->AddUserItem(ItemType::AdTicket, 1, false));
    UIDataManager::JumpHaveLookMoveCard([&] { ++have; }, [&] { ++none; });
    UIDataManager::JumpHaveLookMoveCard({}, {});
    EXPECT_EQ(have, 1);
    EXPECT_EQ(none, 1);
    EXPECT_FALSE(UIDataManager::GetMiscInfo(123456));

    EXPECT_EQ(hub->GetCurrentPayLv(), 0);
    ASSERT_TRUE(user->AddUserItem(ItemType::VipExp, 300, false));
    EXPECT_EQ(hub->currentPayExp.Value(), 300);
    EXPECT_EQ(hub->GetCurrentPayLv(), 2);
}

} // namespace
