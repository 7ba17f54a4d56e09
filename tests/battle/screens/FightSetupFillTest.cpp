#include "battle/screens/FightSetupFill.h"

#include <gtest/gtest.h>

#include "battle/FightSetup.h"
#include "framework/tables/StaticGroup.h"
#include "heroes/RoleManager.h"
#include "meta/daily/GuideManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "run/GameManager.h"
#include "tests/support/TestEnv.h"

// A new run's medals start from row 1 of the role table: the room's setup carries them to the fight.
TEST(FightSetupFillTest, TheRoleRowsStartingMedalsReachTheFight) {
    ASSERT_TRUE(RoleManager::EnsureTable());
    auto row = Vrel::StaticGroup<RoleInfo>::GetStaticInfoById(1);
    ASSERT_TRUE(row);
    const int32_t shipped = row->medal;
    row->medal = 25;
    FightSetup setup;
    FillFightTables(setup);
    EXPECT_EQ(setup.roleStartMedal, 25);
    row->medal = shipped;
    FillFightTables(setup);
    EXPECT_EQ(setup.roleStartMedal, shipped);
}

// The arena's wave shift comes from the endless layer reached, in an endless run only; the
// tutorial's step rides along.
TEST(FightSetupFillTest, TheEndlessLayerAndTheTutorialStepReachTheArena) {
    struct Case {
        const char* name;
        GameSchemaType schema;
        int layer;
        bool shifts;
        int difficultIndex, low, high;
    };
    const Case cases[] = {
        {"layer 4", GameSchemaType::EndlessDeepSchema, 4, true, 1, 0, 2},
        {"layer 5", GameSchemaType::EndlessDeepSchema, 5, true, 2, 0, 2},
        {"a normal run", GameSchemaType::NormalSchema, 5, false, 0, 0, 0},
        {"a challenge run", GameSchemaType::ChallengeModeSchma, 5, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameManager::gameSchemaType = c.schema;
        EndLessDeepManager::SetEndLessDeepdifficulty(c.layer);
        GuideManager::stepNum = 3;
        FightSetup setup;
        RefreshFightRules(setup);
        EXPECT_EQ(setup.endlessShiftsWaves, c.shifts);
        EXPECT_EQ(setup.endlessDifficultIndex, c.difficultIndex);
        EXPECT_EQ(setup.endlessStepLow, c.low);
        EXPECT_EQ(setup.endlessStepHigh, c.high);
        EXPECT_EQ(setup.guideStep, 3);
    }
    GameManager::gameSchemaType = GameSchemaType::NormalSchema;
}
