/*
 * Checks the warning shapes an attack draws on the ground, the distance guard and the verbs that
 * store aim points. A warning comes from a pool, is sized through its transform and material, and
 * goes back when its timer ends, when its attack stops or when its target is lost. Pooled objects
 * are reused, so several tests check that a return belonging to one use does not touch the next.
 * Aim points gather in the hero's targetPots, which other verbs read by index.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "battle/skills/ObjectPool.h"
#include "battle/skills/SkillScript.h"
#include "battle/skills/WarningVerbs.h"
#include "engine/anim/Material.h"
#include "engine/anim/Mesh.h"
#include "tests/battle/skills/SkillVolumeFixture.h"

using engine::GameObject;
using engine::Vector3;
namespace W = WarningVerbs;

namespace {

class WarningVerbsTest : public SkillVolumeFixture {
protected:
    // With the hero at the origin and unrotated, offsets relative to the hero equal world
    // positions, so the expected values can be written directly.
    void SetUp() override {
        SkillVolumeFixture::SetUp();
        RegisterWarningTemplates();
        hero->transform()->setPosition(Vector3(0, 0, 0));
        hero->transform()->setRotation(engine::Quaternion::identity());
    }
    // Reads a material value of the child with that name. The -1 for a missing child lies outside
    // the values expected here, so a wrong name fails the check.
    static float Float(GameObject* w, const char* child, const char* property) {
        for (auto* r : w->GetComponentsInChildren<engine::MeshRenderer>(true))
            if (r->gameObject()->name() == child) return r->material()->GetFloat(property);
        return -1;
    }
    // Compares by object and not by name, because several warnings may share a name.
    bool Listed(GameObject* w) const {
        for (const auto& o : hero->warningObjs)
            if (o.get() == w) return true;
        return false;
    }
    // The last warning of that name the pool handed out.
    static GameObject* Newest(const char* name) {
        // Later matches overwrite earlier ones, so the result is the last in search order, and
        // null when nothing matches.
        GameObject* found = nullptr;
        for (auto* u : GameObject::FindObjectsOfType<WarningUse>())
            if (u->gameObject()->name() == name) found = u->gameObject();
        return found;
    }
};

} // namespace

TEST_F(WarningVerbsTest, ARingFillsItsBandOverTheWarningTimeThenGoesBack) {
    W::DrawRingWarning(*hero, "WarningRing", 2, 1, 1, true, true, 0, 0.2f, 0);
    GameObject* ring = Newest("WarningRing");
    ASSERT_TRUE(ring);
    // The expected numbers fit a band 1 wide centred on radius 2: it runs from 1.5 to 2.5, and its
    // inner edge lies at 1.5 / 2.5 = 0.6 of the outer one.
    EXPECT_NEAR(ring->transform()->localScale().x, 2.5f / 0.6f, 1e-4f);
    EXPECT_NEAR(Float(ring, "Center", "_CullDistanceOuter"), 0.6f, 1e-5f) << "nothing filled yet";
    EXPECT_NEAR(Float(ring, "BorderCenter", "_CullDistanceCenter"), 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ(Float(ring, "BorderCenter", "_CullDistanceOuter"), 1);
    EXPECT_EQ(ring->transform()->parent(), hero->transform());
    EXPECT_NEAR(ring->transform()->position().y, 0.2f, 1e-5f);
    EXPECT_TRUE(Listed(ring));
    Frames(25);
    // 25 frames are 0.5 s, half of the warning time, so the fill has covered half the way from 0.6
    // to 1 and stands at 0.8.
    EXPECT_NEAR(Float(ring, "Center", "_CullDistanceOuter"), 0.6f + 0.4f * 0.5f, 0.01f);
    Frames(30);
    EXPECT_FALSE(ring->activeSelf()) << "back at once when the timer ends";
}

TEST_F(WarningVerbsTest, AFanOpensToTwiceItsHalfAngleAndScalesToItsRadius) {
    W::PlaySectorWarnning(*hero, "WarningSector", 1, 45, 3, 0, true, 0, 0, 0);
    GameObject* fan = Newest("WarningSector");
    ASSERT_TRUE(fan);
    // The verb takes the half angle and the material the full one, so 45 becomes 90. The scale is
    // a diameter, so radius 3 becomes 6.
    EXPECT_FLOAT_EQ(Float(fan, "Fan", "_Angle"), 90);
    EXPECT_FLOAT_EQ(fan->transform()->localScale().x, 6);
    EXPECT_EQ(fan->transform()->parent(), hero->transform());
    EXPECT_TRUE(Listed(fan));
    hero->StopAllLines();
    EXPECT_FALSE(fan->activeSelf()) << "tied to the attack";

    // Without a parent it outlives the attack and still goes after its time (and its glow's fade).
    W::PlaySectorWarnning(*hero, "WarningSector", 1, 45, 3, 0, false, 0, 0, 0);
    GameObject* loose = Newest("WarningSector");
    hero->StopAllLines();
    EXPECT_TRUE(loose->activeSelf());
    // 2 s cover the warning time of 1 s and the fade after it.
    Frames(100);
    EXPECT_FALSE(loose->activeSelf());
    EXPECT_THROW(W::PlaySectorWarnning(*hero, "NoSuchWarning", 1, 45, 3, 0, true, 0, 0, 0), SkillScript::VerbError);
}

TEST_F(WarningVerbsTest, AWarningEndedWithItsAttackIsNotTakenFromItsNextUse) {
    hero->targetPots = {Vector3(3, 0, 3)};
    // Only index 0 exists, so index 1 must raise an error instead of reading past the list.
    EXPECT_THROW(W::PlayWarnningByPotIndex(*hero, 1, "WarningCircle", 0.5f), SkillScript::VerbError);
    W::PlayWarnningByPotIndex(*hero, 0, "WarningCircle", 0.5f);
    GameObject* first = Newest("WarningCircle");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->transform()->position(), Vector3(3, 0, 3));
    // Ends the first use before its 0.5 s are over, which leaves a timer that could still fire
    // later.
    hero->StopAllLines();
    EXPECT_FALSE(first->activeSelf());

    // The pool hands the same object to the next attack's warning, which lasts longer.
    W::PlayWarnningByPotIndex(*hero, 0, "WarningCircle", 3);
    GameObject* second = Newest("WarningCircle");
    // Fatal, because the check below proves something only if both uses share one object.
    ASSERT_EQ(second, first);
    // 1.2 s is past the first use's 0.5 s and well short of the second's 3 s, so only a stale
    // return could switch the object off.
    Frames(60); // past the first use's timer and fade
    EXPECT_TRUE(second->activeSelf());
}

TEST_F(WarningVerbsTest, ALinkStripFollowsTheTargetAndGoesWhenTheTargetIsLost) {
    CharacterBase* target = Enemy(Vector3(0, 0, 5));
    hero->target = engine::Ref<CharacterBase>(target);
    W::DrawLinkWarning(*hero, "WarningLine", 1, 0.5f, 0, 0, 0);
    GameObject* strip = Newest("WarningLine");
    ASSERT_TRUE(strip);
    target->transform()->setPosition(Vector3(0, 0, 7));
    Frames(1);
    // The strip's z scale is the distance to the target and is refreshed while it lives: it was
    // drawn at 5 and reads 7 after the move.
    EXPECT_NEAR(strip->transform()->localScale().z, 7, 1e-4f);
    EXPECT_FLOAT_EQ(strip->transform()->localScale().x, 0.5f);

    hero->target = {};
    Frames(1);
    EXPECT_FALSE(strip->activeSelf());
    EXPECT_FALSE(Listed(strip)) << "the attack end must not return it a second time";
}

TEST_F(WarningVerbsTest, TheGuardEndsTheAttackWhenTheTargetLeavesTheBand) {
    CharacterBase* target = Enemy(Vector3(0, 0, 6));
    hero->target = engine::Ref<CharacterBase>(target);
    hero->isAttacking = true;
    W::GuidanceByDistance(*hero, 2, 1, 5);
    // The target is 6 away, beyond the outer limit of 5. In the second half it is 3 away, between
    // 1 and 5, and the attack goes on.
    Frames(1);
    EXPECT_FALSE(hero->isAttacking) << "the attack ended";

    target->transform()->setPosition(Vector3(0, 0, 3));
    hero->isAttacking = true;
    W::GuidanceByDistance(*hero, 2, 1, 5);
    Frames(10);
    EXPECT_TRUE(hero->isAttacking) << "inside the band";
}

TEST_F(WarningVerbsTest, AimPointsRoundTheUnitAndAtTheArenaCorners) {
    W::SavePotRoundSelf(*hero, 4, 3);
    // Four points are 90 degrees apart. They start straight ahead and turn toward +x first.
    const Vector3 round[] = {{0, 0, 3}, {3, 0, 0}, {0, 0, -3}, {-3, 0, 0}};
    ASSERT_EQ(hero->targetPots.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(hero->targetPots[i].x, round[i].x, 1e-4f) << i;
        EXPECT_NEAR(hero->targetPots[i].z, round[i].z, 1e-4f) << i;
    }

    // A 2 x 3 grid of tiles.
    map->mapItems.assign(2, std::vector<engine::Ref<MapItem>>(3));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            GameObject* tile = GameObject::Create("Floor");
            tile->transform()->setPosition(Vector3(static_cast<float>(c), 0, static_cast<float>(r)));
            map->mapItems[r][c] = engine::Ref<MapItem>(tile->AddComponent<MapItem>());
        }
    // Types 0 to 3 name the four corners, with the column changing first. Types outside that
    // range, such as 7 and -1, fall back to the first corner.
    const std::pair<int, Vector3> corners[] = {{0, {0, 0, 0}}, {1, {2, 0, 0}}, {2, {0, 0, 1}},
                                               {3, {2, 0, 1}}, {7, {0, 0, 0}}, {-1, {0, 0, 0}}};
    for (auto [type, expected] : corners) {
        hero->targetPots.clear();
        W::SaveSpecialPot(*hero, type);
        EXPECT_EQ(hero->targetPots.back(), expected) << "type " << type;
    }
    W::SavePotByCoordinate(*hero, 4, 0, 0);
    // One corner is left over from the last case, so the new point (4, 0, 0) has index 1 and the
    // hero must turn to +x. With two points stored, index 5 is an error.
    W::LookAtPot(*hero, 1);
    Frames(50); // the unit turns at its own speed
    EXPECT_NEAR(hero->transform()->forward().x, 1, 1e-3f);
    EXPECT_THROW(W::LookAtPot(*hero, 5), SkillScript::VerbError);
}
