/*
 * Exercises how table text becomes typed rows and how those rows are then used for shard and box
 * decisions. Single cells go straight to the converter or to MiscTaleData::ParseEffect, while
 * whole rows are looked up by id through ItemManager and UIDataManager. The fixture puts the
 * profile and both managers on one object before a test starts, so the static lookups find their
 * rows. The shard and box tests change the profile's stock or a row in place and then ask
 * ItemManager, which reads that same state.
 */
#include "player/ItemTables.h"

#include <gtest/gtest.h>

#include "framework/save/UniversalValueConverter.h"
#include "framework/tables/StaticGroup.h"
#include "player/ItemManager.h"
#include "player/RewardUnits.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "tests/framework/save/SaveTestSupport.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using player::test::ProfileTest;
using Vrel::UniversalValueConverter;

class ItemTablesTest : public ProfileTest {};

TEST_F(ItemTablesTest, ItemAndMiscTablesLoadTheirRows) {
    auto coin = ItemManager::GetOneItem(ItemType::Coin);
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->type, ItemType::Coin);
    EXPECT_EQ(coin->name, "道具名_1");
    EXPECT_FALSE(coin->canUse);
    // The lookup takes a bare id as well as an enumerator; an id with no row, such as 12345 below,
    // gives a null pointer.
    auto bundle = ItemManager::GetOneItem(10);
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(bundle->canUse);
    EXPECT_EQ(bundle->Describe(), "道具描述_10");
    EXPECT_FALSE(ItemManager::GetOneItem(12345));

    auto first = UIDataManager::GetMiscInfo(MiscType::FirstPayRewardItems);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->reward1.size(), 3u);
    EXPECT_TRUE(first->reward1[0].IsEqual(ResourceItem(ItemType::Diamond, 300)));
    ASSERT_TRUE(UIDataManager::GetMiscInfo(1703)); // an id outside the enumeration
    EXPECT_EQ(UIDataManager::GetMiscInfo(1703)->num, 6);
}

TEST_F(ItemTablesTest, CellRecordsReadTheirFieldsInOrder) {
    // The item id comes first and the count second, so 5 is read as the Diamond type and 100 as
    // its amount.
    const auto price = UniversalValueConverter::ConvertStringToUniversalValue<ResourceItem>("5|100");
    EXPECT_TRUE(price.IsEqual(ResourceItem(ItemType::Diamond, 100)));
    // Three fields in the order id, amount, weight; swapping the last two would turn 500 coins at
    // weight 30 into 30 coins at weight 500.
    const auto lib = UniversalValueConverter::ConvertStringToUniversalValue<RewardLibUnit>("1|500|30");
    EXPECT_EQ(lib.itemType, ItemType::Coin);
    EXPECT_EQ(lib.num, 500);
    EXPECT_EQ(lib.weight, 30);
    const auto fractional = UniversalValueConverter::ConvertStringToUniversalValue<ResourceFloatItem>("1|2.5");
    EXPECT_FLOAT_EQ(fractional.num, 2.5f);
}

TEST_F(ItemTablesTest, BoxUnitFromAGiftKeepsKindIdAndCount) {
    // Kind 2 equals BoxUnit::Item. A gift carries no rank or level, so both stay 0 in the unit.
    const DataStruct::BoxUnit keys(GiftRole{2, 401, 3});
    EXPECT_EQ(keys, DataStruct::BoxUnit(DataStruct::BoxUnit::Item, 401, 3, 0, 0));
    const DataStruct::BoxUnit equip(3, 100001, 1, 2, 15);
    EXPECT_EQ(equip.equipRank, 2);
    EXPECT_EQ(equip.lv, 15);
}

TEST_F(ItemTablesTest, EffectCellsGiveTriggersAndModifiers) {
    // The part before the colon is the trigger, the part after it is attribute, value type and
    // value. Value type 0 takes the number as written, so 20 stays 20.
    const auto immediate = MiscTaleData::ParseEffect("0:5|0|20", 201);
    ASSERT_EQ(immediate.size(), 1u);
    EXPECT_EQ(immediate[0].type, 0);
    EXPECT_EQ(immediate[0].id, 201);
    EXPECT_EQ(immediate[0].attributeKey, 5);
    EXPECT_EQ(immediate[0].target, 0);
    EXPECT_FLOAT_EQ(immediate[0].value, 20.0f);
    // This trigger gives no room count, and the effect then gets 1000; the timed effect further
    // down gets 1.
    EXPECT_EQ(immediate[0].roomNum, 1000);
    EXPECT_FALSE(immediate[0].atkCountLimit);

    // Trigger 3 takes two numbers, here 4 and 2, and the second also becomes the attack limit. The
    // minus is not kept in the key: attributeKey is 25 and target is 1. Value type 1 counts in
    // thousandths, so 150 becomes 0.15.
    const auto counted = MiscTaleData::ParseEffect("3,4,2:-25|1|150", 202);
    ASSERT_EQ(counted.size(), 1u);
    EXPECT_EQ(counted[0].conditionNum, 4);
    EXPECT_EQ(counted[0].effectiveNum, 2);
    EXPECT_TRUE(counted[0].atkCountLimit);
    EXPECT_EQ(counted[0].atkCount, 2);
    EXPECT_EQ(counted[0].attributeKey, 25);
    EXPECT_EQ(counted[0].target, 1);
    EXPECT_FLOAT_EQ(counted[0].value, 0.15f);

    // A semicolon separates effects, so one cell yields two entries in the order written.
    const auto timed = MiscTaleData::ParseEffect("4,2.5:12|2|300;1:3|7|9", 203);
    ASSERT_EQ(timed.size(), 2u);
    EXPECT_FLOAT_EQ(timed[0].triggerTime, 2.5f);
    EXPECT_EQ(timed[0].roomNum, 1);
    EXPECT_FLOAT_EQ(timed[1].value, 0.0f); // value type 7 sets no value

    // These cells mean "no effect" and give an empty list without throwing, unlike the malformed
    // ones in the next test.
    for (const char* none : {"0", "200", "-", ""}) EXPECT_TRUE(MiscTaleData::ParseEffect(none, 1).empty()) << none;
    // The loaded rows went through the same hook.
    EXPECT_EQ(UIDataManager::GetMiscInfo(MiscType::EliteMonsterAggression)->effect.size(), 2u);
}

TEST_F(ItemTablesTest, MalformedEffectCellIsLoggedWithRowAndCell) {
    // In turn: the value is missing, the trigger is no number, trigger 3 lacks its second number,
    // the value is no number, the colon is missing.
    for (const char* bad : {"0:5|0", "x:5|0|20", "3,4:5|1|2", "0:5|0|abc", "05|0|20"}) {
        // A new catcher for each cell keeps the message of an earlier one from satisfying the
        // check.
        Vrel::test::LogCatcher log;
        EXPECT_THROW(MiscTaleData::ParseEffect(bad, 77), Vrel::ConvertError) << bad;
        EXPECT_TRUE(log.HasError(std::string("id:77,effect字段填写错误，请检查,出错数据 ") + bad)) << bad;
    }
}

TEST_F(ItemTablesTest, ScarceShardsAreJudgedAgainstSixty) {
    // A gain counts as scarce when it carries the stock over the mark: 57 + 5 = 62 does, 57 + 2 =
    // 59 does not. Once 60 are held, a gain of 5 no longer counts.
    ASSERT_TRUE(user->AddUserItem(ItemType::SwordFragment, 57, false));
    EXPECT_TRUE(ItemManager::IsScarceDebris(ItemType::SwordFragment, 5));
    EXPECT_FALSE(ItemManager::IsScarceDebris(ItemType::SwordFragment, 2));
    ASSERT_TRUE(user->AddUserItem(ItemType::SwordFragment, 3, false));
    EXPECT_FALSE(ItemManager::IsScarceDebris(ItemType::SwordFragment, 5));
    EXPECT_FALSE(ItemManager::IsScarceDebris(ItemType::Diamond, 100));
}

TEST_F(ItemTablesTest, BoxRewardDrawsOncePerListAndSumsOneId) {
    EXPECT_TRUE(ItemManager::GetItemBoxReward(ItemType::Coin).empty());
    // Row 601: reward1 is coins (500 or 1000), reward2 stones, reward3 diamonds or challenge coins.
    for (int round = 0; round < 20; ++round) {
        // The draw is random, so it is repeated and checked for what must hold in every outcome:
        // three ids, with coins at one of the two listed amounts.
        const auto reward = ItemManager::GetItemBoxReward(ItemType::BasicChallengeChest);
        ASSERT_EQ(reward.size(), 3u);
        ASSERT_TRUE(reward.count(ItemType::Coin));
        EXPECT_TRUE(reward.at(ItemType::Coin) == 500 || reward.at(ItemType::Coin) == 1000);
    }
    // A row whose lists name the same id: the draws add up; a list with no weight adds nothing.
    auto row = ItemManager::GetOneItem(ItemType::BasicChallengeChest);
    // The pointer leads to the table's own row, which GetItemBoxReward also reads. The copy puts
    // the row back afterwards, so later lookups see the loaded lists again.
    const auto saved = *row;
    // One entry with a positive weight makes the draw certain: 10 coins here and 20 from reward3
    // give 30. The stones have weight 0, so their id does not appear in the map at all.
    row->reward1 = {UniversalValueConverter::ConvertStringToUniversalValue<RewardLibUnit>("1|10|5")};
    row->reward2 = {UniversalValueConverter::ConvertStringToUniversalValue<RewardLibUnit>("2|10|0")};
    row->reward3 = {UniversalValueConverter::ConvertStringToUniversalValue<RewardLibUnit>("1|20|1")};
    const auto summed = ItemManager::GetItemBoxReward(ItemType::BasicChallengeChest);
    *row = saved;
    EXPECT_EQ(summed, (std::map<ItemType, int32_t>{{ItemType::Coin, 30}}));
}

} // namespace
