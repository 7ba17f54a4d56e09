/*
 * Runs the charge, whirlwind, sprint and smash verbs on a hero at the origin facing +z and checks
 * what they hit and when they stop. The charge check looks ahead while it runs and then starts one
 * of two skill groups, one for a blocked way and one for a clear way. Two tiny groups loaded as
 * text write their own number into the attack pause, so the test can read there which one ran.
 * Enemies and blocks are placed by distance from the hero, which is why the setup resets position
 * and rotation.
 */
#include "battle/skills/ChargeVerbs.h"

#include <gtest/gtest.h>

#include "battle/ai/MoveBase.h"
#include "battle/skills/SkillScript.h"
#include "battle/skills/SkillSystem.h"
#include "engine/physics/Collider.h"
#include "tests/battle/skills/SkillVolumeFixture.h"

using engine::Vector3;
using A = SkillAttribute;

namespace {

class ChargeVerbsTest : public SkillVolumeFixture {
protected:
    void SetUp() override {
        SkillVolumeFixture::SetUp();
        hero->transform()->setPosition(Vector3::zero());
        hero->transform()->setRotation(engine::Quaternion::identity());
        hero->mover->skillMoveSpeed = 10; // one physics step of sprint: 0.2
        // Groups 7301 and 7302 leave their number in the attack pause.
        SkillSystem::instance->LoadSkillConfigText(
            "Skill7301:0:0:false:CharacterBase\n{\n0,SetNormalSkillCD(7301)\n}\n"
            "Skill7302:0:0:false:CharacterBase\n{\n0,SetNormalSkillCD(7302)\n}\n",
            "test scripts");
    }
    // The refresh is needed because the verbs work from computed attributes, not from the base
    // values written here.
    void Set(A a, float v) {
        hero->attributes.Base()[a] = v;
        hero->RefreshAllAttributes();
    }
    engine::GameObject* Block(int layer, Vector3 at) {
        engine::GameObject* go = Wall(at, Vector3(2, 3, 0.5f));
        go->setLayer(layer);
        return go;
    }
    // The cast is unchecked, so it holds only while the hero's character collider is a capsule.
    float Radius() const {
        return static_cast<engine::CapsuleCollider*>(hero->colliders.dic.at(ColliderType::Character).get())->radius();
    }
    // Starts the check and runs frames until one group ran; the group, 0 when none.
    int RunCheck(float duration, bool canDestoryBarrier, int frames) {
        ChargeVerbs::CheckFrontStatusOverTime(*hero, duration, 7301, 7302, canDestoryBarrier);
        // Cleared after the check has started, so a number left by an earlier run cannot pass for
        // a result. Zero can then stand for "no group yet".
        hero->atkStatusCD = 0;
        for (int i = 0; i < frames && hero->atkStatusCD == 0; ++i) Frames(1);
        return static_cast<int>(hero->atkStatusCD);
    }
};

} // namespace

TEST_F(ChargeVerbsTest, TheChargeCheckStopsAtWhatBlocksTheWay) {
    struct Case {
        const char* what;
        int layer;
        float passWalls, passWater;
        bool destroy;
        int expected;
    };
    // 7301 means blocked and 7302 means clear. Scenery blocks even with both pass attributes set
    // and breaking allowed, while water and barriers each yield only to their own attribute, and a
    // barrier also to breaking.
    const Case cases[] = {
        {"scenery", 0, 1, 1, true, 7301},
        {"water", UnitLayers::kWater, 0, 0, false, 7301},
        {"water passed", UnitLayers::kWater, 0, 1, false, 7302},
        {"barrier", UnitLayers::kWalls, 0, 0, false, 7301},
        {"barrier passed", UnitLayers::kWalls, 1, 0, false, 7302},
        {"barrier broken", UnitLayers::kWalls, 0, 0, true, 7302},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Set(A::PassWalls, c.passWalls);
        Set(A::PassWater, c.passWater);
        // Clear of the body (units collide with barriers), within one sprint step of it.
        // A broken barrier is destroyed for good, so it is watched through a handle.
        engine::Ref<engine::GameObject> block(Block(c.layer, Vector3(0, 1, Radius() + 0.35f)));
        // The check lasts 0.1 s, or five frames, so ten frames leave room for the clear group to
        // run.
        EXPECT_EQ(RunCheck(0.1f, c.destroy, 10), c.expected);
        if (c.layer == UnitLayers::kWalls && c.destroy) {
            EXPECT_TRUE(!block || !block->activeSelf()) << "the barrier broke on the way";
        }
        // A block that survived would stand in the way of the next case, and the attack state is
        // reset for the same reason.
        if (engine::GameObject* left = block.get()) engine::Object::DestroyImmediate(left);
        hero->ResetAtkInfo();
    }
}

TEST_F(ChargeVerbsTest, AnEnemyAheadStopsTheChargeAndAUnitWithoutACapsuleCannotRunIt) {
    Enemy({0, 0, 3});
    // Five frames are far less than the check's full second, so the group ran because of the enemy
    // and not because time was up.
    EXPECT_EQ(RunCheck(1, false, 5), 7301);
    hero->colliders.dic.erase(ColliderType::Character);
    // The key list is kept beside the dictionary, so both are emptied to stay in step.
    hero->colliders.keys.clear();
    EXPECT_THROW(ChargeVerbs::CheckFrontStatusOverTime(*hero, 1, 7301, 7302, false), SkillScript::VerbError);
}

TEST_F(ChargeVerbsTest, TheWhirlwindHitsAtItsIntervalThenEndsTheAttack) {
    Set(A::WhirlwindChargeDamageInterval, 0.5f);
    Set(A::WhirlwindChargeSpinTime, 2);
    CharacterBase* wolf = Enemy({0, 0, 1.5f});
    ASSERT_TRUE(wolf);
    hero->isAttacking = true;
    ChargeVerbs::RotateAttackCheckSkill(*hero, 60, 3, 0, 1, 0, "");
    // The weapon cooldown stands still during the spin, and only the reset at the end releases it.
    EXPECT_FALSE(hero->canStepWeaponCD);
    std::vector<int> hitFrames;
    float hp = wolf->CurHp();
    for (int i = 0; i < 110 && hero->isMoveCasting; ++i) {
        Frames(1);
        // A drop in HP since the last frame marks a hit, so the list holds the frame of each one.
        if (wolf->CurHp() < hp) hitFrames.push_back(i);
        hp = wolf->CurHp();
    }
    // A spin of 2 s with a hit every 0.5 s gives hits near frames 0, 25, 50 and 75. The spin ends
    // around frame 100, before a fifth.
    ASSERT_EQ(hitFrames.size(), 4u);
    EXPECT_LE(hitFrames[0], 1);
    for (size_t i = 1; i < hitFrames.size(); ++i) EXPECT_NEAR(hitFrames[i] - hitFrames[i - 1], 25, 1);
    EXPECT_FALSE(hero->isMoveCasting) << "the attack ended";
    EXPECT_TRUE(hero->canStepWeaponCD) << "the reset lets the cooldown fill again";
}

TEST_F(ChargeVerbsTest, TheSprintFanHitsEnemiesInFrontOnly) {
    // About 14 degrees off the hero's forward and 2.1 units away. The other enemy is just as near,
    // so only the direction separates them.
    CharacterBase* ahead = Enemy({0.5f, 0, 2});
    CharacterBase* behind = Enemy({0, 0, -2});
    ChargeVerbs::SprintRangeAttack(*hero, 60, 4, 1, 0, 3, "");
    EXPECT_GT(Lost(ahead), 0);
    EXPECT_FLOAT_EQ(Lost(behind), 0);
}

TEST_F(ChargeVerbsTest, TheSmashLandsAtItsOffsetAndOutlivesTheAttack) {
    CharacterBase* wolf = Enemy({0, 0, 2});
    // The last argument puts the blast 2 units ahead, right where the enemy stands.
    ChargeVerbs::SpawnExplosionCheckSkill(*hero, "ExplosionBombFire", 0, 0, 0, 2);
    hero->AtkEnd();
    // Ending the attack drops the hero's record of the explosion but leaves the object alive, and
    // it still deals its damage in the frames that follow.
    EXPECT_FALSE(hero->explosions.ContainsKey("ExplosionBombFire"));
    EXPECT_EQ(LiveUnder("ExplosionBombFire"), 1);
    Frames(3);
    EXPECT_GT(Lost(wolf), 0);
}
