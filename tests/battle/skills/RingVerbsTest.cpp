/*
 * Checks the ring, summon, loot and jump verbs by running them on real units in a stepped scene
 * and reading what they leave behind. A verb is either called directly with its arguments spelled
 * out, or written as a script line that `Play` loads as a skill group and starts on a unit.
 * `Frames` then moves time on, and the results are read from the live bullets and medals, the
 * unit's position, its `targetPots` and the log. `targetPots` links the verbs: `SaveJumpPot` fills
 * it, while `JumpHack` and `SummonBulletByIndex` pick an entry by index. Targets, bones and aim
 * points must therefore be in place before the verb runs.
 */
#include "battle/skills/RingVerbs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "battle/ai/MoveBase.h"
#include "battle/skills/ObjectPool.h"
#include "battle/skills/SkillSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tools/ExTools.h"
#include "tests/battle/skills/SkillVolumeFixture.h"
#include "tests/battle/skills/WarningEffectTemplate.h"

using engine::Quaternion;
using engine::Vector3;
using A = SkillAttribute;

namespace {

class RingVerbsTest : public SkillVolumeFixture {
protected:
    // Speed and lifetime are written to the base attributes, so the refresh has to follow before a
    // bullet is fired. The fixed seed makes the gameplay random draws the same on each run.
    void SetUp() override {
        SkillVolumeFixture::SetUp();
        engine::Random::Gameplay().Seed(115);
        hero->attributes.Base()[A::BulletSpeed] = 10;
        hero->attributes.Base()[A::BulletLifetime] = 10;
        hero->RefreshAllAttributes();
        hero->transform()->setPosition(kMiddle);
    }
    // Each call a group of its own: a group still playing is not started again.
    void Play(const std::string& line, CharacterBase* unit = nullptr) {
        // The counter goes up before use, so the first group is 11501. `line` may hold several
        // keys separated by newlines, since it is pasted whole between the braces.
        const std::string id = std::to_string(++group);
        SkillSystem::instance->LoadSkillConfigText("Skill" + id + ":0:0:false:CharacterBase\n{\n" + line + "\n}\n",
                                                   "test scripts");
        (unit ? unit : hero)->UseSkill(group);
    }
    std::vector<BulletBase*> Bullets() const { return Live("EnemyBullet"); }
    // Only the hero is given a target here; the new enemy gets none. Tests where the enemy acts
    // set its own target themselves.
    CharacterBase* Target(Vector3 at) {
        CharacterBase* wolf = Enemy(at);
        hero->target = engine::Ref<CharacterBase>(wolf);
        return wolf;
    }
    // Whole-degree bearing of `p` round `c` from world forward, in [0, 360).
    static float Bearing(Vector3 p, Vector3 c) {
        // x comes before z in atan2, so 0 is world forward and 90 is +x: an offset of (2, 0, 0)
        // gives 90, and (-2, 0, 0) gives -90, which wraps to 270. Rounding comes before wrapping,
        // so 359.7 becomes 360 and then 0, keeping the result below 360.
        float deg = std::round(std::atan2(p.x - c.x, p.z - c.z) * 180.0f / 3.14159265f);
        while (deg < 0) deg += 360;
        while (deg >= 360) deg -= 360;
        return deg;
    }
    // Height is dropped from both points, so a bullet above the floor still measures its plain
    // ring radius.
    static float FlatDist(Vector3 p, Vector3 c) { return Vector3::Distance(Vector3(p.x, 0, p.z), Vector3(c.x, 0, c.z)); }

    int group = 11500;
};

} // namespace

TEST_F(RingVerbsTest, ARingSpreadsFromWorldForwardThenFiresOneByOneAtTheTarget) {
    CharacterBase* wolf = Target(kMiddle + Vector3(0, 0, 6));
    // The unit's own facing plays no part in where the ring starts.
    hero->transform()->setRotation(Quaternion::Euler(0, 90, 0));
    const float t0 = engine::Time::time();
    RingVerbs::ReleaseBulletRoundAndShot(*hero, "EnemyBullet", 7, 0, 2, 0.5f, 0.2f, 1, true, true, -1, 0, 0, "");
    const auto ring = Bullets();
    ASSERT_EQ(ring.size(), 7u);
    // Holds the time at which each bullet is first seen moving. The last of the seven is due at
    // 0.5 + 6 * 0.2 = 1.7 s, or 85 frames, so the loop's limit of 100 frames leaves room.
    std::map<BulletBase*, float> fired;
    for (int f = 0; f < 100 && fired.size() < ring.size(); ++f) {
        // The ring is measured after one frame has run and well before the first shot at 0.5 s,
        // while all seven are still held.
        if (f == 1) {
            std::vector<float> bearings;
            for (auto* b : ring) {
                const Vector3 p = b->transform()->position();
                bearings.push_back(Bearing(p, kMiddle));
                EXPECT_NEAR(FlatDist(p, kMiddle), 2, 1e-3f);
                EXPECT_NEAR(p.y, 1, 1e-3f);
                EXPECT_FLOAT_EQ(b->speed, 0) << "held on the ring";
            }
            // The step is a whole number of degrees: 360 / 7 is 51.4, which gives 51. The last
            // gap, from 306 back to 0, is therefore 54. The comparison also needs the bullets
            // listed in ring order.
            EXPECT_EQ(bearings, (std::vector<float>{0, 51, 102, 153, 204, 255, 306}));
        }
        Frames(1);
        for (auto* b : ring)
            if (b->speed > 0 && !fired.count(b)) fired[b] = engine::Time::time() - t0;
    }
    // Must stop the test on a mismatch: `fired[...]` below would insert a time of 0 for a bullet
    // that never fired.
    ASSERT_EQ(fired.size(), ring.size());
    for (size_t i = 0; i < ring.size(); ++i)
        EXPECT_NEAR(fired[ring[i]], 0.5f + 0.2f * static_cast<float>(i), 1.5f * kDt) << "bullet " << i;
    // One second at speed 10 covers 10 units, more than the 8 from the far side of the ring to the
    // target.
    Frames(50);
    EXPECT_GT(Lost(wolf), 0) << "the fired bullets fly at the target";
}

TEST_F(RingVerbsTest, TheRingFollowsTheUnitAndTurnsUntilItFires) {
    Target(kMiddle + Vector3(0, 0, 6));
    // The 5 s delay keeps both bullets on the ring for the whole test, which runs only 52 frames.
    Play("0,ReleaseBulletRoundAndShot(EnemyBullet,2,90,2,5,0,1)");
    Frames(2);
    const auto ring = Bullets();
    ASSERT_EQ(ring.size(), 2u);
    const Vector3 moved = kMiddle + Vector3(2, 0, -2);
    hero->transform()->setPosition(moved);
    // Measured round the old centre, because no frame has run since the unit was moved and the
    // bullets have not followed yet.
    const float before = Bearing(ring[0]->transform()->position(), kMiddle);
    Frames(50); // 1 s at 90 degrees per second
    for (auto* b : ring) EXPECT_NEAR(FlatDist(b->transform()->position(), moved), 2, 1e-3f);
    // At 90 degrees per second one frame turns the ring by 1.8 degrees, so the tolerance of 2
    // allows about one frame of difference.
    EXPECT_NEAR(Bearing(ring[0]->transform()->position(), moved), std::fmod(before + 90, 360.0f), 2);
}

TEST_F(RingVerbsTest, BulletsFromABoneCurveOntoTheRingAndCannotHitOnTheWay) {
    Target(kMiddle + Vector3(0, 0, 8));
    engine::GameObject* bone = engine::GameObject::Create("Bone");
    bone->transform()->SetParent(hero->transform(), false);
    bone->transform()->setPosition(kMiddle + Vector3(0, 3, 0));
    hero->particleBones = {engine::Ref<engine::Transform>(bone->transform())};
    // Bone index 0, a curve of 0.4 s and a start angle of 90. The 1 s delay is longer than the
    // curve, so the bullet has arrived and is still held when its end point is checked.
    RingVerbs::ReleaseBulletRoundAndShot(*hero, "EnemyBullet", 1, 0, 3, 1, 0, 1, true, true, 0, 0.4f, 90, "");
    ASSERT_EQ(Bullets().size(), 1u);
    BulletBase* b = Bullets()[0];
    const Vector3 begin(kMiddle.x, 1, kMiddle.z);
    // Turning forward by 90 degrees about up gives +x, so the end point is 3 units to the side of
    // the unit and 1 above it.
    const Vector3 end = kMiddle + Vector3(0, 1, 0) + Quaternion::AngleAxis(90, Vector3::up()) * Vector3::forward() * 3.0f;
    EXPECT_NEAR(Vector3::Distance(b->transform()->position(), begin), 0, 1e-3f) << "from the bone, at ring height";
    // The check time equals the length of the curve, which is what keeps the bullet from hitting
    // on its way to the ring.
    EXPECT_FLOAT_EQ(b->checkTime, 0.4f);
    Frames(10); // half the curve: half a unit off the straight way
    const Vector3 mid = (begin + end) * 0.5f;
    EXPECT_NEAR(Vector3::Distance(b->transform()->position(), mid), 0.5f, 0.05f);
    // 21 frames in all make 0.42 s, just past the 0.4 s curve.
    Frames(11);
    EXPECT_NEAR(Vector3::Distance(b->transform()->position(), end), 0, 0.05f);
}

TEST_F(RingVerbsTest, RingBulletsEndWithoutATargetOrWhenTheUnitIsGone) {
    RingVerbs::ReleaseBulletRoundAndShot(*hero, "EnemyBullet", 3, 0, 2, 0.1f, 0, 1, true, true, -1, 0, 0, "");
    const auto lonely = Bullets();
    ASSERT_EQ(lonely.size(), 3u);
    // 0.2 s, twice the delay of 0.1 s, so the moment to fire has passed for all three.
    Frames(10);
    for (auto* b : lonely) EXPECT_FALSE(b->enable) << "no target to fire at";

    CharacterBase* boss = Enemy(kMiddle + Vector3(-4, 0, 0));
    boss->target = engine::Ref<CharacterBase>(hero);
    Play("0,ReleaseBulletRoundAndShot(EnemyBullet,4,30,2,5,0,1)", boss);
    Frames(2);
    // Only enabled bullets are taken, so none of the three that ended above can be counted into
    // the boss's ring.
    std::vector<BulletBase*> ring;
    for (auto* b : Bullets())
        if (b->enable) ring.push_back(b);
    ASSERT_EQ(ring.size(), 4u);
    // The ring would be held for 5 s, so its end within two frames can only come from the loss of
    // its unit.
    engine::Object::Destroy(boss->gameObject());
    Frames(2);
    for (auto* b : ring) EXPECT_FALSE(b->enable);
}

// The hero has no effect bones, so index 2 is out of range and the log gives index and count, "2
// of 0". A count of 0 bullets is the second case; neither call may leave a bullet.
TEST_F(RingVerbsTest, ARingFromAMissingBoneFailsAndAnEmptyRingFiresNothing) {
    Play("0,ReleaseBulletRoundAndShot(EnemyBullet,3,0,2,1,0,1,true,true,2)");
    Play("0,ReleaseBulletRoundAndShot(EnemyBullet,0,0,2,1,0,1)");
    Frames(2);
    EXPECT_TRUE(Bullets().empty());
    EXPECT_TRUE(Logged("effect bone 2 of 0"));
}

TEST_F(RingVerbsTest, ASummonedBulletWaitsHiddenThroughItsWarningThenFallsOnTheTarget) {
    RegisterWarningEffect("WarnHalf", 0.5f, 9115);
    CharacterBase* wolf = Target(kMiddle + Vector3(3, 0, 3));
    const Vector3 spot = wolf->transform()->position();
    // Aims at the target from 15 units up, with a warning of 1 s. The bullet exists from the first
    // frame but stays disabled until the warning ends.
    Play("0,SummonBullet(EnemyBullet,true,15,WarnHalf,1)");
    Frames(1);
    ASSERT_EQ(Bullets().size(), 1u);
    BulletBase* b = Bullets()[0];
    EXPECT_FALSE(b->enable);
    EXPECT_NEAR(Vector3::Distance(b->transform()->position(), spot + Vector3(0, 15, 0)), 0, 1e-3f);
    EXPECT_LT(Vector3::Dot(b->transform()->forward(), Vector3::up()), -0.999f) << "facing straight down";
    engine::Animator* clip = WarningAnimator("WarnHalf");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->speed, 0.5f) << "a half-second clip over a one-second warning";
    EXPECT_NEAR(FlatDist(clip->transform()->position(), spot), 0, 1e-3f);
    // 46 frames so far, or 0.92 s, is just inside the warning; ten more make 1.12 s, just past it.
    Frames(45);
    EXPECT_FALSE(b->enable) << "still the warning";
    EXPECT_FLOAT_EQ(Lost(wolf), 0);
    Frames(10);
    EXPECT_TRUE(b->enable);
    Frames(80); // 15 units at 10 per second
    EXPECT_GT(Lost(wolf), 0);
}

TEST_F(RingVerbsTest, SummonedBulletsComeDownOnATileOrAnAimPointAndBadCallsFail) {
    // The "-" fills the place of the warning effect, which the last case shows cannot be left out.
    Play("0,SummonBullet(EnemyBullet,false,15,-)");
    Frames(1);
    ASSERT_EQ(Bullets().size(), 1u);
    // Tile middles lie on even x and z. `std::remainder` gives the signed distance to the nearest
    // multiple of 2, so 5.999 yields -0.001, where `fmod` would yield 1.999 and fail the check.
    const Vector3 p = Bullets()[0]->transform()->position();
    // Without a target to aim at: the middle of a floor tile.
    EXPECT_NEAR(std::remainder(p.x, 2.0f), 0, 1e-3f);
    EXPECT_NEAR(std::remainder(p.z, 2.0f), 0, 1e-3f);
    // Takes this bullet out of the live list, so the next count of one means the new bullet alone.
    Bullets()[0]->Disable(false, false);

    hero->targetPots = {Vector3(6, 0, 8)};
    Play("0,SummonBulletByIndex(EnemyBullet,0,5,-,0.5)");
    Frames(1);
    ASSERT_EQ(Bullets().size(), 1u);
    EXPECT_NEAR(Vector3::Distance(Bullets()[0]->transform()->position(), Vector3(6, 5, 8)), 0, 1e-3f);
    Bullets()[0]->Disable(false, false);

    Play("0,SummonBulletByIndex(EnemyBullet,1,5,-)");
    Frames(1);
    EXPECT_TRUE(Logged("aim point 1 of 1"));
    // Emptied so that the next match can only come from the line loaded below.
    logged.clear();
    // The warning effect has no default text: a line without it is refused at load.
    Play("0,SummonBullet(EnemyBullet,true)");
    Frames(1);
    EXPECT_TRUE(Logged("'warnningEffect' has no default"));
}

namespace {

// Does nothing when the name already has a path, so each medal test can call it first. The table
// row and the registered template must use the same path, as the name is resolved through the row.
void EnsureMedalTemplate() {
    if (!ObjectPool::GetPathByName(RingVerbs::kLootMedal).empty()) return;
    auto row = std::make_shared<PrefabInfo>();
    row->name = RingVerbs::kLootMedal;
    row->path = "Test/Medal";
    Vrel::StaticGroup<PrefabInfo>::Infos().Add(9116, row);
    engine::Resources::RegisterTemplate("Test/Medal", [] { return engine::GameObject::CreateTemplate("Medal"); });
}

} // namespace

// Five drops 0.2 s apart fall at 0, 0.2, 0.4, 0.6 and 0.8 s, each lying for 3 s. The hero starts 8
// units away, outside the 2 to 4 units where medals land, so nothing is collected before the test
// moves him.
TEST_F(RingVerbsTest, MedalsPopOutOneByOneLandAroundTheUnitAndAreCollectedOrExpire) {
    EnsureMedalTemplate();
    manager->SetControllPlayer(hero);
    hero->transform()->setPosition(kMiddle + Vector3(-8, 0, 0));
    CharacterBase* boss = Enemy(kMiddle);
    const float t0 = engine::Time::time();
    RingVerbs::SpawnLoot(*boss, 5, RingVerbs::kMedalItemType, 3, 0.2f, 0, 1, 0);
    auto medals = [&] { return LiveObjects([](const std::string& n) { return n == RingVerbs::kLootMedal; }); };
    std::map<engine::GameObject*, float> spawned;
    std::map<engine::GameObject*, Vector3> landed;
    // Looks before stepping, so a medal already out when `SpawnLoot` returns is timed at 0.
    // Running to 1.5 s leaves the last one 0.7 s to land.
    while (engine::Time::time() - t0 < 1.5f) {
        for (auto* m : medals())
            if (!spawned.count(m)) spawned[m] = engine::Time::time() - t0;
        Frames(1);
    }
    ASSERT_EQ(spawned.size(), 5u);
    std::vector<float> times;
    for (auto& [m, t] : spawned) {
        times.push_back(t);
        const Vector3 p = m->transform()->position();
        EXPECT_NEAR(p.y, 0, 1e-4f) << "landed";
        const float d = FlatDist(p, kMiddle);
        EXPECT_GE(d, 2 - 1e-3f);
        EXPECT_LE(d, 4 + 1e-3f);
        landed[m] = p;
    }
    // The map is ordered by object address, not by spawn, so the times are sorted before being
    // matched to the 0.2 s steps.
    std::sort(times.begin(), times.end());
    for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], 0.2f * static_cast<float>(i), 1.5f * kDt);

    // The hero walks onto one: it counts once and is gone.
    hero->transform()->setPosition(landed.begin()->second + Vector3(0.5f, 0, 0));
    Frames(2);
    EXPECT_EQ(manager->playerPickMedal, 1);
    EXPECT_EQ(medals().size(), 4u);
    // Back out of reach, so the other four must expire and the count has to stay at 1. The first
    // would expire at 3 s and the last at 3.8 s, which sets the two waits below.
    hero->transform()->setPosition(kMiddle + Vector3(-8, 0, 0));
    // Each lies until 3 s after its spawn.
    while (engine::Time::time() - t0 < 2.95f) Frames(1);
    EXPECT_EQ(medals().size(), 4u);
    while (engine::Time::time() - t0 < 3.85f) Frames(1);
    EXPECT_TRUE(medals().empty());
    EXPECT_EQ(manager->playerPickMedal, 1);

    // Another item type, with all three drops due by 0.2 s; the 0.4 s run would show them.
    RingVerbs::SpawnLoot(*boss, 3, 10001, 3, 0.1f, 0, 0, 0);
    Frames(20);
    EXPECT_TRUE(medals().empty()) << "only medals have a loot object";
}

TEST_F(RingVerbsTest, AMedalCannotBePickedUpInFlight) {
    EnsureMedalTemplate();
    manager->SetControllPlayer(hero);
    CharacterBase* boss = Enemy(kMiddle + Vector3(0, 0, 4));
    // The hero stands where the medal pops out.
    hero->transform()->setPosition(boss->transform()->position());
    // With the hero on the very spot, a medal that could be collected from its first frame would
    // be counted at once.
    RingVerbs::SpawnLoot(*boss, 1, RingVerbs::kMedalItemType, 3, 0.2f, 0, 0, 0);
    Frames(20);
    EXPECT_EQ(manager->playerPickMedal, 0);
}

TEST_F(RingVerbsTest, AUnitGoneStopsItsDropsAndWhatItDroppedStillLands) {
    EnsureMedalTemplate();
    CharacterBase* boss = Enemy(kMiddle);
    RingVerbs::SpawnLoot(*boss, 5, RingVerbs::kMedalItemType, 1, 0.2f, 0, 1, 0);
    auto medals = [&] { return LiveObjects([](const std::string& n) { return n == RingVerbs::kLootMedal; }); };
    Frames(15); // 0.3 s: two out
    engine::Object::Destroy(boss->gameObject());
    // Now at 0.8 s: the drops due at 0.4 and 0.6 s would be out if the boss still dropped, so
    // exactly two proves it stopped. Both last 1 s, so the younger goes at 1.2 s, before the final
    // check at 1.6 s.
    Frames(25);
    const auto left = medals();
    ASSERT_EQ(left.size(), 2u);
    for (auto* m : left) EXPECT_NEAR(m->transform()->position().y, 0, 1e-4f);
    Frames(40);
    EXPECT_TRUE(medals().empty());
}

TEST_F(RingVerbsTest, AJumpPointIsTheFirstFreeSpotOnTheFanOfLines) {
    // The target 10 units in front; the search starts 1.5 units outside its centre on the unit's
    // side: steps of 2 with 4 candidates a line.
    CharacterBase* wolf = Target(kMiddle + Vector3(0, 0, -10));
    wolf->characterRadius = 0.5f;
    const Vector3 towardUnit(0, 0, 1);
    // 1.5 is the target's radius of 0.5 plus the last script argument, 1.
    const Vector3 goal = wolf->transform()->position() + towardUnit * 1.5f;
    // A found point has its height set to 0.2, whatever the height of the candidate.
    auto lift = [](Vector3 v) { return Vector3(v.x, 0.2f, v.z); };

    // Length 8 over 4 candidates gives steps of 2, each tried at its middle: 1, 3, 5 and 7 units
    // out from the goal.
    Play("0,SaveJumpPot(8,4,60,3,1)");
    Frames(1);
    ASSERT_EQ(hero->targetPots.size(), 1u);
    EXPECT_NEAR(Vector3::Distance(hero->targetPots[0], lift(goal + towardUnit * 1.0f)), 0, 1e-3f) << "open ground";

    // A thin wall along the first line blocks it; the second line (+30 degrees) is free from its
    // second candidate on.
    Wall(goal + towardUnit * 4.0f + Vector3(0, 1, 0), Vector3(0.2f, 2, 8));
    hero->targetPots.clear();
    Play("0,SaveJumpPot(8,4,60,3,1)");
    Frames(1);
    ASSERT_EQ(hero->targetPots.size(), 1u);
    // On this line the first candidate is 1 * sin 30 = 0.5 to the side, only 0.4 from the wall's
    // face, which is too near. The second is 1.5 to the side, 1.4 from the face, and fits.
    const Vector3 second = lift(goal + Quaternion::AngleAxis(30, Vector3::up()) * towardUnit * 3.0f);
    EXPECT_NEAR(Vector3::Distance(hero->targetPots[0], second), 0, 1e-3f);
}

TEST_F(RingVerbsTest, WithNoFreeSpotTheJumpPointIsBeforeTheObstacleOrTheUnitItself) {
    CharacterBase* wolf = Target(kMiddle + Vector3(0, 0, -10));
    wolf->characterRadius = 0.5f;
    // On the floor under the target: the unit and the target stand at their own heights.
    const Vector3 w = Vrel::ExTools::GetPos(wolf->transform()->position());
    // One obstacle and the outcome expected of it. `failed` tells whether the failure message must
    // appear; a point before the pool or across it must not log one.
    struct Case {
        const char* what;
        float waterY;  // centre height of a water block over the whole search
        float zSpan;   // its reach from the target toward the unit
        bool passWater;
        Vector3 point; // relative to the target
        bool failed;
    };
    for (const Case& c : {
             // A roof: every candidate is covered, the way from the unit is not.
             Case{"roof", 4, 9, false, Vector3(0, 0, 10), true},
             // A pool standing between: the point is just before its edge on the unit's side.
             Case{"pool", 0, 8, false, Vector3(0, 0.2f, 9), false},
             Case{"pool, crossing water", 0, 8, true, Vector3(0, 0.2f, 2.5f), false},
         }) {
        logged.clear();
        hero->targetPots.clear();
        hero->attributes.Base()[A::PassWater] = c.passWater ? 1.0f : 0.0f;
        hero->RefreshAllAttributes();
        // The block runs from 1 unit behind the target to `zSpan` in front: for 8, the centre is
        // 3.5 and the length 9, so -1 to 8. Its height is 2, so the pool fills -1 to 1 and the
        // roof 3 to 5. The pool's point at 9 is thus 1 unit before the edge, and 2.5 is simply the
        // first candidate, 1.5 + 1.
        engine::GameObject* water =
            Wall(w + Vector3(0, c.waterY, -1 + (c.zSpan + 1) * 0.5f), Vector3(12, 2, c.zSpan + 1));
        water->setLayer(UnitLayers::kWater);
        Play("0,SaveJumpPot(8,4,60,3,1)");
        Frames(1);
        ASSERT_EQ(hero->targetPots.size(), 1u) << c.what;
        const Vector3 p = hero->targetPots[0];
        EXPECT_NEAR(FlatDist(p, w + c.point), 0, 1e-3f) << c.what;
        EXPECT_NEAR(p.y, c.point.y, 0.05f) << c.what;
        EXPECT_EQ(Logged("找点失败,想想自己的问题"), c.failed) << c.what;
        // Removed at once, so that the next case's search does not meet this block.
        engine::Object::DestroyImmediate(water);
    }
}

TEST_F(RingVerbsTest, AJumpPointNeedsATargetAndOneTooCloseIsTheUnitItself) {
    Play("0,SaveJumpPot(8,4,60,3,1)");
    Frames(1);
    EXPECT_TRUE(hero->targetPots.empty());
    EXPECT_TRUE(Logged("no target"));
    // Only 2 units away while the script asks for a gap of 3, so the search would start behind the
    // unit. The point is then the unit's own position, without the 0.2 lift.
    Target(kMiddle + Vector3(0, 0, 2));
    Play("0,SaveJumpPot(8,4,60,3,3)");
    Frames(1);
    ASSERT_EQ(hero->targetPots.size(), 1u);
    EXPECT_NEAR(Vector3::Distance(hero->targetPots[0], kMiddle), 0, 1e-3f);
}

TEST_F(RingVerbsTest, AJumpMovesInAnimationTimeUntilTheMoveIsCleared) {
    hero->targetPots = {kMiddle + Vector3(0, 0, 1), kMiddle + Vector3(4, 0, 0)};
    // A unit at half speed: its keys and its jump both take twice as long.
    hero->SetBaseAnimSpeed(0.5f);
    ASSERT_TRUE(hero->anim);
    ASSERT_FLOAT_EQ(hero->anim->speed, 0.5f);
    // Index 1 picks the second point, 4 units along x. Covering it in 0.5 s gives 8 units per
    // animation second, which at half speed is 4 per game second. The clearing key at 0.6 comes at
    // 1.2 s, hence 4.8 units in the end.
    Play("0,JumpHack(Attack,0.5,1)\n0.6,ClearMoveFixedEvent()");
    // Key 0 runs in the first frame; then 1 s of game time at 8 units per second of animation time.
    Frames(51);
    EXPECT_NEAR(hero->transform()->position().x, kMiddle.x + 4, 0.1f);
    EXPECT_NEAR(hero->transform()->position().z, kMiddle.z, 1e-3f);
    Frames(15);
    const float stopped = hero->transform()->position().x;
    EXPECT_NEAR(stopped, kMiddle.x + 4.8f, 0.1f) << "on past the point until the move is cleared at 1.2 s";
    Frames(20);
    EXPECT_NEAR(hero->transform()->position().x, stopped, 1e-3f);
    EXPECT_TRUE(hero->mover->fixedEvents.empty());
}

TEST_F(RingVerbsTest, AScriptedLeapLandsOnTheSpotFoundBesideTheTarget) {
    CharacterBase* boss = Enemy(kMiddle + Vector3(0, 0, -10));
    boss->target = engine::Ref<CharacterBase>(hero);
    ASSERT_TRUE(boss->anim);
    // Both verbs share key 0 and their order matters: the jump reads entry 0, which the search
    // must have saved just before.
    Play("0,SaveJumpPot(8,4,60,3,1)\n0,JumpHack(Attack,0.5,0)\n0.5,ClearMoveFixedEvent()", boss);
    Frames(1);
    ASSERT_EQ(boss->targetPots.size(), 1u);
    const Vector3 spot = boss->targetPots[0];
    // Between the two, on the near side of the target.
    EXPECT_NEAR(spot.x, kMiddle.x, 1e-3f);
    EXPECT_LT(spot.z, kMiddle.z - hero->characterRadius - 1);
    EXPECT_GT(spot.z, kMiddle.z - 5);
    // The key that clears the move runs after that frame's physics step: it lands one step on.
    const float oneStep = FlatDist(boss->transform()->position(), spot) / 0.5f * kDt * boss->anim->speed;
    Frames(100);
    // Half a step either way means that stopping exactly on the spot fails as well as overshooting
    // by two steps.
    EXPECT_NEAR(FlatDist(boss->transform()->position(), spot), oneStep, 0.5f * oneStep);
}

TEST_F(RingVerbsTest, AJumpToAMissingAimPointIsInPlaceAndANegativeIndexFails) {
    hero->targetPots = {kMiddle + Vector3(0, 0, 1), kMiddle + Vector3(4, 0, 0)};
    // Index 5 is past the two points: the jump plays but the unit stays where it is. A negative
    // index is treated differently and logs an error.
    Play("0,JumpHack(Attack,0.5,5)");
    Frames(30);
    EXPECT_NEAR(Vector3::Distance(hero->transform()->position(), kMiddle), 0, 1e-3f);
    Play("0,JumpHack(Attack,0.5,-1)");
    Frames(1);
    EXPECT_TRUE(Logged("aim point -1"));
}
