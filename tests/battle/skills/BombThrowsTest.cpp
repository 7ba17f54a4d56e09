/*
 * Throws bombs from a hero with the weapon verbs and then inspects the live bullets: template
 * name, landing point, arc, and above all the explosion each carries, since a bomb's own damage is
 * zero. A script first adds a temporary explosion to the hero. The aimed throw, the scattered
 * throw and the element power then launch bombs carrying explosion data of their own. Bonuses come
 * from hero attributes, so tests set those before throwing. Live bombs stay under the recycle node
 * between throws, so a test that counts twice clears them in between.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "battle/skills/SkillScript.h"
#include "battle/skills/WeaponVerbs.h"
#include "battle/units/AttributeInfo.h"
#include "tests/battle/skills/WeaponVerbsFixture.h"

using engine::Vector3;
using A = SkillAttribute;

namespace {

class BombThrowsTest : public WeaponVerbsFixture {
protected:
    // The reference damage is read before a test touches any attribute, so later factors can be
    // checked as multiples of it.
    void SetUp() override {
        WeaponVerbsFixture::SetUp();
        plain = hero->GetDamage(false, ElementAttribute::None).damage;
    }
    // Adds the plainest explosion: full damage, no element, size 1, and -1 for both the alive time
    // and the damage interval. The throws refuse to run without one.
    void Blast() { WeaponVerbs::AddTempExplosion(*hero, "ExplosionBombNone", 1, "None", 1, -1, -1); }
    // Every live bullet under the recycle node whose template name starts with `prefix`.
    std::vector<BulletBase*> Live(const std::string& prefix) const {
        std::vector<BulletBase*> out;
        // Searching backwards from position 0 can only match at the start of the name, so this is
        // a prefix test, and an empty prefix matches every name. Objects without a bullet
        // component are left out.
        for (auto* go : LiveObjects([&](const std::string& n) { return n.rfind(prefix, 0) == 0; }))
            if (auto* b = go->GetComponent<BulletBase>()) out.push_back(b);
        return out;
    }
    void Clear() {
        // Live returns a finished list, so recycling bullets does not disturb the search that
        // found them.
        for (auto* b : Live("")) pool->RecycleObj(b->gameObject());
    }

    float plain = 0;
};

} // namespace

TEST_F(BombThrowsTest, ATemporaryExplosionTakesAnElementByNameOrNumberAndRefusesOthers) {
    WeaponVerbs::AddTempExplosion(*hero, "ExplosionBombFire", 0.5f, "Fire", 2, 3, 0.4f);
    WeaponVerbs::AddTempExplosion(*hero, "ExplosionBombIce", 1, "3", 1, -1, -1);
    ASSERT_EQ(hero->tempExplosions.size(), 2u);
    const auto& e = hero->tempExplosions[0];
    EXPECT_EQ(e.explosionName, "ExplosionBombFire");
    EXPECT_EQ(e.element, ElementAttribute::Fire);
    EXPECT_FLOAT_EQ(e.damageScale, 0.5f);
    EXPECT_FLOAT_EQ(e.scale, 2);
    EXPECT_FLOAT_EQ(e.aliveTime, 3);
    EXPECT_FLOAT_EQ(e.damageCD, 0.4f);
    EXPECT_EQ(hero->tempExplosions[1].element, ElementAttribute::Water);
    // An unknown name, a number outside the elements and an empty text are each refused by an
    // exception, while "3" above was accepted as Water.
    for (const char* bad : {"Lava", "5", ""})
        EXPECT_THROW(WeaponVerbs::AddTempExplosion(*hero, "ExplosionBombNone", 1, bad, 1, -1, -1),
                     SkillScript::VerbError)
            << bad;
    // A refused call must leave the list as it was, with no half-filled entry behind.
    EXPECT_EQ(hero->tempExplosions.size(), 2u);
}

TEST_F(BombThrowsTest, ThrowsNeedATemporaryExplosionAndTheAimedOneATarget) {
    // The hero has no temporary explosion yet, so both kinds of throw raise an error instead of
    // launching a harmless bomb.
    EXPECT_THROW(WeaponVerbs::ShotBombCheckSkill(*hero, "HighBullet", 15, 0, 0, 0), SkillScript::VerbError);
    EXPECT_THROW(WeaponVerbs::SectRandomAreaShotBombCheckSkill(*hero, 1, 30, 2, 5, 15, 0, 0, 0),
                 SkillScript::VerbError);
    Blast();
    // A missing target is not an error for the aimed throw: it returns quietly and launches
    // nothing.
    hero->target = {};
    WeaponVerbs::ShotBombCheckSkill(*hero, "HighBullet", 15, 0, 0, 0);
    EXPECT_TRUE(Live("").empty());
    WeaponVerbs::SectRandomAreaShotBombCheckSkill(*hero, 2, 30, 2, 5, 15, 0, 0, 0);
    EXPECT_EQ(Live("HighBullet").size(), 2u) << "the scattered throw needs no target";
}

TEST_F(BombThrowsTest, AFullSalvoReachesEveryEnemyWithItsFactorUntilItIsHeldBackForTwoAttacks) {
    for (float x : {-30.f, 30.f, 40.f}) ASSERT_TRUE(Enemy({x, 0, 20}));
    // Two extra targets on top of the hero's own make three bombs, although three far enemies
    // stand ready.
    Set(A::ExtraTargets, 2);
    Set(A::FullSalvoDamageFactor, 3);
    Set(A::FullSalvoFlag, 1);
    Blast();
    auto thrown = [&] {
        hero->lastCloseAttackTime = 1e9f;
        WeaponVerbs::ShotBombCheckSkill(*hero, "HighBullet", 15, 0, 0, 0);
        std::vector<float> hits;
        // The damage is read from the explosion, because the bullet's own damage is zero and would
        // hide the factor.
        for (auto* b : Live("HighBullet")) hits.push_back(b->tempExplosions.at(0).damageInfo.damage);
        Clear();
        return hits;
    };
    const auto salvo = thrown();
    ASSERT_EQ(salvo.size(), 3u) << "the target and two of the far enemies";
    for (float d : salvo) EXPECT_NEAR(d, plain * 3, 0.01f);

    // Holding back turns the flag from 1 to 2. The attributes must be refreshed before Final shows
    // the change.
    WeaponVerbs::DelayToNextWhenInShot(*hero, 0);
    hero->RefreshAllAttributes();
    EXPECT_FLOAT_EQ(hero->Final(A::FullSalvoFlag), 2);
    // While held, an attack throws a single bomb at the target and loses the salvo factor too, so
    // its damage is plain and not three times plain.
    for (int attack = 0; attack < 2; ++attack) {
        const auto held = thrown();
        ASSERT_EQ(held.size(), 1u) << "attack " << attack << ": the far enemies are out of reach";
        EXPECT_NEAR(held[0], plain, 0.01f); // each throw is a counted attack
    }
    EXPECT_EQ(thrown().size(), 3u) << "the third attack is a full salvo again";
    // By now the flag has returned to 1 by itself, and an unknown hold number must not move it.
    WeaponVerbs::DelayToNextWhenInShot(*hero, 7); // no such hold: nothing changes
    hero->RefreshAllAttributes();
    EXPECT_FLOAT_EQ(hero->Final(A::FullSalvoFlag), 1);
}

TEST_F(BombThrowsTest, AThunderOrbBombPullsWithTheWindBombAndDoesNotSplit) {
    Set(A::WhirlwindOrbChance, 0.8f);
    // A split chance of 1 would normally show on the bomb, so the zero split count below proves
    // that the wind bomb opts out.
    Set(A::BombSplitChance, 1);
    Blast();
    WeaponVerbs::ShotBombCheckSkill(*hero, "HighBullet", 15, 0, 1, 0);
    const auto bombs = Live("");
    ASSERT_EQ(bombs.size(), 1u);
    EXPECT_EQ(bombs[0]->gameObject()->name(), "Bomb_Wind");
    EXPECT_EQ(bombs[0]->tempExplosions.at(0).explosionName, "ExplosionBombWind");
    // The wind explosion replaces only the bomb's copy. If the hero's entry were overwritten,
    // later bombs of the same attack would inherit the wind.
    EXPECT_EQ(hero->tempExplosions.at(0).explosionName, "ExplosionBombNone") << "the script's own is kept";
    EXPECT_EQ(bombs[0]->bulletSplitInfo.splitCount, 0);
    EXPECT_TRUE(bombs[0]->bezierInfo.followBezier);
    EXPECT_FLOAT_EQ(bombs[0]->bezierInfo.controlPotDisY, 15);
    EXPECT_FLOAT_EQ(bombs[0]->checkTime, 0.2f);
    EXPECT_FLOAT_EQ(bombs[0]->damageInfo.damage, 0) << "the bomb hurts through its explosion";
}

TEST_F(BombThrowsTest, EveryBombStartsFromTheScriptsExplosionNotFromThePreviousBomb) {
    Set(A::WhirlwindOrbPullRange, 7);
    Blast();
    auto scatter = [&] { WeaponVerbs::SectRandomAreaShotBombCheckSkill(*hero, 1, 30, 2, 5, 15, 0, 0, 0); };
    auto aimed = [&] { WeaponVerbs::ShotBombCheckSkill(*hero, "HighBullet", 15, 0, 0, 0); };
    // All four pairs of scattered and aimed throws are run, since either kind could leak its wind
    // explosion into either kind that follows.
    for (const auto& second : {std::function<void()>(scatter), std::function<void()>(aimed)})
        for (const auto& first : {std::function<void()>(scatter), std::function<void()>(aimed)}) {
            Set(A::WhirlwindOrbChance, 1);
            // The aimed throw rolls its orb chance against the on-hit chances: throw until it wins.
            for (int tries = 0; tries < 50 && Live("Bomb_Wind").empty(); ++tries) {
                // Plain bombs from a lost roll are removed before the next try, so that one wind
                // bomb is the only thing left when the loop ends.
                Clear();
                first();
            }
            ASSERT_EQ(Live("Bomb_Wind").size(), 1u);
            // The wind blast has size 2 where the script's has size 1, so a leak into the next
            // bomb would show in the size as well as in the name.
            EXPECT_FLOAT_EQ(Live("Bomb_Wind")[0]->tempExplosions.at(0).scale, 2);
            Set(A::WhirlwindOrbChance, 0);
            second();
            // The wind bomb is still live here, but its name does not start with "HighBullet", so
            // only the second throw is counted.
            const auto plainBombs = Live("HighBullet");
            ASSERT_EQ(plainBombs.size(), 1u);
            const auto& blast = plainBombs[0]->tempExplosions.at(0);
            EXPECT_EQ(blast.explosionName, "ExplosionBombNone");
            EXPECT_FLOAT_EQ(blast.scale, 1);
            Clear();
        }
}

TEST_F(BombThrowsTest, ScatteredBombsLandWithinTheSectorAndTheRing) {
    // Turned by 90 degrees the hero faces +x, which shows that the sector follows the hero's
    // facing and not the world's forward axis.
    hero->transform()->setRotation(engine::Quaternion::Euler(0, 90, 0));
    Blast();
    WeaponVerbs::SectRandomAreaShotBombCheckSkill(*hero, 3, 30, 2, 5, 15, 0, 0, 0);
    const auto bombs = Live("HighBullet");
    ASSERT_EQ(bombs.size(), 3u);
    for (auto* b : bombs) {
        const Vector3 p = b->targetPot;
        // Distance and yaw are measured from the world origin, so the check relies on the hero
        // standing there. With yaw 0 along +z, a bomb may land between 60 and 120 degrees.
        const float r = std::sqrt(p.x * p.x + p.z * p.z);
        const float yaw = std::atan2(p.x, p.z) * 180.0f / 3.14159265f;
        EXPECT_GE(r, 2 - 1e-3f);
        EXPECT_LE(r, 5 + 1e-3f);
        EXPECT_NEAR(yaw, 90, 30.01f);
        EXPECT_EQ(b->bulletSplitInfo.splitCount, 0);
    }
    Clear();
    // A count of zero is valid and throws nothing.
    WeaponVerbs::SectRandomAreaShotBombCheckSkill(*hero, 0, 30, 2, 5, 15, 0, 0, 0);
    EXPECT_TRUE(Live("").empty());
}

TEST_F(BombThrowsTest, TheElementPowerThrowsBallBombsAndWaitsOutItsFlightAndCooldown) {
    Prefabs({"FireBall"});
    // At speed 20 a distance of 10 takes 0.5 s, which sets the frame counts further down.
    foe->transform()->setPosition({0, 0, 10});
    Set(A::FireBallDamage, 0.5f);
    Set(A::ElementPowerDamageFactor, 2);
    Set(A::ElementPowerCd, 1);
    Set(A::KnockbackDistance, 2);
    ASSERT_GE(hero->elementBalls.Count(), 1u);
    engine::Transform* holder = hero->transform()->Find("RotateBalls");
    ASSERT_TRUE(holder);
    // A last use far in the past makes the power ready at once.
    hero->lastElementPowerTime = -100;
    WeaponVerbs::CheckElementPowerBomb(*hero);
    EXPECT_FALSE(holder->gameObject()->activeSelf());
    // The throw suppresses the knockback of 2 that was set above.
    EXPECT_FLOAT_EQ(hero->Final(A::KnockbackDistance), 0);
    const auto balls = Live("FireBallBullet");
    ASSERT_EQ(balls.size(), hero->elementBalls.dic.at(ElementAttribute::Fire).size());
    for (auto* b : balls) {
        ASSERT_EQ(b->tempExplosions.size(), 1u);
        EXPECT_EQ(b->tempExplosions[0].explosionName, "ExplosionBombFire");
        // The two factors cancel out, 0.5 * 2 = 1, so each explosion deals the hero's plain fire
        // damage.
        EXPECT_NEAR(b->tempExplosions[0].damageInfo.damage,
                    hero->GetDamage(false, ElementAttribute::Fire).damage * 0.5f * 2, 0.01f);
        EXPECT_FLOAT_EQ(b->damageInfo.damage, 0);
        EXPECT_FLOAT_EQ(b->speed, 20);
        EXPECT_TRUE(b->bezierInfo.followBezier);
    }
    Frames(24); // 0.48 s of the 0.5 s flight
    EXPECT_FALSE(holder->gameObject()->activeSelf());
    // The 26th frame reaches 0.52 s, past the flight time, and the orbiting balls show again.
    Frames(2);
    EXPECT_TRUE(holder->gameObject()->activeSelf());
    // The time is stamped anew when the balls return, so the cooldown runs from there and not from
    // the throw.
    const float shownAt = hero->lastElementPowerTime;
    EXPECT_NEAR(shownAt, engine::Time::time(), 0.05f);
    Clear();
    WeaponVerbs::CheckElementPowerBomb(*hero);
    EXPECT_TRUE(holder->gameObject()->activeSelf()) << "cooling down";
    // 51 frames make 1.02 s, just past the cooldown of 1 s.
    Frames(51);
    WeaponVerbs::CheckElementPowerBomb(*hero);
    EXPECT_FALSE(holder->gameObject()->activeSelf()) << "ready a cooldown after the balls came back";
}
