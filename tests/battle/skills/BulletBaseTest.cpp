/*
 * Launches single bullets and steps the simulation frame by frame to check how they fly, hit,
 * turn, split, explode and end. Launch gives a bullet explicit speed, life and settings, while the
 * hero's Fire takes speed and life from refreshed attributes and writes back into the hit it is
 * given. A bullet that ends clears its enable flag and goes back to the pool, so tests read
 * lastPot for the place where it ended. Most expected numbers follow from a frame of 0.02 s: speed
 * 10 covers 0.2 units per frame.
 */
#include "battle/skills/BulletBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "battle/view/MotionWidgets.h"
#include "tests/battle/skills/SkillVolumeFixture.h"

using engine::Vector3;

namespace {

class BulletBaseTest : public SkillVolumeFixture {
protected:
    // Heading in degrees: 0 along +z, positive towards +x, within -180 to 180. A heading of 240
    // therefore reads as -120.
    static float Yaw(const BulletBase* b) {
        const Vector3 f = b->transform()->forward();
        return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
    }
};

} // namespace

TEST_F(BulletBaseTest, FliesStraightAndEndsAtItsLifeTime) {
    BulletBase* b = Launch("EnemyBullet", {0, 1, 0}, 10, 0.5f, Hit(10));
    ASSERT_TRUE(b);
    Frames(10);
    // Ten frames of 0.2 units each.
    EXPECT_NEAR(b->transform()->position().z, 2.0f, 1e-4f);
    EXPECT_TRUE(b->enable);
    // 26 frames in all make 0.52 s, just past the life of 0.5 s.
    Frames(16);
    EXPECT_FALSE(b->enable);
    EXPECT_FALSE(b->gameObject()->activeSelf()) << "no trail: straight back to the pool";
}

TEST_F(BulletBaseTest, ANoLifeBulletFliesItsGraceTimeThenEnds) {
    // With a life of 0 the check time takes over as the time to live: 0.1 s is five frames, which
    // puts the end at z = 1.0.
    BulletBase* b = Launch("EnemyBullet", {0, 1, 0}, 10, 0, Hit(10), [](BulletBase& x) { x.checkTime = 0.1f; });
    ASSERT_TRUE(b);
    Frames(4);
    EXPECT_TRUE(b->enable);
    Frames(2);
    EXPECT_FALSE(b->enable);
    EXPECT_NEAR(b->lastPot.z, 1.0f, 1e-4f);
}

TEST_F(BulletBaseTest, HitsAnEnemyOnceWithItsDamage) {
    CharacterBase* wolf = Enemy({0, 0, 4});
    ASSERT_TRUE(wolf);
    DamageInfo hit = Hit(37);
    hero->attributes.Base()[SkillAttribute::BulletSpeed] = 10;
    hero->attributes.Base()[SkillAttribute::BulletLifetime] = 3;
    // Base values count only after a refresh, and Fire reads the bullet's speed and life from the
    // refreshed ones.
    hero->RefreshAllAttributes();
    BulletBase* b = hero->Fire("EnemyBullet", hit, {0, 1, 0}, engine::Quaternion::identity());
    ASSERT_TRUE(b);
    // Fire takes the hit by reference and records the bullet as its carrier, so the caller's copy
    // changes too.
    EXPECT_EQ(hit.damageCarrier.get(), b->transform());
    EXPECT_FLOAT_EQ(b->speed, 10);
    Frames(100);
    EXPECT_FLOAT_EQ(Lost(wolf), 37);
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_LT(b->lastPot.z, 4.0f) << "ended at the unit";
}

TEST_F(BulletBaseTest, APiercingBulletHitsEachUnitInLineOnce) {
    CharacterBase* first = Enemy({0, 0, 3});
    CharacterBase* second = Enemy({0, 0, 6});
    ASSERT_TRUE(first && second);
    BulletBase* b = Launch("EnemyBullet", {0, 1, 0}, 10, 3, Hit(100), [](BulletBase& x) {
        // One pass through a unit, with the damage halved afterwards: 100 for the first, 50 for
        // the second, where the bullet ends.
        x.penetrate = {1, 0, 0.5f};
    });
    Frames(100);
    EXPECT_FLOAT_EQ(Lost(first), 100);
    EXPECT_FLOAT_EQ(Lost(second), 50);
    EXPECT_FALSE(b->enable);
}

TEST_F(BulletBaseTest, WallsStopItOnlyWhenItChecksThem) {
    Wall({0, 1, 3}, {6, 2, 0.5f});
    BulletBase* stopped =
        Launch("EnemyBullet", {0, 1, 0}, 10, 2, Hit(10), [](BulletBase& x) { x.checkBarrier = true; });
    // At x = 1 this bullet still meets the wall, which is 6 wide, so it passes through and not
    // beside it.
    BulletBase* through = Launch("EnemyBullet", {1, 1, 0}, 10, 2, Hit(10));
    Frames(30);
    EXPECT_FALSE(stopped->enable);
    EXPECT_LT(stopped->lastPot.z, 3.5f);
    EXPECT_TRUE(through->enable);
    EXPECT_GT(through->transform()->position().z, 5.0f);
}

TEST_F(BulletBaseTest, BouncesOffWallsUntilItsBouncesAreUsed) {
    Wall({0, 1, 3}, {10, 2, 0.5f});
    Wall({0, 1, -3}, {10, 2, 0.5f});
    BulletBase* b = Launch("EnemyBullet", {0, 1, 0}, 10, 10, Hit(100), [](BulletBase& x) {
        x.checkBarrier = true;
        // Two bounces, each halving the damage: 100, then 50, then 25.
        x.bounce = {2, 0, 0.5f};
    });
    std::vector<float> turns;
    float lastZ = 1;
    // The way to the third wall contact is about 14 units, or 70 frames. That is far below the
    // life of 10 s, so the walls end the bullet and not its age.
    for (int i = 0; i < 200 && b->enable; ++i) {
        Frames(1);
        const float z = b->transform()->forward().z;
        // The forward z changes sign exactly when the bullet turns round, so a negative product
        // marks a bounce.
        if (z * lastZ < 0) turns.push_back(b->transform()->position().z);
        lastZ = z;
    }
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_NEAR(std::abs(turns[0]), 2.75f, 0.3f) << "placed at the wall's face";
    EXPECT_FALSE(b->enable) << "the third wall ends it";
    EXPECT_FLOAT_EQ(b->damageInfo.damage, 25);
}

TEST_F(BulletBaseTest, JumpsToTheNextUnitWithinEightUnits) {
    struct Case {
        float gap;
        bool jumps;
    };
    // The range is inclusive: a gap of exactly 8 still jumps and 8.01 does not. A null result also
    // shows that the unit never finds itself.
    for (const Case c : {Case{8.0f, true}, Case{8.01f, false}}) {
        SCOPED_TRACE(c.gap);
        CharacterBase* a = Enemy({0, 0, 3});
        CharacterBase* b = Enemy({c.gap, 0, 3});
        ASSERT_TRUE(a && b);
        EXPECT_EQ(BulletBase::GetCharacterAroundCharacter(*a, BulletBase::kJumpRange), c.jumps ? b : nullptr);
        // Both units are removed and the character list rebuilt, or the next case could find a
        // unit of this one.
        engine::Object::DestroyImmediate(a->gameObject());
        engine::Object::DestroyImmediate(b->gameObject());
        manager->RefreshCharacterList();
    }
    CharacterBase* a = Enemy({0, 0, 3});
    CharacterBase* b = Enemy({4, 0, 3});
    BulletBase* bullet = Launch("EnemyBullet", {0, 1, 0}, 10, 3, Hit(100), [](BulletBase& x) {
        x.jumpInEnemy = {1, 0, 0.5f};
    });
    Frames(100);
    EXPECT_FLOAT_EQ(Lost(a), 100);
    EXPECT_FLOAT_EQ(Lost(b), 50);
    EXPECT_FALSE(bullet->enable);
}

TEST_F(BulletBaseTest, HomingTurnsAtMostItsRateAndNeverOvershoots) {
    for (float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side);
        // Speed 0 keeps the bullet in place, so the bearing to its target stays at 90 degrees to
        // one side.
        BulletBase* b = Launch("EnemyBullet", {0, 1, 0}, 0, 5, Hit(0), [side](BulletBase& x) {
            x.followInfo.isFollow = true;
            x.followInfo.rotateSpeed = 90;
            x.followInfo.targetPos = Vector3(side * 10, 1, 0);
        });
        float last = Yaw(b);
        // At 90 degrees per second a frame turns 1.8 degrees, so the turn is done after 50 frames.
        // The other 30 would reveal an overshoot or a swing back.
        for (int i = 0; i < 80; ++i) {
            Frames(1);
            const float yaw = Yaw(b);
            EXPECT_LE(std::abs(yaw - last), 90 * kDt + 1e-3f);
            EXPECT_LE(std::abs(yaw), 90.0f + 1e-3f);
            last = yaw;
        }
        EXPECT_NEAR(last, side * 90, 1e-2f);
        b->Disable(false, false);
    }
}

TEST_F(BulletBaseTest, PausesInMidAirAndFliesOnAtItsSpeed) {
    BulletBase* b = Launch("EnemyBullet", {0, 1, 0}, 10, 5, Hit(0), [](BulletBase& x) {
        x.bulletWaitInfo.enable = true;
        x.bulletWaitInfo.timeToWait = 0.2f;
        x.bulletWaitInfo.waitTime = 0.4f;
    });
    // The pause runs from 0.2 s to 0.6 s. The three checks fall at 0.3 s, 0.5 s and 0.7 s: early
    // in it, late in it and after it.
    Frames(15);
    const float z = b->transform()->position().z;
    EXPECT_TRUE(b->bulletWaitInfo.isWait);
    Frames(10);
    EXPECT_FLOAT_EQ(b->transform()->position().z, z);
    Frames(10);
    EXPECT_FALSE(b->bulletWaitInfo.isWait);
    EXPECT_FLOAT_EQ(b->speed, 10);
    EXPECT_GT(b->transform()->position().z, z + 0.5f);
}

TEST_F(BulletBaseTest, ARingSplitMakesItsChildrenAndEndsTheBullet) {
    BulletBase* b = Launch("EnemyBullet", {0, 1, 0}, 10, 5, Hit(100), [](BulletBase& x) {
        x.splitBulletName = "BombChild";
        // One split into three children in a ring after 0.1 s, with half the damage and twice the
        // speed.
        x.bulletSplitInfo = {1, 3, false, 0.5f, 2, 0.1f};
    });
    Frames(6);
    EXPECT_FALSE(b->enable);
    std::vector<BulletBase*> children;
    // Only active objects are searched, and the parent is skipped in case it is still among them.
    for (auto* c : map->BulletRecycleNode->GetComponentsInChildren<BulletBase>(false))
        if (c != b && c->enable) children.push_back(c);
    ASSERT_EQ(children.size(), 3u);
    std::vector<float> yaws;
    for (auto* c : children) {
        EXPECT_FLOAT_EQ(c->damageInfo.damage, 50);
        EXPECT_FLOAT_EQ(c->speed, 20);
        // Children must not inherit the split, or they would go on splitting in turn.
        EXPECT_EQ(c->bulletSplitInfo.splitCount, 0);
        yaws.push_back(Yaw(c));
    }
    EXPECT_NEAR(yaws[0], 0, 0.1f);
    // The ring is spaced by 360 / 3 = 120 degrees. The child at 240 reads as -120, hence the
    // absolute value.
    EXPECT_NEAR(std::abs(yaws[1]), 120, 0.1f);
    EXPECT_NEAR(std::abs(yaws[2]), 120, 0.1f);

    BulletBase* none = Launch("EnemyBullet", {0, 1, 0}, 10, 5, Hit(100),
                              [](BulletBase& x) { x.bulletSplitInfo = {1, 0, false, 1, 1, 0.1f}; });
    // Children of the first split may still be flying, so the count is compared with this one and
    // not with zero.
    const int before = LiveUnder("BombChild");
    Frames(6);
    EXPECT_FALSE(none->enable) << "no children, still ends at the split time";
    EXPECT_EQ(LiveUnder("BombChild"), before);
}

TEST_F(BulletBaseTest, AReturningBulletComesHomeSilently) {
    hero->transform()->setPosition({0, 0, 0});
    BulletBase* b = Launch("EnemyBullet", {0, 1, 1}, 10, 5, Hit(100), [](BulletBase& x) {
        // An end effect is set on purpose, so that its absence after the return means something.
        x.disableEffect = static_cast<int>(PrefabTypes::EffectType::Hit01);
        x.bulletBackInfo = {true, 0, 0.3f, 0.5f, false};
    });
    int steps = 0;
    bool backed = false;
    while (b->enable && steps < 200) {
        Frames(1);
        // The flag is remembered once seen, because its value after the bullet has ended is not
        // what matters here.
        backed = backed || b->bulletBackInfo.isBacking;
        ++steps;
    }
    EXPECT_TRUE(backed);
    EXPECT_FLOAT_EQ(b->damageInfo.damage, 50);
    // Steps of 0.2 towards the owner: the first end within 0.2 + 0.5 of it.
    const float home = Vrel::ExTools::GetPos(b->transform()->position(), 0).magnitude();
    EXPECT_LE(home, 0.7f + 1e-3f);
    EXPECT_GT(home, 0.5f);
    // The life of 5 s would take 250 frames, so an end before 60 can only come from the arrival.
    EXPECT_LT(steps, 60);
    // No pool was ever made for the effect, which is stronger than finding no active one.
    EXPECT_EQ(pool->GetObjects("Hit01"), nullptr) << "no end effect on arrival";
}

TEST_F(BulletBaseTest, ExplosionsCarryTheHitWhereItEnds) {
    CharacterBase* wolf = Enemy({0, 0, 3});
    ASSERT_TRUE(wolf);
    hero->attributes.Base()[SkillAttribute::BulletSpeed] = 10;
    hero->attributes.Base()[SkillAttribute::BulletLifetime] = 0.2f;
    hero->RefreshAllAttributes();
    DataStruct::BulletExplosionInfo e;
    e.explosionName = "ExplosionBombNone";
    e.damageScale = 0.5f;
    // The same entry twice: each explosion takes its own half of the hit, and neither replaces the
    // other.
    hero->tempExplosions = {e, e};
    DamageInfo hit = Hit(100);
    BulletBase* b = hero->Fire("Bomb", hit, {0, 1, 0}, engine::Quaternion::identity());
    ASSERT_TRUE(b);
    // Fire moves the damage into the explosions and clears it in the hit, so the unit is not hurt
    // twice by bullet and blast.
    EXPECT_FLOAT_EQ(hit.damage, 0) << "the bullet itself deals nothing";
    ASSERT_EQ(b->tempExplosions.size(), 2u);
    EXPECT_FLOAT_EQ(b->tempExplosions[0].damageInfo.damage, 50);
    // At speed 10 for 0.2 s the bomb ends near z = 2, one unit short of the enemy, so only the
    // blasts can reach it.
    Frames(12);
    EXPECT_FALSE(b->enable);
    auto explosions = map->BulletRecycleNode->GetComponentsInChildren<ExplosionBase>(false);
    ASSERT_EQ(explosions.size(), 2u);
    // The bomb flew at height 1, but its explosions are placed on the ground.
    for (auto* x : explosions) EXPECT_FLOAT_EQ(x->transform()->position().y, 0);
    Frames(5);
    EXPECT_FLOAT_EQ(Lost(wolf), 100) << "two explosions of half the hit each";
    hero->ResetTempValue();
    EXPECT_TRUE(hero->tempExplosions.empty());
}

TEST_F(BulletBaseTest, TheAttackResetClearsTheBulletSettingsAndFinishMapTheBullets) {
    hero->tempBulletFollowInfo.isFollow = true;
    hero->tempBulletSplitInfo.splitCount = 2;
    hero->tempBulletBackInfo = {true, 1, 0.7f, 0.5f, true};
    hero->ResetTempValue();
    EXPECT_FALSE(hero->tempBulletFollowInfo.isFollow);
    EXPECT_EQ(hero->tempBulletSplitInfo.splitCount, 0);
    // The return is switched off, but its time survives the reset, so the struct must not simply
    // be replaced by a fresh one.
    EXPECT_FALSE(hero->tempBulletBackInfo.enable);
    EXPECT_FLOAT_EQ(hero->tempBulletBackInfo.backTime, 0.7f) << "the return time belongs to the weapon";

    BulletBase* b = Launch("EnemyBullet", {0, 1, 0}, 10, 5, Hit(10));
    Frames(2);
    map->FinishMap();
    EXPECT_FALSE(b->gameObject()->activeSelf());
    // Bounces left over from this flight must not carry into the bullet's next use from the pool.
    EXPECT_TRUE(b->bounce.IsExhausted());
}

TEST_F(BulletBaseTest, AMissingOrWrongTemplateFailsTheLaunch) {
    DamageInfo hit = Hit(10);
    EXPECT_EQ(hero->Fire("NoSuchBullet", hit, {0, 1, 0}, engine::Quaternion::identity()), nullptr);
    // This template exists, so an object is really taken from the pool before the missing bullet
    // component is noticed. It has to be handed back, or each failed launch would lose one.
    EXPECT_EQ(hero->Fire("DeathBmob", hit, {0, 1, 0}, engine::Quaternion::identity()), nullptr)
        << "an explosion is not a bullet";
    EXPECT_FALSE(hit.damageCarrier) << "a failed launch leaves the hit untouched";
    ASSERT_NE(pool->GetObjects("DeathBmob"), nullptr);
    EXPECT_EQ(pool->GetObjects("DeathBmob")->size(), 1u) << "the wrong object went back to the pool";
    EXPECT_EQ(hero->SummonStrikeimmediately("Arrow", {0, 0, 0}, hit), nullptr);
    BulletBase* b = Launch("EnemyBullet", {0, 1, 0}, 10, 5, Hit(10));
    EXPECT_EQ(b->Clone("NoSuchBullet", true), nullptr);
}

TEST_F(BulletBaseTest, ItsSpinningPartsTurnOnlyWhileItFlies) {
    BulletBase* b = Launch("Bomb", {0, 1, 0}, 10, 0.2f, Hit(10));
    ASSERT_TRUE(b);
    ASSERT_EQ(b->rotates.size(), 1u);
    Rotate* spin = b->rotates[0].get();
    ASSERT_TRUE(spin);
    engine::Transform* effect = spin->transform();
    const engine::Quaternion start = effect->localRotation();
    Frames(3);
    EXPECT_TRUE(spin->enabled());
    // The dot product of two equal rotations is 1, so a smaller value means that the part has
    // turned.
    EXPECT_LT(engine::Quaternion::Dot(start, effect->localRotation()), 0.9999f) << "it tumbles in flight";
    Frames(10);
    ASSERT_FALSE(b->enable);
    EXPECT_FALSE(spin->enabled()) << "an ended bullet's parts stand still";

    BulletBase* again = Launch("Bomb", {0, 1, 0}, 10, 0.2f, Hit(10));
    // Reuse matters here: the parts stopped at the end of the last flight and must be started
    // again by the launch.
    ASSERT_EQ(again, b) << "the pool hands the same bullet back";
    EXPECT_TRUE(spin->enabled());
}
