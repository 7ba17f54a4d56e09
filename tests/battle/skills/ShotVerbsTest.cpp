/*
 * Plays short skill scripts on a unit and reads back the bullets, damage, aim points and animation
 * speed they leave. Play loads the text and starts a group, then Frames advances the clock by 0.02
 * s a frame, and nothing in a script happens before that. Verbs of one attack share state on the
 * unit, such as its temporary bullet settings, next element and aim points, so their order inside
 * a key matters. The last tests skip scripts and draw attack elements straight from the hero's
 * chances.
 */
#include "battle/skills/ShotVerbs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "battle/skills/SkillSystem.h"
#include "engine/core/Log.h"
#include "tests/battle/skills/SkillVolumeFixture.h"

using engine::Vector3;
using A = SkillAttribute;

namespace {

class ShotVerbsTest : public SkillVolumeFixture {
protected:
    void SetUp() override {
        SkillVolumeFixture::SetUp();
        // A lifetime of 3 s outlasts the runs that count bullets, the longest being 0.64 s, so a
        // low count there means that shots were not fired, not that they expired.
        hero->attributes.Base()[A::BulletSpeed] = 10;
        hero->attributes.Base()[A::BulletLifetime] = 3;
        // Base values reach the final attributes through this refresh, so it follows each group of
        // changes to Base() in these tests.
        hero->RefreshAllAttributes();
    }
    // Replaces the scene's scripts and plays group `id` on the hero.
    void Play(const std::string& text, int id, CharacterBase* unit = nullptr) {
        // Loading goes first, so that UseSkill finds the id among the new groups.
        SkillSystem::instance->LoadSkillConfigText(text, "test scripts");
        (unit ? unit : hero)->UseSkill(id);
    }
    // Heading in whole degrees, 0 along +z and 90 along +x: a forward of (-0.5, 0, 0.866) gives
    // -30. Rounding lets the tests compare angles exactly.
    static float Yaw(const BulletBase* b) {
        const Vector3 f = b->transform()->forward();
        return std::round(std::atan2(f.x, f.z) * 180.0f / 3.14159265f);
    }
};

} // namespace

TEST_F(ShotVerbsTest, ASectorShotFansEvenlyAndOneBulletFliesTheMiddle) {
    // Three bullets from -30 to 30 are 60 / (3 - 1) = 30 degrees apart. A single bullet has no
    // step, so it takes the middle, (10 + 30) / 2 = 20.
    Play("Skill7001:0:0:false:CharacterBase\n{\n0,SectorShot(EnemyBullet,3,-30,30)\n0,SectorShot(Arrow,1,10,30)\n}\n",
         7001);
    Frames(1);
    std::vector<float> yaws;
    for (auto* b : Live("EnemyBullet")) yaws.push_back(Yaw(b));
    // The order in which live bullets are listed is no part of the check, so the angles are sorted
    // first.
    std::sort(yaws.begin(), yaws.end());
    EXPECT_EQ(yaws, (std::vector<float>{-30, 0, 30}));
    ASSERT_EQ(Live("Arrow").size(), 1u);
    EXPECT_EQ(Yaw(Live("Arrow")[0]), 20);
}

TEST_F(ShotVerbsTest, ShotsOverTimeStopWithTheAttack) {
    Play("Skill7002:0:0:false:CharacterBase\n{\n0,ShotOverTime(EnemyBullet,false,4,-10,10,0.1,0,1,0)\n0.25,AtkEnd()\n}"
         "\n",
         7002);
    Frames(12); // the key ran at the first frame: the shots of 0.1 and 0.2 after it
    EXPECT_EQ(Live("EnemyBullet").size(), 2u);
    // Runs on to 0.64 s, past the times of the third and fourth shots, so an unchanged count shows
    // that the attack's end cancelled them.
    Frames(20);
    EXPECT_EQ(Live("EnemyBullet").size(), 2u) << "the shots of 0.3 and 0.4 were dropped at 0.25";
}

TEST_F(ShotVerbsTest, AnUnknownBulletFailsTheVerbAndEndsItsKey) {
    // Two verbs share the key at 0. The first one fails, so the second never sets its element,
    // while the key at 0.1 stands on its own.
    Play(
        "Skill7003:0:0:false:CharacterBase\n{\n0,Shot(Nothing,true)\n0,SetSkillElement(2)\n0.1,SetSkillElement(3)\n}\n",
        7003);
    Frames(2);
    EXPECT_EQ(hero->nextSkillElement, ElementAttribute::None);
    EXPECT_TRUE(Logged("技能组7003第0个技能出错,请检查"));
    // Seven frames in all, 0.14 s, which is past the key at 0.1.
    Frames(5);
    EXPECT_EQ(hero->nextSkillElement, ElementAttribute::Water) << "the next key runs";
}

TEST_F(ShotVerbsTest, LaterBulletsCopyTheAttacksSettingsUntilItEnds) {
    CharacterBase* wolf = Enemy({0, 0, 8});
    hero->target = engine::Ref<CharacterBase>(wolf);
    // The settings come before Shot within the key because the bullet takes them over when it is
    // fired; a setting added later would miss this one.
    Play(
        "Skill7004:0:0:false:CharacterBase\n{\n0,AddTempBulletFollow(90,true)\n0,AddTempBulletSplit(2,false,0.5,1)\n"
        "0,AddTempBulletWaitInfo(0.2,0.3)\n0,SetSkillElement(4)\n0,Shot(EnemyBullet,true,0,0,1,0.5)\n0.1,AtkEnd()\n}\n",
        7004);
    Frames(1);
    auto live = Live("EnemyBullet");
    ASSERT_EQ(live.size(), 1u);
    EXPECT_TRUE(live[0]->followInfo.isFollow);
    EXPECT_EQ(live[0]->followInfo.target.get(), wolf->transform());
    EXPECT_EQ(live[0]->bulletSplitInfo.childrenNum, 2);
    EXPECT_FLOAT_EQ(live[0]->bulletSplitInfo.speedScale, 1) << "the default";
    EXPECT_TRUE(live[0]->bulletWaitInfo.enable);
    EXPECT_EQ(live[0]->damageInfo.elementAttribute, ElementAttribute::Thunder);
    // The bullet has not moved yet in this frame. At speed 10 a single step would carry it 0.2
    // further, far outside the tolerance.
    EXPECT_NEAR(live[0]->transform()->position().z, 0.5f, 1e-4f) << "fired from the offset point";
    EXPECT_NEAR(live[0]->transform()->position().y, 1, 1e-4f);
    // Passes the AtkEnd at 0.1, which puts the hero's temporary settings and element back, so the
    // next attack starts plain.
    Frames(6);
    EXPECT_FALSE(hero->tempBulletFollowInfo.isFollow);
    EXPECT_EQ(hero->tempBulletSplitInfo.childrenNum, 0);
    EXPECT_EQ(hero->nextSkillElement, ElementAttribute::None);
}

TEST_F(ShotVerbsTest, AFollowWithoutATargetFails) {
    // The hero is given no target here, unlike in the test before. The verb then fails before it
    // turns following on.
    Play("Skill7005:0:0:false:CharacterBase\n{\n0,AddTempBulletFollow(90,true)\n}\n", 7005);
    Frames(1);
    EXPECT_FALSE(hero->tempBulletFollowInfo.isFollow);
    EXPECT_TRUE(Logged("no target"));
}

TEST_F(ShotVerbsTest, AimPointsAroundTheTargetAndHighShotsToThem) {
    CharacterBase* wolf = Enemy({0, 0, 6});
    hero->target = engine::Ref<CharacterBase>(wolf);
    // The points must be saved before the shots that use them. The shot at index 5 stands last
    // because a failing verb ends its key and would take later verbs with it.
    Play("Skill7006:0:0:false:CharacterBase\n{\n0,SavePotAroundTarget(3,true,2,1)\n"
         "0,ShotHightBulletsToAllTargetPot(Arrow,false,3)\n0,ShotHightBulletToTargetPot(EnemyBullet,false,3,5)\n}\n",
         7006);
    Frames(1);
    // Fatal on purpose: the next line indexes the list.
    ASSERT_EQ(hero->targetPots.size(), 3u);
    // The first point is the target's own position, and the others are scattered within 2 of it.
    EXPECT_EQ(hero->targetPots[0], wolf->transform()->position());
    for (const Vector3& p : hero->targetPots) EXPECT_LE(Vector3::Distance(p, Vector3(0, 0, 6)), 2.0f + 1e-4f);
    auto arcs = Live("Arrow");
    ASSERT_EQ(arcs.size(), 3u);
    for (auto* b : arcs) {
        EXPECT_TRUE(b->bezierInfo.followBezier);
        EXPECT_FLOAT_EQ(b->bezierInfo.controlPotDisY, 3);
        EXPECT_FLOAT_EQ(b->checkTime, 0.3f);
    }
    EXPECT_TRUE(Live("EnemyBullet").empty()) << "aim point 5 is outside the list";
    EXPECT_TRUE(Logged("aim point 5 of 3"));
}

TEST_F(ShotVerbsTest, ARangeAttackHurtsTheEnemiesInItsFanOnce) {
    const Vector3 o = kMiddle;
    // About 14 degrees off the axis and 2.06 away, inside the fan. The enemy behind is also within
    // the radius of 3, so only the angle spares it.
    CharacterBase* front = Enemy(o + Vector3(0.5f, 0, 2));
    CharacterBase* behind = Enemy(o + Vector3(0, 0, -2));
    hero->transform()->setPosition(o);
    Play("Skill7007:0:0:false:CharacterBase\n{\n0,RangeAttack(false,0,60,3,0,1,0)\n}\n", 7007);
    Frames(1);
    EXPECT_GT(Lost(front), 0);
    EXPECT_FLOAT_EQ(Lost(behind), 0);
    // Kept to compare after five more frames: a volume that went on striking would raise the loss.
    const float once = Lost(front);
    Frames(5);
    EXPECT_FLOAT_EQ(Lost(front), once);
}

TEST_F(ShotVerbsTest, AGroupRelyingOnAttackSpeedLastsOneAttackInterval) {
    CharacterBase* wolf = Enemy({6, 0, 6});
    // The `true` in the header makes the group rely on attack speed. Its 0.5 s are stretched over
    // the interval of 1 s, so the speed is 0.5 / 1 = 0.5 and AtkEnd falls at about 1 s of real
    // time.
    SkillSystem::instance->LoadSkillConfigText("Skill7008:0:0:true:CharacterBase\n{\n0,Stop()\n0.5,AtkEnd()\n}\n",
                                               "test scripts");
    wolf->atkTime = 1;
    wolf->nextSkillids = {7008};
    wolf->DoAtkEvent();
    EXPECT_FLOAT_EQ(wolf->baseAnimSpeed, 0.5f);
    Frames(48); // 0.96 s
    EXPECT_TRUE(wolf->isAttacking);
    // Now at 1.04 s, so the two checks bracket the end between 0.96 and 1.04 s.
    Frames(4);
    EXPECT_FALSE(wolf->isAttacking);
    EXPECT_FLOAT_EQ(wolf->baseAnimSpeed, 1) << "the attack end restores it";
}

TEST_F(ShotVerbsTest, AClipPlaysForItsDurationOfAnimationTime) {
    // The speed is the clip's length over the time asked for: 0.25 over 2.4 s corresponds to a
    // clip of 0.6 s.
    hero->PlayAnimationClip("attack", 2.4f, 0);
    EXPECT_FLOAT_EQ(hero->atkSpd, 0.25f);
    hero->PlayAnimationClip("idle", 2.4f, 0);
    EXPECT_FLOAT_EQ(hero->atkSpd, 1) << "a looping clip plays at its own speed";
    // A negative duration asks for no stretching, so the clip keeps its own speed.
    hero->PlayAnimationClip("attack", -1, 0);
    EXPECT_FLOAT_EQ(hero->atkSpd, 1);
    hero->PlayAnimationClip("nope", 1, 0);
    EXPECT_TRUE(Logged("找不到动画片段nope"));
}

// One row of the element draw. `allowed` lists each pair of element and type that must turn up,
// and no other may; type 1 marks an orb, while 0 goes with on-hit elements and with none.
struct ElementCase {
    const char* name;
    std::vector<std::pair<A, float>> chances;
    bool orbsOnly;
    std::vector<std::pair<ElementAttribute, int>> allowed;
};
// GoogleTest finds this by overload and prints the row's name in failures instead of its raw
// bytes.
void PrintTo(const ElementCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from Test, so the parameter comes in through WithParamInterface.
class AttackElementTest : public ShotVerbsTest, public ::testing::WithParamInterface<ElementCase> {};

TEST_P(AttackElementTest, DrawsOnlyWhatTheChancesAllow) {
    const ElementCase& c = GetParam();
    for (auto [a, v] : c.chances) hero->attributes.Base()[a] = v;
    hero->RefreshAllAttributes();
    std::set<std::pair<ElementAttribute, int>> seen;
    // Enough draws to see rare outcomes: one with a chance of 2% would be missed about 3 times in
    // 10000.
    for (int i = 0; i < 400; ++i) {
        // Reset for each draw, so a call that leaves the type unset shows up as -1, which no row
        // allows.
        int type = -1;
        const ElementAttribute e =
            c.orbsOnly ? ShotVerbs::GetAttackElementBall(*hero, type) : ShotVerbs::GetAttackElement(*hero, type);
        seen.insert({e, type});
    }
    const std::set<std::pair<ElementAttribute, int>> allowed(c.allowed.begin(), c.allowed.end());
    EXPECT_EQ(seen, allowed);
}

// The last two rows pin down the orb-only draw: a lone orb chance of 0.05 still gives that orb
// each time, because the draw is among the orbs, and an on-hit chance of 1 counts for nothing
// there. Names must be unique and alphanumeric, since they become test names.
INSTANTIATE_TEST_SUITE_P(
    Chances, AttackElementTest,
    ::testing::Values(
        ElementCase{"NoChanceIsNone", {}, false, {{ElementAttribute::None, 0}}},
        ElementCase{"AllEightCappedMayGiveNone",
                    {{A::IceOnHitChance, 0.2f},
                     {A::EarthOnHitChance, 0.2f},
                     {A::WindOnHitChance, 0.2f},
                     {A::FireOnHitChance, 0.2f},
                     {A::FrostOrbChance, 0.2f},
                     {A::EarthOrbChance, 0.2f},
                     {A::WhirlwindOrbChance, 0.2f},
                     {A::FireOrbChance, 0.2f}},
                    false,
                    {{ElementAttribute::None, 0},
                     {ElementAttribute::Water, 0},
                     {ElementAttribute::Poison, 0},
                     {ElementAttribute::Thunder, 0},
                     {ElementAttribute::Fire, 0},
                     {ElementAttribute::Water, 1},
                     {ElementAttribute::Poison, 1},
                     {ElementAttribute::Thunder, 1},
                     {ElementAttribute::Fire, 1}}},
        ElementCase{"OnlyTheFireOrbAlwaysGivesIt", {{A::FireOrbChance, 0.05f}}, true, {{ElementAttribute::Fire, 1}}},
        ElementCase{"NoOrbChanceGivesNoOrb", {{A::FireOnHitChance, 1}}, true, {{ElementAttribute::None, 0}}}),
    [](const ::testing::TestParamInfo<ElementCase>& i) { return std::string(i.param.name); });

TEST_F(ShotVerbsTest, TheChanceElementFollowsTheOnHitChances) {
    hero->attributes.Base()[A::IceOnHitChance] = 1;
    hero->RefreshAllAttributes();
    EXPECT_EQ(ShotVerbs::GetAttackElement(*hero), ElementAttribute::Water);
    // The old chance goes back to 0 before the next one is tried; with both at 1, either element
    // could be drawn.
    hero->attributes.Base()[A::IceOnHitChance] = 0;
    hero->attributes.Base()[A::EarthOnHitChance] = 1;
    hero->RefreshAllAttributes();
    EXPECT_EQ(ShotVerbs::GetAttackElement(*hero), ElementAttribute::Poison);
    hero->attributes.Base()[A::EarthOnHitChance] = 0;
    hero->RefreshAllAttributes();
    EXPECT_EQ(ShotVerbs::GetAttackElement(*hero), ElementAttribute::None);
}
