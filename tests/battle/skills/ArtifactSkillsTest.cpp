/*
 * Equips artifacts whose effects each test writes as a string, uses them by slot and checks the
 * hero, the monsters and the bullets. UseArtifact spends one use and returns an entry with id and
 * rank for every artifact that ran, or an empty list when it refuses. Effects on health and buffs
 * are checked right after the call, while the waves of bullets are spread over time and need
 * Seconds to run frames and collect what appears.
 */
#include <gtest/gtest.h>

#include <set>

#include "battle/buffs/BuffSystem.h"
#include "battle/skills/BulletBase.h"
#include "battle/skills/BulletTemplates.h"
#include "battle/units/AdditionInfo.h"
#include "heroes/ArtifactManager.h"
#include "tests/battle/units/BattleSceneFixture.h"
#include "tests/framework/save/SaveTestSupport.h"
#include "tests/support/TestEnv.h"

using A = SkillAttribute;
using engine::Vector3;

namespace {

// At this step the 0.3 s between two waves is nine frames, so each wave can be seen on its own.
constexpr float kDt = 1.0f / 30.0f;

class ArtifactSkillsTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        RegisterBulletTemplates();
        run = engine::GameObject::Create("BattleData")->AddComponent<BattleDataManager>();
        map = engine::GameObject::Create("Map")->AddComponent<MapManager>();
    }
    // The rank-1 effects of an artifact become `effects`; it is equipped in the next free slot.
    static void Equip(int type, const char* effects) {
        // The effects are rewritten before the artifact is obtained and equipped, so the equipped
        // one carries the test's values.
        ArtifactManager::GetArtifactInfo(type)->SplitValue(1, effects);
        // A failed assertion leaves only this helper, not the test that called it, and the
        // artifact then stays unequipped.
        ASSERT_TRUE(ArtifactManager::GetArtifact(type, 1, 1));
        ArtifactManager::EquipArtifact(ArtifactManager::GetArtifactData(type));
    }
    static bool HasBuff(CharacterBase& unit, int id) {
        for (const auto& b : unit.buffSystem->buffs)
            if (b->id == id) return true;
        return false;
    }
    // Every fire bullet armed so far, by instance.
    void SeeBullets() {
        for (auto* b : engine::GameObject::FindObjectsOfType<BulletBase>())
            if (b->gameObject()->name().find("Bullet_Fire") != std::string::npos && b->enable)
                bullets.insert(b->gameObject()->GetInstanceID());
    }
    void Seconds(float s) {
        // Rounds to the nearest whole frame, so 0.6 s is 18 frames. Looking after every frame also
        // catches bullets that live only briefly.
        for (int i = 0, n = static_cast<int>(s / kDt + 0.5f); i < n; ++i) {
            arpg::test::RunFrames(1, kDt);
            SeeBullets();
        }
    }

    BattleDataManager* run = nullptr;
    MapManager* map = nullptr;
    std::set<int> bullets;
};

} // namespace

TEST_F(ArtifactSkillsTest, AUseCountsDownSavesAndRefusesEmptyOrSpentSlots) {
    Equip(3, "0:349|0|1;0:355|0|3001");
    CharacterBase* hero = Hero();
    ASSERT_EQ(hero->artifacts[0].remainCount, 1);
    const auto ran = hero->UseArtifact(0);
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].id, 3);
    EXPECT_EQ(ran[0].lv, 1);
    EXPECT_TRUE(HasBuff(*hero, 3001)) << "the oath sword shields the hero";
    EXPECT_EQ(hero->artifacts[0].remainCount, 0);
    // The run data carries the same count as the hero's slot, and both must drop together.
    EXPECT_EQ(run->artifactsRemainCount[0].Value(), 0);

    Vrel::test::LogCatcher log;
    // Refusals differ only in the log: a spent slot gives a warning and an empty one an error,
    // while the returned list is empty either way.
    EXPECT_TRUE(hero->UseArtifact(0).empty());
    EXPECT_TRUE(hero->UseArtifact(1).empty()) << "an empty slot";
    EXPECT_TRUE(hero->UseArtifact(7).empty());
    EXPECT_EQ(hero->artifacts[0].remainCount, 0) << "never below zero";
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "no uses left"));
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "no artifact in slot 1"));
}

TEST_F(ArtifactSkillsTest, TheSpearKillsNormalMonstersAndSparesTheBoss) {
    Equip(1, "0:349|0|1;0:350|0|3;0:351|0|0");
    CharacterBase* hero = Hero();
    CharacterBase* a = Monster(10101, Vector3(4, 0, 0));
    CharacterBase* b = Monster(10102, Vector3(-4, 0, 0));
    CharacterBase* boss = Monster(20101, Vector3(0, 0, 6));
    ASSERT_TRUE(a && b && boss);
    const float bossHp = boss->CurHp();
    hero->UseArtifact(0);
    EXPECT_TRUE(a->IsDead());
    EXPECT_TRUE(b->IsDead());
    EXPECT_FALSE(boss->IsDead());
    // The boss must keep its exact health; surviving with a loss would not be enough.
    EXPECT_FLOAT_EQ(boss->CurHp(), bossHp);
}

TEST_F(ArtifactSkillsTest, TheLampRunsDifferentOtherArtifactsAtItsRank) {
    Equip(2, "0:349|0|1;0:352|0|2;0:353|0|0;0:354|0|5");
    CharacterBase* hero = Hero();
    Monster(10101, Vector3(40, 0, 0));
    const auto ran = hero->UseArtifact(0);
    // The lamp's own entry comes first, followed by the two artifacts it ran. Which two is not
    // fixed, so the checks compare the ids with each other instead of naming them.
    ASSERT_EQ(ran.size(), 3u);
    EXPECT_EQ(ran[0].id, 2);
    EXPECT_NE(ran[1].id, 2);
    EXPECT_NE(ran[2].id, 2);
    EXPECT_NE(ran[1].id, ran[2].id);
    for (const auto& r : ran) EXPECT_EQ(r.lv, 1);
}

TEST_F(ArtifactSkillsTest, MedusaAndTheSunReachEveryEnemy) {
    Equip(4, "0:349|0|1;0:355|0|3011");
    // Equipped second, so it sits in slot 1, behind Medusa in slot 0.
    Equip(6, "0:349|0|1;0:355|0|3031;0:356|0|0.5");
    CharacterBase* hero = Hero();
    CharacterBase* a = Monster(10101, Vector3(4, 0, 0));
    CharacterBase* b = Monster(10106, Vector3(-4, 0, 0));
    // Health is read before either use, so the same numbers show that Medusa takes nothing and
    // that the sun does.
    const float hpA = a->CurHp(), hpB = b->CurHp();
    hero->UseArtifact(0);
    EXPECT_TRUE(HasBuff(*a, 3011));
    EXPECT_TRUE(HasBuff(*b, 3011));
    EXPECT_FLOAT_EQ(a->CurHp(), hpA) << "Medusa does no damage";
    hero->UseArtifact(1);
    EXPECT_LT(a->CurHp(), hpA);
    EXPECT_LT(b->CurHp(), hpB);
    EXPECT_TRUE(HasBuff(*a, 3031));
    EXPECT_TRUE(HasBuff(*b, 3031));
    EXPECT_FALSE(HasBuff(*hero, 3031));
}

TEST_F(ArtifactSkillsTest, TheTreasureFiresItsWavesApartAndStopsWithNoEnemyOrWithTheFight) {
    Equip(7, "0:349|0|2;0:356|0|1;0:357|0|4");
    CharacterBase* hero = Hero();
    CharacterBase* far = Monster(10101, Vector3(60, 0, 0));
    hero->UseArtifact(0);
    // No frame has run yet, so a bullet found here was fired inside UseArtifact itself.
    SeeBullets();
    EXPECT_EQ(bullets.size(), 1u) << "the first wave at once";
    Seconds(0.25f);
    EXPECT_EQ(bullets.size(), 1u);
    Seconds(0.1f);
    EXPECT_EQ(bullets.size(), 2u) << "the second after 0.3 s";
    // Brings the total to about 0.95 s, just past the fourth wave at 0.9 s.
    Seconds(0.6f);
    EXPECT_EQ(bullets.size(), 4u) << "then at 0.6 and 0.9 s";
    // A fifth wave would have come at 1.2 s, so running on to about 1.45 s shows that the waves
    // end at four.
    Seconds(0.5f);
    EXPECT_EQ(bullets.size(), 4u);

    // With no enemy left a wave does nothing; the fight's end stops the waves still to come.
    map->ClearAllBullet(); // the earlier waves' arrows
    bullets.clear();
    far->Dead(false, true);
    hero->UseArtifact(0);
    // Covers the wave at the start and the one at 0.3 s, both without a target.
    Seconds(0.35f);
    EXPECT_TRUE(bullets.empty());
    // With an enemy present again, the waves due at 0.6 and 0.9 s would have a target, so only the
    // end of the fight can keep them from firing.
    CharacterBase* next = Monster(10101, Vector3(60, 0, 0));
    ASSERT_TRUE(next);
    map->FinishMap();
    Seconds(1.0f);
    EXPECT_TRUE(bullets.empty());
}

TEST_F(ArtifactSkillsTest, TheFountainHealsItsShareOfMaxHp) {
    Equip(8, "0:349|0|1;0:355|0|3041;0:356|0|0.3");
    CharacterBase* hero = Hero();
    hero->attributes.Base()[A::MaxHp] = 1000;
    // Final values do not follow a change to the base until they are refreshed.
    hero->RefreshAllAttributes();
    ASSERT_FLOAT_EQ(hero->Final(A::MaxHp), 1000);
    ASSERT_FLOAT_EQ(hero->Final(A::HealBonus), 1);
    hero->SetCurHp(100);
    hero->UseArtifact(0);
    // 100 + 0.3 * 1000 = 400, with a heal bonus of 1 changing nothing. A share of the missing 900
    // would have given 370 instead.
    EXPECT_FLOAT_EQ(hero->CurHp(), 400);
    EXPECT_TRUE(HasBuff(*hero, 3041));
}
