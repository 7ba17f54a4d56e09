/*
 * Tests the weapon verbs on a hero with a foe straight ahead: volleys, close attacks, weapon
 * skills, bombs, element powers and sword strikes. Each test sets attributes through the fixture,
 * which refreshes them at once, calls a verb and then inspects live bullets, lost hit points or
 * the hero's timers. Objects stay alive between calls, so tests that fire repeatedly return the
 * bullets to the pool first. A frame lasts 0.02 s, which is how the frame counts turn into the
 * times being checked.
 */
#include "battle/skills/WeaponVerbs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "battle/ai/WeaponSystem.h"
#include "battle/buffs/BuffSystem.h"
#include "battle/skills/ChargeVerbs.h"
#include "battle/skills/ShadowCharacter.h"
#include "battle/skills/ShotVerbs.h"
#include "battle/skills/SkillScript.h"
#include "battle/skills/SkillSurround.h"
#include "battle/skills/SkillSystem.h"
#include "battle/units/AdditionInfo.h"
#include "tests/battle/skills/WeaponVerbsFixture.h"

using engine::Vector3;
using A = SkillAttribute;

namespace {

// Adds shortcuts for firing, clearing and describing a volley. The melee tests further down build
// on it as well.
class WeaponVerbsTest : public WeaponVerbsFixture {
protected:
    void Volley(float offsetX = 0) {
        WeaponVerbs::ShotCheckSkill(*hero, "Arrow", true, 0, offsetX, 0, 0, false, false);
    }
    // Without this the arrows of one case would still be alive and be counted in the next.
    void ClearBullets() {
        for (auto* b : Live("Arrow")) pool->RecycleObj(b->gameObject());
    }
    // (lateral offset, yaw in whole degrees) of every live arrow, sorted.
    std::vector<std::pair<float, int>> Arrows() const {
        std::vector<std::pair<float, int>> out;
        for (auto* b : Live("Arrow")) {
            const Vector3 f = b->transform()->forward();
            // Yaw 0 is +z and 90 is +x, which is why x comes first in atan2.
            int yaw = static_cast<int>(std::lround(std::atan2(f.x, f.z) * 180.0f / 3.14159265f));
            // An arrow flying straight back may come out as -180 or 180 through rounding, so both
            // are folded into 180.
            if (yaw == -180) yaw = 180;
            // Rounding to thousandths keeps float noise out of the sort, which compares offsets
            // first and yaws only when the offsets are equal.
            out.emplace_back(std::round(b->transform()->position().x * 1000.0f) / 1000.0f, yaw);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

} // namespace

TEST_F(WeaponVerbsTest, TheVolleyFiresItsLanesAndAngles) {
    struct Case {
        float front, back, sides, diagonals, offsetX;
        std::vector<std::pair<float, int>> want;
    };
    // Lanes lie 0.65 apart and are centred, so three give -0.65, 0, 0.65 and two give -0.325,
    // 0.325. One side step is a pair at -90 and 90. Diagonal yaws are multiples of 90 / (count +
    // 1) in whole degrees: 30 for two, 22 for three, each fired to both sides.
    const std::vector<Case> cases = {
        {3, 0, 0, 0, 0, {{-0.65f, 0}, {0, 0}, {0.65f, 0}}},
        {2, 0, 0, 0, 0, {{-0.325f, 0}, {0.325f, 0}}},
        {1, 1, 0, 0, 0, {{0, 0}, {0, 180}}},
        {0, 0, 1, 0, 0.5f, {{0.5f, -90}, {0.5f, 90}}},
        {0, 0, 0, 2, 0, {{-0.325f, -30}, {-0.325f, 30}, {0.325f, -60}, {0.325f, 60}}},
        {0, 0, 0, 3, 0, {{-0.65f, -66}, {-0.65f, 66}, {0, -22}, {0, 22}, {0.65f, -44}, {0.65f, 44}}},
    };
    for (const Case& c : cases) {
        // All four counts are set in each case, so none carries over from the case before.
        Set(A::FrontArrow, c.front);
        Set(A::BackArrow, c.back);
        Set(A::SideArrows, c.sides);
        Set(A::DiagonalArrows, c.diagonals);
        Volley(c.offsetX);
        const auto got = Arrows();
        ASSERT_EQ(got.size(), c.want.size()) << "front " << c.front << " diagonals " << c.diagonals;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, c.want[i].first, 0.002f) << "arrow " << i << ", diagonals " << c.diagonals;
            EXPECT_EQ(got[i].second, c.want[i].second) << "arrow " << i << ", diagonals " << c.diagonals;
        }
        ClearBullets();
    }
}

TEST_F(WeaponVerbsTest, TheNormalAttackFactorAndTheGroupFactorsScaleTheirArrowsOnly) {
    Set(A::FrontArrow, 1);
    Set(A::BackArrow, 1);
    Set(A::BackArrowDamage, 0.5f);
    Set(A::NormalAttackDamageFactor, 0.5f);
    Set(A::AttackFactorPerSpell, 0.1f);
    hero->upanishadRates = {{ElementAttribute::Fire, 1}, {ElementAttribute::Water, 1}};
    // Taken before the volley as the yardstick: the checks below expect none of the arrow factors
    // to be part of it.
    const float plain = hero->GetDamage(false, ElementAttribute::None).damage;
    Volley();
    float front = 0, back = 0;
    for (auto* b : Live("Arrow"))
        (std::abs(b->transform()->forward().z - 1) < 0.01f ? front : back) = b->damageInfo.damage;
    // The factors add up before they multiply: 1 + 0.5 + 0.1 for each of the two elements makes
    // 1.7. The back arrow then takes its own 0.5 on top.
    EXPECT_NEAR(front, plain * 1.7f, 0.01f);
    EXPECT_NEAR(back, plain * 1.7f * 0.5f, 0.01f);
}

TEST_F(WeaponVerbsTest, ExtraTargetsGetOneArrowEachWhileCandidatesRemain) {
    Set(A::FrontArrow, 1);
    Set(A::ExtraTargets, 2);
    Set(A::ExtraAttackRange, 2);
    hero->skillDistance = {engine::Vector2(0, 6)};
    // About 5.8 away, inside 6 + 2 = 8. The foe is already the main target, so this is the only
    // extra candidate although two extra targets are allowed.
    CharacterBase* near = Enemy({5, 0, 3});
    Enemy({20, 0, 20}); // beyond 6 + 2
    // A skill with a single shot at time 0, so one frame after UseSkill is enough for the volley
    // to fire.
    SkillSystem::instance->LoadSkillConfigText(
        "Skill7101:0:0:false:CharacterBase\n{\n0,ShotCheckSkill(Arrow,true)\n}\n", "test scripts");
    hero->UseSkill(7101);
    Frames(1);
    const auto arrows = Live("Arrow");
    ASSERT_EQ(arrows.size(), 2u) << "one ahead, one at the only candidate in range";
    const bool aimed = std::any_of(arrows.begin(), arrows.end(), [&](BulletBase* b) {
        return Vector3::Distance(b->targetPot, near->transform()->position()) < 0.01f;
    });
    EXPECT_TRUE(aimed);
    // The second extra shot had nobody left to aim at, and the list of candidates ends up used up.
    EXPECT_TRUE(hero->canSelectedEnemy.empty());
}

TEST_F(WeaponVerbsTest, AnEnchantedHitChangesTheArrowOnlyWhenTheCardHasABuff) {
    Set(A::FrontArrow, 1);
    // The hit effect is certain to roll, so in the first volley it is the card's level of 0 that
    // keeps the arrow plain.
    Set(A::IceOnHitChance, 1);
    Volley();
    ASSERT_EQ(Live("Arrow").size(), 1u) << "level 0: the plain arrow";
    EXPECT_TRUE(Live("Arrow")[0]->damageInfo.damageBuffInfos.empty());
    ClearBullets();
    Set(A::BowWaterEnchantLevel, 1);
    Volley();
    ASSERT_EQ(Live("Arrow_Ice").size(), 1u);
    EXPECT_EQ(Live("Arrow_Ice")[0]->damageInfo.damageBuffInfos, std::vector<int32_t>{5302});
    EXPECT_EQ(Live("Arrow_Ice")[0]->damageInfo.elementAttribute, ElementAttribute::Water);
}

TEST_F(WeaponVerbsTest, WithoutATargetTheVolleyDoesNothingAtAll) {
    Set(A::FrontArrow, 1);
    Set(A::CloseAttackDamage, 1);
    // Gets past the close attack's first interval, so that the missing target and not the interval
    // is what holds the attack back.
    Frames(40);
    hero->target = {};
    Volley();
    EXPECT_TRUE(Live("Arrow").empty());
    EXPECT_FLOAT_EQ(hero->lastCloseAttackTime, 0) << "no close attack";
}

TEST_F(WeaponVerbsTest, CloseAttacksKeepTheirInterval) {
    Set(A::CloseAttackDamage, 1);
    Set(A::CloseAttackRange, 4);
    Frames(40); // 0.8 s: past the first interval
    WeaponVerbs::CheckCloseAttack(*hero);
    // The stamp starts at 0, and a value above it shows that the attack took place.
    const float first = hero->lastCloseAttackTime;
    EXPECT_GT(first, 0);
    int blasts = 0;
    for (auto* e : engine::GameObject::FindObjectsOfType<ExplosionBase>())
        if (e->gameObject()->name() == "CloseAttack") ++blasts;
    EXPECT_EQ(blasts, 1) << "the blast is placed";
    Frames(20); // 0.4 s
    WeaponVerbs::CheckCloseAttack(*hero);
    EXPECT_FLOAT_EQ(hero->lastCloseAttackTime, first) << "0.4 s later: nothing";
    // The checks at 0.4 s and 0.6 s bracket the interval: the earlier call is refused and the
    // later one accepted. The refused call must leave the stamp alone, or the wait would start
    // anew.
    Frames(10); // 0.6 s after the first
    WeaponVerbs::CheckCloseAttack(*hero);
    EXPECT_GT(hero->lastCloseAttackTime, first);
}

TEST_F(WeaponVerbsTest, AWeaponSkillsDamageTakesItsOwnFactorThenTheSharedOnes) {
    Set(A::JumpHackDamage, 1);
    Set(A::WeaponSkillExtraDamageFactor, 0.5f);
    Set(A::WeaponSkillExtraCritRate, 0.2f);
    Set(A::WeaponSkillExtraCritDamage, 0.3f);
    DamageInfo base;
    base.damage = 10;
    base.percentageMult = 0.1f;
    struct Case {
        WeaponSkillType type;
        float mult;
    };
    // The skill's own factor multiplies the shared one: (1 + 1) * (1 + 0.5) = 3 for the jump hack.
    // The hammer skill has no own factor set and gets 1.5. So 10 becomes 30 or 15, and the
    // percentage part scales alike.
    for (const Case& c : {Case{WeaponSkillType::JumpHack, 3}, Case{WeaponSkillType::HammerElementPower, 1.5f}}) {
        const DamageInfo d = WeaponVerbs::ResetDamageInfoByWeaponSkill(*hero, base, c.type);
        EXPECT_FLOAT_EQ(d.damage, 10 * c.mult);
        EXPECT_FLOAT_EQ(d.percentageMult, 0.1f * c.mult);
        // Crit rate and crit damage are added and not multiplied, so both skills get the same
        // values.
        EXPECT_FLOAT_EQ(d.critRate, 0.2f);
        EXPECT_FLOAT_EQ(d.critMult, 0.3f);
        EXPECT_TRUE(d.damageBuffInfos.empty()) << "no card levels";
    }
}

TEST_F(WeaponVerbsTest, UsingTheWeaponSkillRestartsItsCooldownOrRefreshesIt) {
    Set(A::WeaponSkillInvincibleChance, 1);
    hero->weaponSkillTimer = 2;
    WeaponVerbs::UseWeaponSkill(*hero);
    // With a cooldown of 0 the timer is left at 2, although the certain roll still grants buff
    // 5101.
    EXPECT_FLOAT_EQ(hero->weaponSkillTimer, 2) << "no cooldown: only the invincibility";
    ASSERT_TRUE(hero->buffSystem);
    const auto& buffs = hero->buffSystem->buffs;
    EXPECT_TRUE(std::any_of(buffs.begin(), buffs.end(), [](const auto& b) { return b && b->id == 5101; }));

    Set(A::WeaponSkillCd, 5);
    hero->weaponSkillTimer = 5;
    hero->canUseWeaponSkill = true;
    WeaponVerbs::UseWeaponSkill(*hero);
    // The timer counts up: 5 out of 5 means ready, and use sets it back to 0.
    EXPECT_FLOAT_EQ(hero->weaponSkillTimer, 0);
    EXPECT_FALSE(hero->canUseWeaponSkill);
    Set(A::WeaponSkillRefreshOnUseChance, 1);
    WeaponVerbs::UseWeaponSkill(*hero);
    EXPECT_TRUE(hero->canUseWeaponSkill) << "a refresh roll makes it ready at once";
}

TEST_F(WeaponVerbsTest, ABombsElementChoosesItsBulletAndBlast) {
    DataStruct::BulletExplosionInfo blast;
    std::string bullet;
    DamageInfo hit;
    hit.damage = 10;
    // A hit without an element needs an explosion of its own. Number 0 with an empty list gives it
    // none, so the verb raises an error.
    EXPECT_THROW(WeaponVerbs::SetBulletAndExplosionBySkill(*hero, hit, 0, bullet, blast), SkillScript::VerbError);

    DataStruct::BulletExplosionInfo own;
    own.explosionName = "ExplosionBombNone";
    own.scale = 1.5f;
    hero->tempExplosions = {own};
    // Number 1 picks the first stored explosion, so 0 can stand for none.
    DamageInfo d = WeaponVerbs::SetBulletAndExplosionBySkill(*hero, hit, 1, bullet, blast);
    EXPECT_EQ(bullet, "HighBullet");
    EXPECT_EQ(blast.explosionName, "ExplosionBombNone");
    EXPECT_FLOAT_EQ(d.damage, 10);

    Set(A::WhirlwindOrbPullRange, 7);
    Set(A::WhirlwindOrbExtraDamageFactor, 1);
    hit.elementAttribute = ElementAttribute::Thunder;
    hit.canBeat = true;
    // An element takes precedence over the stored explosion, although number 1 is passed again.
    // The whirlwind factor of 1 doubles the damage from 10 to 20, and the hit loses canBeat and
    // gains a buff.
    d = WeaponVerbs::SetBulletAndExplosionBySkill(*hero, hit, 1, bullet, blast);
    EXPECT_EQ(bullet, "Bomb_Wind");
    EXPECT_EQ(blast.explosionName, "ExplosionBombWind");
    EXPECT_FLOAT_EQ(blast.scale, 2);
    EXPECT_EQ(d.damageBuffInfos, std::vector<int32_t>{105});
    EXPECT_FALSE(d.canBeat);
    EXPECT_FLOAT_EQ(d.damage, 20);

    hit.elementAttribute = ElementAttribute::Fire;
    // Works with number 0, where the hit without an element failed, because fire brings its own
    // bullet and blast.
    d = WeaponVerbs::SetBulletAndExplosionBySkill(*hero, hit, 0, bullet, blast);
    EXPECT_EQ(bullet, "Bomb_Fire");
    EXPECT_EQ(blast.explosionName, "ExplosionBombFire");
    EXPECT_FLOAT_EQ(d.damage, 10) << "no orb factor for an element on the hit";
    EXPECT_TRUE(d.damageBuffInfos.empty()) << "the card has level 0";
}

TEST_F(WeaponVerbsTest, SplitRollsSetTheNextBombsSplit) {
    Set(A::BombSplitChance, 1);
    Set(A::BombSplitDamageFactor, 0.4f);
    Set(A::BombSplitCount, 2.6f);
    WeaponVerbs::RefreshHighBulletSplitBySkill(*hero);
    const auto& s = hero->tempBulletSplitInfo;
    EXPECT_TRUE(s.highBullet);
    EXPECT_EQ(s.splitCount, 1);
    // A count of 2.6 gives 3 children, so the fraction is not simply cut off.
    EXPECT_EQ(s.childrenNum, 3);
    EXPECT_FLOAT_EQ(s.speedScale, 0.3f);
    EXPECT_FLOAT_EQ(s.splitTime, 100);
    EXPECT_FLOAT_EQ(s.damageScale, 0.4f);
    Set(A::BombSplitChance, 0.5f);
    WeaponVerbs::RefreshHighBulletSplitBySkill(*hero);
    // A failed roll must clear the count left by the first refresh, or the next bomb would still
    // split.
    EXPECT_EQ(hero->tempBulletSplitInfo.splitCount, 0) << "the roll of 1 is above the chance";
}

TEST_F(WeaponVerbsTest, TheBowsElementPowerThrowsEveryBallAndReturnsThemAll) {
    // The prefabs have to exist before the damages are set, because setting an attribute refreshes
    // the hero and that creates the balls.
    Prefabs({"FireBall", "WindBall"});
    Set(A::KnockbackDistance, 2);
    Set(A::FireBallDamage, 0.5f);
    Set(A::WindBallDamage, 0.5f);
    Set(A::ElementPowerDamageFactor, 2);
    ASSERT_EQ(hero->elementBalls.Count(), 2u);
    engine::Transform* holder = hero->transform()->Find("RotateBalls");
    ASSERT_TRUE(holder);
    WeaponVerbs::CheckElementPowerBow(*hero);
    EXPECT_FALSE(holder->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(hero->Final(A::KnockbackDistance), 0) << "no knock-back for the rest of the attack";
    std::vector<engine::GameObject*> copies;
    for (auto* s : engine::GameObject::FindObjectsOfType<SkillSurround>())
        if (s->gameObject()->activeInHierarchy() && s->transform()->parent() != holder)
            copies.push_back(s->gameObject());
    ASSERT_EQ(copies.size(), 4u);
    // The ball's damage of 0.5 times the power's factor of 2 matches the expected scale of 1.
    for (auto* c : copies) EXPECT_FLOAT_EQ(c->GetComponent<SkillSurround>()->damageScale, 1);
    const Vector3 start = copies[0]->transform()->position();
    Frames(10);
    EXPECT_GT(Vector3::Distance(copies[0]->transform()->position(), start), 0.1f) << "the copies fly";
    Frames(52); // 1.2 s and a step: the throw is over
    for (auto* c : copies) EXPECT_FALSE(c->activeSelf());
    EXPECT_TRUE(holder->gameObject()->activeSelf());
    // The call came before any of the 62 frames, so a stamp above 1 belongs to the end of the
    // throw.
    EXPECT_GT(hero->lastElementPowerTime, 1);
}

namespace {

class MeleeVerbsTest : public WeaponVerbsTest {
protected:
    // Sets the weapon kind directly and adds the component only when the hero has none, so it can
    // be called repeatedly.
    void Wield(WeaponType w) {
        auto* weapons = hero->GetComponent<WeaponSystem>();
        if (!weapons) weapons = hero->gameObject()->AddComponent<WeaponSystem>();
        weapons->curWeapon = w;
    }
};

} // namespace

TEST_F(MeleeVerbsTest, ASwordHitHurtsTheSectorWithTheNormalFactorAndMayCallAShadowPerEnemy) {
    // At 45 degrees and about 2.1 away, inside the reach of 3. The other enemy stands directly
    // behind the hero.
    CharacterBase* side = Enemy({1.5f, 0, 1.5f});
    CharacterBase* behind = Enemy({0, 0, -2});
    foe->transform()->setPosition({0, 0, 2});
    Wield(WeaponType::Sword);
    Set(A::NormalAttackDamageFactor, 1);
    Set(A::AttackShadowChance, 1);
    Set(A::AttackShadowFactor, 0.5f);
    const float plain = hero->GetDamage(false, ElementAttribute::None).damage;
    WeaponVerbs::RangeAttackCheckSkill(*hero, true, 0, 60, 3, 1, 0, "", false);
    // The normal attack factor of 1 is added to the base of 1, which doubles the plain damage.
    EXPECT_NEAR(Lost(foe), plain * 2, 0.01f);
    EXPECT_NEAR(Lost(side), plain * 2, 0.01f);
    EXPECT_FLOAT_EQ(Lost(behind), 0);
    // The clones are placed under the recycle node, so its children are searched for them.
    auto* node = map->BulletRecycleNode->transform();
    int clones = 0;
    for (int i = 0; i < node->childCount(); ++i)
        if (auto* s = node->GetChild(i)->gameObject()->GetComponent<ShadowCharacter>()) {
            ++clones;
            EXPECT_FLOAT_EQ(s->damageScale, 0.5f);
        }
    EXPECT_EQ(clones, 2) << "one clone chance per enemy struck";
}

TEST_F(MeleeVerbsTest, ASectorStrikeHurtsAUnitOnceThroughAllItsColliders) {
    foe->transform()->setPosition({0, 0, 2});
    CharacterBase* side = Enemy({1.5f, 0, 1.5f});
    // A second body collider in front of the foe's own: every middle ray crosses both.
    engine::GameObject* guard = foe->gameObject()->AddChild("Guard");
    guard->setLayer(UnitLayers::kUnits);
    guard->transform()->setLocalPosition({0, 1, -0.7f});
    guard->AddComponent<engine::BoxCollider>()->setSize({1.2f, 2, 0.3f});
    auto* cloneObject = pool->GetObjByDynamicName(ShadowCharacter::kPoolName);
    ShadowCharacter* clone = cloneObject ? cloneObject->GetComponent<ShadowCharacter>() : nullptr;
    ASSERT_TRUE(clone);
    cloneObject->transform()->setPosition(hero->transform()->position());
    cloneObject->transform()->setRotation(engine::Quaternion::identity());
    clone->Init(hero, 1, 0);
    // The verb's name is carried along only to tell the cases apart in a failure message.
    struct Case {
        const char* verb;
        std::function<void()> strike;
    };
    // Five strikes of the same size through different verbs, so each must keep its own rule of one
    // hit per unit.
    const Case cases[] = {
        {"RangeAttackCheckSkill", [&] { WeaponVerbs::RangeAttackCheckSkill(*hero, false, 0, 60, 3, 1, 0, "", false); }},
        {"JumpHackRangeAttack",
         [&] { WeaponVerbs::JumpHackRangeAttack(*hero, 60, 3, 1, 0, static_cast<int>(WeaponSkillType::Shock)); }},
        {"RangeAttack", [&] { ShotVerbs::RangeAttack(*hero, false, 0, 60, 3, 0, 1, 0, 1 << UnitLayers::kUnits, ""); }},
        {"SprintRangeAttack", [&] { ChargeVerbs::SprintRangeAttack(*hero, 60, 3, 1, 0, 0, ""); }},
        {"the clone's RangeAttack", [&] { clone->RangeAttack(false, 0, 60, 3, 0, 1, 0, 1 << UnitLayers::kUnits, ""); }},
    };
    for (const Case& c : cases) {
        // Losses add up over the cases, so each strike is measured as a difference.
        const float foeBefore = Lost(foe), sideBefore = Lost(side);
        c.strike();
        // The side enemy was given no extra collider, so its loss stands for one hit. The foe must
        // lose the same amount; a hit per collider would show as a multiple of it.
        const float once = Lost(side) - sideBefore;
        EXPECT_GT(once, 0) << c.verb;
        EXPECT_NEAR(Lost(foe) - foeBefore, once, 0.01f) << c.verb << ": one hit, not one per collider";
    }
}

TEST_F(MeleeVerbsTest, CrescentsFlyAtFixedWorldYawsWhateverTheHerosFacing) {
    Set(A::MoonSlashBulletCount, 4);
    Set(A::MoonSlashDamageFactor, 1);
    // If the yaws followed the hero, this turn of 70 degrees would shift all of them.
    hero->transform()->setRotation(engine::Quaternion::Euler(0, 70, 0));
    WeaponVerbs::JumpHackRangeAttack(*hero, 60, 3, 1, 0, static_cast<int>(WeaponSkillType::MoonLight));
    std::vector<int> yaws;
    for (auto* b : Live("MoonLightBullet")) {
        const Vector3 f = b->transform()->forward();
        int yaw = static_cast<int>(std::lround(std::atan2(f.x, f.z) * 180.0f / 3.14159265f));
        // Brings yaws into 0 to 359, so -45 is listed as 315. Four crescents are 90 degrees apart,
        // starting at 45.
        yaws.push_back((yaw + 360) % 360);
        EXPECT_EQ(b->penetrate.maxNum, 1000);
    }
    std::sort(yaws.begin(), yaws.end());
    EXPECT_EQ(yaws, (std::vector<int>{45, 135, 225, 315}));

    for (auto* b : Live("MoonLightBullet")) pool->RecycleObj(b->gameObject());
    Set(A::MoonSlashBulletCount, 0);
    WeaponVerbs::JumpHackRangeAttack(*hero, 60, 3, 1, 0, static_cast<int>(WeaponSkillType::MoonLight));
    EXPECT_TRUE(Live("MoonLightBullet").empty());
}

TEST_F(MeleeVerbsTest, RepeatedHitsComeEveryIntervalUntilTheirEnd) {
    foe->transform()->setPosition({0, 0, 2});
    const float plain = hero->GetDamage(false, ElementAttribute::None).damage;
    WeaponVerbs::RangeAttackOverTime(*hero, 0.5f, false, 0, 30, 3, 2, 0, 1, 0, 4096);
    Frames(24); // 0.48 s
    EXPECT_FLOAT_EQ(Lost(foe), 0) << "the first hit comes after one interval";
    Frames(100); // 2.48 s
    // The interval is 0.5 s and the end is 2 s, and the hit that falls exactly on the end still
    // counts, which makes four.
    EXPECT_NEAR(Lost(foe), plain * 4, 0.01f) << "at 0.5, 1.0, 1.5 and 2.0 s";
    Frames(50);
    EXPECT_NEAR(Lost(foe), plain * 4, 0.01f) << "none after the end";
}

TEST_F(MeleeVerbsTest, ElementSwordsFallOneAfterAnotherTiltedInTurn) {
    Prefabs({"FireSword", "WindSword", "WaterSword"});
    Set(A::FireSwordDamage, 0.5f);
    Set(A::WindSwordDamage, 0.5f);
    Set(A::WaterSwordDamage, 0.5f);
    Set(A::ElementPowerDamageFactor, 2);
    ASSERT_EQ(hero->elementSwords.Count(), 3u);
    // The swords fall in the order of the dictionary's keys, so the expected names are read from
    // there instead of being assumed.
    const auto& keys = hero->elementSwords.keys;
    const std::string first = hero->elementSwords.dic.at(keys[0]).front()->gameObject()->name() + "Bullet";
    const std::string second = hero->elementSwords.dic.at(keys[1]).front()->gameObject()->name() + "Bullet";
    WeaponVerbs::JumpHackRangeAttack(*hero, 60, 3, 1, 0, static_cast<int>(WeaponSkillType::SwordElementPower));
    Frames(1);
    ASSERT_EQ(Live(first).size(), 1u) << "the first falls at once";
    EXPECT_TRUE(Live(second).empty());
    BulletBase* sword = Live(first)[0];
    EXPECT_GT(sword->transform()->position().y, 20) << "dropped from high above";
    // Turning an upward offset by +10 degrees about z leans it toward -x. An x beyond -4 needs an
    // offset of at least 4 / sin(10), about 23.
    EXPECT_LT(sword->transform()->position().x, -4) << "tilted +10 degrees about z";
    ASSERT_EQ(sword->tempExplosions.size(), 1u);
    EXPECT_EQ(sword->damageInfo.damageBuffInfos.size(), 1u);
    // Eleven frames in all make 0.22 s, just past the 0.2 s step between two swords.
    Frames(10); // 0.22 s
    ASSERT_EQ(Live(second).size(), 1u) << "the next 0.2 s later";
    EXPECT_GT(Live(second)[0]->transform()->position().x, 4) << "tilted -10 degrees";
}
