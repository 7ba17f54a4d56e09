/*
 * Drives pooled clones that fight with the hero's damage times a scale, and checks where they
 * stand, what they strike and how they go back to the pool. Some tests build a clone by hand
 * through Clone and call its methods directly, others go through SpawnShadowAttack or Spawn, which
 * choose a script by id. Script keys run only as Frames advances the clock, 0.02 s a frame.
 * Expected losses are computed from the hero's own GetDamage, so they follow the hero's
 * attributes.
 */
#include "battle/skills/ShadowCharacter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "battle/ai/WeaponSystem.h"
#include "battle/skills/SkillSystem.h"
#include "engine/anim/Material.h"
#include "engine/anim/Mesh.h"
#include "tests/battle/skills/RecordingScripts.h"
#include "tests/battle/skills/SkillVolumeFixture.h"

using engine::Vector3;

namespace {

class ShadowCharacterTest : public SkillVolumeFixture {
protected:
    // Reuses the component when there is one, so a test that wields several weapons in turn
    // changes one WeaponSystem instead of stacking more.
    void Wield(WeaponType w) {
        auto* weapons = hero->GetComponent<WeaponSystem>();
        if (!weapons) weapons = hero->gameObject()->AddComponent<WeaponSystem>();
        weapons->curWeapon = w;
    }
    // A clone at `at` facing +z, running nothing.
    ShadowCharacter* Clone(float scale, Vector3 at) {
        // A missing template or component gives null here, which is why callers assert on the
        // result before using it.
        auto* go = pool->GetObjByDynamicName(ShadowCharacter::kPoolName);
        auto* s = go ? go->GetComponent<ShadowCharacter>() : nullptr;
        if (!s) return nullptr;
        go->transform()->setPosition(at);
        // A pooled object may still be turned from its last use; with the identity rotation, a
        // sector angle of 0 points along +z.
        go->transform()->setRotation(engine::Quaternion::identity());
        s->Init(hero, scale, 0);
        return s;
    }
    // `at` raised to the height the navigation mesh gave `unit`: the clone's fan runs at the units' feet.
    static Vector3 OnFloor(Vector3 at, const CharacterBase* unit) {
        return {at.x, unit->transform()->position().y, at.z};
    }
    // Walks the direct children of the recycle node and keeps the active ones, since clones
    // waiting for reuse are inactive.
    std::vector<ShadowCharacter*> LiveClones() const {
        std::vector<ShadowCharacter*> out;
        auto* node = map->BulletRecycleNode->transform();
        for (int i = 0; i < node->childCount(); ++i) {
            auto* go = node->GetChild(i)->gameObject();
            if (go->activeSelf())
                if (auto* s = go->GetComponent<ShadowCharacter>()) out.push_back(s);
        }
        return out;
    }
};

} // namespace

TEST_F(ShadowCharacterTest, TheHerosSetUpRegistersAPooledShadowCopy) {
    auto* go = pool->GetObjByDynamicName("ShadowCharacter");
    ASSERT_TRUE(go);
    EXPECT_TRUE(go->GetComponent<ShadowCharacter>());
}

TEST_F(ShadowCharacterTest, ChangeShaderPutsTheMaterialOnEverySkinnedMesh) {
    auto* root = engine::GameObject::Create("copy");
    auto* a = root->AddChild("a")->AddComponent<engine::SkinnedMeshRenderer>();
    // This renderer sits two levels down, so a search of direct children alone would miss it.
    auto* b = root->AddChild("b")->AddChild("c")->AddComponent<engine::SkinnedMeshRenderer>();
    auto mat = std::make_shared<engine::Material>("shadow");
    root->AddComponent<ShadowCharacter>()->ChangeShader(mat);
    EXPECT_EQ(a->sharedMaterial(), mat);
    EXPECT_EQ(b->sharedMaterial(), mat);
}

TEST_F(ShadowCharacterTest, TheSectorHitUsesTheScaledDamageOnEnemiesOnly) {
    const Vector3 o = kMiddle;
    CharacterBase* foe = Enemy(o + Vector3(0, 0, 2));
    CharacterBase* behind = Enemy(o + Vector3(0, 0, -2));
    // The hero stands about 18 degrees off the fan's axis and 1.6 from its centre, so its
    // unchanged health comes from the camp check and not from a miss.
    hero->transform()->setPosition(o + Vector3(0.5f, 0, 1.5f));
    ShadowCharacter* clone = Clone(0.5f, OnFloor(o, foe));
    ASSERT_TRUE(clone);
    const float plain = hero->GetDamage(false, ElementAttribute::None).damage;
    const float heroHp = hero->CurHp();
    clone->RangeAttack(false, 0, 60, 3, 0, 0, 0, 1 << UnitLayers::kUnits, "");
    EXPECT_NEAR(Lost(foe), plain * 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(Lost(behind), 0);
    EXPECT_FLOAT_EQ(hero->CurHp(), heroHp) << "the controller's own camp is not struck";
    // The clone itself is not turned: the angle of 180 alone swings the same fan onto the enemy
    // behind.
    clone->RangeAttack(false, 180, 60, 3, 0, 0, 0, 1 << UnitLayers::kUnits, "");
    EXPECT_NEAR(Lost(behind), plain * 0.5f, 0.01f) << "euler turns the sector";
}

TEST_F(ShadowCharacterTest, TheCounterCloneStandsFiveAwayFacingThePointWithItsWeaponsScript) {
    // One weapon with the range of script ids it may play: a Sword gives 213, 214 or 215. A `lo`
    // of 0 means that no clone is expected.
    struct Case {
        WeaponType weapon;
        int lo, hi;
    };
    for (const Case& c :
         {Case{WeaponType::Sword, 213, 215}, Case{WeaponType::Hammer, 216, 217}, Case{WeaponType::Bow, 0, 0}}) {
        Wield(c.weapon);
        std::vector<int> played;
        // The hook outlives this loop body and refers to the local `played`, so the Bow branch and
        // the end of the body set it back to null. The cast drops skills that units other than
        // clones play.
        arpg::test::OnRecordedSkill() = [&played](SkillTimer& t, int id) {
            if (dynamic_cast<ShadowCharacter*>(&t)) played.push_back(id);
        };
        const Vector3 point(3, 0, 4);
        hero->SpawnShadowAttack(point, 0.5f);
        Frames(1);
        auto clones = LiveClones();
        if (c.lo == 0) {
            EXPECT_TRUE(clones.empty()) << "other weapons pass 0: no script, no clone";
            arpg::test::OnRecordedSkill() = nullptr;
            continue;
        }
        ASSERT_FALSE(clones.empty());
        ShadowCharacter* s = clones.back();
        EXPECT_FLOAT_EQ(s->damageScale, 0.5f);
        EXPECT_EQ(s->controller.get(), hero);
        Vector3 d = point - s->transform()->position();
        // The height is dropped because the distance of 5 and the facing are meant on the ground
        // plane.
        d.y = 0;
        EXPECT_NEAR(d.magnitude(), 5, 1e-3f);
        EXPECT_NEAR(Vector3::Dot(s->transform()->forward(), d.normalized()), 1, 1e-3f);
        ASSERT_EQ(played.size(), 1u);
        EXPECT_GE(played[0], c.lo);
        EXPECT_LE(played[0], c.hi);
        // Clones left standing would fail the Bow round's empty check, and back() could pick one
        // from an earlier weapon.
        for (auto* live : clones) live->DeadAfter();
        EXPECT_TRUE(LiveClones().empty()) << "DeadAfter returns the clone to the pool";
        arpg::test::OnRecordedSkill() = nullptr;
    }
}

TEST_F(ShadowCharacterTest, NoCloneStepsInForASkillWithoutAScriptGroup) {
    // Establishes that the id is unknown, so the null below comes from the missing group.
    ASSERT_FALSE(SkillSystem::FindGroup(7001));
    EXPECT_EQ(ShadowCharacter::Spawn(*hero, Vector3(3, 0, 4), 0.5f, 3, 5, 7001), nullptr);
    EXPECT_TRUE(LiveClones().empty());
    EXPECT_TRUE(Logged("skill 7001 has no script group"));
}

TEST_F(ShadowCharacterTest, ACloneScriptStrikesAndReturnsItselfToThePool) {
    const Vector3 o = kMiddle;
    CharacterBase* foe = Enemy(o + Vector3(0, 0, 2));
    // The strike and the return are separate keys: the first frame runs key 0 only, and the ten
    // frames after it cover 0.2 s, past the key at 0.1.
    SkillSystem::instance->LoadSkillConfigText(
        "Skill213:0:0:false:ShadowCharacter\n{\n0,RangeAttack(FALSE,0,60,3)\n0.1,DeadAfter()\n}\n", "clone test");
    ShadowCharacter* clone = Clone(1, OnFloor(o, foe));
    ASSERT_TRUE(clone);
    clone->UseSkill(213);
    Frames(1);
    EXPECT_NEAR(Lost(foe), hero->GetDamage(false, ElementAttribute::None).damage, 0.01f);
    EXPECT_TRUE(clone->gameObject()->activeSelf());
    Frames(10);
    EXPECT_FALSE(clone->gameObject()->activeSelf());
}

TEST_F(ShadowCharacterTest, ClipsSpeedAndAttackSpeedReachTheExtraAnimators) {
    auto* go = pool->GetObjByDynamicName(ShadowCharacter::kPoolName);
    auto* clone = go ? go->GetComponent<ShadowCharacter>() : nullptr;
    ASSERT_TRUE(clone && clone->anim);
    // Added before Init, so that the list of extra animators checked after it includes this one.
    auto* extra = go->AddChild("Cape")->AddComponent<engine::Animator>();
    // Sharing the controller gives the extra animator the same "Attack" state and "AtkSpd"
    // parameter as the main one.
    extra->setRuntimeAnimatorController(clone->anim->runtimeAnimatorController());
    clone->Init(hero, 1, 0);
    ASSERT_EQ(clone->otherAnim.size(), 1u) << "every animator but the main one";
    clone->PlayClip("Attack", 0, -1, 0.2f);
    EXPECT_TRUE(clone->anim->GetCurrentAnimatorStateInfo(0).IsName("Attack")) << "the main one switches at once";
    EXPECT_TRUE(extra->IsInTransition(0));
    EXPECT_TRUE(extra->GetNextAnimatorStateInfo(0).IsName("Attack"));
    // Just past the 0.2 s blend asked for above, so the extra animator has settled in the new
    // state.
    Frames(11); // 0.22 s
    EXPECT_FALSE(extra->IsInTransition(0));
    EXPECT_TRUE(extra->GetCurrentAnimatorStateInfo(0).IsName("Attack"));
    clone->SetAnimSpeedScale(0.5f);
    EXPECT_FLOAT_EQ(extra->speed, 0.5f);
    clone->SetAtkSpd(1.25f);
    EXPECT_FLOAT_EQ(extra->GetFloat("AtkSpd"), 1.25f);
}
