/*
 * Checks chest data from its smallest parts up to whole tables: kind names and sprite paths, then
 * the parser of one entry cell, then the tables that use it when StaticGroup loads them. The row
 * tables are static and shared between the tests, so a test that needs the shipped rows calls
 * ChestTables::Load first. Tests of bad or special rows write a small table_box.json under a
 * ResourceRoot and reload from that. The last test leaves its own row in the shared table and
 * therefore marks the table as not loaded before it ends.
 */
#include "meta/chests/ChestTables.h"

#include <gtest/gtest.h>

#include "framework/save/UniversalValueConverter.h"
#include "framework/tables/SingleDynamicGroup.h"
#include "framework/tables/StaticGroup.h"
#include "player/ItemType.h"
#include "tests/framework/save/SaveTestSupport.h"
#include "tests/framework/tables/TableTestSupport.h"

namespace {

// A kind with no text of its own falls back to its number in digits, so 4242 reads "4242". The
// totals at the end pin the kind lists: adding or removing a kind means changing them here too.
TEST(ChestTablesTest, ItemAndChestKindsHaveTheirOwnTexts) {
    EXPECT_EQ(ItemIds::NameText(ItemType::Coin), "金币");
    EXPECT_EQ(ItemIds::NameText(ItemType::AdTicket), "观影券");
    EXPECT_EQ(ItemIds::NameText(ItemType::FountainOfYouth), "不老泉水");
    EXPECT_EQ(ItemIds::NameText(static_cast<ItemType>(4242)), "4242");
    EXPECT_EQ(BoxTypes::NameText(BoxType::AbyssLuxuryChest), "深渊豪华宝箱");
    EXPECT_EQ(BoxTypes::NameText(BoxType::FirstCommonTenDraw2), "首次普通10连宝箱2");
    EXPECT_EQ(BoxTypes::NameText(static_cast<BoxType>(77)), "77");
    int count = 0;
    BoxTypes::All(count);
    EXPECT_EQ(count, 23);
    ItemIds::All(count);
    EXPECT_EQ(count, 98);
}

// A look is three sprite paths. HammerChest has none of its own and gets the common chest's, while
// AbyssNormalChest borrows the ad chest's pictures, yet GetBoxShowInfo still reports the kind that
// was asked for.
TEST(ChestTablesTest, AChestLooksLikeItsKindOrTheCommonOne) {
    EXPECT_EQ(ChestTables::BoxSpritePaths(BoxType::HammerChest),
              (std::vector<std::string>{"UI/BoxImage/普通宝箱1", "UI/BoxImage/普通宝箱2", "UI/BoxImage/普通宝箱3"}));
    EXPECT_EQ(ChestTables::BoxSpritePaths(BoxType::AbyssNormalChest)[0], "UI/BoxImage/广告宝箱1");
    EXPECT_EQ(ChestTables::BoxSpritePaths(BoxType::AbyssLuxuryChest)[2], "UI/BoxImage/深渊豪华宝箱3");
    EXPECT_EQ(ChestTables::BoxSpritePaths(BoxType::SwordFirstTenDraw)[0], "UI/BoxImage/剑士首次十连抽1");
    const BoxInfoType look = ChestTables::GetBoxShowInfo(BoxType::AbyssNormalChest);
    EXPECT_EQ(look.Type, BoxType::AbyssNormalChest);
    EXPECT_EQ(look.sprites.size(), 3u);
}

TEST(ChestTablesTest, AnEntryCellReadsItemsEquipmentAndOtherKinds) {
    // Entries are split by ";" and fields by "|". "2|401|1|20" gives type 2, item 401, count 1,
    // weight 20. Equipment packs part, suit, profession and quality into one comma list and has no
    // count field, so "1|0,-1,101,3|5" gets count 1 and weight 5.
    const auto entries = ChestTables::ParseBoxInfoCell("2|401|1|20;1|0,-1,101,3|5;3|5|1|10");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].type, 2);
    EXPECT_EQ(entries[0].itemType, ItemType::ChestKey);
    EXPECT_EQ(entries[0].count, 1);
    EXPECT_EQ(entries[0].weight, 20);
    EXPECT_EQ(entries[1].type, 1);
    EXPECT_EQ(entries[1].boxWeightInfo.part, 0);
    EXPECT_EQ(entries[1].boxWeightInfo.suit, -1);
    EXPECT_EQ(entries[1].boxWeightInfo.profession, 101);
    EXPECT_EQ(entries[1].boxWeightInfo.quality, 3);
    EXPECT_EQ(entries[1].count, 1);
    EXPECT_EQ(entries[1].weight, 5);
    EXPECT_EQ(entries[2].type, 3);
    EXPECT_EQ(entries[2].weight, 0) << "another kind is never drawn";
    EXPECT_EQ(entries[2].count, 0);

    // In order: a count that is no number, a missing weight, three equipment values instead of
    // four, a trailing ";" that leaves an empty entry, a type that is no number, and an empty
    // cell.
    for (const char* bad : {"2|401|x|5", "2|401|1", "1|0,-1,101|5", "2|401|1|20;", "x|1|1|1", ""})
        EXPECT_THROW(ChestTables::ParseBoxInfoCell(bad), Vrel::ConvertError) << bad;
}

TEST(ChestTablesTest, TheShippedTablesHoldEveryChestKindAndTheirSteps) {
    ASSERT_TRUE(ChestTables::Load());
    int count = 0;
    const BoxType* kinds = BoxTypes::All(count);
    // The loop starts at 1, so the first kind in the list is not asked for a row.
    for (int i = 1; i < count; ++i) {
        const auto row = ChestTables::GetBoxTaleData(BoxTypes::Id(kinds[i]));
        ASSERT_TRUE(row) << BoxTypes::Id(kinds[i]);
        EXPECT_EQ(row->type, kinds[i]);
        EXPECT_FALSE(row->boxInfo.empty()) << row->Id();
        EXPECT_TRUE(Vrel::SingleDynamicGroup<DynamicBoxState>::Instance().GetInfoById(row->Id()));
    }
    const auto first = ChestTables::GetBoxTaleData(7);
    ASSERT_EQ(first->boxInfo.size(), 10u);
    for (const auto& entry : first->boxInfo) EXPECT_GT(entry.weight, 0);
    int steps = 0, last = 0;
    // Ids are walked from 1 until one has no row. A gap in the ids would end the walk early, and
    // the comparison with the table's size below would then fail.
    for (int id = 1; auto step = ChestTables::GetBoxAwardInfo(id); ++id, ++steps) {
        // Thresholds must rise strictly, and as last starts at 0 the first one must be positive.
        EXPECT_GT(step->num, last) << "step " << id;
        last = step->num;
        const auto record = Vrel::SingleDynamicGroup<DynamicBoxReward>::Instance().GetInfoById(id);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->getState, BoxAwardState::NotClaimable);
    }
    EXPECT_EQ(steps, static_cast<int>(Vrel::StaticGroup<BoxRewardTaleData>::Infos().size()));
}

TEST(ChestTablesTest, ABadEntryRefusesTheTableNamingRowAndColumnAndKeepsTheRowsBefore) {
    ASSERT_TRUE(ChestTables::Load());
    const auto before = ChestTables::GetBoxTaleData(2);
    ASSERT_TRUE(before);
    Vrel::test::ResourceRoot root("bad-box-table");
    // Row 1 is well formed and row 2 has the bad count, so this also shows that one bad cell
    // refuses the whole table.
    root.Write("table/table_box.json",
               R"({"1": {"id": "1", "type": "1", "boxInfo": "2|5|10|1", "boxInfo1": "-"},
                   "2": {"id": "2", "type": "2", "boxInfo": "2|401|x|5", "boxInfo1": "-"}})");
    Vrel::test::LogCatcher log;
    EXPECT_FALSE(Vrel::StaticGroup<BoxTaleData>::ReloadFromJsonFile(BoxTaleData::kTablePath));
    EXPECT_TRUE(log.Has(engine::LogLevel::Error,
                        "StaticGroup: table \"table/table_box\" row \"2\" column \"boxInfo\": entry \"2|401|x|5\": "
                        "the count \"x\" is not a whole number; the table was not loaded"));
    EXPECT_EQ(ChestTables::GetBoxTaleData(2), before) << "the rows loaded before stay";
}

TEST(ChestTablesTest, ADashCellHoldsNoEntries) {
    Vrel::test::ResourceRoot root("dash-box-table");
    root.Write("table/table_box.json", R"({"1": {"id": "1", "type": "1", "boxInfo": "-", "boxInfo1": "-"}})");
    ASSERT_TRUE(Vrel::StaticGroup<BoxTaleData>::ReloadFromJsonFile(BoxTaleData::kTablePath));
    const auto row = Vrel::StaticGroup<BoxTaleData>::GetStaticInfoById(1);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->boxInfo.empty());
    EXPECT_TRUE(row->boxInfo1.empty());
    Vrel::StaticGroup<BoxTaleData>::SetHasReloaded(false); // the shipped table again on the next use
}

} // namespace
