#include "battle/screens/FightSetupFill.h"

#include <gtest/gtest.h>

#include "battle/FightSetup.h"
#include "framework/tables/StaticGroup.h"
#include "heroes/RoleManager.h"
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
