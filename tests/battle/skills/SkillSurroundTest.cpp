/*
 * Pooled blades are armed against one camp, placed on or near units, and the battle is stepped
 * 0.02 s at a time; damage is read as 10000 minus current HP. Ball places and arms a free blade,
 * while the later tests let the hero's attributes or a trap supply the blades instead. Expected
 * figures come from PlainHit times the scale given at arming, so they follow the hero's
 * attributes. A unit inside a blade is hurt again only after its own half second, so most frame
 * counts are chosen to fall clearly on one side of that interval.
 */
#include "battle/skills/SkillSurround.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle/ai/MoveBase.h"
#include "battle/buffs/BuffSystem.h"
#include "battle/skills/OrbitVerbs.h"
#include "battle/skills/WeaponVerbs.h"
#include "engine/anim/ParticleSystem.h"
#include "tests/battle/skills/SkillVolumeFixture.h"

using engine::Vector3;
using A = SkillAttribute;

namespace {

class SkillSurroundTest : public SkillVolumeFixture {
protected:
    // A free ball from the pool at `at`, armed by the hero against `camp`.
    SkillSurround* Ball(Vector3 at, float scale, int buff, Camp camp = Camp::Enemy) {
        // An empty result from the pool is passed on as null, so callers assert on the returned
        // blade before they use it.
        engine::GameObject* go = pool->GetObj("FireBall");
        if (!go) return nullptr;
        go->transform()->setPosition(at);
        auto* s = go->GetComponent<SkillSurround>();
        // The scale multiplies the hero's plain hit: a hit of 100 with scale 0.5 costs the unit
        // 50. Until this call the blade hurts nobody, whatever camp it is set to.
        s->SetDamageAndInit(hero, scale, buff, camp);
        return s;
    }
    void Set(A a, float v) {
        // Writing the base value is not enough. The refresh carries it into the final attributes,
        // and the orbiting balls and swords appear or vanish with it, which is why tests may count
        // them straight after Set.
        hero->attributes.Base()[a] = v;
        hero->RefreshAllAttributes();
    }
    float PlainHit() { return hero->GetDamage(false, ElementAttribute::None).damage; }
    // A unit without a buff system counts as having no buff.
    static bool HasBuff(const CharacterBase& u, int id) {
        return u.buffSystem && std::any_of(u.buffSystem->buffs.begin(), u.buffSystem->buffs.end(),
                                           [id](const auto& b) { return b->id == id; });
    }
    // Live effects of a template name.
    static std::vector<engine::GameObject*> Effects(const std::string& name) {
        std::vector<engine::GameObject*> out;
        // The search covers the whole scene, so effects waiting inactive in a pool are filtered
        // out by activeInHierarchy, and a child particle system with another name is not counted.
        for (auto* ps : engine::GameObject::FindObjectsOfType<engine::ParticleSystem>())
            if (ps->gameObject()->activeInHierarchy() && ps->gameObject()->name() == name)
                out.push_back(ps->gameObject());
        return out;
    }
};

} // namespace

TEST_F(SkillSurroundTest, AUnitStayingInsideIsHurtOncePerIntervalWithTheBladesBuff) {
    CharacterBase* wolf = Enemy(kMiddle);
    ASSERT_TRUE(wolf);
    SkillSurround* ball = Ball(kMiddle + Vector3(0, 1, 0), 0.5f, 27);
    ASSERT_TRUE(ball);
    const float perHit = PlainHit() * 0.5f;
    // Sixty frames are 1.2 s, enough for hits at about 0, 0.5 and 1.0 s but short of a fourth at
    // 1.5 s.
    const auto times = HitTimes(wolf, 60);
    ASSERT_EQ(times.size(), 3u) << "at about 0, 0.5 and 1.0 seconds";
    for (size_t i = 1; i < times.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], 0.5f - 1e-4f);
        // A hit can only land on a step, so the gap may exceed the interval by one frame, up to
        // 0.52 s. The small extra term absorbs float error in the clock.
        EXPECT_LE(times[i] - times[i - 1], 0.5f + kDt + 1e-4f);
    }
    EXPECT_NEAR(Lost(wolf), 3 * perHit, 0.01f);
    EXPECT_TRUE(HasBuff(*wolf, 27));
    EXPECT_FLOAT_EQ(Lost(hero), 0);
}

TEST_F(SkillSurroundTest, EachUnitHasItsOwnInterval) {
    CharacterBase* first = Enemy(kMiddle);
    // Six metres away is outside the blade's reach, so this unit starts with no hit and no
    // interval running.
    CharacterBase* second = Enemy(kMiddle + Vector3(6, 0, 0));
    ASSERT_TRUE(first && second);
    SkillSurround* ball = Ball(kMiddle + Vector3(0, 1, 0), 1, 0);
    ASSERT_TRUE(ball);
    Frames(3);
    ASSERT_GT(Lost(first), 0);
    // The second walks in 0.1 s after the first was hit: it is hurt at once, not when the first may be again.
    Frames(2);
    second->mover->WarpTo(kMiddle);
    // Only 0.14 s have passed in all, far less than the first unit's half second. Equal losses
    // therefore mean one hit each, with the second unit's hit not delayed by the first's.
    Frames(2);
    EXPECT_GT(Lost(second), 0);
    EXPECT_FLOAT_EQ(Lost(first), Lost(second)) << "one hit each so far";
}

TEST_F(SkillSurroundTest, OnlyTheArmedCampIsHurt) {
    struct Case {
        const char* name;
        Camp armedAgainst;
        bool heroHurt, wolfHurt;
    };
    const Case cases[] = {{"against enemies", Camp::Enemy, false, true},
                          {"against players", Camp::Player, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh scene, so neither HP lost nor blades armed in the previous case
        // carry over. It also replaces the hero, so pointers into the old scene must not be kept
        // across it.
        SetUp();
        hero->mover->WarpTo(kMiddle);
        CharacterBase* wolf = Enemy(kMiddle + Vector3(4, 0, 0));
        ASSERT_TRUE(wolf);
        ASSERT_TRUE(Ball(kMiddle + Vector3(0, 1, 0), 1, 0, c.armedAgainst));
        // There is a blade on each unit, so the one left unhurt is spared by its camp and not by
        // distance.
        ASSERT_TRUE(Ball(kMiddle + Vector3(4, 1, 0), 1, 0, c.armedAgainst));
        Frames(10);
        EXPECT_EQ(Lost(hero) > 0, c.heroHurt);
        EXPECT_EQ(Lost(wolf) > 0, c.wolfHurt);
    }
}

TEST_F(SkillSurroundTest, AnUnarmedBladeHurtsNobody) {
    CharacterBase* wolf = Enemy(kMiddle);
    ASSERT_TRUE(wolf);
    engine::GameObject* go = pool->GetObj("FireBall");
    ASSERT_TRUE(go);
    // The camp is set by hand but SetDamageAndInit is not called, which separates being aimed at a
    // camp from being armed.
    go->GetComponent<SkillSurround>()->checkCharacterCamp = Camp::Enemy;
    go->transform()->setPosition(kMiddle + Vector3(0, 1, 0));
    Frames(10);
    EXPECT_FLOAT_EQ(Lost(wolf), 0);
}

TEST_F(SkillSurroundTest, TheBladeGlidesToItsOwnersStateDistanceWithoutOvershooting) {
    // The blade hangs under a node of the hero, so the length of its local position is its
    // distance from the orbit's centre.
    engine::GameObject* node = hero->gameObject()->AddChild("Node");
    engine::GameObject* go = pool->GetObj("FireBall");
    ASSERT_TRUE(go);
    go->transform()->SetParent(node->transform(), false);
    auto* s = go->GetComponent<SkillSurround>();
    s->SetDamageAndInit(hero, 1, 0, Camp::Enemy);
    // Each entry holds a state, a distance and a speed. Move appears twice to show that the first
    // match counts: the blade goes to 2 at speed 5 and never towards 9.
    s->skillStatusInfos = {{FSMStatus::Idle, 3, 4}, {FSMStatus::Move, 2, 5}, {FSMStatus::Move, 9, 9}};
    // Facing 90 degrees: it moves along +x in the node's space.
    go->transform()->setLocalRotation(engine::Quaternion::Euler(0, 90, 0));
    go->transform()->setLocalPosition(Vector3(3, 0, 0));
    auto radius = [&] { return go->transform()->localPosition().magnitude(); };

    s->Run();
    EXPECT_NEAR(radius(), 3, 1e-5f) << "already at the Idle distance";
    hero->FSM->curStatus = FSMStatus::Move;
    s->Run();
    // One step covers speed times frame time: 3 - 5 * 0.02 = 2.9.
    EXPECT_NEAR(radius(), 3 - 5 * kDt, 1e-5f) << "inwards at the first Move entry's speed";
    // Nine more steps of 0.1 reach 2; the remaining eleven would carry it past if the last step
    // were not cut to the distance left.
    for (int i = 0; i < 20; ++i) s->Run();
    EXPECT_NEAR(radius(), 2, 1e-5f) << "stops at the distance";
    // The radius alone would also accept a blade that crossed the centre to x = -2.
    EXPECT_NEAR(go->transform()->localPosition().x, 2, 1e-5f);
    hero->FSM->curStatus = FSMStatus::Idle;
    s->Run();
    // Outwards the Idle entry's speed applies: 2 + 4 * 0.02 = 2.08.
    EXPECT_NEAR(radius(), 2 + 4 * kDt, 1e-5f) << "outwards again";

    const float kept = radius();
    hero->FSM->curStatus = FSMStatus::BeAtk;
    s->Run();
    EXPECT_FLOAT_EQ(radius(), kept) << "no entry for the state";
    // Idle would pull the blade on towards 3, so a radius that stays put can only come from the
    // emptied list.
    hero->FSM->curStatus = FSMStatus::Idle;
    s->skillStatusInfos.clear();
    s->Run();
    EXPECT_FLOAT_EQ(radius(), kept) << "no rules";
}

TEST_F(SkillSurroundTest, AHitPlaysTheEffectAtTheUnitAtTheBladesHeight) {
    CharacterBase* wolf = Enemy(kMiddle);
    ASSERT_TRUE(wolf);
    // The blade stands 0.3 m to the side of the unit, so the check can tell the unit's x and z
    // from the blade's. The effect is expected at (10, 1, 14), not at x = 10.3.
    ASSERT_TRUE(Ball(kMiddle + Vector3(0.3f, 1, 0), 1, 0));
    Frames(2);
    const auto played = Effects("Hit_Fire_01");
    ASSERT_EQ(played.size(), 1u);
    EXPECT_LT(Vector3(played[0]->transform()->position() - (kMiddle + Vector3(0, 1, 0))).magnitude(), 1e-4f);

    SetUp();
    CharacterBase* other = Enemy(kMiddle);
    ASSERT_TRUE(other);
    SkillSurround* plain = Ball(kMiddle + Vector3(0, 1, 0), 1, 0);
    ASSERT_TRUE(plain);
    // The effect is changed after arming and still takes hold.
    plain->hitEffect = PrefabTypes::EffectType::Null;
    Frames(2);
    // The hit itself must be proven, or the missing effect would show nothing.
    EXPECT_GT(Lost(other), 0);
    EXPECT_TRUE(Effects("Hit_Fire_01").empty()) << "no effect for Null";
}

TEST_F(SkillSurroundTest, TheHerosOrbitingBallsAndSwordsHurtAMonsterTheyPass) {
    hero->mover->WarpTo(kMiddle);
    // On the orbit, 45 degrees from where any object starts: each passes it once per turn.
    CharacterBase* wolf = Enemy(kMiddle + Vector3(2.1213f, 0, 2.1213f));
    ASSERT_TRUE(wolf);
    const float base = PlainHit();
    Set(A::FireBallDamage, 0.8f);
    Set(A::IceBallDamage, 0.5f);
    // The count is of kinds, fire and ice, while each kind brings two balls. Four passes then cost
    // 2 * (0.8 + 0.5) = 2.6 plain hits.
    ASSERT_EQ(hero->elementBalls.Count(), 2u);
    // The balls turn at 180 degrees a second: in two seconds each of the four passes once.
    Frames(100);
    // Within whole-point rounding of each hit.
    EXPECT_NEAR(Lost(wolf), 2 * (0.8f + 0.5f) * base, 2);
    EXPECT_FLOAT_EQ(Lost(hero), 0);

    // Setting the damage back to zero removes the balls, so what is lost from here on comes from
    // the swords alone.
    Set(A::FireBallDamage, 0);
    Set(A::IceBallDamage, 0);
    ASSERT_EQ(hero->elementBalls.Count(), 0u);
    const float before = Lost(wolf);
    Set(A::FireSwordDamage, 0.5f);
    Set(A::ElementSwordSpinFactor, 1);
    ASSERT_EQ(hero->elementSwords.Count(), 1u);
    Frames(100);
    EXPECT_NEAR(Lost(wolf) - before, 2 * 0.5f * base, 1) << "two swords, one pass each";
}

TEST_F(SkillSurroundTest, TheBowsThrownBallsHurtTheTargetBeyondTheOrbit) {
    hero->mover->WarpTo(kMiddle);
    // Six metres is twice the 3 m orbit, so only a ball that leaves the orbit can reach this unit.
    CharacterBase* wolf = Enemy(kMiddle + Vector3(0, 0, 6));
    ASSERT_TRUE(wolf);
    Set(A::FireBallDamage, 0.5f);
    Set(A::ElementPowerDamageFactor, 2);
    Frames(50);
    ASSERT_FLOAT_EQ(Lost(wolf), 0) << "out of the orbit's reach";
    // The target is set before the throw, since the balls need a unit to be sent at.
    hero->target = engine::Ref<CharacterBase>(wolf);
    WeaponVerbs::CheckElementPowerBow(*hero);
    Frames(75);
    EXPECT_GT(Lost(wolf), 0);
}

TEST_F(SkillSurroundTest, ATrapsBladesHurtTheHeroOnceArmed) {
    CharacterBase* trap = manager->CreateEnemy(30101, kMiddle, engine::Quaternion::identity(), true);
    ASSERT_TRUE(trap);
    Passive(*trap);
    ASSERT_EQ(trap->GetComponentsInChildren<SkillSurround>().size(), 2u);
    hero->mover->WarpTo(kMiddle + Vector3(2, 0, 0));
    // Three seconds beside the blades without loss are the baseline; the same span after arming
    // must then cost HP, so arming is the only difference.
    Frames(150);
    EXPECT_FLOAT_EQ(Lost(hero), 0) << "unarmed blades";
    OrbitVerbs::InitTrapSkillSurround(*trap);
    Frames(150);
    EXPECT_GT(Lost(hero), 0);
    // The trap stands amid its own blades and must survive them.
    EXPECT_FALSE(trap->IsDead());
}
