/*
 * Checks TransformRequip, which moves rank and level to a new item for the chosen hero and puts
 * the old one back to its start. The target profession is shared state in EquipManager and has to
 * be set before the pool is read or an item is transformed. The tests also cover the pool itself
 * and the list of items offered.
 */
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "tests/equipment/EquipOpsFixture.h"
#include "tests/support/LevelLog.h"

namespace {

using equip_test::EquipOpsFixture;
using Items = std::vector<std::shared_ptr<EquipData>>;

constexpr int32_t kSwordHelm = 231010; // purple, part 2, hero 101
constexpr int32_t kArmour = 331010;    // purple, part 3
constexpr int32_t kBlueHelm = 221000;
constexpr int32_t kGreenHelm = 200000;

class EquipTransformTest : public EquipOpsFixture {
protected:
    void SetUp() override {
        EquipOpsFixture::SetUp();
        EquipManager::OwnedEquipment().ClearInfos();
        // The new item is drawn at random; a fixed seed makes each run draw the same one.
        engine::Random::Gameplay().Seed(47);
    }
};

TEST_F(EquipTransformTest, TheItemsProgressMovesToAnItemOfTheTargetHeroOrItsClass) {
    auto helm = Wear(Own(kSwordHelm, 4, 60));
    const int32_t uuid = helm->uuid;
    EquipManager::SetEquipTransformSelectProfession(RoleProfessions::Bow);
    Count(EquipManager::kChangeEvent);
    auto created = EquipManager::TransformRequip(helm);
    ASSERT_TRUE(created);
    auto row = created->StaticInfo();
    EXPECT_EQ(row->parts, 2);
    EXPECT_EQ(row->quality, 3);
    // Both the hero's own rows and those of the class are in the pool, so either profession is
    // right.
    EXPECT_TRUE(row->profession == 201 || row->profession == 200) << row->profession;
    EXPECT_EQ(created->EquipRank(), 4);
    EXPECT_EQ(created->Lv(), 60);
    EXPECT_TRUE(EquipManager::HaveEquipID().contains(created->Id())) << "the codex knows the id";
    EXPECT_EQ(helm->uuid, uuid);
    EXPECT_EQ(helm->EquipRank(), 3);
    EXPECT_EQ(helm->Lv(), 1);
    EXPECT_EQ(EquipManager::GetEquippedEquipment().at(EquipPart::Helmet), helm) << "keeps its place";
    EXPECT_EQ(sent[EquipManager::kChangeEvent].back(), 1u);
}

TEST_F(EquipTransformTest, AnEmptyPoolRefusesBeforeAnythingChanges) {
    auto helm = Own(kSwordHelm, 5, 30);
    EquipManager::SetEquipTransformSelectProfession(RoleProfessions::Bow);
    // The pool hands out the table rows themselves, so closing them here edits the table and the
    // next call finds none.
    for (const auto& row : EquipManager::GetTransformPool(helm)) row->open = 0; // tables reload per test
    ASSERT_TRUE(EquipManager::GetTransformPool(helm).empty());
    Count(EquipManager::kChangeEvent);
    arpg::test::LevelLog errors(engine::LogLevel::Error);
    EXPECT_FALSE(EquipManager::TransformRequip(helm));
    EXPECT_EQ(errors.Count({"is not transformed"}), 1);
    EXPECT_EQ(helm->EquipRank(), 5);
    EXPECT_EQ(helm->Lv(), 30);
    // Still one item: the refusal comes before a new item is created or the old one is reset.
    EXPECT_EQ(EquipManager::OwnedEquipment().Infos().size(), 1u);
    EXPECT_TRUE(sent[EquipManager::kChangeEvent].empty());

    EquipManager::SetEquipTransformSelectProfession(401);
    EXPECT_TRUE(EquipManager::GetTransformPool(Own(kArmour, 4, 1)).empty()) << "not a hero";
}

TEST_F(EquipTransformTest, OnlyAwakenedPurpleItemsOutsideFramesAreOffered) {
    auto rank4 = Wear(Own(kSwordHelm, 4, 1)), rank6 = Own(kArmour, 6, 20);
    Own(kSwordHelm, 3, 50);
    Own(kBlueHelm, 6, 50);
    Own(kGreenHelm, 0, 1);
    Own(kArmour, 5, 1)->isLinkEquip = true;
    // Higher rank first, and worn items are included. The rank-3 helmet is left out in spite of
    // its level 50, because only ranks above the start count.
    EXPECT_EQ(EquipManager::GetCanTransformEquipByPart(-1), (Items{rank6, rank4}));
    EXPECT_EQ(EquipManager::GetCanTransformEquipByPart(2), (Items{rank4}));
}

} // namespace
