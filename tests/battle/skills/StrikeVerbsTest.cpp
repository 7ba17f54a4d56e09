/*
 * Strikes, explosions, summons, temporary attributes and model effects are tried on the hero and
 * on monsters in a built arena. Some tests load a script and let the hero play it, which covers
 * the binding of arguments and the end of the attack; others call the verb directly with the unit
 * as first argument. Frames then moves time on by 0.02 s a step, and results are read from lost
 * HP, live explosions or the monster list. Much turns on ownership: what belongs to the attack
 * must vanish at AtkEnd, while what was set free must outlast it.
 */
#include "battle/skills/StrikeVerbs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "battle/buffs/BuffSystem.h"
#include "battle/skills/SkillSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Material.h"
#include "engine/anim/Mesh.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/Texture.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/io/Json.h"
#include "framework/tables/StaticGroup.h"
#include "tests/battle/skills/SkillVolumeFixture.h"
#include "tests/battle/skills/WarningEffectTemplate.h"

using engine::Vector3;
using A = SkillAttribute;

namespace {

class StrikeVerbsTest : public SkillVolumeFixture {
protected:
    void SetUp() override { SkillVolumeFixture::SetUp(); }
    void Play(const std::string& text, int id) {
        // Loading replaces the system's groups, so after this only the given text can be played.
        // The scripts name CharacterBase as their class because the hero has to be of the class
        // whose verbs are called.
        SkillSystem::instance->LoadSkillConfigText(text, "test scripts");
        hero->UseSkill(id);
    }
};

} // namespace

TEST_F(StrikeVerbsTest, AStrikeLandsAtTheTargetAfterItsWarningTime) {
    CharacterBase* wolf = Enemy({4, 0, 4});
    // The strike is placed at the target, so the hero must have one before the script runs.
    hero->target = engine::Ref<CharacterBase>(wolf);
    // AtkEnd shares the key with the strike, so the attack is over before the 0.3 s warning has
    // run.
    Play("Skill7101:0:0:false:CharacterBase\n{\n0,SummonStrike(ExplosionBombNone,true,-,0.3,1,0.2)\n0,AtkEnd()\n}\n",
         7101);
    Frames(10); // 0.2 s
    EXPECT_FLOAT_EQ(Lost(wolf), 0) << "still the warning time";
    EXPECT_EQ(LiveUnder("ExplosionBombNone"), 0);
    // This makes 0.4 s in all, past the warning.
    Frames(10);
    EXPECT_GT(Lost(wolf), 0) << "the strike outlived the attack that placed it";
}

TEST_F(StrikeVerbsTest, AStrikeAtAnAimPointOutsideTheListFails) {
    // The hero has no aim points yet, so even index 0 is out of range. The failure is logged under
    // the group and key instead of stopping the game.
    Play("Skill7102:0:0:false:CharacterBase\n{\n0,SummonStrikeByPotIndex(ExplosionBombNone,0)\n}\n", 7102);
    Frames(2);
    EXPECT_TRUE(Logged("aim point 0 of 0"));
    EXPECT_TRUE(Logged("技能组7102第0个技能出错,请检查"));
}

TEST_F(StrikeVerbsTest, CarriedExplosionsEndWithTheAttackAndFreeOnesDoNot) {
    // The two explosions differ in their second argument: true hangs one on the hero and lists it
    // in explosions, false leaves the other under the recycle node. Both are given 5 s, so neither
    // runs out by itself during the test.
    Play("Skill7103:0:0:false:CharacterBase\n{\n0,SpawnExplosion(ExplosionBombFire,true,false,0,0,0,1,true,1,5)\n"
         "0,SpawnExplosion(ExplosionBombIce,false,false,0,0,0,1,true,1,5)\n0,RotateExplosionOverTime(ExplosionBombFire,"
         "180,0.5)\n0.8,AtkEnd()\n}\n",
         7103);
    Frames(1);
    ASSERT_TRUE(hero->explosions.ContainsKey("ExplosionBombFire"));
    EXPECT_FALSE(hero->explosions.ContainsKey("ExplosionBombIce"));
    // The object is taken now, while the entry exists; the list loses it when the attack ends.
    engine::GameObject* carried = hero->explosions.dic.at("ExplosionBombFire").front().get();
    EXPECT_EQ(carried->transform()->parent(), hero->transform());
    EXPECT_EQ(LiveUnder("ExplosionBombIce"), 1);
    // At 0.62 s the turn is complete: 180 degrees a second for 0.5 s is 90 degrees, which swings
    // forward from +z to +x.
    Frames(30);
    const Vector3 f = carried->transform()->forward();
    EXPECT_NEAR(f.x, 1, 0.05f) << "turned 90 degrees over half a second";
    Frames(20); // past 0.8 s
    EXPECT_FALSE(hero->explosions.ContainsKey("ExplosionBombFire"));
    EXPECT_EQ(LiveUnder("ExplosionBombIce"), 1) << "a free explosion keeps its own time";
}

TEST_F(StrikeVerbsTest, TemporaryAttributesLastTheAttack) {
    const float atk = hero->Final(A::Attack);
    // The first verb adds to the final attack value, while the second overwrites a base value, so
    // the two are read back through different calls.
    Play("Skill7104:0:0:false:CharacterBase\n{\n0,AddTempAttribute(1,50)\n0,SetAttribute(34,33)\n0.2,AtkEnd()\n}\n",
         7104);
    Frames(1);
    EXPECT_FLOAT_EQ(hero->Final(A::Attack), atk + 50);
    EXPECT_FLOAT_EQ(hero->GetBaseValue(A::BulletSpeed), 33);
    Frames(15);
    // Final values are computed from their parts, so they are refreshed before the comparison.
    hero->RefreshAllAttributes();
    EXPECT_FLOAT_EQ(hero->Final(A::Attack), atk);
}

TEST_F(StrikeVerbsTest, TheModelFliesDownToTheGroundOverItsDuration) {
    hero->SetCurModelHeight(2);
    hero->useModelHeight = 2;
    // The model sinks from 2 to 0 in one second, so about 1 is left halfway. One frame moves it
    // 0.04, well within the tolerance.
    Play("Skill7105:0:0:false:CharacterBase\n{\n0,ModelFly(0,1)\n}\n", 7105);
    Frames(26); // the key ran at the first frame, then half a second
    EXPECT_NEAR(hero->useModelHeight, 1, 0.1f);
    Frames(30);
    // The run goes past the full second, so the height must stop exactly at 0 and not continue
    // below it.
    EXPECT_FLOAT_EQ(hero->useModelHeight, 0);
}

TEST_F(StrikeVerbsTest, AUnitSplitsIntoTheMonstersOfItsRowInsideTheArena) {
    ASSERT_TRUE(BuildArena("1001"));
    CharacterBase* slime = Monster(10105, Vector3(10, 0, 10));
    ASSERT_TRUE(slime);
    // New monsters are appended, so those from this index on are the ones the split made.
    const size_t before = manager->monsters.size();
    StrikeVerbs::Fission(*slime);
    ASSERT_EQ(manager->monsters.size(), before + 2);
    for (size_t i = before; i < manager->monsters.size(); ++i) {
        CharacterBase* child = manager->monsters[i].get();
        EXPECT_EQ(child->id, 10102);
        // Half a metre to a metre from the slime, or beside whatever already stands there.
        const Vector3 p = child->transform()->position();
        const float away = std::hypot(p.x - 10, p.z - 10);
        EXPECT_GE(away, 0.5f);
        // A child moved aside for a neighbour may stand further out than 1 m, by up to twice the
        // sum of both radii.
        EXPECT_LE(away, 1.0f + 2 * (child->characterRadius + slime->characterRadius));
        EXPECT_EQ(child->FSM->curStatus, FSMStatus::Idle);
    }
    slime->canFission = false;
    StrikeVerbs::Fission(*slime);
    EXPECT_EQ(manager->monsters.size(), before + 2) << "a unit that may not split does not";
}

TEST_F(StrikeVerbsTest, SummonsComeAfterTheirWarningAndEventsThatDoNotFitFail) {
    const Vector3 o = kMiddle;
    CharacterBase* slime = Monster(10105, o + Vector3(6, 0, 6));
    CharacterBase* wolf = Monster(10101, o + Vector3(-6, 0, 6));
    ASSERT_TRUE(slime && wolf);
    const size_t before = manager->monsters.size();
    StrikeVerbs::Summon(*slime, 0);
    // An event of another kind is passed over silently, while a unit without one throws.
    EXPECT_EQ(manager->monsters.size(), before) << "its event is a split, not a summon";
    EXPECT_THROW(StrikeVerbs::Summon(*wolf, 0), SkillScript::VerbError) << "no event at all";

    // The mark is set only round the call and cleared before the monster exists, so it must have
    // been noted with the request.
    slime->summonSacrificeMonster = true;
    StrikeVerbs::SummonByPos(*slime, *slime->enemyData, o + Vector3(2, 0, 8), 0.5f);
    slime->summonSacrificeMonster = false;
    // After 0.4 s the 0.5 s warning is still running; ten more frames bring it to 0.6 s.
    Frames(20);
    EXPECT_EQ(manager->monsters.size(), before);
    Frames(10);
    ASSERT_EQ(manager->monsters.size(), before + 1);
    CharacterBase* summoned = manager->monsters.back().get();
    EXPECT_EQ(summoned->id, 10102);
    // The floor's navigation mesh sets the height.
    EXPECT_FLOAT_EQ(summoned->transform()->position().x, o.x + 2);
    EXPECT_FLOAT_EQ(summoned->transform()->position().z, o.z + 8);
    EXPECT_TRUE(summoned->canSacrifice) << "marked when it was asked for, not when it came";
}

TEST_F(StrikeVerbsTest, AWarningAnimationIsPacedToEndWithItsTimer) {
    RegisterWarningEffect("WarnTest", 1, 9001);
    // The clip lasts one second and the warning two, so the animator must run at 1 / 2 = 0.5 for
    // both to end together.
    StrikeVerbs::SummonStrikeByPot(*hero, "ExplosionBombNone", Vector3(4, 0, 4), "WarnTest", 2, 1, -1, -1);
    engine::Animator* warning = WarningAnimator("WarnTest");
    ASSERT_TRUE(warning);
    EXPECT_FLOAT_EQ(warning->speed, 0.5f) << "a one-second clip over two seconds";
    EXPECT_EQ(LiveUnder("ExplosionBombNone"), 0);
    // One frame more than the two seconds lets the timer expire.
    Frames(101);
    EXPECT_EQ(LiveUnder("ExplosionBombNone"), 1) << "the strike comes when the warning ends";
}

TEST_F(StrikeVerbsTest, AnExplosionWithAHitIntervalKeepsItsTemplateTimeAndHitsAgain) {
    // The template itself is changed, so this has to happen before the explosion is taken from it.
    pool->GetPrefab("ExplosionBombFire")->GetComponent<ExplosionBase>()->aliveTime = 2;
    CharacterBase* wolf = Enemy(hero->transform()->position() + hero->transform()->forward());
    // A time of -1 keeps the template's 2 s, and the last argument asks for a hit every 0.5 s.
    ExplosionBase& fire =
        StrikeVerbs::SpawnExplosion(*hero, "ExplosionBombFire", false, false, 0, 0, 0, 1, true, 1, -1, 0.5f);
    EXPECT_FLOAT_EQ(fire.curAliveTime, 2);
    EXPECT_FLOAT_EQ(fire.curDamageCD, 0.5f);
    // By 0.4 s one hit has landed and the interval still holds back the second, so this loss
    // serves as the unit of comparison.
    Frames(20); // 0.4 s
    const float once = Lost(wolf);
    ASSERT_GT(once, 0);
    Frames(10); // 0.6 s
    EXPECT_FLOAT_EQ(Lost(wolf), 2 * once) << "hurt again after more than the interval";
}

TEST_F(StrikeVerbsTest, SummonsWithoutAWarningAllComeAtOnce) {
    ASSERT_TRUE(BuildArena("1001")); // the summons stand on free ground tiles
    CharacterBase* caller = Monster(10110, Vector3(8, 0, 8));
    ASSERT_TRUE(caller);
    const size_t before = manager->monsters.size();
    StrikeVerbs::Summon(*caller, 0);
    // No frame runs between the call and this count, so the three are made within the call itself.
    ASSERT_EQ(manager->monsters.size(), before + 3) << "its row's event: three of monster 10101";
    for (size_t i = before; i < manager->monsters.size(); ++i) EXPECT_EQ(manager->monsters[i]->id, 10101);
}

TEST_F(StrikeVerbsTest, TheModelDissolvesAfterItsClipOverTheDuration) {
    // A hero without a separate model is treated as its own model.
    engine::Transform* model = hero->model ? hero->model.get() : hero->transform();
    auto* skin = model->gameObject()->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    ASSERT_TRUE(skin && skin->sharedMaterial()) << "the hero's model is skinned";
    // With no clip of this name there is nothing to wait for, and the fade starts at once.
    StrikeVerbs::ModelDissolveByClipDuration(*hero, "NoSuchClip", 0.5f);
    auto material = skin->material();
    ASSERT_TRUE(material->GetTexture("_NoiseTex"));
    EXPECT_EQ(material->GetTexture("_NoiseTex")->name, "Image/DisNoise");
    Frames(13);
    // The value rises by 0.02 / 0.5 = 0.04 a step, so 0.48 is twelve steps. The tolerance is
    // smaller than one step.
    EXPECT_NEAR(material->GetFloat("_Alpha"), 0.48f, 0.03f);
    Frames(20);
    EXPECT_FLOAT_EQ(material->GetFloat("_Alpha"), 1) << "ends fully faded";
}

TEST_F(StrikeVerbsTest, HitsOfTheAttackCarryTheGivenBuffUntilItEnds) {
    auto has = [](CharacterBase& u, int id) {
        for (const auto& b : u.buffSystem->buffs)
            if (b->id == id) return true;
        return false;
    };
    CharacterBase* wolf = Enemy(hero->transform()->position() + hero->transform()->forward());
    // The buff is added ahead of the explosion in the same key, so it is in place before the first
    // hit.
    Play("Skill7106:0:0:false:CharacterBase\n{\n0,AddTempAdditionToDamage(27)\n"
         "0,SpawnExplosion(ExplosionBombFire,false,true,0,0,0,1)\n0.2,AtkEnd()\n}\n",
         7106);
    Frames(2);
    // The hero carries buff 25 for as long as the addition lasts, while its victims receive 27,
    // the number given in the script.
    EXPECT_TRUE(has(*hero, 25));
    EXPECT_TRUE(has(*wolf, 27)) << "the hit gave its buff";
    Frames(15);
    EXPECT_FALSE(has(*hero, 25)) << "gone with the attack";
}

TEST_F(StrikeVerbsTest, AUnitWarpsToAnAimPointAndReadsItsMoverAndState) {
    hero->targetPots = {Vector3(4, 0, 6)};
    StrikeVerbs::WarpToRandomFloor(*hero, 0);
    EXPECT_EQ(hero->transform()->position(), Vector3(4, 0, 6));
    // The list holds one point, so index 1 is out of range and throws instead of picking another
    // place.
    EXPECT_THROW(StrikeVerbs::WarpToRandomFloor(*hero, 1), SkillScript::VerbError);
    StrikeVerbs::SetStopDistance(*hero, 2.5f);
    EXPECT_FLOAT_EQ(StrikeVerbs::GetStopDistance(*hero), 2.5f);
    hero->FSM->ChangeStatusImmediately(FSMStatus::Move);
    // The state is returned as a plain number, in which Move is 1, so reordering the enumeration
    // would change what scripts read.
    EXPECT_EQ(StrikeVerbs::GetCurStatus(*hero), 1);
}
