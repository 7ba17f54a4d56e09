// The lava colossus of the chapter's boss arena, played from the shipped scripts with the hero at
// scripted places: each attack lands where its warning was drawn and misses a hero who left it;
// killing the boss through the damage path passes the room.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "battle/units/RoomTally.h"
#include "battle/skills/BulletTemplates.h"
#include "battle/skills/SkillSystem.h"
#include "run/RoomEventManager.h"
#include "tests/battle/units/BattleSceneFixture.h"

using engine::Vector3;

namespace {

constexpr int kBossStage = 20105;
constexpr float kDt = 0.02f;

class BossFightTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        engine::Time::setFixedDeltaTime(kDt);
        RegisterGameComponentTypes();
        RegisterBulletTemplates();
        RoomEventManager::Instance().onPassOneRoom = [this](int, bool) { ++roomsPassed; };
        hero = Hero();
        ASSERT_TRUE(hero);
        manager->SetControllPlayer(hero);
        SkillSystem::instance->LoadSkillConfig();
        map = LoadStage(kBossStage);
        ASSERT_TRUE(map);
        ASSERT_EQ(manager->monsters.size(), 1u);
        boss = manager->monsters.at(0).get();
        ASSERT_EQ(boss->id, 20201);
        // The tests choose the boss's attacks; its opening roar plays out first.
        Passive(*boss);
        Frames(60);
        Sturdy(*hero);
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::Tick(kDt);
    }
    // No defence, dodge or hurt interval and a deep pool of HP: every hit shows in full.
    static void Sturdy(CharacterBase& u) {
        using A = SkillAttribute;
        auto& base = u.attributes.Base();
        for (A a : {A::Defense, A::PhysicalDefense, A::MagicDefense, A::TrapDefense, A::DamageReduction, A::Dodge,
                    A::HurtInterval, A::MaxHitShareOfMaxHp, A::MinorHitThreshold})
            base[a] = 0;
        base[A::MaxHp] = 100000;
        u.RefreshAllAttributes();
        u.health.SetHpForSetUp(100000);
    }
    // Plays boss group `id` with the boss at `bossAt` and the hero at `heroAt`; after `moveAfter`
    // seconds (while the warning shows) the hero steps to `heroThen`. Returns the HP the hero lost
    // during the warning and in the whole attack.
    std::pair<float, float> Attack(int id, Vector3 bossAt, Vector3 heroAt, Vector3 heroThen, float moveAfter,
                                   float attackAt) {
        boss->AtkEnd();
        boss->transform()->setPosition(bossAt);
        hero->transform()->setPosition(heroAt);
        Sturdy(*hero);
        boss->target = engine::Ref<CharacterBase>(hero);
        boss->transform()->LookAt(heroAt);
        boss->UseSkill(id);
        const float start = hero->CurHp();
        float warned = 0;
        float t = 0;
        bool moved = false;
        for (; t < attackAt + 1.5f; t += kDt) {
            if (!moved && t >= moveAfter) {
                hero->transform()->setPosition(heroThen);
                moved = true;
            }
            if (t < attackAt - kDt) warned = start - hero->CurHp();
            Frames(1);
        }
        return {warned, start - hero->CurHp()};
    }

    CharacterBase* hero = nullptr;
    CharacterBase* boss = nullptr;
    MapManager* map = nullptr;
    int roomsPassed = 0;
};

struct AttackCase {
    const char* name;
    int group;
    float attackAt; // the key at which the attack follows its warning
    Vector3 heroThen;
    bool hits;
};

// The boss stands at (18, 0, 24) and faces the hero at (18, 0, 18); the hero stays or steps aside.
const Vector3 kBossAt{18, 0, 24};
const Vector3 kHeroAt{18, 0, 18};
const AttackCase kCases[] = {
    {"lava drop, stayed", 5602, 0.8f, kHeroAt, true},
    {"lava drop, stepped out of the circle", 5602, 0.8f, {12, 0, 18}, false},
    {"beam, stayed on the line", 5603, 0.8f, kHeroAt, true},
    {"beam, stepped off the line", 5603, 0.8f, {13, 0, 18}, false},
    {"charge, stayed on the line", 5604, 0.7f, kHeroAt, true},
    {"charge, stepped off the line", 5604, 0.7f, {12, 0, 20}, false},
};

} // namespace

TEST_F(BossFightTest, AttacksHitWhereTheirWarningWasAndMissAHeroWhoLeftIt) {
    for (const AttackCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto [warned, lost] = Attack(c.group, kBossAt, kHeroAt, c.heroThen, 0.3f, c.attackAt);
        EXPECT_EQ(warned, 0) << "a warning deals no damage";
        if (c.hits)
            EXPECT_GT(lost, 0);
        else
            EXPECT_EQ(lost, 0);
    }
}

TEST_F(BossFightTest, TheBossDiesByTheHerosBlowsAndTheRoomPasses) {
    const engine::Ref<CharacterBase> held(boss);
    int blows = 0;
    while (held && !held->IsDead() && blows < 100) {
        DamageInfo d;
        d.damage = 400;
        d.source = engine::Ref<CharacterBase>(hero);
        d.checkCamp = Camp::Enemy;
        d.damageType = DamageType::Attack;
        held->TakeDamage(d);
        ++blows;
        Frames(5);
    }
    ASSERT_TRUE(!held || held->IsDead());
    EXPECT_GT(blows, 1) << "the boss took several blows";
    Frames(40);
    int medals = 0;
    auto* node = map->BulletRecycleNode->transform();
    for (int i = 0; i < node->childCount(); ++i)
        medals += node->GetChild(i)->gameObject()->activeSelf() && node->GetChild(i)->gameObject()->name() == "Medal";
    EXPECT_GT(medals, 0) << "the colossus scatters medals as it falls";
    Frames(110); // the death script dissolves the body before the unit leaves
    EXPECT_TRUE(manager->monsters.empty());
    EXPECT_EQ(roomsPassed, 1);
    EXPECT_TRUE(RoomPass::Current().passed);
}
