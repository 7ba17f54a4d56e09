/*
 * Checks when GuideManager lets a feature open, and what the question itself may change. Many
 * gates compare a kind|value unlock cell from the tuning rows with the player's layer, runs or
 * account level; some add a sales channel, a purchase or an earlier question. A test swaps a cell
 * through Unlock, moves the profile across the threshold and asks again, while a log sink collects
 * lines for tests that count complaints. The cells, the channel and the skip flags are shared
 * static state, so the fixture or the test itself puts them back.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "framework/save/DataCoder.h"
#include "meta/daily/GuideManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "player/ItemTables.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "services/net/DayImpression.h"
#include "shop/purchase/PurchaseManager.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

// The shipped tuning rows, with the unlock cells a test writes put back after it.
class GuideGatesTest : public player::test::ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        // The sink captures this fixture, so it must be removed in TearDown before the fixture is
        // destroyed.
        sink = engine::Log::AddSink([this](engine::LogLevel, std::string_view text) { logged.emplace_back(text); });
        channel = GameManager::channelType;
    }
    void TearDown() override {
        // The rows are looked up again here, so no pointer to a row is held between the swap and
        // the restore.
        for (auto& [row, cell] : kept)
            if (auto info = UIDataManager::GetMiscInfo(row)) info->unlock = cell;
        GameManager::channelType = channel;
        engine::Log::RemoveSink(sink);
        ProfileTest::TearDown();
    }
    void Unlock(MiscType row, std::vector<int32_t> cell) {
        auto info = UIDataManager::GetMiscInfo(row);
        // A fatal assertion leaves only this helper. The calling test runs on with the failure
        // recorded and the cell unchanged.
        ASSERT_TRUE(info) << static_cast<int>(row);
        // emplace does nothing when the row is already in the map. A test that swaps the same row
        // three times therefore still gets back the cell from before the first swap, not the
        // second test cell.
        kept.emplace(row, info->unlock);
        info->unlock = std::move(cell);
    }
    int Logged(const std::string& part) const {
        int n = 0;
        // Each matching line adds one, however many times the text occurs in it.
        for (const auto& line : logged) n += line.find(part) != std::string::npos;
        return n;
    }
    static void Bought(const std::string& scene) {
        // Overwrites the whole saved map with a single purchase of the scene. The save has to come
        // before the reload, because the reload is what brings the new count into the manager.
        Vrel::DataCoder::SaveValue(PurchaseManager::kPurchaseSuccessCountKey,
                                   std::unordered_map<std::string, int32_t>{{scene, 1}});
        PurchaseManager::Instance().ReloadNeededSave();
    }

    std::unordered_map<MiscType, std::vector<int32_t>> kept;
    std::vector<std::string> logged;
    int sink = 0;
    int channel = 0;
};

TEST_F(GuideGatesTest, ARowOpensByItsKindAndValue) {
    struct Case {
        const char* name;
        int32_t kind, value;
        int32_t layer, runs, level; // the state just below the opening
        void (*raise)(UserDataManager&);
    };
    // The kinds differ at the boundary. Kind 1 with value 3 is still closed at layer 3 and opens
    // at 4, so the layer must exceed the value. Kind 2 with value 3 opens at exactly 3 runs, and
    // kind 3 with value 5 at exactly level 5. Kind 4 stays closed even with every number far above
    // its value of 0.
    const std::vector<Case> cases = {
        {"layer reached above the value", 1, 3, 3, 0, 1,
         [](UserDataManager&) { EndLessDeepManager::SetEndLessDeepdifficulty(4); }},
        {"runs played", 2, 3, 1, 2, 1, [](UserDataManager& u) { u.UserPlayEndLessCount.SetValue(3); }},
        {"account level", 3, 5, 1, 0, 4, [](UserDataManager& u) { u.UserAccountLv.SetValue(5); }},
        {"kind 4 never", 4, 0, 99, 99, 99, [](UserDataManager& u) { u.UserAccountLv.SetValue(200); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Unlock(MiscType::CodexUnlock, {c.kind, c.value});
        EndLessDeepManager::SetEndLessDeepdifficulty(c.layer);
        user->UserPlayEndLessCount.SetValue(c.runs);
        user->UserAccountLv.SetValue(c.level);
        EXPECT_FALSE(GuideManager::IsOpen(MiscType::CodexUnlock));
        EXPECT_FALSE(GuideManager::IsOpenHandBook());
        c.raise(*user);
        EXPECT_EQ(GuideManager::IsOpenHandBook(), c.kind != 4);
        // The skip flag opens the gate whatever the cell says, kind 4 included. It must be lowered
        // again before the next case, whose first check expects a closed gate.
        GuideManager::isSkipGuide = true;
        EXPECT_TRUE(GuideManager::IsOpenHandBook()) << "skipped: open";
        GuideManager::isSkipGuide = false;
    }
}

TEST_F(GuideGatesTest, AMalformedUnlockCellKeepsItsFeatureClosedAndIsLoggedOnce) {
    // High numbers make sure that only the shape of the cell can close the gate: {3, 1, 1} would
    // open at level 99 if its third number were merely ignored.
    user->UserAccountLv.SetValue(99);
    user->UserPlayEndLessCount.SetValue(99);
    for (const std::vector<int32_t>& cell : {std::vector<int32_t>{}, {3}, {3, 1, 1}}) {
        Unlock(MiscType::DailySignInUnlock, cell);
        EXPECT_FALSE(GuideManager::IsOpenEveryDaySign()) << cell.size() << " numbers";
        EXPECT_FALSE(GuideManager::IsOpenEveryDaySign());
    }
    // Three bad cells asked twice each make six refusals but one log line, so changing the cell
    // does not make the same row complain again.
    EXPECT_EQ(Logged("table/table_varia row 707: the unlock cell is not kind|value"), 1) << "logged once per row";
    // A second row gets its own line, which shows that the limit is kept per row and not for the
    // whole table.
    Unlock(MiscType::StarUpUnlock, {2});
    EXPECT_FALSE(GuideManager::IsOpenRoleUp());
    EXPECT_EQ(Logged("table/table_varia row 712: the unlock cell is not kind|value"), 1);
}

TEST_F(GuideGatesTest, TheDailyTasksOpenAfterTheFirstRunPlayed) {
    // A fresh profile has no runs, so the gate starts closed. The lookup by feature name and the
    // direct method must agree after the first run.
    EXPECT_FALSE(GuideManager::IsOpenFeature("EveryDayTask"));
    user->UserPlayEndLessCount.SetValue(1);
    EXPECT_TRUE(GuideManager::IsOpenEveryDayTask());
    EXPECT_TRUE(GuideManager::IsOpenFeature("EveryDayTask"));
}

TEST_F(GuideGatesTest, TheShippedRowsOpenTheSignInAndTheFiftyDrawOnAFreshSave) {
    EXPECT_TRUE(GuideManager::IsOpenNewPlayerSign());
    EXPECT_TRUE(GuideManager::IsOpen50Box());
    for (const char* feature : {"NewPlayerSign", "50Box"}) EXPECT_TRUE(GuideManager::IsOpenFeature(feature)) << feature;
    EXPECT_FALSE(GuideManager::IsOpenFeature("LimitGift")) << "no panel behind it yet";
    EXPECT_FALSE(GuideManager::IsOpenRoleUp());
    // No complaint about the table means the shipped cells asked for here are well formed, so the
    // closed role-up gate is a real threshold and not a bad cell.
    EXPECT_EQ(Logged("table/table_varia"), 0);
}

TEST_F(GuideGatesTest, SkippedTheChannelAndThePurchaseExceptionsStayClosed) {
    // Skipping lifts the unlock rows but not these extra conditions. On channel 1 both pass cards
    // and the VIP gift stay closed; on channel 0 they open, while pass card 3 is still refused.
    GuideManager::isSkipGuide = true;
    GameManager::channelType = 1;
    EXPECT_FALSE(GuideManager::IsOpenPassCard(1));
    EXPECT_FALSE(GuideManager::IsOpenPassCard(2));
    EXPECT_FALSE(GuideManager::IsOpenVipGift());
    GameManager::channelType = 0;
    EXPECT_TRUE(GuideManager::IsOpenPassCard(1));
    EXPECT_TRUE(GuideManager::IsOpenPassCard(2));
    EXPECT_FALSE(GuideManager::IsOpenPassCard(3));
    EXPECT_TRUE(GuideManager::IsOpenVipGift());
    EXPECT_FALSE(GuideManager::IsOpenGrowUpGift()) << "never bought";
    Bought("Growth Pack");
    EXPECT_TRUE(GuideManager::IsOpenGrowUpGift());
    // With skipping off the row counts again: the purchase is still recorded, yet a kind 4 cell
    // closes the gift. Both conditions have to hold.
    GuideManager::isSkipGuide = false;
    Unlock(MiscType::GrowthChestUnlock, {4, 0});
    EXPECT_FALSE(GuideManager::IsOpenGrowUpGift());
}

TEST_F(GuideGatesTest, TheVipChestClearsTodaysChargePageVisitsOnlyOnItsFirstOpening) {
    GameManager::channelType = 0;
    Unlock(MiscType::VipChestUnlock, {3, 5});
    // A visit is counted while the gate is closed, so that the first opening has something to
    // clear.
    DayImpression::GainTodaySubImpressionCount("RnterChargePageCount", 1);
    EXPECT_FALSE(GuideManager::IsOpenVipGift());
    EXPECT_EQ(DayImpression::GetTodaySubImpressions("RnterChargePageCount"), 1) << "closed: untouched";
    user->UserAccountLv.SetValue(5);
    EXPECT_TRUE(GuideManager::IsOpenVipGift());
    EXPECT_EQ(DayImpression::GetTodaySubImpressions("RnterChargePageCount"), 0);
    // The count goes up again after the clearing. The next two openings, one of them after a
    // restart, must leave it at 1, which shows that the first opening was saved with the profile.
    DayImpression::GainTodaySubImpressionCount("RnterChargePageCount", 1);
    EXPECT_TRUE(GuideManager::IsOpenVipGift());
    Restart();
    EXPECT_TRUE(GuideManager::IsOpenVipGift());
    EXPECT_EQ(DayImpression::GetTodaySubImpressions("RnterChargePageCount"), 1) << "recorded: never again";
}

TEST_F(GuideGatesTest, TheResetTabOpensAfterTheFirstQuestionAlsoAfterARestart) {
    // Asking changes the answer: the first call returns false and records that it was made, and
    // later calls return true. An extra call anywhere would use up that first closed answer.
    EXPECT_FALSE(GuideManager::IsOpenEquipReset());
    EXPECT_TRUE(GuideManager::IsOpenEquipReset());
    Restart();
    EXPECT_TRUE(GuideManager::IsOpenEquipReset());
}

TEST_F(GuideGatesTest, RecordedStepsAnswerYesUntilTheTutorialIsLive) {
    // Step 125 was never played here. While the tutorial is not live it counts as finished, which
    // also keeps the battle guide off.
    EXPECT_TRUE(GuideManager::IsGuideStepFinished(125));
    EXPECT_FALSE(user->InBattleGuide());
    GuideManager::SetGuideStep(126);
    EXPECT_EQ(GuideManager::lastGuideStep, 0) << "a finished tutorial starts nothing";
    GuideManager::tutorialLive = true;
    EXPECT_FALSE(GuideManager::IsGuideStepFinished(125));
    EXPECT_TRUE(user->InBattleGuide());
    // The launch option ends the battle guide and also opens the role-up gate, which is closed on
    // a fresh save.
    GuideManager::skipByLaunchOption = true;
    EXPECT_FALSE(user->InBattleGuide()) << "the launch option skips it";
    EXPECT_TRUE(GuideManager::IsOpenRoleUp());
    GuideManager::skipByLaunchOption = false;
}

} // namespace
