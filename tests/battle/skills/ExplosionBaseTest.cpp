/*
 * Follows pooled explosions from arming to their return to the pool. Most tests let the hero
 * summon one; the others take a copy from the pool, set its fields and arm it with
 * SetDamageAndInit. Frames then drive the hits, which the tests read as lost HP or as hit times,
 * while the object's active flag tells whether the explosion has ended.
 */
#include "battle/skills/ExplosionBase.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/battle/skills/SkillVolumeFixture.h"

namespace {

class ExplosionBaseTest : public SkillVolumeFixture {};

} // namespace

TEST_F(ExplosionBaseTest, HitsEachUnitOfTheAimedCampInRangeOnce) {
    CharacterBase* near = Enemy({1, 0, 0});
    CharacterBase* other = Enemy({-1, 0, 1});
    CharacterBase* far = Enemy({8, 0, 0});
    ASSERT_TRUE(near && other && far);
    engine::GameObject* go = hero->SummonStrikeimmediately("DeathBmob", {0, 0, 0}, Hit(40), 1, 1.0f);
    ASSERT_TRUE(go);
    // 60 frames of 0.02 s make 1.2 s, past the alive time of 1 s. The explosion has then had many
    // frames to hurt the same unit twice, yet each lost 40 only once.
    Frames(60);
    EXPECT_FLOAT_EQ(Lost(near), 40);
    EXPECT_FLOAT_EQ(Lost(other), 40);
    EXPECT_FLOAT_EQ(Lost(far), 0);
    EXPECT_FLOAT_EQ(Lost(hero), 0) << "its own camp is not hurt";
    EXPECT_FALSE(go->activeSelf()) << "back in the pool after its alive time";
}

TEST_F(ExplosionBaseTest, AShortIntervalHurtsAgainStrictlyAfterIt) {
    CharacterBase* wolf = Enemy({1, 0, 0});
    ASSERT_TRUE(wolf);
    const float armed = engine::Time::time();
    ASSERT_TRUE(hero->SummonStrikeimmediately("DeathBmob", {0, 0, 0}, Hit(10), 1, 2.0f, 0.5f));
    const auto times = HitTimes(wolf, 100);
    // The explosion lives 2 s and hurts again only when more than 0.5 s have passed. In steps of
    // 0.02 s that means hits about 0.52 s apart, near 0, 0.52, 1.04 and 1.56; a fifth would fall
    // at 2.08, after the end.
    ASSERT_EQ(times.size(), 4u);
    EXPECT_LE(times[0] - armed, 2 * kDt);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_GT(times[i] - times[i - 1], 0.5f);
}

TEST_F(ExplosionBaseTest, TheDelayIgnoresAnEnteringUnit) {
    CharacterBase* wolf = Enemy({1, 0, 0});
    ASSERT_TRUE(wolf);
    engine::GameObject* go = pool->GetObj("DeathBmob");
    auto* e = go->GetComponent<ExplosionBase>();
    // The wolf already stands inside, so its one entry falls into the 0.2 s delay. With staying
    // switched off no later frame counts it again, even though the explosion lives for 1 s.
    e->checkOnStay = false;
    e->delayTime = 0.2f;
    e->curAliveTime = 1;
    e->SetDamageAndInit(Hit(10));
    Frames(60);
    EXPECT_FLOAT_EQ(Lost(wolf), 0) << "entered during the delay, and only entering counts";
}

TEST_F(ExplosionBaseTest, AReusedExplosionStartsFromTheTemplateValues) {
    engine::GameObject* first = hero->SummonStrikeimmediately("DeathBmob", {0, 0, 0}, Hit(10), 2, 0.1f, 0.05f);
    ASSERT_TRUE(first);
    Frames(20);
    ASSERT_FALSE(first->activeSelf());
    engine::GameObject* again = pool->GetObj("DeathBmob");
    // Being the same object is what gives the checks below their meaning: scale 2, alive time 0.1,
    // interval 0.05 and the list of hurt units would otherwise still be there from its first use.
    ASSERT_EQ(again, first);
    auto* e = again->GetComponent<ExplosionBase>();
    EXPECT_FLOAT_EQ(e->curAliveTime, e->aliveTime);
    EXPECT_FLOAT_EQ(e->curDamageCD, e->damageCD);
    EXPECT_TRUE(e->lastDamageTimes.empty());
    EXPECT_FLOAT_EQ(again->transform()->localScale().x, 1);
}

TEST_F(ExplosionBaseTest, ASourceBoundExplosionFadesWhenItsSourceDies) {
    CharacterBase* wolf = Enemy({3, 0, 0});
    ASSERT_TRUE(wolf);
    engine::GameObject* go = pool->GetObj("DeathBmob");
    auto* e = go->GetComponent<ExplosionBase>();
    e->relySource = true;
    DamageInfo d = Hit(10);
    // Replaces the source that the hit came with, as relySource ties the explosion's end to this
    // unit's life.
    d.source = engine::Ref<CharacterBase>(wolf);
    e->SetDamageAndInit(d);
    Frames(100);
    EXPECT_TRUE(go->activeSelf()) << "no timed end while the source lives";
    wolf->health.SetDeadForSetUp(true);
    Frames(2);
    EXPECT_TRUE(e->isDisableing);
    EXPECT_FALSE(go->activeSelf());
    // The fade-out has already begun, so this call must return without running its callback; the
    // callback fails the test if it runs.
    e->Disable([] { ADD_FAILURE() << "a second fade-out is ignored"; });
}

TEST_F(ExplosionBaseTest, TheUnitStopsItsCarriedExplosions) {
    engine::GameObject* go = hero->SummonStrikeimmediately("DeathBmob", {0, 0, 0}, Hit(10), 1, 100.0f);
    ASSERT_TRUE(go);
    auto* e = go->GetComponent<ExplosionBase>();
    // A callback is attached just to show that stopping also clears the update list, so that
    // nothing of this use runs when the copy is handed out again.
    e->AddOnUpdateEvent([] {});
    // StopAllExplosion works from this list, so the explosion is filed here under its name;
    // afterwards the list must be empty too.
    hero->explosions.Add("DeathBmob", {engine::Ref<engine::GameObject>(go)});
    hero->StopAllExplosion();
    EXPECT_TRUE(e->isDisableing);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_TRUE(e->onUpdate.empty());
    EXPECT_EQ(hero->explosions.Count(), 0u);
}
