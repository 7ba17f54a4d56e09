/*
 * Checks the state of a challenge run, the parsing of effect cells, the way effects reach a unit
 * and the reward at the end. An effect starts as a JSON row, is parsed into the static
 * ChallengeEffectInfo table, is picked by the list of active ids and is added by
 * AddChallengeModeEffect to the unit's store, filed by attribute and trigger. The table and the
 * current game mode are static: tests load the rows they need, and the fixture sets the mode
 * before a test and puts it back afterwards.
 */
#include "meta/modes/ChallengeModeManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/core/GameObject.h"
#include "engine/io/Json.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tables/StaticInfoLoader.h"
#include "meta/modes/ChallengeEffectInfo.h"
#include "meta/modes/ModeRewardTables.h"
#include "run/GameManager.h"
#include "tests/framework/save/SaveTestSupport.h"

using A = SkillAttribute;
using T = SkillAttributeType;
using Trigger = SkillTriggerType;
using Effects = Vrel::StaticGroup<ChallengeEffectInfo>;

namespace {

bool LoadEffects(const std::string& json) {
    const bool ok = Vrel::StaticInfoLoader::ReloadIntDictFromJsonDataGroup<ChallengeEffectInfo>(
        Effects::Infos(), engine::OrderedJson::parse(json),
        [](Vrel::FieldLoadProgressInfo& p) { return p.ObjectInstance->OnFieldLoadProgress(p); }, "test");
    // Marks the table as loaded even when parsing failed, so a later lookup works on the test's
    // rows and does not load the shipped file over them.
    Effects::SetHasReloaded(true);
    return ok;
}

// Builds one table row in which just the id and the effect cell vary; effectID repeats the id. The
// cell is pasted in without escaping, so it must not contain quotes or backslashes.
std::string EffectRow(int id, const std::string& effect) {
    const std::string s = std::to_string(id);
    return "\"" + s + "\": {\"id\": \"" + s + "\", \"icon\": \"i\", \"type\": \"1\", \"effectID\": \"" + s +
           "\", \"effect\": \"" + effect + "\", \"role\": \"0\", \"effectType\": \"0\", \"name\": \"n\", " +
           "\"desc\": \"d\", \"isOpen\": \"1\"}";
}

class ChallengeModeManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // AddChallengeModeEffect adds nothing in another mode, so the mode has to be set for the
        // effect tests to see any entry.
        GameManager::gameSchemaType = GameSchemaType::ChallengeModeSchma;
        engine::GameObject::Create("CharacterManager")->AddComponent<CharacterManager>();
        unit = engine::GameObject::Create("Hero")->AddComponent<CharacterBase>();
        unit->characterCamp = Camp::Player;
        unit->InitCharacterAttributes();
        unit->InitChangeCharacterAttributes();
    }
    // The mode is static and would otherwise carry over into tests that expect a normal run.
    void TearDown() override { GameManager::gameSchemaType = GameSchemaType::NormalSchema; }
    CharacterBase* unit = nullptr;
};

} // namespace

TEST_F(ChallengeModeManagerTest, ANewRunFreesTheMapChestsAndForgetsTheChapters) {
    // Seeds values that differ from a fresh run in both length and content, so InitChallengeMode
    // has to replace them and not merely leave them alone.
    ChallengeModeManager::SetChallengeModeMapChapter({3, 5});
    ChallengeModeManager::SetChallengeModeMapBoxState({1, 1});
    ChallengeModeManager::SetChallengeModeMapBoxRow({9});
    ChallengeModeManager::InitChallengeMode();
    EXPECT_TRUE(ChallengeModeManager::ChallengeModeMapChapter().empty());
    const auto states = ChallengeModeManager::ChallengeModeMapBoxState();
    EXPECT_EQ(states, std::vector<int32_t>(12, 0)) << "twelve unclaimed chests from the shipped reward rows";
    const auto rows = ChallengeModeManager::ChallengeModeMapBoxRow();
    ASSERT_EQ(rows.size(), 12u);
    // Reward row ids start at 1, so the chest at index 0 takes its condition from row 1.
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i],
                  Vrel::StaticGroup<ChallengeModeReward>::GetStaticInfoById(static_cast<int>(i) + 1)->condition);

    EXPECT_FALSE(ChallengeModeManager::ChallengeModeIsDefaultEquip()) << "a new save";
    ChallengeModeManager::SetChallengeModeIsDefaultEquip(true);
    EXPECT_TRUE(ChallengeModeManager::ChallengeModeIsDefaultEquip());
}

// Each kind of change an effect cell can hold reaches the unit as the cell describes it.
TEST_F(ChallengeModeManagerTest, TheActiveEffectsReachTheUnitOneChangePerEntry) {
    struct Case {
        int id;
        const char* cell;
        A attribute;
        Trigger trigger;
        T valueType;
        float value;
        int roomNum;
    };
    // A cell reads trigger, then optional trigger arguments after commas, a colon, and
    // attribute|value type|value. Fixed values are taken as they are, while both percent types are
    // in thousandths: -150 becomes -0.15 and 500 becomes 0.5. In "3,3,1:14|1|500" the first 3 is
    // the trigger and 3,1 are its arguments. Immediate entries get a roomNum of 1000, the other
    // triggers here 1. An attribute number may be negative, as -12 for Headshot.
    const std::vector<Case> cases = {
        {1, "0:1|0|50", A::Attack, Trigger::Immediate, T::Fixed, 50.0f, 1000},
        {2, "0:0|1|-150", A::MaxHp, Trigger::Immediate, T::PercentOfBase, -0.15f, 1000},
        {3, "0:11|2|100", A::AttackSpeed, Trigger::Immediate, T::PercentOfTotal, 0.1f, 1000},
        {4, "3,3,1:14|1|500", A::CritMultiplier, Trigger::EveryXAttacksNextY, T::PercentOfBase, 0.5f, 1},
        {5, "4,2:13|0|10", A::CritRate, Trigger::IdleLongerThanX, T::Fixed, 10.0f, 1},
        {6, "1:2|0|20", A::Defense, Trigger::InWall, T::Fixed, 20.0f, 1},
        {7, "0:-12|0|5", A::Headshot, Trigger::Immediate, T::Fixed, 5.0f, 1000},
    };
    std::string json = "{";
    std::vector<int32_t> active;
    for (const Case& c : cases) {
        // active is still empty for the first row, which keeps a comma from being written before
        // it; the JSON and the id list grow together.
        json += (active.empty() ? "" : ",") + EffectRow(c.id, c.cell);
        active.push_back(c.id);
    }
    ASSERT_TRUE(LoadEffects(json + "}"));
    ChallengeModeManager::SetChallengeModeUserEffects(active);
    // A known base makes the end value easy to trace: 100 plus the fixed 50 of the first cell
    // gives the 150 checked at the end.
    unit->attributes.SetBaseAndValues(A::Attack, 100.0f);

    ChallengeModeManager::AddChallengeModeEffect(*unit);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        const auto& list = unit->Store(c.attribute).List(c.trigger);
        // No two cases share an attribute, so each list must hold one entry. A second one would
        // mean that an effect was added twice or filed under the wrong attribute.
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0]->id, c.id);
        EXPECT_EQ(list[0]->attributeSource, AttributeSource::ChallengeMode);
        EXPECT_EQ(list[0]->valueType, c.valueType);
        EXPECT_FLOAT_EQ(list[0]->value, c.value);
        EXPECT_EQ(list[0]->roomNum, c.roomNum);
        EXPECT_FALSE(list[0]->hasAtkCountlimit);
    }
    EXPECT_FLOAT_EQ(unit->Final(A::Attack), 150.0f) << "the unit is refreshed";
}

TEST_F(ChallengeModeManagerTest, OutsideAChallengeRunNothingIsAddedAndAnUnknownEffectIsSkipped) {
    ASSERT_TRUE(LoadEffects("{" + EffectRow(1, "0:1|0|50") + "}"));
    // The unknown id comes first, so the attack of 150 at the end also proves that the loop goes
    // on to effect 1 after skipping 99.
    ChallengeModeManager::SetChallengeModeUserEffects({99, 1});
    unit->attributes.SetBaseAndValues(A::Attack, 100.0f);

    // The table and the active list stay the same; the mode alone keeps the effect away from the
    // unit.
    GameManager::gameSchemaType = GameSchemaType::EndlessDeepSchema;
    ChallengeModeManager::AddChallengeModeEffect(*unit);
    EXPECT_TRUE(unit->Store(A::Attack).List(Trigger::Immediate).empty());

    GameManager::gameSchemaType = GameSchemaType::ChallengeModeSchma;
    Vrel::test::LogCatcher log;
    ChallengeModeManager::AddChallengeModeEffect(*unit);
    EXPECT_TRUE(log.HasError("active effect 99 has no row in table/table_challengeEffect"));
    EXPECT_FLOAT_EQ(unit->Final(A::Attack), 150.0f);
}

TEST(ChallengeEffectInfoTest, TheShippedTableLoadsAndABadCellRefusesIt) {
    ASSERT_TRUE(Effects::ReloadFromJsonFile(ChallengeEffectInfo::kTablePath));
    const auto limit = ChallengeEffectInfo::Find(501);
    ASSERT_TRUE(limit);
    EXPECT_FALSE(limit->role.empty());
    for (int set : {1001, 1002, 1003}) {
        const auto row = ChallengeEffectInfo::Find(set);
        ASSERT_TRUE(row) << set;
        // For these rows, role holds the ids of other effect rows. Each id must lead to a row
        // whose cell produced at least one effect, or choosing the set would do nothing for that
        // entry.
        for (int32_t id : row->role) {
            const auto effect = ChallengeEffectInfo::Find(id);
            ASSERT_TRUE(effect) << set << " names " << id;
            EXPECT_FALSE(effect->effect.empty()) << id;
            EXPECT_EQ(effect->Icon(), "UI/ChallengeEffectIcon/" + effect->icon);
        }
    }
    // These cells mean no effect: the row loads without an error and its list stays empty. That
    // differs from the malformed cell below, which makes the whole load return false.
    for (const char* empty : {"0", "200", "-"}) {
        ASSERT_TRUE(LoadEffects("{" + EffectRow(4, empty) + "}")) << empty;
        EXPECT_TRUE(ChallengeEffectInfo::Find(4)->effect.empty()) << empty;
    }

    Vrel::test::LogCatcher log;
    // After the colon there are two fields where three are needed, and the second is not a number.
    // The logged message has to name both the row id and the cell, so that the entry can be found
    // in the table.
    EXPECT_FALSE(LoadEffects("{" + EffectRow(9, "0:1|x") + "}"));
    EXPECT_TRUE(log.HasError("id:9,effect字段填写错误，请检查,出错数据 0:1|x"));
}

// The shipped rows 101..105; the lowest whose bound reaches the score decides.
TEST_F(ChallengeModeManagerTest, TheEndOfRunRewardGrowsWithTheScoreByItsRow) {
    using R = std::vector<std::pair<int, int>>;
    // Pairs are item type and amount, compared in order. Entries of the same type are not merged:
    // a score of 150 gives type 1 twice, 500 and then 175. The large score checks that the amount
    // keeps growing inside the top row, up to 2000500.
    const std::pair<int32_t, R> cases[] = {
        {150, {{1, 500}, {1, 175}}},
        {500, {{1, 1000}, {5, 5}, {1, 500}}},
        {2000000, {{1, 3000}, {5, 30}, {1, 2000500}}},
    };
    for (const auto& [score, expected] : cases) {
        R got;
        for (const auto& item : ChallengeModeManager::GetChallengeModePassReward(score))
            got.emplace_back(static_cast<int>(item.itemType), item.num);
        EXPECT_EQ(got, expected) << score;
    }
}
