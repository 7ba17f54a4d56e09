/*
 * Checks what a player gets back for equipment: refunds of RemoveEquip, the level reset, the lists
 * of items offered for both, and the filter that swaps drops for rank rewards. Each test starts
 * with no owned items, builds its own with Own(id, rank, level), puts some on with Wear, then
 * compares refunds and lists whole and in order. Where the save matters, OwnedEquipment is
 * reloaded before the items are looked up again.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/RewardUnits.h"
#include "tests/equipment/EquipOpsFixture.h"

namespace {

using equip_test::EquipOpsFixture;
using Items = std::vector<std::shared_ptr<EquipData>>;
using Unit = DataStruct::BoxUnit;

constexpr int32_t kHelm = 231010;   // purple, part 2
constexpr int32_t kArmour = 331010; // purple, part 3
constexpr int32_t kBlueHelm = 221000;
constexpr int32_t kGreenHelm = 200000;

class EquipResolveTest : public EquipOpsFixture {
protected:
    void SetUp() override {
        EquipOpsFixture::SetUp();
        // The tests compare whole lists and exact counts, so an item left over from the base
        // set-up would break them.
        EquipManager::OwnedEquipment().ClearInfos();
    }
    // Replaces the whole choice of ranks, so a later call with {1} also takes rank 0 out again.
    void AutoResolve(std::vector<int32_t> ranks) { user->AutoResolveList.SetValue(std::move(ranks)); }
    static std::vector<int32_t> Uuids(const Items& items) {
        std::vector<int32_t> uuids;
        for (const auto& item : items) uuids.push_back(item->uuid);
        return uuids;
    }
};

// Builds the expected refund from plain numbers: id 1 is coins, id 2 enhance stones. Entry order
// matters in the comparison.
std::vector<ItemResource> Res(std::vector<std::pair<int32_t, int32_t>> entries) {
    std::vector<ItemResource> list;
    for (auto [id, num] : entries) list.push_back({static_cast<ItemType>(id), num});
    return list;
}

TEST_F(EquipResolveTest, ResolveRefundsTheLevelCostsAndTheRankRewardSummedPerItem) {
    auto fresh = Own(kHelm, 3, 1);
    const int32_t freshUuid = fresh->uuid;
    // The second argument asks for the rank reward. It is false here and a level-1 item has paid
    // no level costs, so nothing comes back.
    EXPECT_TRUE(EquipManager::RemoveEquip(fresh, false, true, true).empty());
    EXPECT_FALSE(EquipManager::GetEquipDataByUUID(freshUuid));

    auto worn = Wear(Own(kHelm, 3, 5));
    const int32_t uuid = worn->uuid;
    // Levels 1 to 4 cost 800 coins and 4 stones; the rank-3 reward adds 1100, 8 and 1.
    EXPECT_EQ(EquipManager::RemoveEquip(worn, true, true, true), Res({{1, 1900}, {2, 12}, {3, 1}}));
    EXPECT_FALSE(EquipManager::GetEquippedEquipment().at(EquipPart::Helmet)) << "taken out of the set";
    // Reading the saved index again shows that the removal reached the save and not just the
    // memory.
    EquipManager::OwnedEquipment().Reload();
    EXPECT_FALSE(EquipManager::GetEquipDataByUUID(uuid)) << "its saved record is gone";
}

TEST_F(EquipResolveTest, ABatchSumsItsRefundsAndAnnouncesOnce) {
    const Items batch{Own(kHelm, 3, 2), Own(kArmour, 3, 2), Own(kHelm, 3, 1)};
    auto kept = Own(kArmour, 3, 1);
    Count(EquipManager::kChangeEvent);
    // Level 1 costs 140 coins and 1 stone. The two level-2 items give 280 and 2 together, and the
    // level-1 item adds nothing.
    EXPECT_EQ(EquipManager::RemoveEquip(batch, false, true), Res({{1, 280}, {2, 2}}));
    EXPECT_EQ(sent[EquipManager::kChangeEvent].size(), 1u);
    EquipManager::OwnedEquipment().Reload();
    EXPECT_EQ(EquipManager::OwnedEquipment().Infos().size(), 1u) << "the index was saved";
    EXPECT_TRUE(EquipManager::GetEquipDataByUUID(kept->uuid));
}

TEST_F(EquipResolveTest, ResetReturnsTheLevelCostsAndCopiesForTheRanksGained) {
    auto item = Wear(Own(kHelm, 6, 5));
    // Read before the reset, because at level 1 there are no level costs left to add up.
    const auto refund = EquipManager::GetCostUpgradeItemByData(item);
    EXPECT_EQ(EquipManager::GetResetRequipNum(item), 4);
    Count(EquipManager::kChangeEvent);
    EXPECT_EQ(EquipManager::ResetRequipLv(item), refund);
    EXPECT_EQ(item->Lv(), 1);
    EXPECT_EQ(item->EquipRank(), 3);
    EXPECT_EQ(EquipManager::GetEquippedEquipment().at(EquipPart::Helmet), item) << "still worn";
    EXPECT_EQ(EquipManager::GetOneEquipCount(kHelm), 4);
    for (const auto& copy : EquipManager::OwnedEquipment().GetInfosById(kHelm)) {
        EXPECT_EQ(copy->EquipRank(), 3);
        EXPECT_EQ(copy->Lv(), 1);
    }
    ASSERT_FALSE(sent[EquipManager::kChangeEvent].empty());
    EXPECT_EQ(sent[EquipManager::kChangeEvent].back(), 1u) << "the last names the item";
    EXPECT_EQ(EquipManager::GetResetRequipNum(Own(kBlueHelm, 4, 1)), 4) << "blue: returnNum2";
    EXPECT_EQ(EquipManager::GetResetRequipNum(Own(kGreenHelm, 0, 1)), 0);
}

TEST_F(EquipResolveTest, TheListsLeaveOutLinkItemsWornItemsAndFreshItems) {
    auto green = Own(kGreenHelm, 0, 3), worn = Wear(Own(kHelm, 4, 1)), fresh = Own(kArmour, 3, 1);
    auto levelled = Own(kArmour, 3, 7), linked = Own(kHelm, 5, 1);
    linked->isLinkEquip = true;
    EXPECT_EQ(Uuids(EquipManager::GetQuickResolveEquip()), Uuids({green}));
    EXPECT_EQ(Uuids(EquipManager::GetCanResolveEquipByPart(3)), Uuids({levelled, fresh}));
    // Part -1 takes all parts, sorted by falling level: 7, 3, 1. The worn item is level 1 but
    // above its start rank, so it can be reset, while the fresh one has nothing to give back.
    EXPECT_EQ(Uuids(EquipManager::GetCanResetEquipByPart(-1)), Uuids({levelled, green, worn}));
}

TEST_F(EquipResolveTest, AutoResolveReplacesDropsOfTheChosenRanksByTheirRewards) {
    // Kind 2 units are coins and stones; kinds 1 and 3 are equipment here. The green helmet names
    // no rank and is handled as rank 0.
    const std::vector<Unit> chest{
        {2, 1, 50}, {1, kGreenHelm, 1}, {2, 2, 3}, {3, kBlueHelm, 1, 1, 1}, {3, kHelm, 1, 3, 1}};
    // No rank is chosen yet, so the chest has to come back unchanged and in the same order.
    auto none = EquipManager::EquipAutoResolveFilter(chest);
    EXPECT_FALSE(none.anyResolved);
    EXPECT_EQ(none.units, chest);
    EXPECT_EQ(EquipManager::GetAutoResolveTip(), "");

    AutoResolve({0, 1});
    auto both = EquipManager::EquipAutoResolveFilter(chest);
    EXPECT_TRUE(both.anyResolved);
    // Rank 0 gives 200 coins and 2 stones, rank 1 500 and 4: coins join the earlier coin unit,
    // the first stones start a unit of their own where the green drop was, and the blue drop's
    // stones join that one, never the stone unit of the chest.
    EXPECT_EQ(both.units, (std::vector<Unit>{{2, 1, 750}, {2, 2, 6}, {2, 2, 3}, {3, kHelm, 1, 3, 1}}));
    const auto tip = EquipManager::GetAutoResolveTip();
    EXPECT_NE(tip.find("<color=#19B079>"), std::string::npos) << tip;
    EXPECT_NE(tip.find("<color=#3188CE>"), std::string::npos) << tip;

    AutoResolve({1});
    EXPECT_TRUE(EquipManager::IsAutoResolveEquip(1));
    EXPECT_FALSE(EquipManager::IsAutoResolveEquip(0));
    const auto one = EquipManager::GetAutoResolveTip();
    EXPECT_NE(one.find("<color=#3188CE>"), std::string::npos) << one;
    EXPECT_EQ(one.find("<color=#19B079>"), std::string::npos) << one;
}

} // namespace
