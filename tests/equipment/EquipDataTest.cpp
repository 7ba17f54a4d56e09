/*
 * Checks the numbers and rules of a single equipment item: main value, level caps, break-throughs,
 * link level, deputy skills, rank looks and when its skill counts. Row files a made-up table row
 * and Item builds an item on it, so a test can set just the coefficients it needs and compare with
 * a result worked out by hand. These rows stay in the shared table, which is why each call uses an
 * id of its own. The link and weapon tests go through EquipManager's owned items, because their
 * answers depend on other items as well.
 */
#include "equipment/EquipData.h"

#include <climits>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/io/Json.h"
#include "equipment/EquipList.h"
#include "equipment/EquipManager.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tables/StaticInfoLoader.h"
#include "player/UserDataManager.h"
#include "tests/support/LevelLog.h"

namespace {

using arpg::test::LevelLog;

// Coefficients of the main value. With level L, rank R and breakNum N, the results expected in
// this file fit A*L^B + (C + H*R)*L + (D + I*R^J)*(1 + G*N) + E/(F + L). Fields left at 0 take
// their term out, so a test can look at one term alone.
struct Params {
    float A = 0, B = 0, C = 0, D = 0, E = 0, F = 0, G = 0, H = 0, I = 0, J = 0;
};

// A row of the given quality and coefficients, filed in the equipment table under `id`.
std::shared_ptr<EquipInfo> Row(int32_t id, int32_t quality, const Params& p, int32_t part = 2) {
    auto row = std::make_shared<EquipInfo>();
    row->SetId(id);
    row->quality = quality;
    row->parts = part;
    row->type = 2;
    row->profession = 100;
    row->parameterA = p.A, row->parameterB = p.B, row->parameterC = p.C, row->parameterD = p.D;
    row->parameterE = p.E, row->parameterF = p.F, row->parameterG = p.G, row->parameterH = p.H;
    row->parameterI = p.I, row->parameterJ = p.J;
    Vrel::StaticGroup<EquipInfo>::Infos().Add(id, row);
    return row;
}

std::shared_ptr<EquipData> Item(const std::shared_ptr<EquipInfo>& row, int32_t lv, int32_t rank) {
    auto item = std::make_shared<EquipData>(row);
    // The level goes through SetLv, which also works out breakNum. The rank is written straight to
    // the field, so the deputy skills are not re-levelled here.
    item->SetLv(lv);
    item->equipRank = rank;
    return item;
}

// The coefficients of the worked example: level 21, rank 3 gives 311.094.
const Params kExample{2, 1.5f, 3, 10, 100, 10, 0.1f, 0.5f, 1, 2};

TEST(EquipDataTest, MainValueFollowsTheFormulaAndTruncates) {
    auto row = Row(900001, 3, kExample);
    struct Case {
        const char* what;
        int32_t lv, rank, offsetRank, offsetLv;
        // False leaves out the break-through share: 0.1*19 = 1.9 less, so 311.094 becomes 309.194
        // and the result 309. At rank 4 with the share, 192.468 + 105 + 28.6 + 3.226 gives 329.
        bool needBreak;
        int32_t want;
    };
    const Case cases[] = {
        {"the worked example", 21, 3, 0, 0, true, 311},
        {"without the break-through term", 21, 3, 0, 0, false, 309},
        // 2*20^1.5 + 4.5*20 + 19 + 100/30, breakNum 0 at level 20
        {"at a break point", 20, 3, 0, 0, true, 291},
        // the next level keeps breakNum 0: 2*21^1.5 + 94.5 + 19 + 100/31
        {"next level keeps the current breakNum", 20, 3, 0, 1, true, 309},
        {"next rank", 21, 3, 1, 0, true, 329},
    };
    for (const auto& c : cases) {
        auto item = Item(row, c.lv, c.rank);
        EXPECT_EQ(item->GetMainEffectValue(c.offsetRank, c.offsetLv, c.needBreak), c.want) << c.what;
    }
    auto item = Item(row, 21, 3);
    EXPECT_EQ(item->MainValue(), 311);
    EXPECT_EQ(item->NextRankMainValue(), 329);
    // Twice the truncated 311; doubling 311.094 first would give 622.188.
    EXPECT_FLOAT_EQ(item->FightValue(), 622.0f);

    // 99.99 gives 99; a negative result goes toward zero.
    auto almost = Item(Row(900002, 3, Params{0, 0, 0, 99.99f}), 1, 0);
    EXPECT_EQ(almost->MainValue(), 99);
    auto negative = Item(Row(900003, 3, Params{0, 0, 0, -7.9f}), 1, 0);
    // Rounding down would give -8 here, so this tells truncation from floor.
    EXPECT_EQ(negative->MainValue(), -7);
}

TEST(EquipDataTest, AZeroDivisorCountsAsZeroAndNoNonFiniteValueBecomesAnInt) {
    LevelLog errors(engine::LogLevel::Error);
    // parameterF + L is 0 at level 5: only D (10) is left.
    auto row = Row(900010, 3, Params{0, 0, 0, 10, 100, -5});
    auto item = Item(row, 5, 0);
    EXPECT_EQ(item->MainValue(), 10);
    // The next rank has the same level and so the same zero divisor. This is the second
    // computation that meets it, yet the row is logged once.
    EXPECT_EQ(item->NextRankMainValue(), 10);
    EXPECT_EQ(errors.Count({"table/table_Equipment", "900010", "parameterE"}), 1) << "once per row";
    // The divisor is worked out for the level asked about, so the same row is fine one level up:
    // 10 + 100/1 = 110.
    EXPECT_EQ(item->NextLvMainValue(), 110) << "100 / (-5 + 6) at the next level";
    auto other = Item(Row(900011, 3, Params{0, 0, 0, 3, 1, -1}), 1, 0);
    EXPECT_EQ(other->MainValue(), 3);
    EXPECT_EQ(errors.Count({"900011", "parameterE"}), 1) << "each row says it once";

    // An overflow to infinity is 0, logged; a finite value past the int range is clamped.
    auto infinite = Item(Row(900012, 3, Params{3e38f, 2}), 21, 0);
    EXPECT_EQ(infinite->MainValue(), 0);
    EXPECT_EQ(errors.Count({"900012", "not a finite number"}), 1);
    // 1e20 is an ordinary float but does not fit an int, and C++ leaves such a conversion
    // undefined. It has to be clamped before the cast.
    auto huge = Item(Row(900013, 3, Params{0, 0, 0, 1e20f}), 1, 0);
    EXPECT_EQ(huge->MainValue(), INT32_MAX);
    auto deep = Item(Row(900014, 3, Params{0, 0, 0, -1e20f}), 1, 0);
    EXPECT_EQ(deep->MainValue(), INT32_MIN);
}

TEST(EquipDataTest, LevelsBreakThroughsAndCaps) {
    auto purple = Item(Row(900020, 3, {}), 1, EquipManager::GetInitEquipRank(3));
    // Written straight to the field, past the setter. Reading Lv() returns 1 and also repairs the
    // stored value.
    purple->lvNew = 0;
    EXPECT_EQ(purple->Lv(), 1) << "a stored 0 reads as 1";
    EXPECT_EQ(purple->lvNew, 1);
    EXPECT_EQ(purple->EquipRank(), 3);
    // The caps here fit 40 + 20 * rank: 100 at rank 3, 120 at rank 4, 320 at the purple maximum of
    // 14. The blue maximum of 6 gives 160 and the green 0 gives 40.
    EXPECT_EQ(purple->MaxRankLv(), 100);
    EXPECT_EQ(purple->NextRankMaxLv(), 120);
    EXPECT_EQ(purple->CanUpgradMaxLv(), 320);
    EXPECT_EQ(purple->MaxLv(), 100) << "no account limit without a profile";
    EXPECT_FALSE(purple->IsMaxEquipRank());
    purple->SetLv(41);
    // breakNum counts the break points already passed and fits (level - 1) / 20 in whole numbers:
    // 41 gives 2 and 40 gives 1, since level 40 itself still waits for its break-through.
    EXPECT_EQ(purple->breakNum, 2);
    purple->SetLv(40);
    EXPECT_EQ(purple->breakNum, 1);

    EXPECT_EQ(Item(Row(900021, 2, {}), 1, 1)->CanUpgradMaxLv(), 160);
    auto green = Item(Row(900022, 1, {}), 1, 0);
    EXPECT_EQ(green->CanUpgradMaxLv(), 40);
    EXPECT_TRUE(green->IsMaxEquipRank());

    // The account level's limit caps the level too (level 1 allows 15).
    auto* profile = engine::GameObject::Create("Profile")->AddComponent<UserDataManager>();
    EXPECT_EQ(purple->MaxAccoutLv(), 15);
    // The lower of the rank cap, 100, and the account limit, 15.
    EXPECT_EQ(purple->MaxLv(), 15);
    purple->SetLv(15);
    EXPECT_TRUE(purple->isMaxLv());
    // Removed again so that the account limit does not reach into later tests.
    engine::Object::DestroyImmediate(profile->gameObject());
}

TEST(EquipDataTest, LinkItemsReadTheLinkLevel) {
    auto row = Row(900030, 3, {});
    auto& owned = EquipManager::OwnedEquipment();
    // Seven items given out of order. The best six are 70 to 20, so the 10 does not count and the
    // lowest of the six sets the link level.
    for (int32_t lv : {70, 10, 60, 50, 40, 30, 20}) {
        auto item = std::make_shared<EquipData>(row);
        owned.AddInfo(item, false);
        item->SetLv(lv);
    }
    EXPECT_EQ(EquipManager::GetLinkLv(), 20) << "the sixth-best level";
    auto linked = std::make_shared<EquipData>(row);
    owned.AddInfo(linked, false);
    // The flag has to be set before SetLv: on a link item the level goes to linkLv and lvNew stays
    // untouched.
    linked->isLinkEquip = true;
    linked->SetLv(20);
    EXPECT_EQ(linked->linkLv, 20);
    EXPECT_EQ(linked->breakNum, 0);
    EXPECT_EQ(linked->lvNew, 0) << "a link item keeps its own level";

    // Raising a material re-levels the link item.
    auto sixth = EquipManager::GetLinkMaterialList().back();
    ASSERT_EQ(sixth->Lv(), 20);
    sixth->SetLv(45); // the materials are now 70, 60, 50, 45, 40, 30
    EXPECT_EQ(EquipManager::GetLinkLv(), 30);
    EXPECT_EQ(linked->Lv(), 30);
    EXPECT_EQ(linked->linkLv, 30);
    // breakNum follows the link level: (30 - 1) / 20 is 1.
    EXPECT_EQ(linked->breakNum, 1);
    EXPECT_FALSE(linked->CanUpgradeNoBreak());

    // A damaged save marks the link item a material as well: it is no material, and the flag goes.
    linked->isLinkEquipMaterial = true;
    EXPECT_EQ(linked->Lv(), 30) << "its level is still the link level";
    // The marked link item is not counted, although its level of 30 would fit among the materials.
    EXPECT_EQ(EquipManager::GetLinkMaterialList().size(), 6u);
    EquipManager::RefreshLinkEquipMaterial();
    EXPECT_FALSE(linked->isLinkEquipMaterial);
}

TEST(EquipDataTest, ARankChangeReLevelsTheDeputySkills) {
    auto item = Item(Row(900040, 3, {}), 1, 0);
    // The first two skills have no unlock ranks of their own and get those of their slot; the
    // third brings its own.
    item->equipDeputySkills = {{3200, 0, {}}, {3201, 0, {}}, {3202, 0, {2, 6, 10}}};
    struct Case {
        int32_t rank;
        int32_t want[3];
    };
    // Purple slots 1 and 2 unlock at 3/7/12 and 4/9/13; slot 3 keeps its own three ranks.
    const Case cases[] = {{3, {1, 0, 1}}, {4, {1, 1, 1}}, {9, {2, 2, 2}}, {14, {3, 3, 3}}, {0, {0, 0, 0}}};
    for (const auto& c : cases) {
        item->SetEquipRank(c.rank);
        EXPECT_EQ(item->EquipRank(), c.rank);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(item->equipDeputySkills[i].curLv, c.want[i]) << c.rank << " slot " << i;
    }
    EXPECT_EQ(item->equipDeputySkills[0].unlockRanks, (std::vector<int32_t>{3, 7, 12}));
    EXPECT_EQ(item->equipDeputySkills[2].unlockRanks, (std::vector<int32_t>{2, 6, 10}));

    // A copy owns its lists.
    auto copy = std::static_pointer_cast<EquipData>(item->Clone());
    ASSERT_TRUE(copy);
    // The copy has uuid 0 and does not take over the identity of the original.
    EXPECT_EQ(copy->uuid, 0);
    copy->equipDeputySkills[0].unlockRanks.push_back(99);
    EXPECT_EQ(item->equipDeputySkills[0].unlockRanks.size(), 3u);
}

TEST(EquipDataTest, RankRulesColoursAndNames) {
    struct Quality {
        int32_t quality, start, cap;
    };
    // Start rank and highest rank by quality. The unknown qualities 0 and 7 get 0 and 0, the same
    // as green.
    for (const auto& q : {Quality{3, 3, 14}, Quality{2, 1, 6}, Quality{1, 0, 0}, Quality{0, 0, 0}, Quality{7, 0, 0}}) {
        EXPECT_EQ(EquipManager::GetInitEquipRank(q.quality), q.start) << q.quality;
        EXPECT_EQ(EquipManager::GetMaxEquipRank(q.quality), q.cap) << q.quality;
    }
    struct Look {
        int32_t rank;
        const char* colour;
        const char* name;
    };
    // Ranks 0 to 14 have a colour and a name. One step outside at either end gives white and an
    // empty name.
    for (const auto& l :
         {Look{0, "19B079", "绿"}, Look{2, "3188CE", "蓝加"}, Look{4, "BE4EEA", "紫加"}, Look{6, "EDE04E", "金加"},
          Look{7, "ED4E4E", "红"}, Look{14, "D6DDFF", "白五"}, Look{15, "FFFFFF", ""}, Look{-1, "FFFFFF", ""}}) {
        const auto colour = EquipManager::GetEquipColorByRank(l.rank);
        EXPECT_EQ(Vrel::ExTools::GetHtmlColor(colour), l.colour) << l.rank;
        // The colour text has six digits and no alpha, so alpha is checked on its own.
        EXPECT_EQ(colour.a, 1.0f);
        EXPECT_EQ(EquipManager::GetEquipRankName(l.rank), l.name) << l.rank;
    }
    EXPECT_EQ(EquipManager::GetRankNameKey(12), "equip_rank_12");
    EXPECT_EQ(EquipManager::GetProfessionSprite(0), "UI/SkillCardType/AttackTypes/img_tongyong");
    EXPECT_EQ(EquipManager::GetProfessionSprite(303), "UI/SkillCardType/Weapons/img_Spell_303");
    // These professions have no picture and give an empty path.
    for (int32_t none : {103, 203, 301, 302}) EXPECT_EQ(EquipManager::GetProfessionSprite(none), "") << none;

    auto row = Row(900050, 3, {});
    row->icon = "helm";
    row->modelName = "Head_2001|Cloak_4001";
    auto item = Item(row, 1, 5);
    EXPECT_EQ(item->Name(), "equip_name_900050");
    EXPECT_EQ(item->Rank(), "equip_rank_5");
    EXPECT_EQ(item->MainValueType(), "equip_type_2");
    EXPECT_EQ(item->Profession(), "equip_profession_100");
    // The colour comes from the rank and not from the quality: rank 5 has the same gold as rank 6,
    // though the row is purple.
    EXPECT_EQ(Vrel::ExTools::GetHtmlColor(item->GetEquipColor()), "EDE04E");
    EXPECT_EQ(row->Icon(), "UI/Equipment/helm");
    EXPECT_EQ(row->allModelName(), (std::vector<std::string>{"Head_2001", "Cloak_4001"}));
}

TEST(EquipDataTest, AnItemsSkillTakesEffectByTheWornWeapon) {
    auto* manager = engine::GameObject::Create("EquipManager")->AddComponent<EquipManager>();
    auto& owned = EquipManager::OwnedEquipment();
    auto add = [&](int32_t id) { return manager->GetEquipDataByUUID(owned.AddDefaultInfo(id).at(0)); };
    // Purple rows of the shipped table: the sword, a melee-general helm (a melee card) and the bow.
    auto sword = add(131010);
    auto meleeHelm = add(231000);
    auto bow = add(132010);
    ASSERT_TRUE(sword && meleeHelm && bow);

    EXPECT_FALSE(meleeHelm->IsSkillTakeEffect()) << "no weapon worn";
    EXPECT_FALSE(sword->IsSkillTakeEffect()) << "not even the weapon";
    const RoleProfession hero = EquipManager::curProfession();
    EquipManager::EquipEquipmentProfession(hero, EquipPart::Weapon, sword);
    EquipManager::EquipEquipmentProfession(hero, EquipPart::Helmet, meleeHelm);
    EXPECT_TRUE(sword->IsSkillTakeEffect());
    EXPECT_TRUE(meleeHelm->IsSkillTakeEffect()) << "a melee card with a melee weapon";
    EXPECT_TRUE(meleeHelm->IsCurProfesssionEquip());
    EXPECT_FALSE(bow->IsCurProfesssionEquip());
    // The bow takes the sword's place in the weapon slot. The helmet stays on, but its skill stops
    // counting because it depends on the weapon worn.
    EquipManager::EquipEquipmentProfession(hero, EquipPart::Weapon, bow);
    EXPECT_TRUE(bow->IsSkillTakeEffect()) << "the weapon itself";
    EXPECT_FALSE(meleeHelm->IsSkillTakeEffect()) << "a melee card with a bow";
    engine::Object::DestroyImmediate(manager->gameObject());
}

TEST(EquipDataTest, AWishListEntryKeepsItsIds) {
    EquipList entry({110123, 210014, 310014});
    EXPECT_EQ(entry.Count(), 3);
    EXPECT_EQ(entry[1], 210014);
    // The index operator gives access to the stored id itself, so this write shows in equipIds and
    // the old id is no longer found.
    entry[1] = 7;
    EXPECT_EQ(entry.equipIds[1], 7);
    EXPECT_TRUE(entry.Contains(310014));
    EXPECT_FALSE(entry.Contains(210014));
    // A default entry already has six places; it does not start empty.
    EXPECT_EQ(EquipList().Count(), 6);
}

} // namespace
