/*
 * Checks that the objects circling a hero follow the hero's attributes: balls and pets appear with
 * their damage modifier and go when it is removed. SetUp fills the pool with inactive prefabs
 * before a case adds anything. Each case then adds modifiers through Add and reads the hero's
 * elementBalls and elementPets maps. Removal goes by the id a modifier was added under, so each
 * modifier in a case has an id of its own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "battle/skills/SkillPet.h"
#include "battle/skills/SkillSurround.h"
#include "tests/battle/units/BattleSceneFixture.h"

using A = SkillAttribute;
using T = SkillAttributeType;
using engine::Vector3;

namespace {

class ElementObjectsTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        for (const char* name : {"FireBall", "IceBall", "WindBall", "GroundBall", "FireSprite", "IceSprite"}) {
            auto* prefab = engine::GameObject::Create(name);
            prefab->SetActive(false);
            pool->prefabs[name] = engine::Ref<engine::GameObject>(prefab);
        }
    }
    // Refreshes right after adding, so a case can read the effect on its next line.
    static void Add(CharacterBase* u, A a, float v, int id) {
        u->AddCharacterAttribute(id, AttributeSource::Skill, SkillTriggerType::Immediate, a, T::Fixed, v, 1000, false,
                                 0);
        u->RefreshAllAttributes();
    }
    // Degrees about the vertical axis of a local position, 0 to 360.
    static float Angle(const Vector3& p) {
        float a = std::atan2(p.x, p.z) * 180.0f / 3.14159265f;
        // Rounding noise just below 0 is left alone, as it would otherwise turn into almost 360
        // and fail a comparison with 0. A real -90 becomes 270.
        return a < -0.01f ? a + 360.0f : a;
    }
};

} // namespace

TEST_F(ElementObjectsTest, BallsShareTheCircleAndFollowTheirDamage) {
    CharacterBase* hero = Hero();
    Add(hero, A::IceBallDamage, 0.5f, 1);
    Add(hero, A::FireBallDamage, 0.8f, 2);
    // The fraction is dropped on the way to the ball: 7.4 arrives as buff id 7.
    Add(hero, A::FireBallBuffId, 7.4f, 3);
    ASSERT_EQ(hero->elementBalls.Count(), 2u);
    EXPECT_EQ(hero->elementBalls.keys[0], ElementAttribute::Fire) << "fire is made first";
    const auto& fire = hero->elementBalls.dic.at(ElementAttribute::Fire);
    const auto& ice = hero->elementBalls.dic.at(ElementAttribute::Water);
    ASSERT_EQ(fire.size(), 2u);
    ASSERT_EQ(ice.size(), 2u);
    // Four balls on one circle stand 90 degrees apart, with the elements alternating. Rows are
    // fire and ice, columns the ball's index.
    const float want[2][2] = {{0, 180}, {90, 270}};
    for (int j = 0; j < 2; ++j) {
        EXPECT_NEAR(Angle(fire[j]->transform()->localPosition()), want[0][j], 1e-3f);
        EXPECT_NEAR(Angle(ice[j]->transform()->localPosition()), want[1][j], 1e-3f);
        EXPECT_NEAR(fire[j]->transform()->localPosition().magnitude(), 3.0f, 1e-4f);
        EXPECT_TRUE(fire[j]->runEnable);
    }
    EXPECT_FLOAT_EQ(fire[0]->damageScale, 0.8f);
    EXPECT_EQ(fire[0]->buffId, 7);
    EXPECT_EQ(fire[0]->checkCharacterCamp, hero->enemyCamp);

    // Takes away the fire damage only. The fire buff id, added under 3, stays and does not keep
    // the fire balls alive.
    hero->ClearAttributeBySkillId(2, AttributeSource::Skill);
    ASSERT_EQ(hero->elementBalls.Count(), 1u);
    EXPECT_NEAR(Angle(hero->elementBalls.dic.at(ElementAttribute::Water)[1]->transform()->localPosition()), 180, 1e-3f)
        << "alone, water takes the whole circle";
}

TEST_F(ElementObjectsTest, APetGoesWithItsDamageAndComesBackFromThePool) {
    CharacterBase* hero = Hero();
    Add(hero, A(260), 2, 1);
    Add(hero, A(268), 1.5f, 2);
    ASSERT_TRUE(hero->elementPets.ContainsKey(ElementAttribute::Fire));
    // The raw pointer outlives the map entry, because a removed pet is deactivated and not
    // destroyed.
    SkillPet* pet = hero->elementPets.dic.at(ElementAttribute::Fire).get();
    EXPECT_FLOAT_EQ(pet->damageScale, 2);
    EXPECT_FLOAT_EQ(pet->atkTime, 1.5f) << "updated in place";
    Add(hero, A(261), 1, 3);
    ASSERT_EQ(hero->elementPets.Count(), 2u);
    const Vector3 centre = hero->transform()->Find("RotatePets")->position();
    EXPECT_NEAR(Vector3::Distance(hero->elementPets.dic.at(ElementAttribute::Water)->transform()->position(), centre),
                3.0f, 1e-4f);

    hero->ClearAttributeBySkillId(1, AttributeSource::Skill);
    EXPECT_FALSE(hero->elementPets.ContainsKey(ElementAttribute::Fire)) << "removed at once";
    EXPECT_FALSE(pet->gameObject()->activeSelf()) << "back in the pool";
    Add(hero, A(260), 3, 4);
    ASSERT_TRUE(hero->elementPets.ContainsKey(ElementAttribute::Fire));
    EXPECT_FLOAT_EQ(hero->elementPets.dic.at(ElementAttribute::Fire)->damageScale, 3);
}
