/*
 * Checks how a pet picks targets, times its attacks, goes into a frenzy and carries a laser. SetUp
 * loads two script groups and takes a fire pet from the pool to the origin; a test then gives it
 * owner, interval, range and target count through SetDamageAndInit before it searches or attacks.
 * The owner matters throughout: its kill, its death and its current target all act on the pet.
 */
#include "battle/skills/SkillPet.h"

#include <gtest/gtest.h>

#include <map>

#include "battle/skills/BulletBase.h"
#include "battle/skills/BulletTemplates.h"
#include "battle/skills/ExplosionBase.h"
#include "battle/skills/LaserVerbs.h"
#include "battle/skills/SkillSystem.h"
#include "battle/skills/TriggerCollision.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "tests/battle/units/BattleSceneFixture.h"
#include "tests/support/TestEnv.h"

using engine::Vector3;

namespace {

// Thirty frames make one second, which the frame counts below rely on.
constexpr float kDt = 1.0f / 30.0f;

class SkillPetTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        // Both registrations come before the pool is asked for "FireSprite".
        RegisterBulletTemplates();
        RegisterPetTemplates();
        // The fire pet's two groups: the normal one relies on the interval and lasts 1 s.
        SkillSystem::instance->LoadSkillConfigText("Skill6202:0:0:true:SkillPet\n{\n0,FaceToTarget()\n"
                                                   "0.5,PetShot(Bullet_Fire,0,0,0.5)\n1,AtkEnd()\n}\n"
                                                   "Skill6212:0:0:false:SkillPet\n{\n0,FaceToTarget()\n"
                                                   "0.8,AtkEnd()\n}\n",
                                                   "pet scripts");
        hero = Hero();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // `hero` and `pet` without checking them.
        ASSERT_TRUE(hero);
        engine::GameObject* go = pool->GetObj("FireSprite");
        ASSERT_TRUE(go);
        pet = go->GetComponent<SkillPet>();
        ASSERT_TRUE(pet);
        go->transform()->setPosition({0, 0, 0});
    }
    // Keeps the pet's own order, so comparing with a list checks priority as well as choice.
    std::vector<CharacterBase*> Targets() const {
        std::vector<CharacterBase*> out;
        for (const auto& t : pet->targets) out.push_back(t.get());
        return out;
    }
    // Counts fire bullets armed since the last look (a pooled bullet is armed again for a new shot).
    int SeeShots() {
        int armed = 0;
        // Inactive bullets are visited too, since their entry has to fall back to false before a
        // reuse can count.
        for (auto* b : engine::GameObject::FindObjectsOfType<BulletBase>(true)) {
            if (b->gameObject()->name().find("Bullet_Fire") == std::string::npos) continue;
            // A new id starts as false, so a bullet first seen armed counts at once. The reference
            // lets the line below update the map.
            bool& was = flying[b->gameObject()->GetInstanceID()];
            const bool now = b->enable && b->gameObject()->activeInHierarchy();
            if (now && !was) ++armed;
            was = now;
        }
        return armed;
    }
    std::map<int, bool> flying;
    CharacterBase* hero = nullptr;
    SkillPet* pet = nullptr;
};

TEST_F(SkillPetTest, TargetsAreTheNearestInRangeUpToTheCountAndClearSightComesFirst) {
    CharacterBase* east = Monster(10101, Vector3(5, 0, 0));
    // The tie at distance 5 goes to east, spawned first, until a wall hides it.
    CharacterBase* north = Monster(10101, Vector3(0, 0, 5)); // as near as east
    CharacterBase* farEast = Monster(10101, Vector3(8, 0, 0));
    Monster(10101, Vector3(30, 0, 0)); // out of range
    using F = DataStruct::FindTargetType;
    struct Case {
        F find;
        int count;
        bool wall;
        std::vector<CharacterBase*> want;
    };
    engine::GameObject* wall = nullptr;
    // Cases without the wall come first, because once built it stays. A count above the three
    // monsters in range gives just those three, and a count of 0 gives none.
    for (const Case& c :
         {Case{F::minDistance, 0, false, {}}, Case{F::minDistance, 2, false, {east, north}},
          Case{F::minDistance, 9, false, {east, north, farEast}}, Case{F::minDistance, 9, true, {east, north, farEast}},
          Case{F::canAtkMinDistance, 9, true, {north, east, farEast}}, Case{F::canAtkMinDistance, 1, true, {north}}}) {
        if (c.wall && !wall) {
            wall = engine::GameObject::Create("Wall");
            wall->setLayer(TriggerCollision::kBarrierLayer);
            // Covers x from 2.25 to 2.75 and z from -1 to 1: it cuts the lines from the pet to
            // both eastern monsters and leaves the one to north open.
            wall->transform()->setPosition({2.5f, 0, 0});
            wall->AddComponent<engine::BoxCollider>()->setSize({0.5f, 4, 2});
            arpg::test::RunFrames(1, kDt);
        }
        pet->findTargetType = c.find;
        pet->SetDamageAndInit(hero, 1, 1, 10, c.count, ElementAttribute::Fire);
        // With a count of 1 and the wall up, only north is wanted, so clear sight must be weighed
        // before the list is cut to the count.
        pet->FindTarget();
        EXPECT_EQ(Targets(), c.want) << static_cast<int>(c.find) << " count " << c.count << " wall " << c.wall;
    }
}

TEST_F(SkillPetTest, TheIntervalSetsTheAnimationSpeedOfGroupsThatRelyOnIt) {
    const auto* normal = SkillSystem::FindGroup(pet->skillId);
    const auto* special = SkillSystem::FindGroup(pet->spcialSkillId);
    ASSERT_TRUE(normal && special);
    ASSERT_TRUE(normal->isRelyAtkSpd);
    ASSERT_FALSE(special->isRelyAtkSpd);
    Monster(10101, Vector3(3, 0, 0));
    pet->SetDamageAndInit(hero, 1, 1.5f, 10, 1, ElementAttribute::Fire);
    pet->DoAtkEvent();
    // The group lasts 1 s and the interval is 1.5 s, so it plays at 1 / 1.5, about 0.67.
    EXPECT_FLOAT_EQ(pet->baseAnimSpeed, normal->endTime / 1.5f);
    EXPECT_FLOAT_EQ(pet->anim->speed, pet->baseAnimSpeed);

    // A frenzy attacks at the fastest rate.
    pet->BreakEvent();
    pet->PetViolent(5, SkillPet::kFrenzy);
    pet->DoAtkEvent();
    EXPECT_FLOAT_EQ(pet->baseAnimSpeed, 5) << "a 1 s group over 0.2 s";

    // The special group keeps speed 1 and starts at once.
    pet->Pet_SpcialSkill();
    EXPECT_TRUE(pet->isAttacking);
    EXPECT_FLOAT_EQ(pet->anim->speed, 1);
    pet->BreakEvent();
    EXPECT_FALSE(pet->isAttacking);
    EXPECT_FALSE(pet->useSpcialSkill);
}

TEST_F(SkillPetTest, APetShootsItsTargetsOncePerIntervalAndNeverWithoutACount) {
    Monster(10101, Vector3(4, 0, 0));
    pet->SetDamageAndInit(hero, 1, 1.0f, 10, 0, ElementAttribute::Fire);
    // Two full intervals, long enough for a pet with a count above 0 to have shot.
    arpg::test::RunFrames(60, kDt);
    EXPECT_FALSE(pet->isAttacking) << "a count of 0 never attacks";
    EXPECT_EQ(SeeShots(), 0);

    pet->SetDamageAndInit(hero, 1, 1.0f, 10, 1, ElementAttribute::Fire);
    int shots = 0;
    for (int i = 0; i < 75; ++i) { // 2.5 s: shots at 0.5 and 1.5 s, the third on the edge
        arpg::test::RunFrames(1, kDt);
        shots += SeeShots();
    }
    // The third shot is due at 2.5 s, exactly where the run ends, so rounding of the frame times
    // may leave it in or out.
    EXPECT_GE(shots, 2);
    EXPECT_LE(shots, 3);
}

TEST_F(SkillPetTest, AKillSetsThePetsFrenzyAndTheOwnersDeathEndsThem) {
    // Gives the hero 4 s of pet frenzy for a kill, the time checked on the pet below.
    hero->AddCharacterAttribute(1, AttributeSource::Skill, SkillTriggerType::Immediate,
                                SkillAttribute::PetFrenzyTimeOnKill, SkillAttributeType::Fixed, 4, 1000, false, 0);
    hero->RefreshAllAttributes();
    // The kill and the reset reach the pet through this table, so the pet has to be entered before
    // the prey dies.
    hero->elementPets.Add(ElementAttribute::Fire, engine::Ref<SkillPet>(pet));
    CharacterBase* prey = Monster(10101, Vector3(30, 0, 0));
    ASSERT_TRUE(prey);
    prey->Dead(true, false);
    EXPECT_FLOAT_EQ(pet->violentTime, 4);
    EXPECT_FLOAT_EQ(pet->addAtkTime, SkillPet::kFrenzy);
    hero->PetViolent(true);
    // The call above does not drop the bonus by itself; the pet's own update does so when it next
    // idles, hence the frame.
    arpg::test::RunFrames(1, kDt);
    EXPECT_FLOAT_EQ(pet->addAtkTime, 0) << "reset: the frenzy ends on the next idle frame";

    CharacterBase* owner = Monster(10101, Vector3(20, 0, 0));
    ASSERT_TRUE(owner);
    // Hands the pet over to a monster, whose death can then be played out while the hero lives on.
    hero->elementPets.Clear();
    owner->elementPets.Add(ElementAttribute::Fire, engine::Ref<SkillPet>(pet));
    owner->Dead(false, true);
    EXPECT_FALSE(pet->gameObject()->activeSelf()) << "back in the pool";
    EXPECT_EQ(owner->elementPets.Count(), 0u);
}

TEST_F(SkillPetTest, ALaserNeedsTheOwnersTargetFollowsThePetAndClearsOnce) {
    // SetUp leaves these out, as only this test releases a laser.
    RegisterLaserTemplates();
    hero->AddCharacterAttribute(1, AttributeSource::Skill, SkillTriggerType::Immediate,
                                SkillAttribute::StaffElementPowerInterval, SkillAttributeType::Fixed, 0.4f, 1000, false,
                                0);
    hero->RefreshAllAttributes();
    pet->SetDamageAndInit(hero, 1, 1, 10, 1, ElementAttribute::Fire);
    // The aim comes from the owner's target, so clearing it must stop the release even though the
    // pet is set up to attack.
    hero->target = engine::Ref<CharacterBase>();
    pet->Pet_ReleaseLaser("ExplosionBombNone", 10, true, false, 0, 0, 0);
    EXPECT_FALSE(pet->laser) << "no owner target, no laser";

    CharacterBase* aim = Monster(10101, Vector3(0, 0, 6));
    ASSERT_TRUE(aim);
    hero->target = engine::Ref<CharacterBase>(aim);
    pet->Pet_ReleaseLaser("ExplosionBombNone", 10, true, false, 0, 0, 0);
    ExplosionBase* beam = pet->laser.get();
    ASSERT_TRUE(beam);
    // Compared with the final attribute, so the beam's damage interval follows the owner's value
    // of 0.4 given above.
    EXPECT_FLOAT_EQ(beam->curDamageCD, hero->Final(SkillAttribute::StaffElementPowerInterval));
    // Moved after the release: the beam matches only if it is updated each frame and not just
    // placed once.
    pet->transform()->setPosition({2, 0, 0});
    arpg::test::RunFrames(1, kDt);
    EXPECT_EQ(beam->transform()->position(), pet->transform()->position()) << "it follows the pet";

    pet->ClearPetLaser();
    EXPECT_FALSE(pet->laser);
    pet->ClearPetLaser(); // nothing left to clear
    EXPECT_FALSE(pet->laser);
}

} // namespace
