/*
 * Checks how enemy rows are read, from single cells up to the loaded table. Cell hands one column
 * and its text to a row, which either parses it, leaves it to the generic loader or throws
 * ConvertError. The last case creates an EnemyManager, then reads the real table through
 * StaticGroup and compares known rows.
 */
#include "battle/units/EnemyTableInfo.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "framework/save/UniversalValueConverter.h"
#include "framework/tables/StaticGroup.h"
#include "tests/support/TestEnv.h"

namespace {

// Returns true when the row took the column itself, false when the generic loader has to.
bool Cell(EnemyTableInfo& row, std::string_view column, std::string_view text) {
    Vrel::FieldLoadProgressInfo info;
    info.ObjectInstance = &row;
    info.TableKey = column;
    info.TableValue = text;
    return row.OnFieldLoadProgress(info);
}

// The size is asserted so that the loop cannot index past want. A failed assertion leaves this
// helper only, and the calling test goes on.
void ExpectFloats(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << i;
}

} // namespace

TEST(EnemyTableInfoTest, OwnCellsParseTheirSyntax) {
    EnemyTableInfo row;
    // The first two parts are divided by 1000, so 1500 becomes 1.5. The other three are kept as
    // written.
    EXPECT_TRUE(Cell(row, "ai", "1500|2000|30|50|20"));
    ExpectFloats(row.ai, {1.5f, 2.0f, 30, 50, 20});
    // A bar separates the groups and a comma the ids inside one.
    EXPECT_TRUE(Cell(row, "skillGroup", "101,102|103"));
    EXPECT_EQ(row.skillGroup, (std::vector<std::vector<int32_t>>{{101, 102}, {103}}));
    EXPECT_TRUE(Cell(row, "skillDistance", "0-3|2.5-8"));
    ASSERT_EQ(row.skillDistance.size(), 2u);
    EXPECT_FLOAT_EQ(row.skillDistance[1].x, 2.5f);
    EXPECT_FLOAT_EQ(row.skillDistance[1].y, 8);
    EXPECT_TRUE(Cell(row, "skillCD", "1500|250"));
    ExpectFloats(row.skillCD, {1.5f, 0.25f});
    EXPECT_TRUE(Cell(row, "moveModels", "0|1"));
    EXPECT_EQ(row.moveModels, (std::vector<MoveMode>{MoveMode::RandomMove, MoveMode::FollowTarget}));
    EXPECT_TRUE(Cell(row, "isTrap", "2"));
    EXPECT_FALSE(row.isTrap) << "only exactly 1 is a trap";
    EXPECT_TRUE(Cell(row, "isTrap", "1"));
    EXPECT_TRUE(row.isTrap);
    EXPECT_TRUE(Cell(row, "atkStatusCD", "750"));
    EXPECT_FLOAT_EQ(row.atkStatusCD, 0.75f);
    // isTrap is still true from the check above, so the first pass shows that an empty cell resets
    // the field and does not just skip it.
    for (const char* empty : {"", "-"}) {
        EXPECT_TRUE(Cell(row, "skillWeight", empty));
        EXPECT_TRUE(row.skillWeight.empty());
        EXPECT_TRUE(Cell(row, "isTrap", empty));
        EXPECT_FALSE(row.isTrap);
    }
    EXPECT_FALSE(Cell(row, "hp", "12")) << "generic columns go to the loader";
}

TEST(EnemyTableInfoTest, ABadOwnCellIsAConversionErrorNamingThePart) {
    EnemyTableInfo row;
    // Each text breaks a different rule: a part that is no number, an empty id between commas, a
    // range without its second bound, and a fraction where whole thousandths are expected.
    for (auto [column, text] : std::vector<std::pair<const char*, const char*>>{
             {"ai", "1500|x"}, {"skillGroup", "1,,2"}, {"skillDistance", "3"}, {"atkStatusCD", "0.5"}}) {
        SCOPED_TRACE(column);
        EXPECT_THROW(Cell(row, column, text), Vrel::ConvertError);
    }
}

TEST(EnemyTableInfoTest, TheTableLoadsWithGenericRecordColumns) {
    engine::Engine::Reset();
    engine::GameObject::Create("Enemies")->AddComponent<EnemyManager>();
    ASSERT_TRUE(EnemyManager::instance);
    auto& rows = Vrel::StaticGroup<EnemyTableInfo>::Infos();
    // A lower bound lets ordinary rows be added freely. The boss and trap counts below are exact
    // and have to follow the table.
    EXPECT_GE(rows.size(), 14u);
    int bosses = 0, traps = 0;
    for (const auto& [id, row] : rows) {
        bosses += row->type == EnemyType::Boss;
        traps += row->isTrap;
    }
    EXPECT_EQ(bosses, 5);
    EXPECT_EQ(traps, 2);
    auto brute = Vrel::StaticGroup<EnemyTableInfo>::GetStaticInfoById(10110);
    ASSERT_TRUE(brute);
    ASSERT_EQ(brute->hpTriggers.size(), 2u);
    EXPECT_FLOAT_EQ(brute->hpTriggers[0].value, 0.6f);
    EXPECT_EQ(brute->hpTriggers[1].id, 5303);
    auto slime = Vrel::StaticGroup<EnemyTableInfo>::GetStaticInfoById(10111);
    ASSERT_EQ(slime->overrideAttribute.size(), 1u);
    EXPECT_EQ(slime->overrideAttribute[0].skillAttribute, SkillAttribute::MoveSpeed);
    EXPECT_FLOAT_EQ(slime->overrideAttribute[0].value, 4.5f);
    auto splitter = Vrel::StaticGroup<EnemyTableInfo>::GetStaticInfoById(10105);
    EXPECT_EQ(splitter->eventInfo, (std::vector<int32_t>{1, 10102, 2}));
    EXPECT_EQ(splitter->classification, EnemyClassification::Splitting);
}
