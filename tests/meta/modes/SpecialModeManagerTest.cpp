/*
 * Checks how a sub-mode and a difficulty lead to a table row, and from there to a stage and to the
 * monsters' multipliers. The first test reads the shipped table; the others load short tables of
 * their own into the same static group. Stage draws use the gameplay random stream, so the draw
 * test seeds it before each sequence it compares.
 */
#include "meta/modes/SpecialModeManager.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "engine/io/Json.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tables/StaticInfoLoader.h"
#include "map/arena/StageTableInfo.h"
#include "meta/modes/SpecialModeInfo.h"
#include "run/GameManager.h"
#include "tests/framework/save/SaveTestSupport.h"

using Group = Vrel::StaticGroup<SpecialModeInfo>;

namespace {

// Hands each field's load step to the row object, which checks its own cells. The group is marked
// as reloaded even after a refusal; the return value alone tells whether the rows were accepted.
bool LoadRows(const char* json) {
    const bool ok = Vrel::StaticInfoLoader::ReloadIntDictFromJsonDataGroup<SpecialModeInfo>(
        Group::Infos(), engine::OrderedJson::parse(json),
        [](Vrel::FieldLoadProgressInfo& p) { return p.ObjectInstance->OnFieldLoadProgress(p); }, "test");
    Group::SetHasReloaded(true);
    return ok;
}

} // namespace

TEST(SpecialModeManagerTest, TheShippedTableCoversEverySubModeAndNamesOnlyExistingStages) {
    ASSERT_TRUE(Group::ReloadFromJsonFile(SpecialModeInfo::kTablePath));
    for (SpecialMode mode : {SpecialMode::TimedKill, SpecialMode::TimedSurvival, SpecialMode::Gauntlet}) {
        // Three sub-modes with five difficulties make 15 pairs, and each needs a row with at least
        // one stage.
        for (int difficulty = 1; difficulty <= 5; ++difficulty) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(mode) << "/" << difficulty);
            auto row = SpecialModeManager::GetSpecialModeInfo(static_cast<int>(mode), difficulty);
            // Both assertions guard what follows: without a row or a stage there is nothing to
            // check.
            ASSERT_TRUE(row);
            ASSERT_FALSE(row->stages.empty());
            for (int32_t stage : row->stages) EXPECT_TRUE(StageManager::Find(stage)) << stage;
            EXPECT_EQ(row->rewardBox.type, DataStruct::BoxUnit::Item);
            EXPECT_GT(row->rewardBox.num, 0);
        }
    }
}

TEST(SpecialModeManagerTest, TheStageIsAUniformDrawFromTheRowsStages) {
    // Both rows fit sub-mode 3 at difficulty 2. Row 8 holds a stage that row 7 lacks, so a draw
    // that merged the rows or took the later one would show up as 10101.
    ASSERT_TRUE(LoadRows(R"({
        "7": {"id": "7", "mode": "3", "difficulty": "2", "stages": "10102|50105|10104", "reward": "2|1|100",
              "fighting": "0", "monsterProperty1": "2|1500;4|2000", "monsterProperty2": "0"},
        "8": {"id": "8", "mode": "3", "difficulty": "2", "stages": "10101", "reward": "2|1|100",
              "fighting": "0", "monsterProperty1": "0", "monsterProperty2": "0"}})"));
    engine::Random::Gameplay().Seed(7);
    std::set<int> seen;
    // With three equally likely stages, the chance that 60 draws miss one is below one in a
    // billion, and the fixed seed makes the outcome repeatable.
    for (int i = 0; i < 60; ++i) {
        const int stage = SpecialModeManager::GetSpecialModeStage(3, 2);
        EXPECT_TRUE(stage == 10102 || stage == 50105 || stage == 10104)
            << "only the first matching row counts: " << stage;
        seen.insert(stage);
    }
    EXPECT_EQ(seen.size(), 3u);
    // The draw follows the gameplay stream.
    engine::Random::Gameplay().Seed(7);
    const int first = SpecialModeManager::GetSpecialModeStage(3, 2);
    engine::Random::Gameplay().Seed(7);
    EXPECT_EQ(SpecialModeManager::GetSpecialModeStage(3, 2), first);

    const auto row = SpecialModeManager::GetSpecialModeInfo(3, 2);
    // The cell 2|1500;4|2000 holds pairs of wave and thousandths: wave 2 gets 1.5 and wave 4 gets
    // 2.0. Waves without a pair keep 1.0, and a value isn't carried on to the next wave. A cell of
    // 0 means no pairs, so the health factor stays 1.0.
    for (auto [wave, want] : std::vector<std::pair<int, float>>{{1, 1.0f}, {2, 1.5f}, {3, 1.0f}, {4, 2.0f}})
        EXPECT_FLOAT_EQ(row->GetMonsterPropertyAdditionAtk(wave), want) << wave;
    EXPECT_FLOAT_EQ(row->GetMonsterPropertyAdditionHp(2), 1.0f);
}

TEST(SpecialModeManagerTest, AMissingOrEmptyRowIsLoggedAndGivesNoStage) {
    ASSERT_TRUE(LoadRows(R"({
        "1": {"id": "1", "mode": "1", "difficulty": "1", "stages": "", "reward": "2|1|100",
              "fighting": "0", "monsterProperty1": "0", "monsterProperty2": "0"}})"));
    Vrel::test::LogCatcher log;
    // Two ways to end without a stage: no row fits the pair, or the row fits but its list is
    // empty. Both give 0, and the log text tells them apart.
    EXPECT_EQ(SpecialModeManager::GetSpecialModeStage(2, 4), 0);
    EXPECT_TRUE(log.HasError("no row of sub-mode 2 difficulty 4 in table/table_specialMode"));
    EXPECT_EQ(SpecialModeManager::GetSpecialModeStage(1, 1), 0);
    EXPECT_TRUE(log.HasError("row 1 (sub-mode 1 difficulty 1) of table/table_specialMode names no stage"));
}

TEST(SpecialModeManagerTest, ABadRewardOrMultiplierCellRefusesTheTable) {
    // In turn: a reward with two parts instead of three, a multiplier that isn't a number, and a
    // wave pair with a third part. The remaining cells of each row are valid.
    for (const char* cells :
         {R"("reward": "2|1", "monsterProperty1": "0")", R"("reward": "2|1|100", "monsterProperty1": "2|x")",
          R"("reward": "2|1|100", "monsterProperty1": "2|1500|3")"}) {
        Vrel::test::LogCatcher log;
        const std::string json = std::string(R"({"5": {"id": "5", "mode": "1", "difficulty": "1", "stages": "10103",
            "fighting": "0", "monsterProperty2": "0", )") +
                                 cells + "}}";
        EXPECT_FALSE(LoadRows(json.c_str())) << cells;
        EXPECT_TRUE(log.HasError("special mode row 5: ")) << cells;
    }
}
