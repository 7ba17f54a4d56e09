/*
 * Checks that the equipment tables load, that bad cells are reported without losing their rows,
 * and that the shipped data is consistent. Small JSON tables go through Load into dictionaries
 * local to the test, while EquipManager::LoadTables fills the shared static groups that Rows and
 * the id lookups read. A LevelLog set up before the loading collects the logged lines, because the
 * wording and number of the errors are part of what is checked.
 */
#include "equipment/EquipTables.h"

#include <algorithm>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "engine/io/Json.h"
#include "equipment/EquipManager.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tables/StaticInfoLoader.h"
#include "framework/text/StaticText.h"
#include "tests/support/LevelLog.h"

namespace {

using arpg::test::LevelLog;

// Runs the real loader on a JSON string. Each field passes through the row's own
// OnFieldLoadProgress, so the custom cell formats are parsed as for the shipped tables, and the
// table path is what the error lines name.
template <class T> bool Load(Vrel::InfoDictionary<int32_t, std::shared_ptr<T>>& into, const char* json) {
    const auto table = engine::OrderedJson::parse(json);
    return Vrel::StaticInfoLoader::ReloadIntDictFromJsonDataGroup<T>(
        into, table, [](Vrel::FieldLoadProgressInfo& p) { return p.ObjectInstance->OnFieldLoadProgress(p); },
        T::kTablePath);
}

// Gives the shared dictionary itself, not a copy, so the rows seen are those the game code uses.
template <class T> const Vrel::InfoDictionary<int32_t, std::shared_ptr<T>>& Rows() {
    return Vrel::StaticGroup<T>::Infos();
}

// Turns the items into number pairs, so that expected lists can be written as plain numbers.
std::vector<std::pair<int32_t, int32_t>> Pairs(const std::vector<ItemResource>& items) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const auto& i : items) out.emplace_back(static_cast<int32_t>(i.itemType), i.num);
    return out;
}

TEST(EquipTablesTest, EquipmentRowsLoadEveryColumn) {
    LevelLog errors(engine::LogLevel::Error);
    ASSERT_TRUE(EquipManager::LoadTables());
    auto sword = Vrel::StaticGroup<EquipInfo>::GetStaticInfoById(100000);
    ASSERT_TRUE(sword) << "the starting weapon";
    EXPECT_EQ(sword->icon, "equip_sword_iron");
    EXPECT_EQ(sword->professionSuit, 1);
    EXPECT_EQ(sword->suit, 1);
    EXPECT_EQ(sword->profession, 101);
    EXPECT_EQ(sword->weaponPos, 1);
    EXPECT_EQ(sword->allModelName(), (std::vector<std::string>{"Weapon_1001", "Shoubi_1001"}));
    EXPECT_EQ(sword->quality, 1);
    EXPECT_EQ(sword->parts, 1);
    EXPECT_EQ(sword->type, 1);
    EXPECT_FLOAT_EQ(sword->speed, 4.5f);
    EXPECT_FLOAT_EQ(sword->repel, 1.2f);
    // ASSERT, because the next lines read element 1 and would run past a shorter list.
    ASSERT_EQ(sword->overrideAttributes.size(), 2u);
    EXPECT_EQ(sword->overrideAttributes[1].skillAttribute, SkillAttribute::DamageReduction);
    EXPECT_FLOAT_EQ(sword->overrideAttributes[1].value, 1.5f);
    EXPECT_FLOAT_EQ(sword->parameterA, 12.0f);
    EXPECT_FLOAT_EQ(sword->parameterB, 1.08f);
    EXPECT_FLOAT_EQ(sword->parameterC, 0.4f);
    EXPECT_EQ(sword->skill, 1100);
    EXPECT_EQ(sword->effect1, 3100);
    EXPECT_EQ(sword->effect3, 3102);
    EXPECT_FLOAT_EQ(sword->atkInterval, 0.9f);
    EXPECT_FLOAT_EQ(sword->atkIntervalLimit, 0.3f);
    EXPECT_EQ(sword->open, 1);
    EXPECT_EQ(sword->attribute, 5100);
    EXPECT_EQ(sword->isNew, 0);
    EXPECT_EQ(sword->attributeUnlock, (std::vector<int32_t>{0, 2, 4, 6}));
    EXPECT_EQ(sword->nounDes, (std::vector<int32_t>{12, 13}));
    EXPECT_TRUE(sword->ShowNoun());
    EXPECT_EQ(sword->Icon(), "UI/Equipment/equip_sword_iron");

    auto bow = Vrel::StaticGroup<EquipInfo>::GetStaticInfoById(100001);
    EXPECT_TRUE(bow->nounDes.empty()) << "\"-\" is an empty list";
    EXPECT_FALSE(bow->ShowNoun());
    EXPECT_TRUE(Vrel::StaticGroup<EquipInfo>::GetStaticInfoById(100002)->overrideAttributes.empty());
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.Lines().empty()) << errors.Lines().front();
}

TEST(EquipTablesTest, ABadCellIsLoggedWithItsPlaceAndTheRowKept) {
    LevelLog errors(engine::LogLevel::Error);
    Vrel::InfoDictionary<int32_t, std::shared_ptr<EquipInfo>> equipment;
    // Row 7 has two bad cells, \"fast\" and \"7|x\", between good ones. The bad fields stay at
    // zero or empty, the good ones load, and row 8 is not affected.
    ASSERT_TRUE(Load(equipment, R"({"7": {"id": "7", "icon": "a", "speed": "fast", "quality": "3",
        "overrideAttributes": "7|x", "nounDes": "1|2"}, "8": {"id": "8", "speed": "2"}})"));
    auto row = *equipment.Find(7);
    EXPECT_EQ(row->icon, "a");
    EXPECT_EQ(row->quality, 3);
    EXPECT_FLOAT_EQ(row->speed, 0.0f);
    EXPECT_TRUE(row->overrideAttributes.empty());
    EXPECT_EQ(row->nounDes, (std::vector<int32_t>{1, 2}));
    EXPECT_FLOAT_EQ((*equipment.Find(8))->speed, 2.0f) << "the next row loads too";
    // The error has to name the table, the row, the column and the cell's text, so that a designer
    // can find the cell.
    EXPECT_EQ(errors.Count({"table/table_Equipment", "row \"7\"", "column \"speed\"", "fast"}), 1);
    EXPECT_EQ(errors.Count({"table/table_Equipment", "row \"7\"", "column \"overrideAttributes\"", "7|x"}), 1);

    // Item lists keep their good entries.
    Vrel::InfoDictionary<int32_t, std::shared_ptr<EquipUpgradeInfo>> upgrades;
    // Entries are split at \";\" and each is a type and a number. \"oops\" has no number and
    // \"2|x\" a bad one, so both are dropped and logged, while {1, 100} and {2, 3} stay in their
    // order.
    ASSERT_TRUE(Load(upgrades, R"({"1": {"id": "1", "items": "1|100;oops;2|x;2|3"}, "2": {"id": "2", "items": "-"},
        "3": {"id": "3", "items": "1|5"}})"));
    EXPECT_EQ(Pairs((*upgrades.Find(1))->items), (std::vector<std::pair<int32_t, int32_t>>{{1, 100}, {2, 3}}));
    EXPECT_TRUE((*upgrades.Find(2))->items.empty());
    EXPECT_EQ(Pairs((*upgrades.Find(3))->items), (std::vector<std::pair<int32_t, int32_t>>{{1, 5}}));
    EXPECT_EQ(errors.Count({"table/table_Upgrade", "row \"1\"", "column \"items\"", "entry \"oops\""}), 1);
    EXPECT_EQ(errors.Count({"table/table_Upgrade", "row \"1\"", "column \"items\"", "entry \"2|x\""}), 1);

    Vrel::InfoDictionary<int32_t, std::shared_ptr<EquipResolveInfo>> returns;
    // A lone \"-\" stands for an empty list in the upgrade items, but as an entry of a reward it
    // is an error. The good entry before it is kept.
    ASSERT_TRUE(Load(returns, R"({"0": {"id": "0", "reward": "1|200;-"}})"));
    EXPECT_EQ(Pairs((*returns.Find(0))->reward), (std::vector<std::pair<int32_t, int32_t>>{{1, 200}}));
    EXPECT_EQ(errors.Count({"table/table_Recovery", "row \"0\"", "column \"reward\""}), 1) << "no \"-\" form here";
    // Two errors from the equipment, two from the upgrades and one from the rewards. The \"-\" of
    // upgrade row 2 has therefore logged nothing.
    EXPECT_EQ(errors.Count({"Equipment: table"}), 5);
}

TEST(EquipTablesTest, EveryShippedTableLoadsAndItsReferencesResolve) {
    LevelLog errors(engine::LogLevel::Error);
    ASSERT_TRUE(EquipManager::LoadTables());
    EXPECT_TRUE(errors.Lines().empty()) << errors.Lines().front();

    // Deputy and codex effects exist, and every level of a deputy effect parses to something.
    std::set<std::pair<int32_t, int32_t>> heroParts;
    for (const auto& [id, row] : Rows<EquipInfo>()) {
        for (int32_t slot = 1; slot <= 3; ++slot) {
            auto effect = SkillEffectInfo::Find(row->DeputyEffect(slot));
            // ASSERT, since the levels of the effect are read through the pointer right after.
            ASSERT_TRUE(effect) << id << " effect" << slot;
            for (int32_t lv = 1; lv <= 4; ++lv) EXPECT_FALSE(effect->Effects(lv)->empty()) << effect->Id() << " " << lv;
        }
        EXPECT_TRUE(SkillEffectInfo::Find(row->attribute)) << id << " attribute";
        EXPECT_TRUE(row->parts >= 1 && row->parts <= 6) << id;
        EXPECT_TRUE(row->quality >= 1 && row->quality <= 3) << id;
        if (row->quality == 3) heroParts.emplace(row->profession, row->parts);
    }
    for (auto hero : RoleProfessions::All)
        for (int32_t part = 1; part <= 6; ++part) EXPECT_TRUE(heroParts.count({hero, part})) << hero << " " << part;
    // These professions stand for a whole class, as 200 does for hero 201. They are asked for from
    // part 2 on, so weapons, part 1, are required only per hero.
    for (int32_t general : {100, 200, 300})
        for (int32_t part = 2; part <= 6; ++part)
            EXPECT_TRUE(heroParts.count({general, part})) << general << " " << part;

    for (int32_t rank = 0; rank < kEquipRankCount; ++rank) {
        auto rule = Vrel::StaticGroup<EquipRankInfo>::GetStaticInfoById(rank);
        ASSERT_TRUE(rule) << rank;
        EXPECT_TRUE(rule->materialType == 1 || rule->materialType == 2) << rank;
        // A material rank outside the range would name a rank that has no rule of its own.
        EXPECT_TRUE(rule->materialRank >= 0 && rule->materialRank < kEquipRankCount) << rank;
        auto resolve = Vrel::StaticGroup<EquipResolveInfo>::GetStaticInfoById(rank);
        ASSERT_TRUE(resolve) << rank;
        EXPECT_FALSE(resolve->reward.empty()) << rank;
    }
    // The loop above proves that the needed ids exist; the exact sizes also catch rows too many.
    EXPECT_EQ(Rows<EquipRankInfo>().size(), 15u);
    EXPECT_EQ(Rows<EquipResolveInfo>().size(), 15u);
    EXPECT_EQ(Rows<EquipUpgradeInfo>().size(), 319u);
    // GetUpgradeItem answers an absent level with the cost of another row, so a filled list alone
    // does not prove that the row exists. The row count checked before closes that gap.
    for (int32_t lv = 1; lv <= 319; ++lv) EXPECT_FALSE(EquipManager::GetUpgradeItem(lv).empty()) << lv;

    for (const auto& [id, frame] : Rows<EquipLinkFrameInfo>()) {
        // The size comes first because the next line reads cost by index. A cost starting with 2
        // is accepted only when 1 follows: {2, 1, n} passes and {2, 3, n} does not.
        ASSERT_EQ(frame->cost.size(), 3u) << id;
        EXPECT_TRUE(frame->cost[0] == 1 || (frame->cost[0] == 2 && frame->cost[1] == 1)) << id;
    }
    EXPECT_FALSE(Rows<EquipLinkFrameInfo>().empty());
    EXPECT_FALSE(Rows<SkillEffectUnlock>().empty());

    // Every rank an awakening reaches says which deputy slots it raises, and each slot of a purple
    // or blue item gets three levels.
    for (int32_t quality = 1; quality <= 3; ++quality) {
        for (int32_t rank = EquipManager::GetInitEquipRank(quality); rank <= EquipManager::GetMaxEquipRank(quality);
             ++rank) {
            // A rank with no unlock still needs a row. The search asks only that the row exists,
            // not that it raises a slot.
            bool found = false;
            for (const auto& [id, row] : Rows<SkillEffectUnlockNew>())
                found |= row->quality == quality && row->rank == rank;
            EXPECT_TRUE(found) << quality << " " << rank;
        }
        // The quality test sits in the loop condition, so for quality 1 the body is not entered at
        // all.
        for (int32_t slot = 1; quality > 1 && slot <= 3; ++slot) {
            const auto ranks = EquipManager::GetUnlockEffectRank(quality, slot);
            EXPECT_EQ(ranks.size(), 3u) << quality << " " << slot;
            // The ranks have to rise with the effect's level. Equal neighbours would pass this
            // check.
            EXPECT_TRUE(std::is_sorted(ranks.begin(), ranks.end()));
        }
    }
    // One rank can raise two slots at once, as blue does at rank 6. Purple raises none at that
    // rank, so an empty list is a valid answer.
    EXPECT_EQ(EquipManager::GetUnlockEfectByQualityAndRank(2, 6), (std::vector<int32_t>{2, 3}));
    EXPECT_TRUE(EquipManager::GetUnlockEfectByQualityAndRank(3, 6).empty());
}

TEST(EquipTablesTest, EveryEquipmentNameHasAText) {
    // Set up before the texts load, since a duplicate key is reported during loading.
    LevelLog warnings(engine::LogLevel::Warning);
    ASSERT_TRUE(EquipManager::LoadTables());
    Vrel::StaticText::ReloadTextByLanguage("English");
    EXPECT_EQ(warnings.Count({"equip_"}), 0) << "no duplicate keys";
    // Keys shared by many rows, such as those of a profession, are added again for each row. That
    // costs repeated lookups and changes no result.
    std::vector<std::string> keys;
    for (const auto& [id, row] : Rows<EquipInfo>()) {
        keys.push_back("equip_name_" + std::to_string(id));
        keys.push_back("equip_profession_" + std::to_string(row->profession));
        keys.push_back("equip_type_" + std::to_string(row->type));
        keys.push_back("equip_attribute_type_" + std::to_string(row->professionSuit));
    }
    for (int32_t rank = 0; rank < kEquipRankCount; ++rank) keys.push_back(EquipManager::GetRankNameKey(rank));
    for (const auto& key : keys) EXPECT_FALSE(Vrel::StaticText::GetText(key).empty()) << key;
}

TEST(EquipTablesTest, AMissingUpgradeRowFallsBackToTheLastButOne) {
    LevelLog errors(engine::LogLevel::Error);
    // The table has 319 rows, yet the fallback is row 318, not the last. A caller past the end
    // still gets a cost to show, and the logged error is the sign that the level was out of range.
    EXPECT_EQ(Pairs(EquipManager::GetUpgradeItem(500)), Pairs(EquipManager::GetUpgradeItem(318)));
    EXPECT_EQ(errors.Count({"GetUpgradeItem 错误,lv:500"}), 1);
}

} // namespace
