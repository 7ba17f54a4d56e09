/*
 * Checks which items the equipment manager puts in its pack and awaken lists, in what order, and
 * what quick equip picks from them. Each test owns a few items whose rank, level, part or flags
 * pull in different directions, so the resulting order shows which key wins. Results are compared
 * as uuids, in sequence where order matters and through Sorted where only membership does. Items
 * are created before the list is asked for, since the returned list is a plain vector.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/text/StaticText.h"
#include "tests/equipment/EquipOpsFixture.h"
#include "ui/framework/Tips.h"

namespace {

using equip_test::EquipOpsFixture;
using Items = std::vector<std::shared_ptr<EquipData>>;

// Purple rows start at rank 3.
constexpr int32_t kSwordWeapon = 131010; // part 1, hero 101
constexpr int32_t kBowWeapon = 132010;   // part 1, hero 201
constexpr int32_t kGreenBowWeapon = 112010;
constexpr int32_t kSwordHelm = 231010;  // part 2, hero 101
constexpr int32_t kSwordHelm2 = 231020; // part 2, hero 102
constexpr int32_t kBowHelm = 232010;    // part 2, hero 201
constexpr int32_t kRangedHelm = 232000; // part 2, ranged general
constexpr int32_t kGreenHelm = 200000;  // part 2, general
constexpr int32_t kArmour = 331010;     // part 3
constexpr int32_t kNecklace = 631010;   // part 6

// Owns nothing at the start, not even the first weapon.
class EquipPackListsTest : public EquipOpsFixture {
protected:
    // Clearing comes after the base has started the manager. The base only takes the first weapon
    // off, so it would still appear in the pack lists.
    void SetUp() override {
        EquipOpsFixture::SetUp();
        EquipManager::OwnedEquipment().ClearInfos();
    }
    // Numbers make a failed comparison readable where shared pointers would print as addresses,
    // and they still tell apart two items of the same row.
    static std::vector<int32_t> Uuids(const Items& items) {
        std::vector<int32_t> uuids;
        for (const auto& item : items) uuids.push_back(item->uuid);
        return uuids;
    }
    // Takes a copy, so the caller's list keeps its order. Both sides of a comparison must go
    // through it.
    static std::vector<int32_t> Sorted(std::vector<int32_t> uuids) {
        std::sort(uuids.begin(), uuids.end());
        return uuids;
    }
};

TEST_F(EquipPackListsTest, ByLevelOrdersByLevelFirstThenByPart) {
    auto weapon29 = Own(kSwordWeapon, 3, 29), helm30 = Own(kSwordHelm, 3, 30), helm29 = Own(kSwordHelm, 3, 29);
    // With true the level leads: 30 comes first, and the tie at 29 goes to the weapon, part 1
    // before part 2. With false the part leads, and the level orders only the two helmets.
    EXPECT_EQ(Uuids(EquipManager::GetEquipPackageInfo(true)), Uuids({helm30, weapon29, helm29}));
    EXPECT_EQ(Uuids(EquipManager::GetEquipPackageInfo(false)), Uuids({weapon29, helm30, helm29})) << "group order";
}

TEST_F(EquipPackListsTest, ByRankNeverMixesRanks) {
    auto weapon = Own(kSwordWeapon, 3, 100), necklace = Own(kNecklace, 4, 1), armour = Own(kArmour, 3, 1);
    // The necklace starts last and has level 1, yet its rank 4 must carry it past a rank 3 weapon
    // of level 100. PackageSort reorders the list in place.
    Items list{weapon, armour, necklace};
    EquipManager::PackageSort(list, PackageSortType::ByRank, SortType::Normal);
    EXPECT_EQ(Uuids(list), Uuids({necklace, weapon, armour}));
}

TEST_F(EquipPackListsTest, AwakenListsPutAwakeableItemsFirstThenItemsInASet) {
    // At level 90 this would lead a list sorted by level. It must come last in the awaken list,
    // behind the level 1 pair that can awaken and the worn helmet of level 50.
    auto loose = Own(kArmour, 3, 90);
    auto worn = Wear(Own(kBowHelm, 3, 50));
    auto a = Own(kSwordHelm, 3, 1), b = Own(kSwordHelm, 3, 1); // each the other's material
    auto green = Own(kGreenHelm, 0, 100);
    ASSERT_TRUE(EquipManager::IsEquipCanAwanke(a));
    EXPECT_EQ(Uuids(EquipManager::GetEquipPackageInfo(-1, SortType::Awaken, false)), Uuids({a, b, worn, loose}))
        << "rank 0 left out";
    // Only part 2 is asked for, so the armour is missing from both lists. With true the worn
    // helmet is left out and green leads with level 100. With false the worn helmet comes first
    // and green drops to the end in spite of its level.
    EXPECT_EQ(Uuids(EquipManager::GetEquipPackageInfo(2, SortType::Normal, true)), Uuids({green, a, b}));
    EXPECT_EQ(Uuids(EquipManager::GetEquipPackageInfo(2, SortType::Reset, false)), Uuids({worn, a, b, green}));
}

TEST_F(EquipPackListsTest, TheHerosPackHoldsWhatItMayUseAndTheReverseTheRest) {
    auto bow = Own(kBowWeapon, 3, 1), ranged = Own(kRangedHelm, 3, 1), general = Own(kGreenHelm, 0, 1);
    auto sword = Own(kSwordHelm, 3, 1);
    // Worn on purpose: it must be in neither the usable list nor its reverse, so the reverse holds
    // the sword helmet alone.
    Wear(Own(kArmour, 3, 1));
    const auto usable =
        EquipManager::GetEquipPackageInfo(RoleProfessions::Bow, PackageSortType::ByLevel, false, SortType::Normal);
    EXPECT_EQ(Sorted(Uuids(usable)), Sorted(Uuids({bow, ranged, general})));
    const auto others =
        EquipManager::GetEquipPackageInfo(RoleProfessions::Bow, PackageSortType::ByLevel, true, SortType::Normal);
    EXPECT_EQ(Uuids(others), Uuids({sword})) << "worn items are in no pack";
}

TEST_F(EquipPackListsTest, QuickEquipWearsTheBestUsableItemOfEachPartOnce) {
    EquipManager::SwitchProfession(RoleProfessions::Bow);
    // These two have the highest level of all helmets here, so they would win if the profession
    // were not checked. Among the bow helmets level 50 beats 10, and for the weapon rank 3 beats
    // rank 0 at the same level.
    Own(kSwordHelm, 3, 100);
    Own(kSwordHelm2, 3, 100);
    Own(kGreenHelm, 0, 1);
    Own(kBowHelm, 3, 10);
    auto bestHelm = Own(kBowHelm, 3, 50);
    Own(kGreenBowWeapon, 0, 1);
    auto bestWeapon = Own(kBowWeapon, 3, 1);
    // Registered after the items are owned, so what those calls may have announced is not counted.
    Count(EquipManager::kChangeEvent);
    ASSERT_TRUE(EquipManager::QuickEquip(RoleProfessions::Bow));
    ASSERT_FALSE(sent[EquipManager::kChangeEvent].empty());
    // Each entry holds the argument count of one send. Only the last one has to be 0; earlier
    // sends may carry an item.
    EXPECT_EQ(sent[EquipManager::kChangeEvent].back(), 0u) << "announced without an item at the end";
    const auto set = EquipManager::GetEquippedEquipment();
    EXPECT_EQ(set.at(EquipPart::Weapon), bestWeapon);
    EXPECT_EQ(set.at(EquipPart::Helmet), bestHelm) << "sword items are never considered";
    EXPECT_EQ(EquipManager::EquipedCount(), 2);

    auto* button = engine::GameObject::Create("quickEquipBtn");
    button->AddComponent<engine::RectTransform>()->setSizeDelta({200, 80});
    ASSERT_TRUE(engine::EventSystem::current());
    engine::EventSystem::current()->SetSelectedGameObject(button);
    // Drops the sends of the first call. Indexing the map below then creates an empty entry, which
    // means that the second call announced nothing.
    sent.clear();
    EXPECT_FALSE(EquipManager::QuickEquip(RoleProfessions::Bow)) << "the best set is worn already";
    EXPECT_TRUE(sent[EquipManager::kChangeEvent].empty());
    ASSERT_TRUE(BubbleItem::instance.get());
    EXPECT_TRUE(BubbleItem::instance->gameObject()->activeSelf());
    ASSERT_TRUE(BubbleItem::instance->bubbleTxt.get());
    // Without this check two empty texts would be equal and the comparison below would prove
    // nothing.
    EXPECT_FALSE(Vrel::StaticText::GetText(EquipManager::kBestEquipBubble).empty());
    EXPECT_EQ(BubbleItem::instance->bubbleTxt->text(), Vrel::StaticText::GetText(EquipManager::kBestEquipBubble));
}

TEST_F(EquipPackListsTest, TheFixedSortsLeadWithTheirFlag) {
    // Only this armour keeps its new flag, so it must lead at level 1 ahead of the level 40
    // helmet. The two items without the flag then follow by level, 40 before 1.
    auto high = Own(kSwordHelm, 3, 40), fresh = Own(kArmour, 3, 1), old = Own(kArmour, 3, 1);
    old->isNewEquipID = false;
    high->isNewEquipID = false;
    Items list{old, high, fresh};
    EquipManager::EquipSort(list);
    EXPECT_EQ(Uuids(list), Uuids({fresh, high, old}));
    EXPECT_TRUE(EquipManager::GetBagHaveShowEquip());
    EXPECT_FALSE(EquipManager::GetAllEquippedEquipMoreLv(1)) << "an empty part";
}

} // namespace
