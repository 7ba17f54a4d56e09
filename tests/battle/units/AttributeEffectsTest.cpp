/*
 * Checks how modifiers added to a unit reach its final values and the parts that depend on them:
 * current HP, attack time, movement, colliders, skill cooldowns and orb weights. The usual path is
 * to add a modifier, call RefreshAllAttributes and read the result. Clearing by skill id takes
 * effect by itself, while clearing by trigger waits for the next refresh. Instant attributes such
 * as healing or shields bypass this path and act once, when they are triggered.
 */
#include <gtest/gtest.h>

#include "battle/ai/MoveBase.h"
#include "battle/buffs/BuffSystem.h"
#include "battle/cards/PropManager.h"
#include "battle/units/AdditionInfo.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/battle/units/BattleSceneFixture.h"

using A = SkillAttribute;
using T = SkillAttributeType;

namespace {

class AttributeEffectsTest : public BattleSceneFixture {
protected:
    // Modifiers added with the defaults share owner id 1, so a test that clears by id passes its
    // own. The closing false and 0 mean no attack limit; the counted case below passes true and 2
    // instead.
    static void Add(CharacterBase* u, A a, float v, SkillTriggerType trig = SkillTriggerType::Immediate,
                    T type = T::Fixed, int id = 1, AttributeSource s = AttributeSource::Skill) {
        u->AddCharacterAttribute(id, s, trig, a, type, v, 1000, false, 0);
    }
};

} // namespace

// Raising the maximum lifts the current HP by the same amount: 300 + 100 = 400. Lowering it only
// clamps: with a maximum of 420, 500 drops to 420 but 300 stays.
TEST_F(AttributeEffectsTest, MaxHpChangesCarryTheCurrentHp) {
    struct Case {
        float startHp, addMax, wantHp;
    };
    // Base MaxHp of the hero is 520.
    for (const Case& c : {Case{300, 100, 400}, Case{500, -100, 420}, Case{300, -100, 300}}) {
        CharacterBase* hero = Hero();
        hero->SetCurHp(static_cast<int>(c.startHp));
        Add(hero, A::MaxHp, c.addMax);
        hero->RefreshAllAttributes();
        EXPECT_FLOAT_EQ(hero->CurHp(), c.wantHp) << c.startHp << " " << c.addMax;
        // Each case gets a new hero, so one case's modifier does not add to the next.
        manager->DeleteCharacter(hero);
    }
}

TEST_F(AttributeEffectsTest, DamageReductionIsCappedInTheFinalMapOnly) {
    CharacterBase* hero = Hero();
    Add(hero, A::DamageReductionCap, 0.6f);
    Add(hero, A::DamageReduction, 0.8f);
    hero->RefreshAllAttributes();
    EXPECT_FLOAT_EQ(hero->Final(A::DamageReduction), 0.6f);
    // Passing false reads the value before the cap, so the full 0.8 is still there.
    EXPECT_FLOAT_EQ(hero->GetAttributesValue(A::DamageReduction, false), 0.8f);
}

// A cap of 0 or less is no cap; a speed of 0 or less counts as 1.
TEST_F(AttributeEffectsTest, AttackTimeFollowsSpeedAndCap) {
    struct Case {
        float speed, cap, atkTime;
    };
    CharacterBase* wolf = Monster(10101);
    ASSERT_NE(wolf, nullptr);
    // Attack time is 1 divided by the effective speed: 1 / 2 = 0.5, and 1 / 1.25 = 0.8 once the
    // cap applies. Speed -1 counts as 1 even under a cap of 4, and a cap of -1 leaves speed 4 at
    // 0.25.
    for (const Case& c : {Case{2, 0, 0.5f}, Case{2, 1.25f, 0.8f}, Case{0, 0, 1}, Case{-1, 4, 1}, Case{4, -1, 0.25f}}) {
        // Writing the base values replaces the previous case's numbers, so nothing has to be
        // cleared between cases.
        wolf->attributes.Base()[A::AttackSpeed] = c.speed;
        wolf->attributes.Base()[A::AttackSpeedCap] = c.cap;
        wolf->RefreshAllAttributes();
        EXPECT_FLOAT_EQ(wolf->atkTime, c.atkTime) << c.speed << " cap " << c.cap;
    }
}

// The must-show: a conditional modifier switches on and off with the battle state, and the unit's
// parts follow the changed value at once.
TEST_F(AttributeEffectsTest, ConditionalTriggersSwitchOnAndOffAndTakeEffectAtOnce) {
    CharacterBase* hero = Hero();
    ASSERT_TRUE(hero->mover);
    const float walk = hero->mover->CurrentSpeed();
    // Nothing here moves the hero into a wall; the trigger type is what the modifier is later
    // cleared by.
    Add(hero, A::MoveSpeed, 3, SkillTriggerType::InWall);
    hero->RefreshAllAttributes();
    EXPECT_FLOAT_EQ(hero->mover->CurrentSpeed(), walk + 3) << "in the wall: faster at once";
    hero->ClearAttributeByTrigger(SkillTriggerType::InWall);
    EXPECT_FLOAT_EQ(hero->Final(A::MoveSpeed), walk + 3) << "cleared lists take effect at the next refresh";
    hero->RefreshAllAttributes();
    EXPECT_FLOAT_EQ(hero->mover->CurrentSpeed(), walk);

    // Two counted attacks of attack speed.
    const float baseTime = hero->atkTime;
    hero->AddCharacterAttribute(2, AttributeSource::Skill, SkillTriggerType::EveryXAttacksNextY, A::AttackSpeed,
                                T::Fixed, 1, 1000, true, 2);
    hero->RefreshAllAttributes();
    EXPECT_LT(hero->atkTime, baseTime);
    // Each call spends one of the two attacks. The second removes the modifier and restores the
    // attack time without a refresh from the test.
    hero->GetDamage(true, ElementAttribute::None);
    EXPECT_LT(hero->atkTime, baseTime);
    hero->GetDamage(true, ElementAttribute::None);
    EXPECT_FLOAT_EQ(hero->atkTime, baseTime) << "its attacks ran out";

    // Passing walls switches the wall collider off, losing it switches it on again.
    auto* wall = hero->colliders.dic.at(ColliderType::Barrier).get();
    ASSERT_NE(wall, nullptr);
    Add(hero, A::PassWalls, 1, SkillTriggerType::Immediate, T::Fixed, 3);
    hero->RefreshAllAttributes();
    EXPECT_FALSE(wall->enabled());
    // No refresh follows: clearing by skill id updates the collider itself, unlike the clearing by
    // trigger above.
    hero->ClearAttributeBySkillId(3, AttributeSource::Skill);
    EXPECT_TRUE(wall->enabled());

    Add(hero, A::FixedPosition, 1, SkillTriggerType::Immediate, T::Fixed, 4);
    hero->RefreshAllAttributes();
    EXPECT_TRUE(hero->rig->isKinematic());
    hero->ClearAttributeBySkillId(4, AttributeSource::Skill);
    EXPECT_FALSE(hero->rig->isKinematic());
}

TEST_F(AttributeEffectsTest, ClearingBySkillIdRemovesEveryModifierOfTheOwnerAndTheBoundBuffs) {
    CharacterBase* hero = Hero();
    const float atk = hero->Final(A::Attack);
    // Two identical modifiers of one owner, so a clear that stopped at the first match would leave
    // 5 extra attack.
    Add(hero, A::Attack, 5, SkillTriggerType::Immediate, T::Fixed, 7);
    Add(hero, A::Attack, 5, SkillTriggerType::Immediate, T::Fixed, 7);
    hero->ClearAttributeBySkillId(7, AttributeSource::Skill);
    EXPECT_FLOAT_EQ(hero->Final(A::Attack), atk) << "stacked firings of one owner all go";

    ASSERT_TRUE(hero->buffSystem);
    auto bound = std::make_shared<AdditionInfo>();
    bound->sourceId = 7;
    bound->sourceType = AttributeSource::Skill;
    // Same id but another source: a buff is removed only when both match.
    auto other = std::make_shared<AdditionInfo>();
    other->sourceId = 7;
    other->sourceType = AttributeSource::Prop;
    hero->buffSystem->buffs = {bound, other};
    hero->ClearBuffBySkillId(7, AttributeSource::Skill);
    ASSERT_EQ(hero->buffSystem->buffs.size(), 1u);
    EXPECT_EQ(hero->buffSystem->buffs[0], other);
}

TEST_F(AttributeEffectsTest, ImmediateAttributesActOnceAndNotWhileResuming) {
    // The curse grant draws from the run's libraries.
    FillSetup();
    CharacterBase* hero = Hero();
    hero->SetCurHp(100);
    // The cases run in order on one hero, so HP carries over: 100 + 20 = 120, then 10% of 520 adds
    // 52 for 172. The buff type is not a heal and leaves 172.
    struct Case {
        T type;
        float value;
        float hp;
    };
    // MaxHp 520; PercentOfBase and PercentOfTotal agree while nothing modifies it.
    for (const Case& c :
         {Case{T::Fixed, 20, 120}, Case{T::PercentOfTotal, 0.1f, 172}, Case{T::AddBuffToSelf, 50, 172}}) {
        hero->TriggerAttribute(A::HealNow, c.type, c.value, false);
        EXPECT_FLOAT_EQ(hero->CurHp(), c.hp);
    }
    hero->TriggerAttribute(A::GainShields, T::Fixed, 2.5f, false);
    EXPECT_EQ(hero->health.Shields(), 2) << "halves round to even";
    hero->TriggerAttribute(A::GainRandomCurse, T::Fixed, 2, false);
    // A reference, so it also shows the next grant. That grant replaces the list instead of
    // extending it: 2.6 rounds to 3 props, not 5 in all.
    const auto& drawn = CardManager::pendingReward.gainedProps;
    ASSERT_EQ(drawn.size(), 2u);
    for (PropType p : drawn) EXPECT_EQ(PropManager::GetPropProperty(p), PropProperty::Curse);
    hero->TriggerAttribute(A::GainRandomProp, T::Fixed, 2.6f, false);
    ASSERT_EQ(drawn.size(), 3u);
    for (PropType p : drawn) EXPECT_EQ(PropManager::GetPropProperty(p), PropProperty::Gain);

    // From here on, adding an immediate modifier grants nothing, so shields and HP keep their
    // earlier values.
    BattleDataManager::setup.resumed = true;
    Add(hero, A::GainShields, 4);
    Add(hero, A::HealNow, 50);
    EXPECT_EQ(hero->health.Shields(), 2) << "restored from the run data instead";
    EXPECT_FLOAT_EQ(hero->CurHp(), 172);
}

TEST_F(AttributeEffectsTest, EnemyCooldownPercentsAndOrbWeights) {
    CharacterBase* m = Monster(10103);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->enemyData->skillCD.size(), 2u);
    Add(m, A::NormalEnemySkillCdPercent, -0.2f);
    m->RefreshAllAttributes();
    const float now = CharacterBase::Now();
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(m->skillCDs[i], 0.8f * m->enemyData->skillCD[i]);
        // The last use is set back so that the first cast comes skillIniCD after now, whatever the
        // cooldown. With a cooldown of 8, an initial wait of 3 and now at 100, it is 95, and 95 +
        // 8 = 103.
        EXPECT_FLOAT_EQ(m->lastSkillTime[i], now - m->skillCDs[i] + m->enemyData->skillIniCD[i]);
    }
    // A copy, so the comparison below is with the values from before the second modifier.
    const auto cds = m->skillCDs;
    Add(m, A::EliteEnemySkillCdPercent, 1);
    m->RefreshAllAttributes();
    EXPECT_EQ(m->skillCDs, cds) << "another type's percent";

    CharacterBase* hero = Hero();
    Add(hero, A::FireBallWeight, 3, SkillTriggerType::Immediate, T::Fixed, 5);
    hero->RefreshAllAttributes();
    // Checked before the lookup, because operator[] would insert a missing element. Clearing must
    // remove the key itself, not leave it with weight 0.
    ASSERT_TRUE(hero->upanishadRates.contains(ElementAttribute::Fire));
    EXPECT_FLOAT_EQ(hero->upanishadRates[ElementAttribute::Fire], 3);
    hero->ClearAttributeBySkillId(5, AttributeSource::Skill);
    EXPECT_FALSE(hero->upanishadRates.contains(ElementAttribute::Fire));
}
