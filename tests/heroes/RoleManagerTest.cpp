/*
 * Checks how RoleManager turns the weapon's row, worn pieces, artifacts, star levels and deputy
 * skills into hero attributes, and how those become the power and the shown numbers. A recompute
 * yields baseCharacterAttributes and, with the modifiers folded in, finalCharacterAttributes, a
 * shared map that stays the same object. Tests either call RefreshCharacterAttributes directly or
 * send change events and let a frame pass. The rest covers star levels: the saved values, the
 * table rows and the reader of their effect cells.
 */
#include "heroes/RoleManager.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/StateRegistry.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "framework/VrelExtend.h"
#include "framework/condition/VrelCondition.h"
#include "framework/events/GameEvent.h"
#include "framework/tables/StaticGroup.h"
#include "heroes/ArtifactManager.h"
#include "heroes/ProfessionManager.h"
#include "meta/modes/ChallengeModeManager.h"
#include "run/GameManager.h"
#include "tests/framework/tables/TableTestSupport.h"
#include "tests/player/PlayerTestSupport.h"
#include "tests/support/TestEnv.h"

namespace {

using A = SkillAttribute;

// SetUp loads the equipment tables but makes no EquipManager, so a test that creates none computes
// for hero 101 with nothing worn. TearDown destroys a manager if there is one and resets the
// static mode flags.
class RoleManagerTest : public player::test::ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        ASSERT_TRUE(EquipManager::LoadTables());
    }
    void TearDown() override {
        if (auto* manager = EquipManager::instance()) engine::Object::DestroyImmediate(manager->gameObject());
        GameManager::isInTryOut = false;
        GameManager::gameSchemaType = GameSchemaType::NormalSchema;
        ProfileTest::TearDown();
    }
    static RoleManager& Role() { return RoleManager::Instance(); }
    static float Final(A a) { return (*Role().finalCharacterAttributes)[a]; }
    // The first deputy skill set to one level of an effect row.
    static void Deputy(const std::shared_ptr<EquipData>& item, int32_t effectId, int32_t lv) {
        // resize(1) drops any further skills, so a test that needs a second one has to add it
        // after this call.
        item->equipDeputySkills.resize(1);
        item->equipDeputySkills[0].effectId = effectId;
        item->equipDeputySkills[0].curLv = lv;
    }
    static std::shared_ptr<EquipData> Preview(int32_t id) {
        // Builds the piece from its table row, without the granting that GetEquipmentById does.
        return EquipManager::GetEquipData(EquipManager::GetEquipInfo(id));
    }
};

// Row 1: hp 520, atk 48. Row 303: hp 400, atk 62. Star level 5 of a hero: effects +2 % attack and
// +1 % max HP of the base, flat level 25, 10 %. Deputy row 3100 at level 1: +3 % attack. Artifact 1 at
// rank 1, level 3: 13 attack, 65 max HP.
TEST_F(RoleManagerTest, AttributesFollowTheWornSetArtifactsAndStarsWithTheTrialAndChallengeExclusions) {
    auto* go = engine::GameObject::Create("EquipManager");
    engine::Object::DontDestroyOnLoad(go);
    go->AddComponent<EquipManager>();
    arpg::test::RunFrames(1); // the first weapon (100000) is owned and worn
    auto sword = EquipManager::EquippedEquipment()[EquipPart::Weapon];
    ASSERT_TRUE(sword);
    auto helm = EquipManager::GetEquipmentById(200000, true);
    ASSERT_TRUE(EquipManager::EquipEquipment(helm, true, false));
    // Replaces whatever deputy skills the pieces came with: the sword gives +3 % attack and the
    // helmet, with effect 0, nothing.
    Deputy(sword, 3100, 1);
    Deputy(helm, 0, 0);
    const float swordMain = static_cast<float>(sword->MainValue());
    const float helmMain = static_cast<float>(helm->MainValue());
    ASSERT_GT(swordMain, 0);
    ASSERT_GT(helmMain, 0);
    ASSERT_TRUE(ArtifactManager::GetArtifact(1, 1, 3));

    // The trial wears previews of the same two pieces; the challenge run a wand alone.
    auto trialSword = Preview(100000), trialHelm = Preview(200000), wand = Preview(133030);
    Deputy(trialSword, 3100, 1);
    Deputy(trialHelm, 0, 0);
    Deputy(wand, 3100, 1);
    // The trial cases below reuse swordMain and helmMain, so the previews must have the same main
    // values as the owned pieces.
    ASSERT_EQ(trialSword->MainValue(), sword->MainValue());
    ASSERT_EQ(trialHelm->MainValue(), helm->MainValue());
    // An equipment try-out wears the pieces it is handed.
    ProfessionManager::SetEquipTryUseID(2011);
    ProfessionManager::tryUseEquipDatas() = {trialSword, trialHelm};
    ChallengeModeManager::equipDatas()[EquipPart::Weapon] = wand;

    // At star level 5 attack is 1.1 * (1.05 * sum + 25): the 3 % of the deputy and the 2 % of the
    // star are added before they multiply, then comes the flat 25 and last the 10 %. Max HP takes
    // 4.5 times the flat level, 4.5 * 25 = 112.5. The challenge run keeps just the percents of the
    // row, 1.05 * 62 = 65.1.
    struct Case {
        const char* name;
        bool tryOut;
        GameSchemaType mode;
        int32_t starLevel;
        float attack, maxHp, moveSpeed, knockback;
    } cases[] = {
        {"own set", false, GameSchemaType::NormalSchema, 0, 1.03f * (48 + swordMain + 13), 520 + helmMain + 65, 4.5f,
         1.2f},
        {"own set, star level 5", false, GameSchemaType::NormalSchema, 5, 1.1f * (1.05f * (48 + swordMain + 13) + 25),
         1.1f * (1.01f * (520 + helmMain + 65) + 4.5f * 25), 4.5f, 1.2f},
        {"trial: no artifact", true, GameSchemaType::NormalSchema, 5, 1.1f * (1.05f * (48 + swordMain) + 25),
         1.1f * (1.01f * (520 + helmMain) + 4.5f * 25), 4.5f, 1.2f},
        {"challenge: the wand's row, no main value, artifact or flat star part", false,
         GameSchemaType::ChallengeModeSchma, 5, 1.05f * 62, 1.01f * 400, 4.2f, 0.4f},
    };
    for (const Case& c : cases) {
        GameManager::isInTryOut = c.tryOut;
        GameManager::gameSchemaType = c.mode;
        // The weapon decides the hero: 101 for the sword, 303 for the wand. Both get the level, so
        // the challenge case has a star effect to show as well.
        RoleManager::SetRoleStarLv(101, c.starLevel);
        RoleManager::SetRoleStarLv(303, c.starLevel);
        ASSERT_TRUE(Role().RefreshCharacterAttributes()) << c.name;
        EXPECT_NEAR(Final(A::Attack), c.attack, 1e-3) << c.name;
        EXPECT_NEAR(Final(A::MaxHp), c.maxHp, 1e-3) << c.name;
        EXPECT_FLOAT_EQ(Final(A::MoveSpeed), c.moveSpeed) << c.name;
        EXPECT_FLOAT_EQ(Final(A::KnockbackDistance), c.knockback) << c.name;
    }
    // An activated codex bonus counts in the own set, not in a trial or a challenge run.
    RoleManager::SetRoleStarLv(101, 0);
    RoleManager::SetRoleStarLv(303, 0);
    // Attack and max HP are added together so that a codex bonus on either one shows.
    const auto sums = [&](bool tryOut, GameSchemaType mode) {
        GameManager::isInTryOut = tryOut;
        GameManager::gameSchemaType = mode;
        Role().RefreshCharacterAttributes();
        return Final(A::Attack) + Final(A::MaxHp);
    };
    // These three sums must be taken before the slot is activated, as they are the reference for
    // the same modes afterwards.
    const float own = sums(false, GameSchemaType::NormalSchema);
    const float trial = sums(true, GameSchemaType::NormalSchema);
    const float challenge = sums(false, GameSchemaType::ChallengeModeSchma);
    ASSERT_TRUE(EquipManager::IsEquipCanActive(100000)) << "the first weapon unlocks its first codex slot";
    EquipManager::ActivationOneAttribute(100000, 0);
    EXPECT_GT(sums(false, GameSchemaType::NormalSchema), own);
    EXPECT_FLOAT_EQ(sums(true, GameSchemaType::NormalSchema), trial);
    EXPECT_FLOAT_EQ(sums(false, GameSchemaType::ChallengeModeSchma), challenge);

    // The sword overrides attribute 7; the wand overrides nothing.
    GameManager::isInTryOut = false;
    GameManager::gameSchemaType = GameSchemaType::NormalSchema;
    Role().RefreshCharacterAttributes();
    EXPECT_FLOAT_EQ(Final(static_cast<A>(7)), 0.35f);
    // Base already holds the row, the main value and the artifact, but not the deputy's 3 %, which
    // appears in the final map.
    EXPECT_FLOAT_EQ(Role().baseCharacterAttributes[A::Attack], 48 + swordMain + 13);
}

TEST_F(RoleManagerTest, WithoutAWeaponTheRowGivesThePaceAndWithoutModifiersFinalIsBase) {
    ASSERT_TRUE(Role().RefreshCharacterAttributes());
    const struct {
        A attribute;
        float value;
    } cases[] = {{A::MaxHp, 520},
                 {A::Attack, 48},
                 {A::CritRate, 0.05f},
                 {A::CritMultiplier, 2},
                 {A::AttackSpeed, 1},
                 {A::AttackSpeedCap, 5},
                 {A::MoveSpeed, 5},
                 {A::KnockbackDistance, 3},
                 {A::BulletSpeed, 20},
                 {A::HurtInterval, 0.5f},
                 {A::CampHealRatio, 0.3f},
                 {A::DiceCount, 3},
                 {A::HealBonus, 1},
                 {A::Dodge, 0},
                 {A::ChargeDamageFactor, 1.5f}};
    // With no modifier active, final and base must agree on each attribute listed. Move speed is
    // the row's 5 here, where the sword in the test above brings it to 4.5.
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Final(c.attribute), c.value) << static_cast<int>(c.attribute);
        EXPECT_FLOAT_EQ(Role().baseCharacterAttributes[c.attribute], c.value) << static_cast<int>(c.attribute);
    }
}

// Row 5 at level 2 is a run effect (idle trigger); row 3 upgrades a card and is skipped here.
TEST_F(RoleManagerTest, OnlyTheFirstDeputySkillAtLevelsOneToFourCounts) {
    // In a try-out the test can hand over a prepared weapon without owning or wearing it.
    GameManager::isInTryOut = true;
    const struct {
        int32_t effectId, lv;
        float attackFactor;
        size_t runEffects;
    } cases[] = {{3100, 1, 1.03f, 0}, {3100, 4, 1.12f, 0}, {3100, 5, 1, 0}, {0, 1, 1, 0},
                 {3100, 0, 1, 0},     {5, 2, 1, 1},        {3, 1, 1, 0}};
    // Effect 3100 gives 1.03 at level 1 and 1.12 at level 4, while levels 0 and 5 fall outside the
    // range and leave the factor at 1. Effect 5 leaves attack alone and adds one entry to
    // roleSkillInfos instead.
    for (const auto& c : cases) {
        auto weapon = Preview(100000);
        Deputy(weapon, c.effectId, c.lv);
        // This skill is valid by itself and would add 12 % if the recompute looked past the first.
        weapon->equipDeputySkills.push_back({3100, 4, {}}); // a second skill never counts here
        ProfessionManager::SetEquipTryUseID(2011);
        ProfessionManager::tryUseEquipDatas() = {weapon};
        Role().RefreshCharacterAttributes();
        const float base = Role().baseCharacterAttributes[A::Attack];
        EXPECT_NEAR(Final(A::Attack), c.attackFactor * base, 1e-3) << c.effectId << " at " << c.lv;
        EXPECT_EQ(Role().roleSkillInfos.size(), c.runEffects) << c.effectId << " at " << c.lv;
        EXPECT_FLOAT_EQ(Final(A::AttackSpeed), Role().baseCharacterAttributes[A::AttackSpeed])
            << c.effectId << " at " << c.lv << ": a card upgrade is not the hero's";
    }
}

TEST_F(RoleManagerTest, GetValueFoldsPercentsOfBaseAndOfTotal) {
    Role().RefreshCharacterAttributes();
    const float base = Role().baseCharacterAttributes[A::Attack];
    using T = SkillAttributeType;
    // The percents of total are added first but applied last, and they multiply each other. The
    // percent of base scales the input before the fixed part is added, so 10 becomes (15 + 7) *
    // 1.1 * 1.2 = 29.04.
    Role().AddCharacterAttribute(1, AttributeSource::Other, SkillTriggerType::Immediate, A::Attack, T::PercentOfTotal,
                                 1000, false, 0.1f, 0);
    Role().AddCharacterAttribute(2, AttributeSource::Other, SkillTriggerType::Immediate, A::Attack, T::PercentOfTotal,
                                 1000, false, 0.2f, 0);
    Role().AddCharacterAttribute(3, AttributeSource::Other, SkillTriggerType::Immediate, A::Attack, T::PercentOfBase,
                                 1000, false, 0.5f, 0);
    Role().AddCharacterAttribute(4, AttributeSource::Other, SkillTriggerType::Immediate, A::Attack, T::Fixed, 1000,
                                 false, 7, 0);
    EXPECT_NEAR(Role().RefreshAttribute(A::Attack, false), (1.5f * base + 7) * 1.1f * 1.2f, 1e-3);
    // GetValue uses the totals left by the RefreshAttribute call above, so the two belong together
    // in this order. Once ClearTotalValue has emptied them, the input comes back unchanged.
    EXPECT_FLOAT_EQ(Role().GetValue(10), (1.5f * 10 + 7) * 1.1f * 1.2f);
    Role().ClearTotalValue();
    EXPECT_FLOAT_EQ(Role().GetValue(10), 10);
}

TEST_F(RoleManagerTest, PowerAndTheShownValues) {
    Role().RefreshCharacterAttributes();
    const auto first = Role().GetNewAttributeVal();
    EXPECT_EQ(Role().curAttributeVal, first) << "the first recompute fills the shown values";
    // The reference writes into the live map. Zeroing it first makes the power depend on the
    // values set here alone: 500 for 100 attack and 300 max HP.
    AttributeValues& f = *Role().finalCharacterAttributes;
    f = AttributeValues{};
    f[A::Attack] = 100;
    f[A::MaxHp] = 300;
    EXPECT_EQ(Role().GetFight(), 500);
    f[A::CritRate] = 0.5f;
    f[A::CritMultiplier] = 2;
    f[A::Block] = 100;
    EXPECT_EQ(Role().GetFight(), 450 + 400);
    // Dodge leaves the power at 850, and its shown value is cut and not rounded: 3.9 gives 3.
    f[A::Dodge] = 3.9f;
    EXPECT_EQ(Role().GetNewAttributeVal(), (std::vector<int>{850, 100, 300, 0, 0, 3}));
    EXPECT_EQ(Role().curAttributeVal, first) << "kept until asked again";
    // GetNewAttributeVal just returns the values; this call is the one that stores them in
    // curAttributeVal.
    Role().GetCurAttributeVal();
    EXPECT_EQ(Role().curAttributeVal, (std::vector<int>{850, 100, 300, 0, 0, 3}));

    // The condition text finds the power by a registered variable name, so this has to run before
    // Evaluate.
    UserDataManager::RegisterConditionVariables();
    EXPECT_EQ(Vrel::VrelCondition::Evaluate("战斗力 == 850"), std::optional<bool>(true));
}

TEST_F(RoleManagerTest, ChangeEventsOfAFrameGiveOneRecomputeAtItsEnd) {
    RoleManager& role = Role();
    // Uses up a recompute that may still be due from the set-up, so the count starts from a
    // settled state.
    arpg::test::RunFrames(1);
    const int32_t before = role.refreshCount;
    for (const char* e :
         {"EquipItemChange", "ActivationEquipAttribute", "ArtifactItemChange", "EquipItemChange", "ArtifactItemChange"})
        Vrel::VrelExtend::SendEvent(nullptr, e);
    EXPECT_EQ(role.refreshCount, before) << "not before the frame ends";
    arpg::test::RunFrames(1);
    EXPECT_EQ(role.refreshCount, before + 1);
    arpg::test::RunFrames(1);
    EXPECT_EQ(role.refreshCount, before + 1) << "nothing due";

    // A star-up of a hero not worn clears what was due.
    Vrel::VrelExtend::SendEvent(nullptr, "EquipItemChange");
    Vrel::VrelExtend::SendEvent(nullptr, RoleManager::kStarUpEvent, Vrel::MakeEventArgs(false));
    arpg::test::RunFrames(1);
    EXPECT_EQ(role.refreshCount, before + 1);
    // With true the star-up concerns the worn hero and makes one recompute due at the end of the
    // frame.
    Vrel::VrelExtend::SendEvent(nullptr, RoleManager::kStarUpEvent, Vrel::MakeEventArgs(true));
    arpg::test::RunFrames(1);
    EXPECT_EQ(role.refreshCount, before + 2);

    // The hero unit's map is the same object before and after.
    const auto map = role.finalCharacterAttributes;
    // A holder of the map sees the new values without asking for it again. With no weapon, star
    // level 5 gives 1.1 * (1.02 * 48 + 25) = 81.356 attack.
    RoleManager::SetRoleStarLv(101, 5);
    Vrel::VrelExtend::SendEvent(nullptr, RoleManager::kStarUpEvent, Vrel::MakeEventArgs(true));
    arpg::test::RunFrames(1);
    EXPECT_EQ(role.finalCharacterAttributes, map);
    EXPECT_NEAR((*map)[A::Attack], 1.1f * (1.02f * 48 + 25), 1e-3);
}

TEST_F(RoleManagerTest, StarLevelsStartFromTheRowsAndAreSaved) {
    // Set before InitAllRoleStarLv to show that the call fills in missing heroes and does not
    // overwrite.
    RoleManager::SetRoleStarLv(101, 4);
    RoleManager::InitAllRoleStarLv();
    auto levels = RoleManager::RoleProfessionStarLvDic();
    EXPECT_EQ(levels.size(), 9u);
    EXPECT_EQ(levels[101], 4) << "an existing level is kept";
    EXPECT_EQ(levels[102], 1) << "row 102 starts at 1";
    EXPECT_EQ(levels[303], 0);

    // Drops what is in memory, so the reads below prove that the filled-in levels were saved too,
    // not just the one set by hand.
    Vrel::test::RestartSave();
    engine::StateRegistry::ResetSaved();
    EXPECT_EQ(RoleManager::GetRoleStarLv(101), 4);
    EXPECT_EQ(RoleManager::GetRoleStarLv(102), 1);
    EXPECT_EQ(RoleManager::RoleProfessionStarLvDic().size(), 9u);
}

TEST_F(RoleManagerTest, StarLevelRowsAndTheirLookups) {
    // Each hero needs a row for levels 0 to 10. Beyond the top the lookup gives null, as level 11
    // shows below.
    for (RoleProfession p : RoleProfessions::All)
        for (int32_t lv = 0; lv <= 10; ++lv) {
            const auto row = RoleManager::GetRoleStarLvInfo(p, lv);
            ASSERT_TRUE(row) << p << " level " << lv;
            EXPECT_EQ(row->profession, p);
            EXPECT_EQ(row->level, lv);
            EXPECT_EQ(row->require.empty(), lv == 10) << "the top level costs nothing";
        }
    EXPECT_EQ(RoleManager::GetRoleStarLvInfo(101, 11), nullptr);
    const auto five = RoleManager::GetRoleStarLvInfo(101, 5);
    EXPECT_FLOAT_EQ(five->effect2, 0.1f);
    ASSERT_EQ(five->effect.size(), 2u);
    EXPECT_EQ(five->effect[0]->id, 5);
    EXPECT_EQ(five->effect[0]->attributeSource, AttributeSource::HeroStarUp);

    // 102, 201, 202 and 303 have the indexes 1 to 4. The other numbers tried here, the unknown 7
    // included, give 0, so 0 does not identify a hero.
    const int32_t cases[][2] = {{101, 0}, {103, 0}, {203, 0}, {102, 1}, {201, 2}, {202, 3}, {303, 4}, {301, 0}, {7, 0}};
    for (const auto& c : cases) EXPECT_EQ(RoleManager::GetProfessionEnumIndex(c[0]), c[1]) << c[0];
}

TEST_F(RoleManagerTest, TheStarUpReaderHasItsEmptyMarkersAndLevelIds) {
    for (const char* empty : {"0", "200", "-", ""}) EXPECT_TRUE(SkillEffectParser::ParseStarUpList(empty, 3).empty());
    // Semicolons separate the entries, and the second argument becomes their id. The minus of -1
    // turns the target to Enemy while the attribute stays Attack. In the second entry the 5 of
    // 3,5,2 becomes conditionNum, and 30 is read as 0.03 crit rate.
    const auto list = SkillEffectParser::ParseStarUpList("0:-1|0|5;3,5,2:13|1|30", 3);
    ASSERT_EQ(list.size(), 2u);
    const auto& m = list[0]->infos.dic.at(A::Attack);
    EXPECT_EQ(list[0]->id, 3);
    EXPECT_EQ(list[0]->lv, 1);
    EXPECT_EQ(list[0]->attributeSource, AttributeSource::HeroStarUp);
    EXPECT_EQ(m.attributeSource, AttributeSource::HeroStarUp);
    EXPECT_EQ(m.id, 3);
    EXPECT_EQ(m.target, SkillAttrubeTarget::Enemy);
    EXPECT_EQ(m.roomNum, 1000);
    EXPECT_FLOAT_EQ(list[1]->infos.dic.at(A::CritRate).value, 0.03f);
    EXPECT_EQ(list[1]->conditionNum, 5);
    EXPECT_EQ(list[0]->maxEffectNum, 0);
    // An entry starting with S is rejected by this reader, and so is a field that is not a number;
    // both throw instead of being skipped.
    EXPECT_THROW(SkillEffectParser::ParseStarUpList("S12|0|0:1|0|5", 3), SkillEffectError) << "no upgrade entries";
    EXPECT_THROW(SkillEffectParser::ParseStarUpList("0:1|x|5", 3), SkillEffectError);
}

TEST_F(RoleManagerTest, AMalformedStarLevelCellStopsTheTableLoad) {
    Vrel::test::ResourceRoot root("star-level-table");
    // Row 10100 is valid and row 10101 has an x where a number belongs. One bad cell rejects the
    // whole load, and the log gives the row's level as the id together with the full cell.
    root.Write("table/table_starLevel.json",
               R"({"10100": {"id": "10100", "profession": "101", "level": "0", "effect": "200"},
                   "10101": {"id": "10101", "profession": "101", "level": "1", "effect": "0:1|1|x"}})");
    Vrel::test::LogCatcher log;
    EXPECT_FALSE(Vrel::StaticGroup<RoleStarUpDataInfo>::ReloadFromJsonFile(RoleStarUpDataInfo::kTablePath));
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "id:1,effect字段填写错误，请检查,出错数据 0:1|1|x"));
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "the table was not loaded"));
}

} // namespace
