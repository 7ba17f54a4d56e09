/*
 * Checks how a unit's attribute values are computed from base values, stored modifiers, camp-wide
 * tables and the state of the battle. A case makes a unit, writes bases with Base, adds modifiers
 * with Fixed or AddCharacterAttribute, and normally refreshes before it reads. GetAttributesValue
 * gives two results: with true the final value, with false the skill value, which leaves out
 * buffs, conditional trigger lists and idle growth. The camp tables live in CharacterManager, so
 * the fixture creates one before any unit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "battle/BattleDataManager.h"
#include "battle/ai/FSMCharacterBase.h"
#include "battle/cards/CardManager.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/EnemyTableInfo.h"
#include "battle/units/RunMode.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/StaticGroup.h"
#include "heroes/RoleManager.h"
#include "run/FightLoadout.h"
#include "run/GameManager.h"
#include "tests/support/TestEnv.h"

using engine::GameObject;
using A = SkillAttribute;
using T = SkillAttributeType;

namespace {

// Units set up only as far as their attributes: base values and stores, no model or body.
class UnitAttributesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        GameManager::gameSchemaType = GameSchemaType::NormalSchema;
        // The list is static and would otherwise carry skill controllers over from an earlier
        // case.
        CardManager::CharacterSkillList.clear();
        manager = GameObject::Create("CharacterManager")->AddComponent<CharacterManager>();
        ASSERT_TRUE(EnemyManager::LoadTable());
    }

    // Camp, id and table row are set before the Init calls, because the base values are taken from
    // the row at that moment. A later change of mode or factors does not reach a unit already
    // made.
    CharacterBase* Enemy(int id) {
        auto* unit = GameObject::Create("Enemy" + std::to_string(id))->AddComponent<CharacterBase>();
        unit->characterCamp = Camp::Enemy;
        unit->id = id;
        unit->enemyData = Vrel::StaticGroup<EnemyTableInfo>::GetStaticInfoById(id);
        unit->InitCharacterAttributes();
        unit->InitChangeCharacterAttributes();
        return unit;
    }
    // A unit whose base values are all 0 except those given.
    CharacterBase* Bare() {
        // No table row is given, so even the element coefficients are 0. Cases that read an
        // element factor have to set them.
        auto* unit = GameObject::Create("Bare")->AddComponent<CharacterBase>();
        unit->characterCamp = Camp::Enemy;
        unit->InitCharacterAttributes();
        unit->InitChangeCharacterAttributes();
        return unit;
    }
    // Sets the base together with the computed values, so cases that never refresh, such as the
    // one on resists, can rely on it.
    static void Base(CharacterBase* u, A a, float v) { u->attributes.SetBaseAndValues(a, v); }
    // Every call uses id 1 and 1000 rooms with no attack limit. It does not refresh; the case does
    // that itself.
    static void Fixed(CharacterBase* u, A a, float v, AttributeSource s = AttributeSource::Skill,
                      SkillTriggerType trig = SkillTriggerType::Immediate) {
        u->AddCharacterAttribute(1, s, trig, a, T::Fixed, v, 1000, false, 0);
    }
    CharacterManager* manager = nullptr;
};

} // namespace

TEST_F(UnitAttributesTest, TheOrderPutsHealBonusAndMaxHpFirstAndHoldsEveryAttributeOnce) {
    const auto& order = CharacterManager::allAttributes();
    ASSERT_EQ(order.size(), 388u);
    EXPECT_EQ(order[0], A::HealBonus);
    // Rage and other rules for Attack read MaxHp, so MaxHp has to come earlier in the order for
    // one pass to be enough.
    EXPECT_EQ(order[1], A::MaxHp);
    EXPECT_EQ(order[2], A::Attack);
    EXPECT_EQ(order.back(), A::StartWithProp2);
    EXPECT_STREQ(SkillAttributeName(A::ElementBallPullSpeed), "ElementBallPullSpeed");
    // Ids run from 0 to 387, so 388 is the first one out of range and yields an empty name.
    EXPECT_STREQ(SkillAttributeName(static_cast<A>(388)), "");
}

// Every one of the 388 ids is computed from its base value and its modifiers. The ids with a rule of
// their own are checked with a neutral state, where their rule adds nothing.
TEST_F(UnitAttributesTest, EveryAttributeIdFoldsItsBaseAndModifiers) {
    auto* u = Bare();
    for (A a : CharacterManager::allAttributes()) {
        // With base 10, 50 percent of base and a fixed 2, the result is 10 x 1.5 + 2 = 17. Scaling
        // the fixed part as well would give 18.
        Base(u, a, 10);
        u->AddCharacterAttribute(7, AttributeSource::Equipment, SkillTriggerType::Immediate, a, T::Fixed, 2, 1000,
                                 false, 0);
        u->AddCharacterAttribute(7, AttributeSource::Prop, SkillTriggerType::Immediate, a, T::PercentOfBase, 0.5f, 1000,
                                 false, 0);
    }
    // Neutral state for the rules: no rage, no idle growth, element coefficients 1.
    for (A a : {A::Rage, A::MinimalismThreshold, A::AttackPerCurseCard, A::IdleAttackGrowthRate, A::AttackFromMaxHp,
                A::Dexterity, A::Block, A::MoveSpeedOnAttack, A::RangeAttackSpeedMax, A::RangeCritRateMax,
                A::RangeCritDamageMax}) {
        Base(u, a, 0);
        // A base of 0 is not enough, because the fixed 2 added above would remain. A fresh store
        // drops both modifiers.
        u->Store(a) = ChangeCharacterAttribute();
    }
    for (A a : {A::WindElementFactor, A::WaterElementFactor, A::FireElementFactor, A::EarthElementFactor}) {
        Base(u, a, 1);
        // The element factors are multiplied by these coefficients, so 1 leaves them at the common
        // result of 17.
        u->Store(a) = ChangeCharacterAttribute();
    }
    // The acting-at-once attributes are never stored: they stay at their base.
    std::vector<int> atOnce{193, 196, 204, 205, 206, 221, 222, 223, 224, 225, 226, 227, 280};
    // HealNow was among the ids added above and acts on HP at once, so HP is put back to a known
    // value.
    u->health.SetHpForSetUp(0);
    u->RefreshAllAttributes();
    u->RefreshAllAttributes(); // rules that read attributes refreshed later settle on the second pass
    int checked = 0;
    for (int i = 0; i < kSkillAttributeCount; ++i) {
        const A a = static_cast<A>(i);
        float expected = 1.5f * 10 + 2;
        // Adding one of these acts on the unit and leaves its store empty, so the refresh finds
        // nothing but the base of 10.
        if (std::find(atOnce.begin(), atOnce.end(), i) != atOnce.end()) expected = 10;
        if (a == A::Rage || a == A::MinimalismThreshold || a == A::AttackPerCurseCard || a == A::IdleAttackGrowthRate ||
            a == A::AttackFromMaxHp || a == A::Dexterity || a == A::Block || a == A::MoveSpeedOnAttack ||
            a == A::RangeAttackSpeedMax || a == A::RangeCritRateMax || a == A::RangeCritDamageMax)
            expected = 0;
        if (a == A::WindElementFactor || a == A::WaterElementFactor || a == A::FireElementFactor ||
            a == A::EarthElementFactor)
            expected = 1;
        EXPECT_FLOAT_EQ(u->GetAttributesValue(a, true), expected) << SkillAttributeName(a);
        EXPECT_FLOAT_EQ(u->GetAttributesValue(a, false), expected) << SkillAttributeName(a);
        ++checked;
    }
    // Fails when kSkillAttributeCount moves away from 388. The lists of special ids above then
    // need another look.
    EXPECT_EQ(checked, 388);
}

TEST_F(UnitAttributesTest, ModifierSourcesAndStoresFoldAsTheirKindSays) {
    // The two numbers are the expected results of GetAttributesValue with true and with false,
    // from a base Defense of 100.
    struct Case {
        const char* what;
        std::function<void(CharacterBase*)> add;
        float final;
        float skill;
    };
    const Case cases[] = {
        {"fixed after the percent of base",
         [](CharacterBase* u) {
             // 100 x 1.5 + 10 = 160. The order of adding does not matter: the fixed 10 goes in
             // first here and still is not scaled, which would give 165.
             Fixed(u, A::Defense, 10);
             u->AddCharacterAttribute(1, AttributeSource::Skill, SkillTriggerType::Immediate, A::Defense,
                                      T::PercentOfBase, 0.5f, 5, false, 0);
         },
         160, 160},
        {"two percent-of-total modifiers multiply",
         [](CharacterBase* u) {
             // 100 x 1.1 x 1.1 = 121, where summing the two percentages would give 120.
             for (int i = 0; i < 2; ++i)
                 u->AddCharacterAttribute(1, AttributeSource::Skill, SkillTriggerType::Immediate, A::Defense,
                                          T::PercentOfTotal, 0.1f, 5, false, 0);
         },
         121, 121},
        {"a modifier with 0 rooms never counts",
         [](CharacterBase* u) {
             u->AddCharacterAttribute(1, AttributeSource::Skill, SkillTriggerType::Immediate, A::Defense, T::Fixed, 50,
                                      0, false, 0);
         },
         100, 100},
        {"a buff counts in the final value only",
         [](CharacterBase* u) { Fixed(u, A::Defense, 20, AttributeSource::Buff); }, 120, 100},
        {"a conditional trigger list counts in the final value only",
         [](CharacterBase* u) { Fixed(u, A::Defense, 20, AttributeSource::Skill, SkillTriggerType::InWall); }, 120,
         100},
        {"temporary and extra modifiers count in both",
         [](CharacterBase* u) {
             // The fixed 5 goes in before the percent of total: (100 + 5) x (1 + 1) = 210.
             u->Store(A::Defense).AddTempAttribute(T::Fixed, 5);
             u->Store(A::Defense).AddOtherInfos(T::PercentOfTotal, 1);
         },
         210, 210},
        {"the camp-wide table of the unit's camp counts",
         [](CharacterBase*) {
             // A bare unit is in the enemy camp, so it takes the 7 from the monsters' table. The
             // 1000 in the heroes' table would show at once if the camps were mixed up.
             CharacterManager::instance->changeMonsterAttributes.dic.at(A::Defense)
                 .Add(3, AttributeSource::Other, SkillTriggerType::Immediate, T::Fixed, 7, 5, false, 0);
             CharacterManager::instance->changeHeroAttributes.dic.at(A::Defense)
                 .Add(3, AttributeSource::Other, SkillTriggerType::Immediate, T::Fixed, 1000, 5, false, 0);
         },
         107, 107},
        {"add-buff-to-self keeps a total of its own that the value does not read",
         [](CharacterBase* u) {
             u->AddCharacterAttribute(1, AttributeSource::Skill, SkillTriggerType::Immediate, A::Defense,
                                      T::AddBuffToSelf, 3, 5, false, 0);
         },
         100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts the camp tables afresh. Without it the 7 added by the camp case would still count
        // in the case after it.
        manager->Init();
        auto* u = Bare();
        Base(u, A::Defense, 100);
        // The refresh has to follow the modifiers, as both results are read from what it computes.
        c.add(u);
        u->RefreshAllAttributes();
        EXPECT_FLOAT_EQ(u->GetAttributesValue(A::Defense, true), c.final);
        EXPECT_FLOAT_EQ(u->GetAttributesValue(A::Defense, false), c.skill);
        engine::Object::DestroyImmediate(u->gameObject());
    }
}

TEST_F(UnitAttributesTest, BattleStateRulesAndTheirZeroGuards) {
    struct Case {
        const char* what;
        A attribute;
        std::function<void(CharacterBase*)> set;
        float final;
        float skill;
    };
    // Builds a setter that places a target on the x axis, with the unit at the origin, so the
    // number is the distance itself. The inner lambda copies it, because it runs after this call
    // has returned.
    auto withTarget = [](float distance) {
        return [distance](CharacterBase* u) {
            auto* t = GameObject::Create("Target")->AddComponent<CharacterBase>();
            t->transform()->setPosition(engine::Vector3(distance, 0, 0));
            u->target = engine::Ref<CharacterBase>(t);
        };
    };
    // The attribute under test has a base of 100 in each case. Dexterity d adds d / (100 + d) to
    // dodge: 50 adds 50 / 150, while -100 would make the divisor 0 and has to add nothing. A block
    // of 100 adds 0.5 to damage reduction.
    const Case cases[] = {
        {"rage scales attack by the missing share of HP", A::Attack,
         [](CharacterBase* u) {
             // At 25 of 100 HP the missing share is 0.75, and 0.4 x 0.75 = 0.3 raises 100 to 130.
             Base(u, A::MaxHp, 100);
             Base(u, A::Rage, 0.4f);
             u->health.SetHpForSetUp(25);
         },
         130, 130},
        {"rage over a maximum HP of 0 adds nothing", A::Attack,
         [](CharacterBase* u) {
             // The missing share is a division by the maximum HP, so a maximum of 0 needs a way
             // round it.
             Base(u, A::MaxHp, 0);
             Base(u, A::Rage, 0.4f);
             u->health.SetHpForSetUp(0);
         },
         100, 100},
        {"a minimalism threshold rounding to 0 keeps only the flat bonus", A::Attack,
         [](CharacterBase* u) {
             // 0.4 rounds to 0, and no number of thresholds can be counted by that. The bonus per
             // threshold of 0.1 drops out and the flat 0.2 gives 120.
             Base(u, A::MinimalismThreshold, 0.4f);
             Base(u, A::MinimalismAttackBonus, 0.2f);
             Base(u, A::MinimalismFinalAttackBonus, 0.1f);
             auto* c = CardManager::AddCharacterSkillController(u);
             for (int i = 0; i < 5; ++i) c->curSkillInfos.Add(static_cast<SkillType>(i), SkillInfoData{});
         },
         120, 120},
        {"minimalism counts whole thresholds of skill kinds", A::Attack,
         [](CharacterBase* u) {
             // Five skill kinds hold two whole thresholds of 2, and the odd one is ignored: 2 x
             // 0.1 gives 120, not 125.
             Base(u, A::MinimalismThreshold, 2);
             Base(u, A::MinimalismFinalAttackBonus, 0.1f);
             auto* c = CardManager::AddCharacterSkillController(u);
             for (int i = 0; i < 5; ++i) c->curSkillInfos.Add(static_cast<SkillType>(i), SkillInfoData{});
         },
         120, 120},
        {"attack per curse card", A::Attack,
         [](CharacterBase* u) {
             Base(u, A::AttackPerCurseCard, 0.1f);
             auto* c = CardManager::AddCharacterSkillController(u);
             // Three of these four props count as curse cards, 101 does not: 3 x 0.1 gives 130.
             for (int t : {501, 101, 502, 503}) c->curPropInfos.Add(static_cast<PropType>(t), SkillInfoData{});
         },
         130, 130},
        {"the elite-room attack bonus is capped", A::Attack,
         [](CharacterBase* u) {
             Base(u, A::AttackPerEliteRoomCap, 0.3f);
             u->AddAtkByPassRoom(0.5f);
         },
         130, 130},
        {"idle growth counts in the final value only, up to its maximum", A::Attack,
         [](CharacterBase* u) {
             // Two seconds without an attack give 2 x 0.1 = 0.2, which is still under the maximum
             // of 0.25.
             Base(u, A::IdleAttackGrowthRate, 0.1f);
             Base(u, A::IdleAttackGrowthMax, 0.25f);
             u->lastDoAtkTime = CharacterBase::Now() - 2;
         },
         120, 100},
        {"attack from max HP", A::Attack,
         [](CharacterBase* u) {
             // 5 percent of 200 HP is added as a flat 10, not as a factor on the attack.
             Base(u, A::MaxHp, 200);
             Base(u, A::AttackFromMaxHp, 0.05f);
             u->health.SetHpForSetUp(200);
         },
         110, 110},
        {"dexterity gives dodge", A::Dodge, [](CharacterBase* u) { Base(u, A::Dexterity, 50); }, 100 + 50.0f / 150,
         100 + 50.0f / 150},
        {"dexterity of -100 gives nothing instead of dividing by 0", A::Dodge,
         [](CharacterBase* u) { Base(u, A::Dexterity, -100); }, 100, 100},
        {"block gives damage reduction", A::DamageReduction, [](CharacterBase* u) { Base(u, A::Block, 100); }, 100.5f,
         100.5f},
        {"the elite-room block bonus is capped", A::Block,
         [](CharacterBase* u) {
             // The 9 is cut to the cap of 4 and added as it is, so 100 becomes 104.
             Base(u, A::BlockPerEliteRoomCap, 4);
             u->AddReduceByPassRoom(9);
         },
         104, 104},
        {"move speed while attacking", A::MoveSpeed,
         [](CharacterBase* u) {
             Base(u, A::MoveSpeedOnAttack, 2);
             auto* fsm = u->gameObject()->AddComponent<FSMCharacterBase>();
             // The bonus depends on this status. The next case leaves the status at its initial
             // value and gets nothing.
             fsm->curStatus = FSMStatus::MoveAtk;
             u->FSM = engine::Ref<FSMCharacterBase>(fsm);
         },
         102, 102},
        {"no move speed bonus while idle", A::MoveSpeed,
         [](CharacterBase* u) {
             Base(u, A::MoveSpeedOnAttack, 2);
             auto* fsm = u->gameObject()->AddComponent<FSMCharacterBase>();
             u->FSM = engine::Ref<FSMCharacterBase>(fsm);
         },
         100, 100},
        {"attack speed by distance, half way", A::AttackSpeed,
         [&](CharacterBase* u) {
             // The bonus is full up to distance 2 and gone from 10 on. At 6 the share is (10 - 6)
             // / (10 - 2) = 0.5, and half of 0.5 turns 100 into 125.
             Base(u, A::RangeAttackSpeedMax, 0.5f);
             Base(u, A::RangeAttackSpeedMaxDistance, 2);
             Base(u, A::RangeAttackSpeedMinDistance, 10);
             withTarget(6)(u);
         },
         125, 125},
        {"attack speed by distance, beyond the far bound", A::AttackSpeed,
         [&](CharacterBase* u) {
             Base(u, A::RangeAttackSpeedMax, 0.5f);
             Base(u, A::RangeAttackSpeedMaxDistance, 2);
             Base(u, A::RangeAttackSpeedMinDistance, 10);
             // Past the far bound the share stops at 0. Carried on in a straight line it would
             // turn negative and slow the unit down.
             withTarget(30)(u);
         },
         100, 100},
        {"equal distance bounds: inside is the full bonus", A::CritRate,
         [&](CharacterBase* u) {
             // Equal bounds leave no span to divide by, so distance 1 simply counts as inside 3.
             // Crit rate adds its bonus, giving 100.3, where attack speed multiplies.
             Base(u, A::RangeCritRateMax, 0.3f);
             Base(u, A::RangeCritMaxDistance, 3);
             Base(u, A::RangeCritMinDistance, 3);
             withTarget(1)(u);
         },
         100.3f, 100.3f},
        {"equal distance bounds: beyond gives nothing", A::CritMultiplier,
         [&](CharacterBase* u) {
             Base(u, A::RangeCritDamageMax, 0.3f);
             Base(u, A::RangeCritMaxDistance, 3);
             Base(u, A::RangeCritMinDistance, 3);
             withTarget(5)(u);
         },
         100, 100},
        {"no target, no distance bonus", A::CritRate,
         [](CharacterBase* u) {
             Base(u, A::RangeCritRateMax, 0.3f);
             Base(u, A::RangeCritMaxDistance, 1);
             Base(u, A::RangeCritMinDistance, 9);
         },
         100, 100},
        {"the water factor takes the water coefficient", A::IceFactor,
         [](CharacterBase* u) { Base(u, A::WaterElementFactor, 1.5f); }, 150, 150},
        {"the thunder factor takes the wind coefficient", A::WindFactor,
         [](CharacterBase* u) { Base(u, A::WindElementFactor, 0); }, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* u = Bare();
        for (A a : {A::IceFactor, A::FireFactor, A::EarthFactor, A::WindFactor})
            Base(u, a, 100); // factors read their coefficient, which is 0 on a bare unit
        // With coefficients of 1 a factor reads 100, and a case that sets another one sees 100
        // times that: 1.5 gives 150 and 0 gives 0.
        for (A a : {A::WindElementFactor, A::WaterElementFactor, A::FireElementFactor, A::EarthElementFactor})
            Base(u, a, 1);
        // Written before the case's own setter, so that the setter has the last word on any base
        // value.
        Base(u, c.attribute, 100);
        c.set(u);
        u->RefreshAllAttributes();
        EXPECT_FLOAT_EQ(u->GetAttributesValue(c.attribute, true), c.final);
        EXPECT_FLOAT_EQ(u->GetAttributesValue(c.attribute, false), c.skill);
        // Points straight at a division of 0 by 0, which a failed comparison of floats would not
        // name.
        EXPECT_FALSE(std::isnan(u->GetAttributesValue(c.attribute, true)));
        // The controllers that some cases add sit in this static list, so it is emptied before the
        // next unit is made.
        CardManager::CharacterSkillList.clear();
    }
}

TEST_F(UnitAttributesTest, AnEnemyTakesItsRowDefaultsAndOverridesByMode) {
    auto* boar = Enemy(10103); // hp 120, atk 15, speed 2, override 2|0.1
    EXPECT_FLOAT_EQ(boar->GetBaseValue(A::MaxHp), 120);
    EXPECT_FLOAT_EQ(boar->GetBaseValue(A::Attack), 15);
    EXPECT_FLOAT_EQ(boar->GetBaseValue(A::MoveSpeed), 2);
    EXPECT_FLOAT_EQ(boar->GetBaseValue(A::Defense), 0.1f);
    EXPECT_FLOAT_EQ(boar->GetBaseValue(A::CritMultiplier), 2);
    EXPECT_FLOAT_EQ(boar->GetBaseValue(A::HitRate), 1);
    EXPECT_FLOAT_EQ(boar->GetBaseValue(A::BulletSpeed), 20);
    EXPECT_FLOAT_EQ(boar->GetBaseValue(A::ElementSwordDamageInterval), 0.5f);
    EXPECT_FLOAT_EQ(boar->GetBaseValue(A::Rage), 0);
    EXPECT_FLOAT_EQ(boar->GetAttributesValue(A::MaxHp), 120) << "final starts at the base";
    // The unit has been set up but never refreshed, so there is no last final value yet.
    EXPECT_FLOAT_EQ(boar->attributes.LastFinal()[A::MaxHp], 0);
    // AI data comes with the attributes; a group is ready its initial cooldown after set-up.
    ASSERT_EQ(boar->skillGroup.size(), 2u);
    EXPECT_EQ(boar->skillGroup[1], std::vector<int>{5104});
    // The group has a cooldown of 4 and an initial wait of 2.5. Dating its last use 1.5 seconds
    // back makes the 4 seconds run out 2.5 seconds from now.
    EXPECT_FLOAT_EQ(boar->lastSkillTime[1], CharacterBase::Now() - 4.0f + 2.5f);
    EXPECT_FLOAT_EQ(boar->atkStatusCD, 0.9f);

    // The run's mode and the modes' factors come in the fight's setup.
    FightSetup& setup = BattleDataManager::setup;
    // setup refers to shared state that is read when a unit is initialised, so each check below
    // makes a new enemy after changing it.
    setup.schema = GameSchemaType::SmallGameModeSchma;
    auto* small = Enemy(10103);
    // This mode leaves the row's HP and attack out. Overrides from the row still apply, as the
    // trap below shows.
    EXPECT_FLOAT_EQ(small->GetBaseValue(A::MaxHp), 0);
    EXPECT_FLOAT_EQ(small->GetBaseValue(A::Attack), 0);
    auto* overridden = Enemy(30101); // the trap overrides Invincible only
    EXPECT_FLOAT_EQ(overridden->GetBaseValue(A::Invincible), 1);

    setup.schema = GameSchemaType::ChallengeModeSchma;
    setup.enemyHpFactor = 3;
    setup.enemyAtkFactor = 2;
    EXPECT_FLOAT_EQ(Enemy(10103)->GetBaseValue(A::MaxHp), 360);
    EXPECT_FLOAT_EQ(Enemy(10103)->GetBaseValue(A::Attack), 30);
    EXPECT_FLOAT_EQ(Enemy(30101)->GetBaseValue(A::Attack), 25) << "traps keep their row in the challenge mode";
    setup.schema = GameSchemaType::SpecialModeSchema;
    // The trap's row says 25, which the factor of 2 doubles here.
    EXPECT_FLOAT_EQ(Enemy(30101)->GetBaseValue(A::Attack), 50) << "the special mode scales traps too";
    setup.schema = GameSchemaType::EndlessDeepSchema;
    // A static bonus that goes on top of the HP and attack factors, which stay in force from the
    // steps above.
    EndlessEnemyBonus::endLessAddEnemyHeadShoot = 0.25f;
    auto* endless = Enemy(10103);
    EXPECT_FLOAT_EQ(endless->GetBaseValue(A::MaxHp), 360);
    EXPECT_FLOAT_EQ(endless->GetBaseValue(A::Headshot), 0.25f);
    // The endless mode is still set, so this shows that the tutorial flag takes precedence over
    // it.
    setup.inBattleGuide = true;
    EXPECT_FLOAT_EQ(Enemy(10103)->GetBaseValue(A::MaxHp), 120) << "the battle tutorial keeps the row";
    // Static as well, so it is put back by hand before another case makes an endless enemy.
    EndlessEnemyBonus::endLessAddEnemyHeadShoot = 0;
}

TEST_F(UnitAttributesTest, TheHeroBaseIsTheRoleManagersMapItself) {
    // The order matters: RoleManager computes the map, FillFightLoadout puts it into the setup,
    // and only then can the hero take it as its base.
    ASSERT_TRUE(RoleManager::Instance().RefreshCharacterAttributes());
    FillFightLoadout(BattleDataManager::setup);
    auto* hero = GameObject::Create("Hero")->AddComponent<CharacterBase>();
    hero->characterCamp = Camp::Player;
    hero->InitCharacterAttributes();
    hero->InitChangeCharacterAttributes();
    // Compares the pointers, not the contents. The hero shares the map, so writing to its base
    // without a copy would change RoleManager's values too.
    EXPECT_EQ(hero->attributes.BaseShared(), RoleManager::Instance().finalCharacterAttributes);
    EXPECT_FLOAT_EQ(hero->GetAttributesValue(A::MaxHp), 520);
    EXPECT_FLOAT_EQ(hero->GetAttributesValue(A::Attack), 48);
    // Level 1 of the sword hero: + 5 flat levels, + 2 percent.
    RoleManager::SetRoleStarLv(101, 1);
    // Updates the map the hero already holds, so the hero only needs a refresh: 1.02 x (520 +
    // 22.5) = 553.35.
    RoleManager::Instance().RefreshCharacterAttributes();
    hero->RefreshAllAttributes();
    EXPECT_FLOAT_EQ(hero->GetAttributesValue(A::MaxHp), 1.02f * (520 + 4.5f * 5))
        << "a change of the hero shows at the next refresh";
}

TEST_F(UnitAttributesTest, AddingResistsActsAtOnceOrStores) {
    auto* u = Bare();
    // A chance of 2 is more than certain, so the result does not hang on a random roll.
    Base(u, A::SlowImmuneChance, 2);
    Base(u, A::StunImmuneChance, 2);
    Base(u, A::MoveSpeed, 5);
    u->AddCharacterAttribute(1, AttributeSource::Buff, SkillTriggerType::Immediate, A::MoveSpeed, T::Fixed, -2, 5,
                             false, 0);
    u->AddCharacterAttribute(1, AttributeSource::Buff, SkillTriggerType::Immediate, A::StunValue, T::Fixed, 1, 5, false,
                             0);
    // The same kind of slow from a skill is not covered by the immunity and is the one entry
    // stored.
    u->AddCharacterAttribute(1, AttributeSource::Skill, SkillTriggerType::Immediate, A::MoveSpeed, T::Fixed, -1, 5,
                             false, 0);
    EXPECT_EQ(u->Store(A::MoveSpeed).List(SkillTriggerType::Immediate).size(), 1u) << "only a buff slow is resisted";
    EXPECT_TRUE(u->Store(A::StunValue).List(SkillTriggerType::Immediate).empty());

    // HP may not rise above the maximum and heals are multiplied by HealBonus, so both are needed
    // before the heal: 5 + 3 x 1 = 8.
    Base(u, A::MaxHp, 10);
    Base(u, A::HealBonus, 1);
    u->health.SetHpForSetUp(5);
    u->AddCharacterAttribute(1, AttributeSource::Prop, SkillTriggerType::Immediate, A::HealNow, T::Fixed, 3, 5, false,
                             0);
    EXPECT_FLOAT_EQ(u->CurHp(), 8) << "healed at once";
    EXPECT_TRUE(u->Store(A::HealNow).List(SkillTriggerType::Immediate).empty());
}

TEST_F(UnitAttributesTest, StoresCountAttacksAndRoomsAndRemoveOneEntryPerCall) {
    ChangeCharacterAttribute store;
    // The two skill entries are identical on purpose of the check below: a removal takes one match
    // per call, and the prop entry with the same id does not match the source.
    store.Add(5, AttributeSource::Skill, SkillTriggerType::Immediate, T::Fixed, 1, 3, false, 0);
    store.Add(5, AttributeSource::Skill, SkillTriggerType::Immediate, T::Fixed, 1, 3, false, 0);
    store.Add(5, AttributeSource::Prop, SkillTriggerType::Immediate, T::Fixed, 1, 3, false, 0);
    EXPECT_TRUE(store.RemoveByIdAndSource(5, AttributeSource::Skill));
    EXPECT_EQ(store.List(SkillTriggerType::Immediate).size(), 2u);
    EXPECT_FALSE(store.RemoveByIdAndSource(6, AttributeSource::Skill));

    // The last two arguments limit an entry by attacks. This one ends after two, while the next
    // has no limit and outlasts any number of AtkCount calls.
    store.Add(9, AttributeSource::Skill, SkillTriggerType::EveryXAttacksNextY, T::Fixed, 1, 10, true, 2);
    store.Add(9, AttributeSource::Skill, SkillTriggerType::EveryXAttacksNextY, T::Fixed, 1, 10, false, 0);
    store.AtkCount();
    EXPECT_EQ(store.List(SkillTriggerType::EveryXAttacksNextY).size(), 2u);
    store.AtkCount();
    EXPECT_EQ(store.List(SkillTriggerType::EveryXAttacksNextY).size(), 1u) << "its attacks ran out";
    // The entries under id 5 were added for three rooms and end here. The one under id 9 was added
    // for ten and stays.
    store.RoomCount();
    store.RoomCount();
    store.RoomCount();
    EXPECT_TRUE(store.List(SkillTriggerType::Immediate).empty()) << "three rooms passed";
    EXPECT_EQ(store.List(SkillTriggerType::EveryXAttacksNextY).size(), 1u);
}

TEST_F(UnitAttributesTest, TheHerosExtraModifiersAreSavedOnlyWhileItHasThem) {
    RoleManager::Instance().RefreshCharacterAttributes();
    FillFightLoadout(BattleDataManager::setup);
    auto* hero = GameObject::Create("Hero")->AddComponent<CharacterBase>();
    hero->characterCamp = Camp::Player;
    hero->InitCharacterAttributes();
    hero->InitChangeCharacterAttributes();
    hero->AddOtherInfos(A::Attack, T::Fixed, 12);
    hero->AddOtherInfos(A::Dodge, T::PercentOfBase, 0.5f);
    // No refresh is called in between: adding an extra modifier brings the value up to date by
    // itself, 48 + 12 = 60.
    EXPECT_FLOAT_EQ(hero->GetAttributesValue(A::Attack), 60);
    using Saved = std::map<A, SaveBaseAttributeInfo>;
    auto saved = Vrel::DataCoder::LoadDict<A, SaveBaseAttributeInfo, Saved>("OtherInfos");
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 2u);
    EXPECT_FLOAT_EQ(saved->at(A::Attack).baseAttributeInfos.at(0).value, 12);
    hero->ClearOtherInfos(A::Attack);
    saved = Vrel::DataCoder::LoadDict<A, SaveBaseAttributeInfo, Saved>("OtherInfos");
    ASSERT_TRUE(saved);
    // Clearing removes the attribute's key from the save instead of leaving an empty list under
    // it.
    EXPECT_EQ(saved->count(A::Attack), 0u);
    EXPECT_FLOAT_EQ(hero->GetAttributesValue(A::Attack), 48);

    // A resumed run hands the loaded list in as it is.
    auto list = std::make_shared<BaseAttributeList>();
    list->push_back(std::make_shared<BaseAttributeInfo>(T::Fixed, 2));
    // Unlike AddOtherInfos this does not write to the save, which is why Attack is still missing
    // from it at the end of the case.
    hero->SetChangeCharacterAttributes(A::Attack, list);
    hero->RefreshAllAttributes();
    EXPECT_FLOAT_EQ(hero->GetAttributesValue(A::Attack), 50);
    // The store keeps the very list it was given and not a copy, so whoever else holds it shares
    // later changes.
    EXPECT_EQ(hero->Store(A::Attack).SharedOtherInfos(), list);

    auto* monster = Enemy(10101);
    monster->AddOtherInfos(A::Attack, T::Fixed, 1);
    saved = Vrel::DataCoder::LoadDict<A, SaveBaseAttributeInfo, Saved>("OtherInfos");
    EXPECT_EQ(saved->count(A::Attack), 0u) << "only the hero saves";
}

TEST_F(UnitAttributesTest, AKeptFoldSeesEveryChangeOfTheUnitsOrItsCampsStores) {
    // Each step changes the stores after a refresh already folded them; the next refresh must
    // show it, and a refresh with nothing changed must not count as a change itself.
    auto* u = Bare();
    Base(u, A::Defense, 100);
    u->RefreshAllAttributes();
    // The counter moves when a store of this unit changes. A refresh that raised it would make its
    // own kept result look out of date each time.
    const auto before = u->attributes.StoreOwner().changes.load();
    u->RefreshAllAttributes();
    EXPECT_EQ(u->attributes.StoreOwner().changes.load(), before) << "folding changes nothing";
    auto* other = Bare();
    Fixed(other, A::Defense, 40);
    // The other unit is in the same camp, but its modifier went into its own store and not into
    // the camp's table.
    EXPECT_EQ(u->attributes.StoreOwner().changes.load(), before) << "another unit's stores are not this one's";
    u->RefreshAllAttributes();
    EXPECT_FLOAT_EQ(u->Final(A::Defense), 100);

    struct Step {
        const char* what;
        std::function<void()> change;
        float defense;
    };
    auto& store = u->Store(A::Defense);
    auto* camp = manager->GetChangeAttributeByCamp(Camp::Enemy);
    // The steps run in order on one unit, and each expected value builds on the one before. Moving
    // or removing a step changes the numbers after it.
    const Step steps[] = {
        {"a modifier added", [&] { Fixed(u, A::Defense, 10); }, 110},
        {"an attack modifier", [&] { store.AddTempAttribute(T::Fixed, 5); }, 115},
        {"the attack reset", [&] { store.ClearTempAttribute(); }, 110},
        {"an extra modifier", [&] { store.AddOtherInfos(T::Fixed, 1); }, 111},
        {"extras cleared", [&] { store.ClearOtherInfos(); }, 110},
        {"the camp's modifier",
         [&] {
             // Written to the camp's table and not to the unit, yet the unit has to notice: 110 +
             // 7 = 117. It lasts one room, so the next step ends it.
             camp->dic.at(A::Defense)
                 .Add(2, AttributeSource::Skill, SkillTriggerType::Immediate, T::Fixed, 7, 1, false, 0);
         },
         117},
        {"a room passed (the camp's lasted one)", [&] { camp->dic.at(A::Defense).RoomCount(); }, 110},
        {"a conditional list", [&] { Fixed(u, A::Defense, 3, AttributeSource::Skill, SkillTriggerType::InWall); }, 113},
        {"that list cleared", [&] { store.ClearTriggerAttribute(SkillTriggerType::InWall); }, 110},
        {"one attack left",
         [&] {
             // Limited to one attack, so the first AtkCount takes the 4 away again.
             u->AddCharacterAttribute(3, AttributeSource::Skill, SkillTriggerType::EveryXAttacksNextY, A::Defense,
                                      T::Fixed, 4, 1000, true, 1);
         },
         114},
        {"the attack done", [&] { u->AtkCount(); }, 110},
        {"another attack-limited one",
         [&] {
             // With two attacks the first AtkCount only lowers the count and the value stays at
             // 116. The second one ends it.
             u->AddCharacterAttribute(3, AttributeSource::Skill, SkillTriggerType::EveryXAttacksNextY, A::Defense,
                                      T::Fixed, 6, 1000, true, 2);
         },
         116},
        {"one of its two attacks", [&] { u->AtkCount(); }, 116},
        {"its second attack", [&] { u->AtkCount(); }, 110},
        {"removed by its owner", [&] { store.RemoveByIdAndSource(1, AttributeSource::Skill); }, 100},
        {"the base written", [&] { u->attributes.Base()[A::Defense] = 50; }, 50},
    };
    // One refresh follows each change, so a missed change shows as the value of the step before.
    // The last step changes no modifier at all, only the base, and must show just the same.
    for (const auto& s : steps) {
        s.change();
        u->RefreshAllAttributes();
        EXPECT_FLOAT_EQ(u->Final(A::Defense), s.defense) << s.what;
    }
}
