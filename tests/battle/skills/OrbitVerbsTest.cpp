/*
 * Drives the orbit verbs through the script system: Play wraps a line in a skill group, the hero
 * or a given unit uses it, and frames move the bullets. Positions are judged on the flat plane as
 * distance and bearing around a centre, because a ring is laid out relative to its shooter's
 * facing. The later tests follow one bullet through the stages of going out, halting, coming back,
 * circling and homing. The last arms parts attached to the unit itself.
 */
#include "battle/skills/OrbitVerbs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "battle/skills/SkillSurround.h"
#include "battle/skills/SkillSystem.h"
#include "battle/view/MotionWidgets.h"
#include "engine/core/Log.h"
#include "tests/battle/skills/SkillVolumeFixture.h"

using engine::Vector3;
using A = SkillAttribute;

namespace {

class OrbitVerbsTest : public SkillVolumeFixture {
protected:
    void SetUp() override {
        SkillVolumeFixture::SetUp();
        hero->attributes.Base()[A::BulletSpeed] = 10;
        // Ten seconds outlasts each test here, the longest taking about 3.5 s, so a bullet that
        // ends does so because of the verb and not of age.
        hero->attributes.Base()[A::BulletLifetime] = 10;
        hero->RefreshAllAttributes();
    }
    // Each call a group of its own: a group still playing is not started again.
    void Play(const std::string& line, CharacterBase* unit = nullptr) {
        // Counted up before use, so the first call in a test is group 7101 and the third 7103; the
        // log check for bad calls depends on this.
        const std::string id = std::to_string(++group);
        SkillSystem::instance->LoadSkillConfigText("Skill" + id + ":0:0:false:CharacterBase\n{\n" + line + "\n}\n",
                                                   "test scripts");
        (unit ? unit : hero)->UseSkill(group);
    }
    // Bullets that have ended may still be listed by the fixture, so only enabled ones are kept.
    // The name hides the fixture's version, which is why that one is called with its class name.
    std::vector<BulletBase*> Live() const {
        std::vector<BulletBase*> out;
        for (auto* b : SkillVolumeFixture::Live("EnemyBullet"))
            if (b->enable) out.push_back(b);
        return out;
    }
    // Flat distance and whole-degree bearing of `p` around `c`, from facing `f`, in [0, 360).
    static float Dist(Vector3 p, Vector3 c) { return Vector3::Distance(Vector3(p.x, 0, p.z), Vector3(c.x, 0, c.z)); }
    static float Bearing(Vector3 p, Vector3 c, Vector3 f) {
        const float a = std::atan2(p.x - c.x, p.z - c.z) - std::atan2(f.x, f.z);
        // Rounded before wrapping, so that 359.6 becomes 360 and then 0; the other order would
        // leave a bearing of 360.
        float deg = std::round(a * 180.0f / 3.14159265f);
        while (deg < 0) deg += 360;
        while (deg >= 360) deg -= 360;
        return deg;
    }
    // Sorted, so the result does not depend on the order in which bullets are listed. It uses the
    // hero's present facing, so the hero must not have turned since the ring was fired.
    std::vector<float> Bearings(Vector3 c) const {
        std::vector<float> out;
        for (auto* b : Live()) out.push_back(Bearing(b->transform()->position(), c, hero->transform()->forward()));
        std::sort(out.begin(), out.end());
        return out;
    }

    int group = 7100;
};

} // namespace

TEST_F(OrbitVerbsTest, ARingSpreadsInWholeDegreesFromTheFacing) {
    hero->transform()->setPosition(kMiddle);
    const Vector3 c = hero->transform()->position();
    struct Case {
        std::string line;
        std::vector<float> bearings;
    };
    for (const Case& k : std::vector<Case>{
             {"0,SummonBulletRoundSelf(EnemyBullet,4,0,2,45,0,1)", {45, 135, 225, 315}},
             // 360 / 7 drops the remainder: the wider gap is before the first.
             {"0,SummonBulletRoundSelf(EnemyBullet,7,0,2,0,0,1)", {0, 51, 102, 153, 204, 255, 306}},
         }) {
        Play(k.line);
        Frames(3);
        EXPECT_EQ(Bearings(c), k.bearings) << k.line;
        for (auto* b : Live()) {
            EXPECT_NEAR(Dist(b->transform()->position(), c), 2, 1e-3f);
            EXPECT_NEAR(b->transform()->position().y, c.y + 1, 1e-3f);
            // Ends this ring so that the next case counts only its own bullets.
            b->Disable(false, false);
        }
    }
}

TEST_F(OrbitVerbsTest, ARingTurnsAndWidensAroundAFixedCentre) {
    hero->transform()->setPosition(kMiddle);
    const Vector3 c = hero->transform()->position();
    const Vector3 f = hero->transform()->forward();
    // Two bullets turn 90 degrees a second while the radius grows from 2 by 1 unit a second: after
    // 2 s they have made half a turn at radius 2 + 2 x 1 = 4.
    Play("0,SummonBulletRoundSelf(EnemyBullet,2,90,2,0,1,1)");
    Frames(2);
    auto ring = Live();
    ASSERT_EQ(ring.size(), 2u);
    std::vector<float> start;
    // Kept in the same order as ring, so each bullet is later compared with its own starting
    // bearing.
    for (auto* b : ring) start.push_back(Bearing(b->transform()->position(), c, f));
    // The unit walks away and turns: the ring keeps its centre and reference facing.
    hero->transform()->setPosition(c + Vector3(5, 0, 5));
    hero->transform()->Rotate(Vector3::up(), 70);
    Frames(100); // 2 s
    for (size_t i = 0; i < ring.size(); ++i) {
        const Vector3 p = ring[i]->transform()->position();
        EXPECT_NEAR(Dist(p, c), 4, 1e-2f);
        // The wrap keeps the sum in range: a bullet that began at 180 ends at 360, which is 0.
        EXPECT_EQ(Bearing(p, c, f), std::fmod(start[i] + 180, 360.0f));
        // It faces along its way round.
        const Vector3 tangent = Vector3::Cross(Vector3::up(), p - c).normalized();
        // Up crossed with the offset points the way bearings grow. The bullet also drifts
        // outwards, so its facing need only be close to this direction.
        EXPECT_GT(Vector3::Dot(ring[i]->transform()->forward(), tangent), 0.9f);
    }
}

TEST_F(OrbitVerbsTest, ARingOnTheFloorEndsAtOnceAndOneAroundAnAimPointCentresThere) {
    Play("0,SummonBulletRoundSelf(EnemyBullet,3,0,2)");
    Frames(3);
    EXPECT_TRUE(Live().empty()) << "with no lift the bullets start on the floor";
    hero->targetPots = {Vector3(4, 0, 4)};
    // The last argument is the index of the aim point, which takes the place of the unit as
    // centre; a height of 1 keeps this ring off the floor.
    Play("0,SummonBulletRoundSelf(EnemyBullet,3,0,2,0,0,1,true,true,0)");
    Frames(3);
    ASSERT_EQ(Live().size(), 3u);
    for (auto* b : Live()) EXPECT_NEAR(Dist(b->transform()->position(), Vector3(4, 0, 4)), 2, 1e-3f);
}

TEST_F(OrbitVerbsTest, RingBulletsEndWhenTheShooterIsGone) {
    CharacterBase* boss = Enemy({3, 0, 3});
    ASSERT_TRUE(boss);
    Play("0,SummonBulletRoundSelf(EnemyBullet,5,30,2,0,0,1)", boss);
    Frames(3);
    // The pointers are taken before the shooter goes, since Live() would leave out the ended
    // bullets and the loop would check nothing.
    auto ring = Live();
    ASSERT_EQ(ring.size(), 5u);
    engine::Object::Destroy(boss->gameObject());
    Frames(2);
    for (auto* b : ring) EXPECT_FALSE(b->enable);
}

TEST_F(OrbitVerbsTest, BadCallsFailTheVerbOrFireNothing) {
    hero->targetPots = {Vector3(4, 0, 4)};
    // With a single aim point the only valid index is 0, so index 1 fails the verb before a bullet
    // is fired.
    Play("0,SummonBulletRoundSelf(EnemyBullet,3,0,2,0,0,1,true,true,1)");
    Frames(2);
    EXPECT_TRUE(Live().empty());
    EXPECT_TRUE(Logged("aim point 1 of 1"));
    // An arrival time of 0 is refused, as the speed out is the distance divided by that time.
    Play("0,ShotBulletsToAllPotsAndStopAround(EnemyBullet,0,1,2,90,1,5,180)");
    Frames(2);
    EXPECT_TRUE(Live().empty());
    EXPECT_TRUE(Logged("arriveTime must be positive"));
    // Emptied so that the search for this third group's number sees only what is logged from here
    // on.
    logged.clear();
    hero->targetPots.clear();
    Play("0,ShotBulletsToAllPotsAndStopAround(EnemyBullet,1,1,2,90,1,5,180)");
    Frames(2);
    EXPECT_TRUE(Live().empty());
    EXPECT_FALSE(Logged("7103")) << "no aim points is no error";
}

TEST_F(OrbitVerbsTest, AReturningBulletHaltsComesBackCirclesThenHomes) {
    CharacterBase* wolf = Enemy({-9, 0, -9});
    hero->target = engine::Ref<CharacterBase>(wolf);
    // Bullets start 1 above the hero, and the aim point lies 6 ahead on the floor. Distances are
    // flat, so the height does not matter to them.
    const Vector3 s = hero->transform()->position() + Vector3(0, 1, 0);
    const Vector3 aim = s + hero->transform()->forward() * 6.0f;
    hero->targetPots = {Vector3(aim.x, 0, aim.z)};
    // Out in 1 s, halt 0.5 s, back 4 units at 6 per s, circle 1 s, then home.
    Play("0,ShotBulletsToAllPotsAndStopAround(EnemyBullet,1,0.5,2,90,1,5,180,0,1,0)");
    Frames(1);
    auto shots = Live();
    ASSERT_EQ(shots.size(), 1u);
    BulletBase* b = shots[0];
    // The bullet's default check is off while it flies out and back; it is on again by the time it
    // circles.
    EXPECT_FALSE(b->checkDefault);
    float now = 0;
    // Takes a time since launch and steps only the difference, so calls must go forward in time.
    // The frame already run is not counted: at speed 6 it is worth 0.12 units, within the 0.15
    // allowed below.
    auto at = [&](float seconds) {
        Frames(static_cast<int>(std::lround((seconds - now) / kDt)));
        now = seconds;
    };
    at(0.5f);
    EXPECT_NEAR(Dist(b->transform()->position(), s), 3, 0.15f);
    at(1.25f);
    // Halted at the point, between 1 s and 1.5 s.
    EXPECT_FLOAT_EQ(b->speed, 0);
    EXPECT_NEAR(Dist(b->transform()->position(), s), 6, 0.15f);
    at(1.8f);
    EXPECT_FLOAT_EQ(b->speed, 6);
    EXPECT_LT(Vector3::Dot(b->transform()->forward(), hero->transform()->forward()), -0.99f);
    at(2.5f);
    // On the circle the speed is 0 and yet the bullet moves, because its position is set from the
    // angle and not from its flight.
    EXPECT_FLOAT_EQ(b->speed, 0);
    EXPECT_TRUE(b->checkDefault);
    const Vector3 onCircle = b->transform()->position();
    EXPECT_NEAR(Dist(onCircle, s), 2, 1e-3f);
    at(2.9f);
    EXPECT_NEAR(Dist(b->transform()->position(), s), 2, 1e-3f);
    // At 90 degrees a second, 0.4 s turns it by 36 degrees, about 1.2 units in a straight line at
    // radius 2.
    EXPECT_GT(Vector3::Distance(b->transform()->position(), onCircle), 0.5f) << "it circles";
    // Homing stays off until the circling is over, as steering towards the target would pull the
    // bullet off its circle.
    EXPECT_FALSE(b->followInfo.isFollow);
    at(3.5f);
    EXPECT_FLOAT_EQ(b->speed, 5);
    EXPECT_TRUE(b->followInfo.isFollow);
    EXPECT_EQ(b->followInfo.target.get(), wolf->transform());
    EXPECT_FLOAT_EQ(b->followInfo.rotateSpeed, 180);
}

TEST_F(OrbitVerbsTest, ACircleBeyondThePointIsReachedByFlyingOn) {
    const Vector3 s = hero->transform()->position() + Vector3(0, 1, 0);
    const Vector3 aim = s + hero->transform()->forward() * 6.0f;
    hero->targetPots = {Vector3(aim.x, 0, aim.z)};
    Play("0,ShotBulletsToAllPotsAndStopAround(EnemyBullet,1,0.5,8,0,5,5,180,0,1,0)");
    Frames(1);
    ASSERT_EQ(Live().size(), 1u);
    BulletBase* b = Live()[0];
    // The circle of radius 8 lies 2 units beyond the point at 6, so the bullet goes on instead of
    // turning back and gets there at about 1.83 s.
    Frames(100); // 2 s: out, halted, then 2 units on at 6 per s
    EXPECT_FLOAT_EQ(b->speed, 0);
    EXPECT_NEAR(Dist(b->transform()->position(), s), 8, 1e-3f);
    // The turn rate is 0, so the bullet stays where it reached the circle, straight ahead of the
    // hero.
    EXPECT_GT(Vector3::Dot(b->transform()->position() - s, hero->transform()->forward()), 7.9f);
}

TEST_F(OrbitVerbsTest, TrapPartsAreArmedAndSpun) {
    auto child = [&](const char* name) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetParent(hero->transform(), false);
        return go;
    };
    SkillSurround* blades[] = {child("Blade1")->AddComponent<SkillSurround>(),
                               child("Blade2")->AddComponent<SkillSurround>()};
    child("Spin1")->AddComponent<Rotate>();
    child("Spin2")->AddComponent<Rotate>();
    // Both verbs run in the same script frame. The first arms each blade on the unit, the second
    // sets only one spin.
    Play("0,InitTrapSkillSurround()\n0,SetTrapRotation(120)");
    Frames(1);
    for (SkillSurround* blade : blades) {
        // Each blade gets its owner, full damage, no buff and the camp it may hurt; before this
        // call they had only been added as components.
        EXPECT_EQ(blade->character.get(), hero);
        EXPECT_FLOAT_EQ(blade->damageScale, 1);
        EXPECT_EQ(blade->buffId, 0);
        EXPECT_EQ(blade->checkCharacterCamp, hero->enemyCamp);
    }
    // Only the first spin in hierarchy order (the unit's own parts come before the added ones).
    const auto spins = hero->GetComponentsInChildren<Rotate>();
    ASSERT_GE(spins.size(), 2u);
    EXPECT_EQ(spins[0]->rotate, Vector3(0, 120, 0));
    for (size_t i = 1; i < spins.size(); ++i) EXPECT_NE(spins[i]->rotate, Vector3(0, 120, 0));
}
