/*
 * Checks awakening, which raises an item's rank by one, from choosing its materials to the
 * results. The main item's rank decides which materials fit, and the search returns either a full
 * set or nothing. Raising a single item also updates its awakening count, deputy skills, codex
 * entry, achievement and change event, while the batch form raises many items and announces once.
 * Quick grouping joins the two halves: it pairs main items with materials, and the first item of
 * each group goes to the batch.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "meta/daily/AchievementManager.h"
#include "tests/equipment/EquipOpsFixture.h"
#include "tests/support/LevelLog.h"

namespace {

using equip_test::EquipOpsFixture;
using Items = std::vector<std::shared_ptr<EquipData>>;

// Purple unless told: a purple item starts at rank 3 and caps at 14.
constexpr int32_t kHelm = 231010;   // part 2
constexpr int32_t kHelm2 = 231020;  // part 2
constexpr int32_t kHelm3 = 232010;  // part 2
constexpr int32_t kArmour = 331010; // part 3
constexpr int32_t kGreenHelm = 200000;
constexpr AchievementType kAwakenAchievement = AchievementType::AwakenRank;

class EquipAwakenTest : public EquipOpsFixture {
protected:
    // Several items here share an id, so lists are compared by uuid; the order is kept, which lets
    // the tests check the order of selection too.
    static std::vector<int32_t> Uuids(const Items& items) {
        std::vector<int32_t> uuids;
        for (const auto& item : items) uuids.push_back(item->uuid);
        return uuids;
    }
    static std::vector<int32_t> DeputyLevels(const EquipData& item) {
        std::vector<int32_t> levels;
        for (const auto& skill : item.equipDeputySkills) levels.push_back(skill.curLv);
        return levels;
    }
};

TEST_F(EquipAwakenTest, MaterialsFollowTheRuleOfTheMainItemsRank) {
    // Rank 3: one item of the same id at rank 3.
    auto main = Own(kHelm, 3, 1);
    auto linked = Own(kHelm, 3, 1);
    linked->isLinkEquip = true;
    linked->isLinkEquipMaterial = false; // a link item is never a link material
    auto otherId = Own(kHelm2, 3, 1), higher = Own(kHelm, 4, 1), fits = Own(kHelm, 3, 1);
    // Only the last item qualifies: the others are the main item itself, a link item, another id
    // and a higher rank.
    const Items pool{main, linked, otherId, higher, fits};
    const auto sameKind = EquipManager::GetRankLevelUpMaterial(main);
    EXPECT_EQ(sameKind.materialType, 1);
    EXPECT_EQ(sameKind.key, kHelm);
    EXPECT_EQ(sameKind.materialRank, 3);
    EXPECT_EQ(sameKind.materialNum, 1);
    EXPECT_EQ(Uuids(EquipManager::GetEquipMaterials(main, {}, pool)), Uuids({fits}));
    EXPECT_FALSE(EquipManager::IsConformAwakenMaterial(main, main));
    EXPECT_FALSE(EquipManager::IsConformAwakenMaterial(main, linked));
    EXPECT_TRUE(EquipManager::GetEquipMaterials(main, {fits->uuid}, pool).empty()) << "excluded";

    // Rank 4: two items of the same part at rank 3, whatever their id; the first two in order.
    auto rank4 = Own(kHelm, 4, 1);
    auto a = Own(kHelm2, 3, 1), b = Own(kHelm3, 3, 1), c = Own(kHelm, 3, 1), armour = Own(kArmour, 3, 1);
    const auto sameClass = EquipManager::GetRankLevelUpMaterial(rank4);
    EXPECT_EQ(sameClass.materialType, 2);
    EXPECT_EQ(sameClass.key, 2) << "the part";
    EXPECT_EQ(sameClass.materialNum, 2);
    // The armour is passed over for its part, then a and b fill the two places, so c is left out
    // although it fits as well.
    EXPECT_EQ(Uuids(EquipManager::GetEquipMaterials(rank4, {}, {armour, a, b, c})), Uuids({a, b}));
    EXPECT_TRUE(EquipManager::GetEquipMaterials(rank4, {}, {armour, a}).empty()) << "one is not enough";

    // At the cap nothing fits; a green item never awakens.
    auto capped = Own(kHelm, 14, 1);
    EXPECT_TRUE(capped->IsMaxEquipRank());
    EXPECT_TRUE(EquipManager::GetEquipMaterials(capped, {}, {Own(kHelm, 13, 1), Own(kHelm, 8, 1)}).empty());
    auto green = Own(kGreenHelm, 0, 1);
    EXPECT_TRUE(EquipManager::GetEquipMaterials(green, {}, {Own(kGreenHelm, 0, 1)}).empty());
    EXPECT_FALSE(EquipManager::IsEquipCanAwanke(green));
    // The material's rank doesn't simply follow the main item's: rank 13 asks for rank 8.
    EXPECT_EQ(EquipManager::GetRankLevelUpMaterial(Own(kHelm, 13, 1)).materialRank, 8);
}

TEST_F(EquipAwakenTest, AnAwakeningRaisesTheRankTheDeputySkillsTheCodexAndTheAchievement) {
    auto item = Own(kHelm, 3, 1);
    EXPECT_EQ(DeputyLevels(*item), (std::vector<int32_t>{1, 0, 0}));
    // The record starts below the value the first awakening will give, so the rise can be seen.
    AchievementManager::EqualAchievementValue(kAwakenAchievement, 2);
    Count(EquipManager::kChangeEvent);
    arpg::test::LevelLog info(engine::LogLevel::Info);

    EquipManager::EquipRankLevelUp(item);
    EXPECT_EQ(item->EquipRank(), 4);
    EXPECT_EQ(item->awakeNum, 1);
    EXPECT_EQ(item->MaxLv(), 120);
    EXPECT_EQ(DeputyLevels(*item), (std::vector<int32_t>{1, 1, 0})) << "rank 4 raises slot 2";
    EXPECT_EQ(EquipManager::GetCollectRank(kHelm), 4) << "the codex takes the new rank";
    // The value recorded is the rank plus one: rank 4 gives 5.
    EXPECT_EQ(AchievementManager::GetAchievementValue(kAwakenAchievement), 5);
    EXPECT_EQ(info.Count({"EventTracker: event EquipAwake {EquipAwake=231010|1}"}), 1);
    EXPECT_EQ(sent[EquipManager::kChangeEvent], (std::vector<size_t>{1}));

    // A higher record stays.
    AchievementManager::EqualAchievementValue(kAwakenAchievement, 7);
    EquipManager::EquipRankLevelUp(item);
    EXPECT_EQ(item->EquipRank(), 5);
    EXPECT_EQ(DeputyLevels(*item), (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ(AchievementManager::GetAchievementValue(kAwakenAchievement), 7);

    // At the cap: logged, nothing changes.
    auto capped = Own(kHelm, 14, 1);
    // Drops the entries of the two awakenings above, so the emptiness check below covers the
    // capped item alone.
    sent.clear();
    arpg::test::LevelLog errors(engine::LogLevel::Error);
    EquipManager::EquipRankLevelUp(capped);
    EXPECT_EQ(errors.Count({EquipManager::kMaxRankError}), 1);
    EXPECT_EQ(capped->EquipRank(), 14);
    EXPECT_EQ(capped->awakeNum, 0);
    EXPECT_TRUE(sent[EquipManager::kChangeEvent].empty());

    // The awakening pop-ups read the slots a rank raises; a rank without a row raises none.
    EXPECT_EQ(EquipManager::GetUnlockEfectByQualityAndRank(3, 4), (std::vector<int32_t>{2}));
    EXPECT_TRUE(EquipManager::GetUnlockEfectByQualityAndRank(1, 5).empty());
    // Rank 15 lies past the cap of 14, so the answer is an empty list rather than an error.
    EXPECT_TRUE(EquipManager::GetUnlockEfectByQualityAndRank(3, 15).empty());
}

TEST_F(EquipAwakenTest, TheBatchRaisesEachItemOnceAndAnnouncesOnce) {
    auto helm = Own(kHelm, 3, 1), armour = Own(kArmour, 5, 1), capped = Own(kHelm2, 14, 1);
    Count(EquipManager::kChangeEvent);
    arpg::test::LevelLog errors(engine::LogLevel::Error);
    arpg::test::LevelLog info(engine::LogLevel::Info);
    // The capped item stands between the other two, so the armour rises only if the loop carries
    // on after the error.
    EquipManager::EquipRankLevelUp(Items{helm, capped, armour});
    EXPECT_EQ(helm->EquipRank(), 4);
    EXPECT_EQ(armour->EquipRank(), 6);
    EXPECT_EQ(capped->EquipRank(), 14);
    EXPECT_EQ(errors.Count({EquipManager::kMaxRankError}), 1) << "the batch goes on past a capped item";
    // Unlike the single form, the batch leaves the awakening count alone and writes no EquipAwake
    // event.
    EXPECT_EQ(helm->awakeNum, 0);
    EXPECT_EQ(info.Count({"EquipAwake"}), 0);
    EXPECT_EQ(EquipManager::GetCollectRank(kHelm), 4);
    EXPECT_EQ(EquipManager::GetCollectRank(kArmour), 6);
    EXPECT_EQ(EquipManager::GetCollectRank(kHelm2), 14) << "a capped item feeds nothing new";
    // The armour's new rank 6 gives 7. The capped item, which didn't rise, is left out; its rank
    // 14 would have given 15.
    EXPECT_EQ(AchievementManager::GetAchievementValue(kAwakenAchievement), 7);
    EXPECT_EQ(sent[EquipManager::kChangeEvent], (std::vector<size_t>{0}));
}

TEST_F(EquipAwakenTest, QuickGroupsServeWornItemsFirstAndUseEachMaterialOnce) {
    // Both worn items need a partner of their own id from the pack, and the helm has three to
    // choose from.
    auto wornHelm = Wear(Own(kHelm, 3, 1)), wornArmour = Wear(Own(kArmour, 3, 1));
    auto a = Own(kHelm, 3, 1), b = Own(kHelm, 3, 1), c = Own(kHelm, 3, 1);
    auto d = Own(kArmour, 3, 1), e = Own(kArmour, 3, 1);
    auto g = Own(kHelm2, 3, 1), h = Own(kHelm2, 3, 1);

    const auto all = EquipManager::GetQuickEquipRankData(false);
    ASSERT_EQ(all.size(), 4u);
    // The worn helm takes a first, which leaves b and c to pair with each other in the third
    // group.
    EXPECT_EQ(Uuids(all[0]), Uuids({wornHelm, a}));
    EXPECT_EQ(Uuids(all[1]), Uuids({wornArmour, d}));
    EXPECT_EQ(Uuids(all[2]), Uuids({b, c}));
    // e finds no partner: d is taken and a worn item is never a material.
    EXPECT_EQ(Uuids(all[3]), Uuids({g, h}));

    const auto badge = EquipManager::GetQuickEquipRankData(true);
    // With true the search stops at the first pack group, so g and h, the fourth group of the full
    // list, are missing.
    ASSERT_EQ(badge.size(), 3u) << "every worn group and the first pack group";
    EXPECT_EQ(Uuids(badge[2]), Uuids({b, c}));

    EXPECT_TRUE(EquipManager::IsEquipCanAwanke(wornHelm));
    EXPECT_FALSE(EquipManager::IsEquipCanAwanke(Own(kHelm3, 3, 1))) << "its only partners are worn or other ids";

    // The quick awakening: the materials go, then every group's main item rises.
    Items mains;
    // The first entry of a group is the item to raise and the rest are its materials, so a, c, d
    // and h are not passed on.
    for (const auto& group : all) mains.push_back(group[0]);
    EquipManager::EquipRankLevelUp(mains);
    EXPECT_EQ(wornHelm->EquipRank(), 4);
    EXPECT_EQ(wornArmour->EquipRank(), 4);
    EXPECT_EQ(b->EquipRank(), 4);
    EXPECT_EQ(g->EquipRank(), 4);
    // e was in no group, so the batch never touches it.
    EXPECT_EQ(e->EquipRank(), 3);
}

} // namespace
