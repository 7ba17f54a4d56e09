/*
 * Runs the drain, sacrifice and summon verbs in the arena that the volume fixture sets up. A test
 * places units, sets their HP, calls a verb on the hero or an enemy and steps frames where the
 * effect needs time. Results are read back as lost HP, current HP and active objects. Hearts carry
 * their heal with them, so a drain has two stages: the damage at the call and the heal on arrival.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "battle/skills/DrainVerbs.h"
#include "battle/skills/SkillScript.h"
#include "battle/units/SkillAttribute.h"
#include "tests/battle/skills/SkillVolumeFixture.h"

using engine::Vector3;
using A = SkillAttribute;

namespace {

class DrainVerbsTest : public SkillVolumeFixture {
protected:
    void SetUp() override {
        SkillVolumeFixture::SetUp();
        RegisterDrainTemplates();
    }
    // The refresh must come between the two writes: it carries the new base value into the
    // computed maximum before the current HP is placed. Starting well below the maximum leaves
    // room for a heal to show, as with 100 of 1000.
    static void MaxHp(CharacterBase& u, float maxHp, float curHp) {
        u.attributes.Base()[A::MaxHp] = maxHp;
        u.RefreshAllAttributes();
        u.health.SetHpForSetUp(curHp);
    }
    // A heart counts only while its object is active in the hierarchy, so one that was spent or
    // handed back stops counting even though the pool still keeps the object.
    int LiveHearts() const {
        int n = 0;
        for (auto* go : engine::GameObject::FindObjectsOfType<DrainHeart>())
            if (go->gameObject()->activeInHierarchy()) ++n;
        return n;
    }
};

} // namespace

TEST_F(DrainVerbsTest, AbsorbHurtsEveryEnemyInRangeAndEachHeartHealsOnArrival) {
    MaxHp(*hero, 1000, 100);
    // Seen from the origin these stand 5, 5 and 6.4 units away, inside the range of 10 used below;
    // the fourth enemy at 30 is outside it.
    for (float x : {3.0f, -3.0f, 5.0f}) ASSERT_TRUE(Enemy(Vector3(x, 0, 4)));
    CharacterBase* far = Enemy(Vector3(0, 0, 30));

    hero->Absorb("Heart", 0, 0.1f, 0);
    EXPECT_EQ(LiveHearts(), 0) << "range 0: nothing at all";
    EXPECT_FLOAT_EQ(Lost(far), 0);

    hero->Absorb("Heart", 10, 0.1f, 0);
    EXPECT_FLOAT_EQ(Lost(far), 0) << "out of range";
    int hurt = 0;
    for (const auto& u : *manager->GetCanAtkCharacter(Camp::Enemy))
        if (Lost(u.get()) > 0) {
            EXPECT_FLOAT_EQ(Lost(u.get()), 100) << "a tenth of the drainer's max HP";
            ++hurt;
        }
    EXPECT_EQ(hurt, 3);
    EXPECT_EQ(LiveHearts(), 3);
    EXPECT_FLOAT_EQ(hero->CurHp(), 100) << "hearts heal on arrival, not at the drain";
    Frames(50);
    EXPECT_EQ(LiveHearts(), 0);
    // The three drained enemies gave 100 each, so 100 + 3 x 100 = 400, still under the maximum of
    // 1000.
    EXPECT_FLOAT_EQ(hero->CurHp(), 400);
}

TEST_F(DrainVerbsTest, AHeartOfAVanishedDrainerGoesBackUnspent) {
    CharacterBase* drainer = Enemy(Vector3(0, 0, 0));
    Plain(*hero);
    hero->transform()->setPosition(Vector3(0, 0, 6));
    // Here the enemy drains and the hero is the only one hit, which gives exactly one heart.
    drainer->Absorb("Heart", 10, 0.01f, 0);
    ASSERT_EQ(LiveHearts(), 1);
    // Removed at once rather than at a later point of the frame, so the heart in flight finds no
    // drainer at its very next step and has to end without a heal.
    engine::Object::DestroyImmediate(drainer->gameObject());
    Frames(1);
    EXPECT_EQ(LiveHearts(), 0);
}

TEST_F(DrainVerbsTest, AbsorbFromTargetHealsAShareOfTheHitBeforeDefence) {
    MaxHp(*hero, 1000, 100);
    DrainVerbs::AbsorbFromTarget(*hero, false, "", 0.5f);
    EXPECT_FLOAT_EQ(hero->CurHp(), 100) << "no target: nothing";

    CharacterBase* target = Enemy(Vector3(0, 0, 3));
    // High defence separates the two amounts: what the target loses is no longer the raw hit, so
    // the check below can tell which of them the heal is taken from.
    target->attributes.Base()[A::Defense] = 1000;
    target->RefreshAllAttributes();
    hero->target = engine::Ref<CharacterBase>(target);
    const float hit = hero->GetDamage(false, ElementAttribute::None).damage;
    ASSERT_GT(hit, 0);
    DrainVerbs::AbsorbFromTarget(*hero, false, "", 0.5f);
    EXPECT_GT(Lost(target), 0);
    // The share is rounded to whole HP with halves going up: a hit of 51 at 0.5 gives 25.5 and
    // heals 26.
    EXPECT_FLOAT_EQ(hero->CurHp(), 100 + std::lround(hit * 0.5f));
    // The target is still set, so this call is not the quiet no-target case; an effect name that
    // cannot be found fails the verb.
    EXPECT_THROW(DrainVerbs::AbsorbFromTarget(*hero, false, "NoSuchEffect", 0), SkillScript::VerbError);
}

TEST_F(DrainVerbsTest, SummonedSacrificableMinionsDieForAHeal) {
    CharacterBase* boss = Monster(10110, Vector3(10, 0, 10)); // summons 10101
    ASSERT_TRUE(boss);
    Plain(*boss);
    MaxHp(*boss, 500, 100);
    CharacterBase* loyal = Enemy(Vector3(14, 0, 10));
    // Two aim points make 0 and 1 the valid indexes, so index 2 fails the verb instead of
    // summoning somewhere else.
    boss->targetPots = {Vector3(12, 0, 12), Vector3(8, 0, 12)};
    EXPECT_THROW(DrainVerbs::SummonByIndex(*boss, 2, 0), SkillScript::VerbError);

    // Has to be switched on before the summons: the units summoned after it carry canSacrifice,
    // and the sacrifice below spares the enemy that was placed without it.
    DrainVerbs::SetTempSummonSacrificeMonster(*boss, true);
    DrainVerbs::SummonByIndex(*boss, 0, 0);
    DrainVerbs::SummonByIndex(*boss, 1, 0);
    std::vector<CharacterBase*> minions;
    for (const auto& u : *manager->GetCanAtkCharacter(Camp::Enemy))
        if (u->canSacrifice) minions.push_back(u.get());
    ASSERT_EQ(minions.size(), 2u);
    // The floor's navigation mesh sets the height.
    EXPECT_FLOAT_EQ(minions[0]->transform()->position().x, 12);
    EXPECT_FLOAT_EQ(minions[0]->transform()->position().z, 12);

    DrainVerbs::SacrifaceAllMate(*boss, 0.2f);
    for (CharacterBase* m : minions) EXPECT_TRUE(m->IsDead());
    EXPECT_FALSE(loyal->IsDead()) << "not summoned as sacrificable";
    EXPECT_FALSE(boss->IsDead());
    // The heal is added to what the boss had left: 100 + 200 = 300, below its maximum of 500.
    EXPECT_FLOAT_EQ(boss->CurHp(), 300) << "500 x 2 x 0.2";

    DrainVerbs::SacrifaceAllMate(*boss, 0.2f);
    EXPECT_FLOAT_EQ(boss->CurHp(), 300) << "none left";

    // A unit whose row holds no summon event summons nothing.
    DrainVerbs::SummonByIndex(*loyal, 0, 0);
    // With a valid aim point the unit count still does not change, so it is the missing summon
    // event that stops the call. The call just before, without any aim point, must not throw
    // either.
    loyal->targetPots = {Vector3(10, 0, 14)};
    const size_t before = manager->GetCanAtkCharacter(Camp::Enemy)->size();
    DrainVerbs::SummonByIndex(*loyal, 0, 0);
    EXPECT_EQ(manager->GetCanAtkCharacter(Camp::Enemy)->size(), before);
}

TEST_F(DrainVerbsTest, StrikesRoundTheUnitStartFromItsFacing) {
    // Facing straight along +z lets the expected points be written as plain offsets from the
    // origin.
    hero->transform()->setRotation(engine::Quaternion::identity());
    DrainVerbs::SummonStrikeRoundSelf(*hero, 3, 4, "ExplosionBombNone", "", 0, 1, -1, -1);
    Frames(1);
    std::vector<Vector3> at;
    auto* node = map->BulletRecycleNode->transform();
    // The node may also hold switched-off copies and other objects, so both the active flag and
    // the name are checked. The child order is taken as the order of the strikes, which the
    // index-by-index comparison relies on.
    for (int i = 0; i < node->childCount(); ++i)
        if (auto* go = node->GetChild(i)->gameObject(); go->activeSelf() && go->name() == "ExplosionBombNone")
            at.push_back(go->transform()->position());
    ASSERT_EQ(at.size(), 3u);
    // Three strikes stand 360 / 3 = 120 degrees apart at radius 4, the first straight ahead. The
    // second is at (3.46, -2) and the third, at 240 degrees, mirrors it at (-3.46, -2).
    const float s = 4 * std::sin(120 * 3.14159265f / 180), c = 4 * std::cos(120 * 3.14159265f / 180);
    const Vector3 expected[] = {{0, 0, 4}, {s, 0, c}, {-s, 0, c}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(at[i].x, expected[i].x, 1e-3f) << i;
        EXPECT_NEAR(at[i].z, expected[i].z, 1e-3f) << i;
    }
}
