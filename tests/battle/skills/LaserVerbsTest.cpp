/*
 * Tests warning lines, lasers and timed turns on a hero who stands at a known place with a known
 * facing. Walls are placed at round distances so that each cut or bounce falls on a plain number.
 * A verb is called, frames let the line or beam update itself, and the renderer's points, the
 * object's scale or the hero's yaw is compared. The last test goes through the script parser to
 * reach the default arguments.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "battle/skills/LaserVerbs.h"
#include "battle/skills/SkillScript.h"
#include "battle/skills/SkillSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/LineRenderer.h"
#include "tests/battle/skills/SkillVolumeFixture.h"

using engine::GameObject;
using engine::Vector3;
namespace L = LaserVerbs;

namespace {

class LaserVerbsTest : public SkillVolumeFixture {
protected:
    void SetUp() override {
        SkillVolumeFixture::SetUp();
        RegisterLaserTemplates();
        hero->transform()->setPosition(Vector3(0, 0, 0));
        // Facing +z makes angles in the verbs absolute: 0 points along +z and 90 along +x.
        hero->transform()->setRotation(engine::Quaternion::identity());
    }
    // Heading in degrees measured from +z towards +x, from -180 to 180; a turn past 180 would come
    // back negative.
    static float Yaw(const CharacterBase* u) {
        const Vector3 f = u->transform()->forward();
        return std::atan2(f.x, f.z) * 180 / 3.14159265f;
    }
};

} // namespace

TEST_F(LaserVerbsTest, ALineReflectsBetweenWallsUpToItsCountOrRunsStraight) {
    const Vector3 o = kMiddle;
    hero->transform()->setPosition(o);
    Wall(o + Vector3(3.5f, 1, 0), Vector3(1, 4, 40));
    Wall(o + Vector3(-3.5f, 1, 0), Vector3(1, 4, 40));
    // The walls are 1 thick and centred 3.5 away, so their inner faces are at 3 and -3. The ray
    // leaves at 90 degrees, meets them square on and comes straight back, and a count of 2 allows
    // two bounces before the last hit ends it.
    L::DrawLine(*hero, "ReflexLine", 90, true, true, 2, 0.2f, 0.2f, 20, 0, 0.2f, 0);
    ASSERT_EQ(hero->warningObjs.size(), 1u);
    auto* line = hero->warningObjs[0]->GetComponent<engine::LineRenderer>();
    Frames(1);
    ASSERT_EQ(line->positionCount(), 4) << "start, first wall, second wall, first wall again";
    const float xs[] = {0, 3, -3, 3};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(line->GetPosition(i).x, o.x + xs[i], 1e-3f) << i;

    // Clears warningObjs as well, so that index 0 is the new line and not the reflected one.
    hero->StopAllLines();
    L::DrawLine(*hero, "ReflexLine", 90, false, false, 2, 0.2f, 0.2f, 20, 0, 0.2f, 0);
    line = hero->warningObjs[0]->GetComponent<engine::LineRenderer>();
    Frames(1);
    ASSERT_EQ(line->positionCount(), 2) << "no obstacle layers: a straight line";
    EXPECT_NEAR(line->GetPosition(1).x, o.x + 20, 1e-3f) << "through the arena's wall too";
    EXPECT_THROW(L::DrawLine(*hero, "NoSuchLine", 0, true, true, 0, 0.2f, 0.2f, 20, 0, 0.2f, 0),
                 SkillScript::VerbError);
}

TEST_F(LaserVerbsTest, ALaserIsCutAtTheFirstObstacle) {
    Wall(Vector3(0, 1, 5.5f), Vector3(4, 4, 1));
    ExplosionBase* laser = L::ReleaseLaser(*hero, "ExplosionBombNone", 10, true, false, false, false, 0, 0, 0, 0, true);
    ASSERT_TRUE(laser);
    Frames(1);
    // The wall's near face is at 5.5 - 0.5 = 5, half of the laser's length of 10, so the beam's z
    // scale is 0.5.
    EXPECT_NEAR(laser->transform()->localScale().z, 0.5f, 1e-3f);
}

TEST_F(LaserVerbsTest, AnAimedLaserFollowsItsEndPointSlidingToTheUnitsRight) {
    // This wall stands behind the aim point at 10, its near face at 19.5, so it does not shorten
    // the beam.
    Wall(Vector3(0, 1, 20), Vector3(40, 4, 1));
    hero->targetPots = {Vector3(0, 0, 10)};
    // There is one aim point, so index 1 is out of range and fails the verb.
    EXPECT_THROW(L::ReleaseLaserToPot(*hero, "ExplosionBombNone", 10, 1, true, false, true, false, 0, 0, 0, 0, true, 0,
                                      -1, 90, 4, 0.3f),
                 SkillScript::VerbError);
    L::ReleaseLaserToPot(*hero, "ExplosionBombNone", 10, 0, true, false, true, false, 0, 0, 0, 0, true, 0, -1, 90, 4,
                         0.3f);
    GameObject* go = nullptr;
    // The beam is found by its stretch component, as the verb's result is not kept here.
    for (auto* s : GameObject::FindObjectsOfType<LaserStretch>()) go = s->gameObject();
    ASSERT_TRUE(go);
    auto* stretch = go->GetComponent<LaserStretch>();
    // Ten frames are 0.2 s, in which the end point slides 4 x 0.2 = 0.8 along x and keeps its z.
    Frames(10); // within the template's alive time
    EXPECT_NEAR(stretch->end.x, 0.8f, 1e-3f) << "4 units a second to the right";
    EXPECT_NEAR(stretch->end.z, 10, 1e-3f);
    const Vector3 f = go->transform()->forward();
    EXPECT_NEAR(std::atan2(f.x, f.z), std::atan2(0.8f, 10.0f), 0.01f) << "the beam turns with it";
    // A z scale of 1 stands for 10 units: the end point is about 10.03 away, so the scale is about
    // 1.003.
    EXPECT_NEAR(go->transform()->localScale().z, Vector3::Distance(go->transform()->position(), stretch->end) / 10,
                0.02f);
}

TEST_F(LaserVerbsTest, TurningOverTimeFollowsTheAnimationSpeedAndStops) {
    ASSERT_TRUE(hero->anim);
    hero->anim->speed = 0.5f;
    L::RotateOverTime(*hero, 180, 2);
    // 180 degrees over 2 s is 90 a second, halved by the animation speed to 45. The duration
    // itself is not stretched, so after 2 s the turn stands at 90 and the remaining half is never
    // made.
    Frames(100);
    EXPECT_NEAR(Yaw(hero), 90, 2);
    Frames(50);
    EXPECT_NEAR(Yaw(hero), 90, 2) << "no turning after its time";
}

TEST_F(LaserVerbsTest, ATurnWithoutDurationIsMadeAtOnce) {
    hero->anim->speed = 0.5f;
    // The animation speed of 0.5 has no part here: the turn is the full 90 degrees, not 45.
    L::RotateOverTime(*hero, 90, 0);
    EXPECT_NEAR(Yaw(hero), 90, 1e-3f) << "the whole angle, before any step";
    Frames(10);
    EXPECT_NEAR(Yaw(hero), 90, 1e-3f) << "and nothing more afterwards";
}

TEST_F(LaserVerbsTest, ALineWithoutALengthStopsAtTheCap) {
    const Vector3 o = kMiddle;
    hero->transform()->setPosition(o);
    // The script gives only the first four arguments, so the length is the verb's default.
    SkillSystem::instance->LoadSkillConfigText(
        "Skill7102:0:0:false:CharacterBase\n{\n0,DrawLine(ReflexLine,90,false,false)\n}\n", "line test");
    hero->UseSkill(7102);
    Frames(1);
    ASSERT_EQ(hero->warningObjs.size(), 1u);
    auto* line = hero->warningObjs[0]->GetComponent<engine::LineRenderer>();
    ASSERT_EQ(line->positionCount(), 2);
    const Vector3 far = line->GetPosition(1);
    // Checked before the distance, because an end point computed from an endless length would make
    // the comparison below meaningless.
    ASSERT_TRUE(std::isfinite(far.x));
    EXPECT_NEAR(Vector3::Distance(line->GetPosition(0), far), L::kLineMaxLength, 1e-3f);
}
