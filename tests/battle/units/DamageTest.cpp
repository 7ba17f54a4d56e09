/*
 * Sends prepared hits at a unit and checks the HP lost, the number shown on the bar, the buffs
 * delivered and the statistics kept. Most cases follow one path: Defender puts the wolf into a
 * known state, Hit builds a plain attack from the hero, the case changes a few fields, and
 * TakeDamage resolves it. Defender has to come before the hit, since it also wipes old numbers and
 * spent headshot rolls. The last tests leave that path to look at how a hit is built from
 * attributes and whether cached attribute values stay in step with the HP.
 */
#include <gtest/gtest.h>

#include "battle/BattleDataManager.h"
#include "battle/buffs/BuffSystem.h"
#include "battle/units/AdditionInfo.h"
#include "battle/units/DamageInfo.h"
#include "battle/units/RoomTally.h"
#include "run/RoomEventManager.h"
#include "tests/battle/FightEventsProbe.h"
#include "tests/battle/units/BattleSceneFixture.h"
#include "tests/support/TestEnv.h"

using A = SkillAttribute;

namespace {

// A hero hitting a wolf whose defending attributes each case sets. The rolls come from the seeded
// gameplay stream; a case that needs a roll's outcome sets its chance to 0 or 1, which no roll in
// [0, 1] of that stream turns the other way.
class DamageTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        // The units' bars show the numbers the cases read.
        RegisterHpBarTemplates();
        // Spawned after the bar templates, because a unit receives its bar while spawning.
        hero = Hero();
        wolf = Monster(10101, engine::Vector3(0, 0, 3));
        // A fatal failure in SetUp keeps the test body from running, so the tests may use both
        // pointers without checking them.
        ASSERT_TRUE(hero && wolf);
        ASSERT_TRUE(wolf->hpController) << "the wolf's numbers are read off its bar";
    }
    // The wolf with 1000 HP, no defence, and the given attributes.
    void Defender(const std::vector<std::pair<A, float>>& values) {
        // Edits the base in place. Only the attributes named in this list return to zero; one
        // outside it, such as ReflectDamageRatio, is not cleared here.
        auto& base = wolf->attributes.Base();
        for (A a : {A::Defense, A::PhysicalDefense, A::MagicDefense, A::TrapDefense, A::DamageReduction, A::Dodge,
                    A::HurtInterval, A::HeadshotResist, A::MaxHitShareOfMaxHp, A::MinorHitThreshold})
            base[a] = 0;
        // Set before the case's own values, so that a case could still replace it.
        base[A::MaxHp] = 1000;
        for (auto [a, v] : values) base[a] = v;
        // The refresh must come before the HP is set, so that 1000 HP is matched by a max HP of
        // 1000.
        wolf->RefreshAllAttributes();
        wolf->health.SetHpForSetUp(1000);
        // An attacker has one headshot roll per room. Without this, the first case would spend it
        // and later headshot cases could not succeed.
        wolf->damageResolver.ForgetHeadshotRolls();
        ClearNumbers(*wolf);
    }
    // The numbers the wolf's bar shows.
    std::vector<DamageTxtInfo> Numbers() const { return ShownNumbers(*wolf); }
    // A plain hit on the enemy camp. critMult is 2, but a case has to raise critRate to make use
    // of it; the other fields keep their defaults.
    DamageInfo Hit(float damage) {
        DamageInfo d;
        d.damage = damage;
        d.source = engine::Ref<CharacterBase>(hero);
        d.checkCamp = Camp::Enemy;
        d.damageType = DamageType::Attack;
        d.critMult = 2;
        return d;
    }

    CharacterBase* hero = nullptr;
    CharacterBase* wolf = nullptr;
};

// One hit and its expected outcome. Defender attributes are applied first, then the hit function
// changes a fresh hit of 100.
struct PipelineCase {
    const char* name;
    std::vector<std::pair<A, float>> defender;
    std::function<void(DamageInfo&)> hit;
    float hpAfter;
    HpDamageType type;
    // The number on the bar, which is not always the HP lost: a dodged hit shows its 100 while the
    // HP stays at 1000.
    int shown;
    bool crit;
};

} // namespace

TEST_F(DamageTest, ThePipelineResolvesInOrder) {
    const auto none = [](DamageInfo&) {};
    // Resistance is subtracted from the headshot rate: 1.2 - 0.2 = 1 always succeeds, 0.8 - 0.8 =
    // 0 never does. The hit cap is 0.05 x 1000 = 50. The minor-hit limit is 0.2 x 1000 = 200, so a
    // hit of 100 shrinks to 1. For a trap, 100 - 15 = 85 with neither dodge nor reduction applied.
    const std::vector<PipelineCase> cases = {
        {"defence then reduction",
         {{A::Defense, 10}, {A::PhysicalDefense, 10}, {A::DamageReduction, 0.1f}},
         none,
         1000 - 72,
         HpDamageType::Normal,
         72,
         false},
        {"dodged", {{A::Dodge, 1}}, none, 1000, HpDamageType::Dodge, 100, false},
        {"missed", {}, [](DamageInfo& d) { d.isMiss = true; }, 1000, HpDamageType::Dodge, 100, false},
        {"a trap cannot be dodged, adds trap defence, ignores reduction",
         {{A::Dodge, 1}, {A::TrapDefense, 15}, {A::DamageReduction, 0.5f}},
         [](DamageInfo& d) { d.damageType = DamageType::Trap; },
         1000 - 85,
         HpDamageType::Normal,
         85,
         false},
        {"crit before defence",
         {{A::Defense, 20}},
         [](DamageInfo& d) { d.critRate = 1; },
         1000 - 180,
         HpDamageType::Normal,
         180,
         true},
        {"headshot takes the current HP past defence",
         {{A::Defense, 500}, {A::HeadshotResist, 0.2f}},
         [](DamageInfo& d) { d.headshotRate = 1.2f; },
         0,
         HpDamageType::Headshot,
         1000,
         false},
        {"headshot resisted",
         {{A::HeadshotResist, 0.8f}},
         [](DamageInfo& d) { d.headshotRate = 0.8f; },
         900,
         HpDamageType::Normal,
         100,
         false},
        {"instant kill",
         {{A::Defense, 500}},
         [](DamageInfo& d) { d.killRange = 1; },
         0,
         HpDamageType::Headshot,
         1000,
         false},
        {"fire number",
         {},
         [](DamageInfo& d) { d.elementAttribute = ElementAttribute::Fire; },
         900,
         HpDamageType::Fire,
         100,
         false},
        {"percentage of max HP",
         {},
         [](DamageInfo& d) { d.percentageMult = 0.05f; },
         850,
         HpDamageType::Normal,
         150,
         false},
        {"penetration halves defence",
         {{A::Defense, 40}},
         [](DamageInfo& d) { d.defensePenetration = 0.5f; },
         920,
         HpDamageType::Normal,
         80,
         false},
        {"hit cap", {{A::MaxHitShareOfMaxHp, 0.05f}}, none, 950, HpDamageType::Normal, 50, false},
        {"minor hit becomes 1", {{A::MinorHitThreshold, 0.2f}}, none, 999, HpDamageType::Normal, 1, false},
        {"fully blocked still takes 1", {{A::Defense, 500}}, none, 999, HpDamageType::Normal, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Defender(c.defender);
        // Built anew for each case, as the case function changes it and a leftover rate would leak
        // into the next row.
        DamageInfo d = Hit(100);
        c.hit(d);
        wolf->TakeDamage(d);
        EXPECT_FLOAT_EQ(wolf->CurHp(), c.hpAfter);
        const auto numbers = Numbers();
        // Every row must show exactly one number, the dodged and missed ones included.
        ASSERT_EQ(numbers.size(), 1u);
        EXPECT_EQ(numbers[0].type, c.type);
        EXPECT_EQ(numbers[0].num, c.shown);
        EXPECT_EQ(numbers[0].effect == 1, c.crit);
        // Defender restores HP but not the dead flag or selectability, so a killing case has to be
        // undone here before the next one.
        if (wolf->IsDead()) {
            wolf->health.SetDeadForSetUp(false);
            wolf->SetCanSelect(true);
        }
    }
}

TEST_F(DamageTest, ShieldsImmunityAndTheHurtIntervalIgnoreHits) {
    Defender({{A::HurtInterval, 0.5f}});
    wolf->AddShieldNum(1);
    // Far more than the wolf's HP, to show that a charge is spent per hit and not per point of
    // damage.
    wolf->TakeDamage(Hit(5000));
    EXPECT_FLOAT_EQ(wolf->CurHp(), 1000) << "a shield charge absorbs a whole hit";
    EXPECT_EQ(wolf->health.Shields(), 0);
    EXPECT_TRUE(Numbers().empty());

    // Lands at once although a hit was just absorbed: the shielded hit did not start the 0.5 s
    // hurt interval.
    wolf->TakeDamage(Hit(100));
    // 4 x 0.1 = 0.4 s, still inside the interval.
    arpg::test::RunFrames(4, 0.1f);
    DamageInfo buffed = Hit(100);
    buffed.damageBuffInfos = {7};
    wolf->TakeDamage(buffed);
    EXPECT_FLOAT_EQ(wolf->CurHp(), 900) << "0.4 s later the second hit is ignored entirely";
    EXPECT_EQ(Numbers().size(), 1u);
    // An ignored hit must not deliver its buffs either, or fast attacks would apply them through
    // the interval.
    EXPECT_TRUE(wolf->buffSystem->buffs.empty());

    // Damage of 0 after the percentage part changes nothing but delivers its buffs.
    Defender({});
    DamageInfo zero = Hit(0);
    zero.damageBuffInfos = {7, 8};
    wolf->TakeDamage(zero);
    EXPECT_FLOAT_EQ(wolf->CurHp(), 1000);
    EXPECT_TRUE(Numbers().empty());
    ASSERT_EQ(wolf->buffSystem->buffs.size(), 2u);
    // Buffs arrive in the order the hit lists them.
    EXPECT_EQ(wolf->buffSystem->buffs[1]->id, 8);

    Defender({{A::ImmuneUncountedDamage, 1}});
    wolf->TakeDamage(Hit(100));
    EXPECT_FLOAT_EQ(wolf->CurHp(), 1000) << "only counted attacks reach it";
    DamageInfo counted = Hit(100);
    // Marks the hit as a counted attack, which also switches its hit sound on.
    counted.SetAtkCountChange(true);
    EXPECT_TRUE(counted.playHitSound);
    wolf->TakeDamage(counted);
    EXPECT_FLOAT_EQ(wolf->CurHp(), 900);

    Defender({});
    // The flag belongs to the registry, not to the hero; it is the one raised when the last
    // monster dies.
    manager->roleInvincible = true;
    hero->TakeDamage(Hit(100));
    EXPECT_FLOAT_EQ(hero->CurHp(), hero->Final(A::MaxHp)) << "the hero is immune after the last monster";
}

TEST_F(DamageTest, OneHeadshotRollPerAttackerPerRoom) {
    Defender({});
    DamageInfo never = Hit(100);
    // This roll is certain to fail, yet it still uses up the attacker's roll for the room.
    never.headshotRate = 0;
    wolf->TakeDamage(never);
    EXPECT_TRUE(wolf->damageResolver.HeadshotRolled(hero));
    DamageInfo sure = Hit(100);
    sure.headshotRate = 1.5f;
    wolf->TakeDamage(sure);
    // Two plain hits, 1000 - 100 - 100 = 800: the second one's certain headshot was never rolled.
    EXPECT_FLOAT_EQ(wolf->CurHp(), 800) << "the attacker's one roll of the room was spent on the first hit";
    // Entering a map forgets the rolls, which is what makes the limit count per room.
    manager->CheckAllCharacterEnterMap();
    EXPECT_FALSE(wolf->damageResolver.HeadshotRolled(hero)) << "a new room rolls again";
    wolf->TakeDamage(sure);
    EXPECT_FLOAT_EQ(wolf->CurHp(), 0);
}

TEST_F(DamageTest, LifeStealReflectionAndStatistics) {
    auto* run = engine::GameObject::Create("Run")->AddComponent<BattleDataManager>();
    // True means the hero has not been hit yet in this run; the first hit taken turns it to false.
    run->IsFirstTakeDamage.SetValue(true);
    Defender({{A::ReflectDamageRatio, 0.1f}});
    hero->attributes.OwnBaseCopy();
    // Cleared so that the reflected 20 arrives in full and cannot be dodged, reduced or ignored.
    for (A a : {A::Defense, A::DamageReduction, A::HurtInterval, A::Dodge}) hero->attributes.Base()[a] = 0;
    // A healing factor of 1 leaves the healed amount as it is: 200 x 0.25 x 1 = 50.
    hero->attributes.Base()[A::HealBonus] = 1;
    hero->RefreshAllAttributes();
    hero->health.SetHpForSetUp(100);
    DamageInfo d = Hit(200);
    d.SetAtkCountChange(true);
    d.hpStealMult = 0.25f;
    wolf->TakeDamage(d);
    EXPECT_FLOAT_EQ(hero->CurHp(), 100 - 20 + 50) << "20 reflected back, then a quarter of 200 healed";
    // The wolf's hit counts as dealt once; the reflection onto the hero does not raise this count.
    EXPECT_EQ(RoomTally::Current().hitsDealt[ElementAttribute::None], 1);
    EXPECT_FALSE(run->IsFirstTakeDamage.Value()) << "the reflected hit counts as the hero's first hit";

    // An instant kill heals nothing; a hit of at least the max HP counts a one-hit kill.
    Defender({});
    hero->health.SetHpForSetUp(100);
    DamageInfo k = Hit(100);
    k.killRange = 1;
    // A full life steal, so any healing from the kill would be plain to see.
    k.hpStealMult = 1;
    wolf->TakeDamage(k);
    EXPECT_FLOAT_EQ(hero->CurHp(), 100);
    EXPECT_TRUE(run->BattleOnceKillNum.Value().empty()) << "a kill roll is not a one-hit kill";
    // The kill left the wolf dead and out of targeting; both must be undone, as Defender restores
    // neither.
    wolf->health.SetDeadForSetUp(false);
    wolf->SetCanSelect(true);
    Defender({});
    // Exactly the max HP, the smallest hit that still counts as a one-hit kill.
    wolf->TakeDamage(Hit(1000));
    EXPECT_EQ(run->BattleOnceKillNum.Value().at(static_cast<int>(EnemyType::Normal)), 1);
}

// The reflection is resolved inside the hero's own TakeDamage, so one call touches the tallies of
// both directions. The test keeps the two apart.
TEST_F(DamageTest, AHitReflectedOntoAnEnemyCountsAsDealtNotTaken) {
    auto* run = engine::GameObject::Create("Run")->AddComponent<BattleDataManager>();
    run->IsFirstTakeDamage.SetValue(true);
    run->IsFirstTakeDamageBeHeadShoot.SetValue(false);
    Defender({});
    hero->attributes.OwnBaseCopy();
    // With no resistance, the headshot rate of 1 set below is certain to succeed.
    for (A a : {A::Defense, A::DamageReduction, A::HurtInterval, A::Dodge, A::HeadshotResist})
        hero->attributes.Base()[a] = 0;
    hero->attributes.Base()[A::ReflectDamageRatio] = 0.5f;
    hero->RefreshAllAttributes();
    // Filled by hand because Hit always names the hero as the source, and here the wolf attacks.
    DamageInfo d;
    d.damage = 100;
    d.source = engine::Ref<CharacterBase>(wolf);
    d.checkCamp = Camp::Player;
    d.damageType = DamageType::Magic;
    d.elementAttribute = ElementAttribute::Fire;
    d.headshotRate = 1;
    d.SetAtkCountChange(true);
    hero->TakeDamage(d);
    // 1000 - 100 x 0.5 = 950. The hit lands as a headshot, yet the reflected share is taken from
    // its damage of 100.
    EXPECT_FLOAT_EQ(wolf->CurHp(), 950) << "half of 100 reflected";
    RoomTally& room = RoomTally::Current();
    EXPECT_EQ(room.hitsDealt[ElementAttribute::None], 1) << "the reflection is a hit on an enemy";
    // Uses count because the index operator would insert the missing entry it is looking for.
    EXPECT_EQ(room.hitsTaken.count(ElementAttribute::None), 0u);
    EXPECT_EQ(room.hitsTaken[ElementAttribute::Fire], 1) << "the hero took one hit";
    EXPECT_TRUE(run->IsFirstTakeDamageBeHeadShoot.Value())
        << "the reflection does not use up the hero's first hit before its headshot is seen";
}

TEST_F(DamageTest, OnlyAMinorHitRuleInForceBlinksItsHudItem) {
    // Lists the item ids of the pending HUD events, so an empty list means that nothing blinked.
    const auto blinks = [] {
        std::vector<int> out;
        for (const auto& e : arpg::test::PendingFightEvents<fight::HudItemStatus>()) out.push_back(e.propId);
        return out;
    };
    Defender({{A::Defense, 500}});
    wolf->TakeDamage(Hit(100));
    // Full defence and a minor-hit rule both end in 1 damage, so HP alone cannot tell them apart;
    // the HUD event does.
    EXPECT_FLOAT_EQ(wolf->CurHp(), 999);
    EXPECT_TRUE(blinks().empty()) << "without a threshold a blocked hit is no minor hit";
    Defender({{A::MinorHitThreshold, 0.2f}});
    wolf->TakeDamage(Hit(100));
    EXPECT_FLOAT_EQ(wolf->CurHp(), 999);
    // The hit is 100 / 1000 = 0.1 of max HP, below the threshold of 0.2, so the rule applies and
    // blinks its item once.
    EXPECT_EQ(blinks(), std::vector<int>{138});
}

TEST_F(DamageTest, BuildingAHitReadsFinalOrSkillValues) {
    auto& base = hero->attributes.Base();
    base[A::FireFactor] = 1.5f;
    // No attack can land by its roll, which shows further down that a skill hit does not roll at
    // all.
    base[A::HitRate] = 0;
    base[A::LifeStealCounted] = 0.1f;
    hero->RefreshAllAttributes();
    auto b = hero->buffSystem->AddBuff(40, hero, hero->gameObject(), false);
    // The id sits on this buff instance; a counted attack picks it up and hands it to its target.
    b->atkBuffId = 77;
    // The first argument marks a counted attack. Such a hit rolls against the hit rate, carries
    // attack buffs and plays its sound, and Fire makes it magic damage multiplied by the fire
    // factor.
    DamageInfo counted = hero->GetDamage(true, ElementAttribute::Fire);
    EXPECT_TRUE(counted.isMiss) << "a roll above the hit rate misses";
    EXPECT_EQ(counted.damageType, DamageType::Magic);
    EXPECT_FLOAT_EQ(counted.damage, hero->Final(A::Attack) * 1.5f);
    EXPECT_EQ(counted.damageBuffInfos, std::vector<int32_t>{77});
    EXPECT_EQ(counted.checkCamp, Camp::Enemy);
    EXPECT_TRUE(counted.playHitSound);

    DamageInfo skill = hero->GetDamage(false, ElementAttribute::None);
    // Still not a miss with a hit rate of 0, since a skill hit skips the roll.
    EXPECT_FALSE(skill.isMiss);
    EXPECT_TRUE(skill.damageBuffInfos.empty());
    // The false asks for the skill value of the attribute, the set an uncounted hit reads.
    EXPECT_FLOAT_EQ(skill.hpStealMult, hero->GetAttributesValue(A::LifeStealAll, false));
    EXPECT_EQ(skill.damageType, DamageType::Attack);

    // Converting Fire to None divides by the fire factor; a zero current factor uses the target's.
    counted.ChangeDamageElement(ElementAttribute::None, hero->attributes.Final());
    // The 1.5 applied when the hit was built is divided out again, and the damage type goes back
    // to Attack along with the element.
    EXPECT_FLOAT_EQ(counted.damage, hero->Final(A::Attack));
    EXPECT_EQ(counted.damageType, DamageType::Attack);
    // A copy, so the zero factor does not reach the hero himself.
    AttributeValues zeroIce = hero->attributes.Final();
    zeroIce[A::IceFactor] = 0;
    DamageInfo ice;
    ice.damage = 10;
    ice.elementAttribute = ElementAttribute::Water;
    ice.ChangeDamageElement(ElementAttribute::Fire, zeroIce);
    // 10 x 1.5 = 15: the fire factor is applied without dividing by the zero of the old element.
    EXPECT_FLOAT_EQ(ice.damage, 15);
    EXPECT_EQ(ice.elementAttribute, ElementAttribute::Fire);
}

TEST_F(DamageTest, AHitLeavesEveryValueAsAFullRefreshWould) {
    // Rage makes the attack follow the HP; a buff and a camp-wide modifier are held as well.
    Defender({{A::Attack, 100}, {A::Rage, 1}});
    // Adds 20 defence on top of the base of 0; this is the 20 blocked below.
    wolf->AddCharacterAttribute(5, AttributeSource::Buff, SkillTriggerType::Immediate, A::Defense,
                                SkillAttributeType::Fixed, 20, 10, false, 0);
    // Goes straight into the table shared by the monsters, so the wolf shows it after the refresh
    // that follows: 100 + 50% = 150.
    CharacterManager::instance->changeMonsterAttributes.dic.at(A::Attack).Add(
        6, AttributeSource::Other, SkillTriggerType::Immediate, SkillAttributeType::PercentOfBase, 0.5f, 10, false, 0);
    wolf->RefreshAllAttributes();
    EXPECT_FLOAT_EQ(wolf->Final(A::Attack), 150) << "full HP: no rage";

    wolf->TakeDamage(Hit(520)); // 20 of it blocked by the buffed defence
    ASSERT_FLOAT_EQ(wolf->CurHp(), 500);
    // Rage adds the missing share of HP: 500 of 1000 is gone, so 150 x 1.5 = 225. The hit must
    // update this itself, as no refresh was asked for.
    EXPECT_FLOAT_EQ(wolf->Final(A::Attack), 150 * 1.5f) << "half the HP missing";
    EXPECT_FLOAT_EQ(wolf->GetAttributesValue(A::Attack, false), 150 * 1.5f);
    // Copies taken before the refresh; references would be compared with themselves and prove
    // nothing.
    const AttributeValues final = wolf->attributes.Final();
    const AttributeValues skill = wolf->attributes.Skill();
    wolf->RefreshAllAttributes();
    // An exact comparison over the full set: a value the hit left stale, or one that drifted by
    // rounding, fails here.
    EXPECT_EQ(wolf->attributes.Final().values, final.values);
    EXPECT_EQ(wolf->attributes.Skill().values, skill.values);
}
