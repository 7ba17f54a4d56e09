#include "shop/gifts/TimeLimitGift.h"

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "framework/EnergyClock.h"
#include "framework/EnergyManager.h"
#include "framework/events/TrustedClock.h"
#include "framework/tables/StaticGroup.h"
#include "heroes/ProfessionManager.h"
#include "meta/daily/GuideManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "player/UIDataManager.h"
#include "tests/framework/EnergyTestSupport.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using Vrel::test::FakeWebTime;
using Group = Vrel::StaticGroup<TimeLimitGiftStaticInfo>;

struct RowSpec {
    int32_t id, type, place, isOff;
    std::vector<TimeLimitGiftOpenType> limit = {};
    std::vector<std::string> screen = {};
    int32_t sort = 0, profession = 0, duration = 0, isRenovate = 0;
};

// A hub on trusted time with gift rows of the test's own.
class TimeLimitGiftTest : public player::test::ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        arpg::test::RunFrames(1);
        FakeWebTime::Install(arpg::test::kTestEpochMs);
        FakeWebTime::available = true;
        Vrel::TrustedClock::OnWebTimeFirstBeAvailableEvent().Invoke("the first time-server answer");
        arpg::test::RunFrames(1);
        Group::Infos().Clear();
    }
    static void Rows(const std::vector<RowSpec>& specs) {
        Group::Infos().Clear();
        for (const RowSpec& s : specs) {
            auto row = std::make_shared<TimeLimitGiftStaticInfo>();
            row->SetId(s.id);
            row->type = s.type;
            row->type1 = s.place;
            row->isOff = s.isOff;
            row->limit = s.limit;
            row->screen = s.screen;
            row->sort = s.sort;
            row->type2 = s.profession;
            row->duration = s.duration;
            row->isRenovate = s.isRenovate;
            row->payScenes = "gift_" + std::to_string(s.id);
            Group::Infos().Add(s.id, row);
        }
    }
    void SetLocalTime(int64_t hour, int64_t minute) {
        const int64_t midnight =
            arpg::test::kTestEpochMs / 86400000 * 86400000 - int64_t{engine::Clock::TimeZoneOffsetMinutes()} * 60000;
        FakeWebTime::offsetMs = midnight + (hour * 60 + minute) * 60000 - engine::Clock::NowMs();
    }
    static void Minutes(int64_t m) {
        engine::Clock::Advance(m * 60000);
        arpg::test::RunFrames(1);
    }
};

TEST_F(TimeLimitGiftTest, ListingFiltersByPlaceKindSwitchAndConditions) {
    Rows({
        {1, 1, 1, 1, {{3, 0}}},
        {2, 2, 1, 1},                               // another kind of the gift panel
        {3, 1, 1, 0},                               // switched off
        {4, 2, 3, 1, {}, {}, 0, 303},               // place 3 lists every kind
        {5, 1, 1, 1, {{1, 50}}},                    // account level 50
        {6, 1, 1, 1, {}, {"not an expression (("}}, // a failing condition counts as false
        {7, 0, 2, 1},
    });
    struct Case {
        int32_t type, place;
        std::vector<int32_t> listed;
    };
    for (const Case& c : std::vector<Case>{{1, 1, {1}}, {2, 1, {2}}, {1, 3, {4}}, {9, 2, {7}}})
        EXPECT_EQ(hub->GetTimeLimitGift(c.type, c.place), c.listed) << c.type << "/" << c.place;
    EXPECT_EQ(*hub->AlreadyOpenTimeGift.Value(), (std::unordered_set<int32_t>{1, 2, 4, 7}));
}

TEST_F(TimeLimitGiftTest, AListedGiftStaysListedButAHeroGiftLeavesOnceItsHeroIsOpen) {
    Rows({{1, 1, 1, 1, {{1, 2}}}, {2, 1, 3, 1, {}, {}, 0, 303}});
    user->SetAccountLv(2);
    ASSERT_EQ(hub->GetTimeLimitGift(1, 1), std::vector<int32_t>{1});
    user->SetAccountLv(1);
    Restart();
    Group::Infos().Clear();
    Rows({{1, 1, 1, 1, {{1, 2}}}, {2, 1, 3, 1, {}, {}, 0, 303}});
    EXPECT_EQ(hub->GetTimeLimitGift(1, 1), std::vector<int32_t>{1}) << "its conditions are not asked again";
    ASSERT_EQ(hub->GetTimeLimitOpeningGift(1, 3), std::vector<int32_t>{2});
    ProfessionManager::OpenProfession(303);
    EXPECT_TRUE(hub->GetTimeLimitOpeningGift(1, 3).empty());
}

TEST_F(TimeLimitGiftTest, AnArtifactGiftFollowsTheArtifactGateWhateverItsLimits) {
    Rows({{1, 3, 1, 1, {{1, 50}}}});
    GuideManager::isSkipGuide = false;
    EXPECT_TRUE(hub->GetTimeLimitGift(3, 1).empty()) << "no artifact owned, none to unlock, no fragment";
    GuideManager::isSkipGuide = true;
    EXPECT_EQ(hub->GetTimeLimitGift(3, 1), std::vector<int32_t>{1}) << "account level 50 is not asked";
}

TEST_F(TimeLimitGiftTest, SortPutsOpenGiftsByTheirSortBeforeBoughtOnes) {
    // B is a daily gift bought today.
    Rows({{10, 1, 1, 1, {}, {}, 5}, {11, 2, 1, 1, {}, {}, 1, 0, 0, 1}, {12, 1, 1, 1, {}, {}, 2}});
    hub->InitEveryDayTimeGift(11);
    (*hub->EveryDayTimeLimitCanBuyCount.Value())[11] = 1;
    std::vector<int32_t> gifts{10, 11, 12};
    EXPECT_EQ(hub->SortGift(gifts), (std::vector<int32_t>{12, 10, 11}));
    EXPECT_EQ(hub->GetOpenTimeGiftState(11), TimeLimitGiftState::Bought);
}

TEST_F(TimeLimitGiftTest, AGiftTimesOutWhenItsClockFillsAndFollowsANewDuration) {
    Rows({{1, 1, 2, 1, {}, {}, 0, 0, 30}, {2, 1, 2, 1, {}, {}, 0, 0, 30}});
    EXPECT_EQ(hub->GetOpenTimeGiftState(1), TimeLimitGiftState::Open) << "a clock never asked for never runs";
    ASSERT_TRUE(hub->GetTimeLimitGiftClock(1));
    ASSERT_TRUE(hub->GetTimeLimitGiftClock(2));
    Minutes(20);
    Group::Infos().Find(2)->get()->duration = 60;
    hub->GetTimeLimitGiftClock(2);
    Minutes(10);
    EXPECT_EQ(hub->GetOpenTimeGiftState(1), TimeLimitGiftState::TimedOut);
    EXPECT_EQ(hub->GetOpenTimeGiftState(2), TimeLimitGiftState::Open);
    Minutes(30);
    EXPECT_EQ(hub->GetOpenTimeGiftState(2), TimeLimitGiftState::TimedOut);
    EXPECT_EQ(hub->GetTimeLimitOpeningGift(1, 2), std::vector<int32_t>{});

    Rows({{3, 1, 2, 1}}); // no duration
    EXPECT_EQ(hub->GetTimeLimitGiftClock(3), nullptr);
    Minutes(1);
    EXPECT_EQ(hub->GetOpenTimeGiftState(3), TimeLimitGiftState::Open) << "no countdown, no time-out";
}

TEST_F(TimeLimitGiftTest, ADailyGiftIsOpenAgainFromTheNextFiveOClock) {
    struct Case {
        int64_t boughtAtMinute; // local time of day
        int64_t openAfterMinutes;
    };
    for (const Case& c : std::vector<Case>{{4 * 60 + 59, 1}, {5 * 60 + 1, 24 * 60 - 1}}) {
        Rows({{20, 2, 1, 1, {}, {}, 0, 0, 0, 1}});
        SetLocalTime(c.boughtAtMinute / 60, c.boughtAtMinute % 60);
        Vrel::EnergyManager::RemoveClock(TimeLimitGifts::ClockName(20), true);
        hub->EveryDayTimeLimitCanBuyCount.Value()->clear();
        ASSERT_EQ(hub->GetOpenTimeGiftState(20), TimeLimitGiftState::Open);
        (*hub->EveryDayTimeLimitCanBuyCount.Value())[20] = 1; // bought
        Minutes(c.openAfterMinutes - 1);
        EXPECT_EQ(hub->GetOpenTimeGiftState(20), TimeLimitGiftState::Bought) << c.boughtAtMinute;
        Minutes(1);
        EXPECT_EQ(hub->GetOpenTimeGiftState(20), TimeLimitGiftState::Open) << c.boughtAtMinute;
    }
}

TEST_F(TimeLimitGiftTest, SmallAnswersOfTheGiftRules) {
    Rows({});
    EXPECT_TRUE(UIDataManager::HaveTimeLimitGift());
    EXPECT_EQ(hub->GetCloudPackLookADCount("never"), 0);
    hub->AddCloudPackLookADCount("pack", 1);
    hub->AddCloudPackLookADCount("pack", 2);
    EXPECT_EQ(hub->GetCloudPackLookADCount("pack"), 3);
    EXPECT_FALSE(TimeLimitGifts::OpenTypeHolds({5, 999})) << "a purchase condition on a missing row";
}

TEST_F(TimeLimitGiftTest, TheUnlockPackButtonNeedsAnOpenPackAndOutsideTheSkipItsGate) {
    Rows({{1, 1, 3, 1, {}, {}, 0, 303}});
    GuideManager::isSkipGuide = true;
    EXPECT_TRUE(GuideManager::IsOpenUnLockGift());
    GuideManager::isSkipGuide = false;
    EXPECT_FALSE(GuideManager::IsOpenUnLockGift()) << "layer 1, pager never opened";
    hub->IsOpenUnLockPack.SetValue(true);
    EXPECT_TRUE(GuideManager::IsOpenUnLockGift());
    ProfessionManager::OpenProfession(303);
    EXPECT_FALSE(GuideManager::IsOpenUnLockGift());
}

TEST(TimeLimitGiftTable, TheShippedRowsLoadAndTheHeroPacksSellLockedHeroes) {
    ASSERT_TRUE(Group::ReloadFromJsonFile(UIDataManager::kTableLimitGift));
    int heroPacks = 0;
    for (const auto& [id, row] : Group::Infos()) {
        if (row->type1 != static_cast<int32_t>(TimeGiftShowSceneType::ProfessionUnlock)) continue;
        ++heroPacks;
        ASSERT_FALSE(row->boxInfo.empty()) << id;
        EXPECT_EQ(row->type, 1) << id;
        EXPECT_TRUE(row->screen.empty()) << id << ": \"-\" is no condition";
        auto profession = ProfessionManager::GetOneTableData(row->type2);
        ASSERT_TRUE(profession) << id;
        EXPECT_NE(std::find(profession->unlockEquip.begin(), profession->unlockEquip.end(), row->boxInfo.front().id),
                  profession->unlockEquip.end())
            << id << ": the first reward is the hero's own piece";
    }
    EXPECT_GT(heroPacks, 0);
}

} // namespace
