/*
 * Tests the spells a unit casts from a released orb: fire meteors, rings of ice spikes, rows of
 * earth blasts, chain lightning and the crit bonus a fire orb leaves behind. Most tests fill the
 * hero's lockUpanishad with an element and attribute values through Released, call one spell verb
 * and count the live objects it spawned by name. Frames are stepped between counts, since rings
 * and rows appear on timers. Ice waves stop when the attack is reset, while earth rows carry on,
 * so the place of ResetAtkInfo in a test matters.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/skills/ChainLightning.h"
#include "battle/skills/PickUp.h"
#include "battle/units/SkillAttribute.h"
#include "tests/battle/skills/SkillVolumeFixture.h"

using engine::GameObject;
using engine::Vector3;
using A = SkillAttribute;
using E = ElementAttribute;

namespace {

class UpanishadSpellsTest : public SkillVolumeFixture {
protected:
    void SetUp() override {
        SkillVolumeFixture::SetUp();
        RegisterUpanishadTemplates();
        target = Enemy(Vector3(0, 0, 30)); // out of the spikes' way
        ASSERT_TRUE(target);
        hero->target = engine::Ref<CharacterBase>(target);
        // Long enough that bullets do not run out of lifetime while a test is still counting them.
        hero->attributes.SetFinal(A::BulletLifetime, 10);
    }
    // The orb of this attack, with its own values.
    void Released(E element, std::initializer_list<std::pair<A, float>> values) {
        // Starts from an empty orb, so values from an earlier call in the same test do not leak
        // into the next one.
        hero->lockUpanishad = {};
        hero->lockUpanishad._elements = {element};
        for (auto [a, v] : values) hero->lockUpanishad.finalCharacterAttributes[a] = v;
        hero->lockUpanishad.enable = true;
    }
    std::vector<GameObject*> Live(const std::string& name) const {
        std::vector<GameObject*> out;
        // Only objects with a BulletBase can be skipped here; explosions have none and are kept
        // for as long as they exist.
        for (auto* go : LiveObjects([&](const std::string& n) { return n == name; })) {
            // an ended bullet stays until its trail fades
            if (auto* b = go->GetComponent<BulletBase>(); b && !b->enable) continue;
            out.push_back(go);
        }
        return out;
    }

    CharacterBase* target = nullptr;
};

} // namespace

TEST_F(UpanishadSpellsTest, MeteorsFallOnTheTargetAndOtherEnemiesAndSpreadWhenTheyEnd) {
    Released(E::Fire, {{A::FireSpellMeteorCount, 3}, {A::FireSpellMeteorDamage, 2}});
    // Everything but the release flag is in place, which shows that the flag alone holds the spell
    // back.
    hero->lockUpanishad.enable = false;
    hero->UpanishadFire("Arrow", "EnemyBullet", "ExplosionBombFire", 10, 0, 20);
    EXPECT_TRUE(Live("Arrow").empty()) << "no released orb";

    hero->lockUpanishad.enable = true;
    hero->UpanishadFire("Arrow", "EnemyBullet", "ExplosionBombFire", 10, 0, 20);
    auto meteors = Live("Arrow");
    ASSERT_EQ(meteors.size(), 1u) << "only the target is there";
    auto* meteor = meteors[0]->GetComponent<BulletBase>();
    // The meteor starts 10 up and 10 to the side of its target.
    EXPECT_EQ(meteor->transform()->position(), target->transform()->position() + Vector3(10, 10, 0));
    EXPECT_FLOAT_EQ(meteor->speed, 20);
    // Its path is sqrt(200), about 14.14 long, which takes 0.707 s at speed 20. Contacts are
    // ignored until 0.2 s before arrival, so checkTime is about 0.507.
    EXPECT_NEAR(meteor->checkTime, std::sqrt(200.0f) / 20 - 0.2f, 1e-4f);
    ASSERT_EQ(meteor->tempExplosions.size(), 1u);
    EXPECT_EQ(meteor->tempExplosions[0].explosionName, "ExplosionBombFire");
    EXPECT_FLOAT_EQ(meteor->damageInfo.damage, 0) << "the explosion carries the hit";
    // The explosion must have moved to the meteor; left on the hero, it would still be waiting for
    // later bullets.
    EXPECT_TRUE(hero->tempExplosions.empty());
    meteor->Disable(false, false);
    EXPECT_TRUE(Live("EnemyBullet").empty()) << "no spread damage, no spread";

    // Three meteors, three enemies; a spread when each ends.
    CharacterBase* b = Enemy(Vector3(5, 0, 0));
    CharacterBase* c = Enemy(Vector3(-5, 0, 0));
    Released(E::Fire, {{A::FireSpellMeteorCount, 3}, {A::FireSpellMeteorDamage, 2}, {A::FireSpellSpreadDamage, 0.5f}});
    hero->UpanishadFire("Arrow", "EnemyBullet", "ExplosionBombFire", 10, 0, 20);
    meteors = Live("Arrow");
    ASSERT_EQ(meteors.size(), 3u);
    std::vector<float> xs;
    // Taking away the sideways start offset of 10 gives the x of the enemy the meteor is aimed at.
    for (GameObject* m : meteors) xs.push_back(m->transform()->position().x - 10);
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{c->transform()->position().x, 0, b->transform()->position().x}));
    // Only one of the three is ended, so the 8 spread bullets all come from it.
    meteors[0]->GetComponent<BulletBase>()->Disable(false, false);
    const auto spread = Live("EnemyBullet");
    ASSERT_EQ(spread.size(), 8u);
    for (GameObject* s : spread) {
        auto* sb = s->GetComponent<BulletBase>();
        EXPECT_FLOAT_EQ(s->transform()->position().y, 1);
        EXPECT_FLOAT_EQ(sb->speed, 10);
        EXPECT_EQ(sb->penetrate.maxNum, 1000);
    }
}

TEST_F(UpanishadSpellsTest, IceSpikesFlyInRingsOnTheUnitsTimerUntilTheAttackEnds) {
    // From the middle of the floor, slow enough that the first ring is still short of the arena's
    // walls when the third one starts.
    hero->transform()->setPosition(kMiddle);
    hero->attributes.Base()[A::BulletSpeed] = 10;
    hero->RefreshAllAttributes();
    // Three waves of zero spikes: the count alone must be enough to cancel the spell.
    Released(E::Water, {{A::IceSpellSpikeCount, 0}, {A::IceSpellSpreadWaves, 3}});
    hero->UpanishadIce("EnemyBullet", 0.3f, 1);
    Frames(2);
    EXPECT_TRUE(Live("EnemyBullet").empty());
    EXPECT_FALSE(hero->transform()->Find("Release_Ice")) << "no spikes, not even the release effect";

    Released(E::Water, {{A::IceSpellSpikeCount, 8}, {A::IceSpellSpreadWaves, 3}, {A::IceSpellSpikeDamage, 1}});
    hero->UpanishadIce("EnemyBullet", 0.3f, 1);
    // Rings are 0.3 s apart. At 0.04 s one is out, at 0.34 s two and at 0.64 s all three, so the
    // counts go 8, 16, 24.
    Frames(2);
    EXPECT_EQ(Live("EnemyBullet").size(), 8u);
    Frames(15); // 0.34 s
    EXPECT_EQ(Live("EnemyBullet").size(), 16u);
    Frames(15);
    const auto spikes = Live("EnemyBullet");
    ASSERT_EQ(spikes.size(), 24u);
    for (GameObject* s : spikes) EXPECT_TRUE(s->GetComponent<BulletBase>()->checkBarrier);
    std::vector<int> headings;
    for (size_t i = 0; i < 8; ++i) {
        const Vector3 f = spikes[i]->transform()->forward();
        // atan2 gives angles from -180 to 180; adding 360 before the remainder turns -45 into 315.
        // Eight spikes in a full circle stand 45 degrees apart.
        headings.push_back(static_cast<int>(std::lround(std::atan2(f.x, f.z) * 180 / 3.14159265f + 360)) % 360);
    }
    std::sort(headings.begin(), headings.end());
    EXPECT_EQ(headings, (std::vector<int>{0, 45, 90, 135, 180, 225, 270, 315}));

    // Spikes that pass walls; the waves still to come end with the attack.
    for (GameObject* s : spikes) s->GetComponent<BulletBase>()->Disable(false, false);
    Released(E::Water, {{A::IceSpellSpikeCount, 4}, {A::IceSpellSpreadWaves, 3}, {A::IceSpellBulletsPassWalls, 1}});
    hero->UpanishadIce("EnemyBullet", 0.3f, 1);
    Frames(2);
    ASSERT_EQ(Live("EnemyBullet").size(), 4u);
    EXPECT_FALSE(Live("EnemyBullet")[0]->GetComponent<BulletBase>()->checkBarrier);
    hero->ResetAtkInfo();
    // 0.8 s covers the times of both remaining waves. The count stays at 4: the reset cancels what
    // is still to come but leaves the flying spikes alone.
    Frames(40);
    EXPECT_EQ(Live("EnemyBullet").size(), 4u);
}

TEST_F(UpanishadSpellsTest, EarthBlastsMarchInRowsToTheWallAfterTheAttack) {
    // wallAt is the distance to the wall and col the blasts per row; ahead and sideways are the
    // expected offsets from the hero, sorted.
    struct Case {
        float wallAt;
        float col;
        std::vector<float> ahead, sideways;
    };
    // Rows are 2 apart and stop one short of the rounded count: 10 / 2 = 5 ends with row 4 at 8,
    // and a count of 4 ends with row 3 at 6. Columns are centred on the hero, so two stand at -1
    // and 1.
    const Case cases[] = {
        {10, 3, {2, 4, 6, 8}, {-2, 0, 2}},
        {10, 2, {2, 4, 6, 8}, {-1, 1}},
        {9, 1, {2, 4, 6}, {0}}, // 4.5 rows round to 4
    };
    for (const Case& c : cases) {
        // Each case puts up its own wall, so the scene is built again on top of the SetUp that
        // gtest has already run.
        SetUp();
        const Vector3 o = kMiddle;
        hero->transform()->setPosition(o);
        auto* wall = GameObject::Create("Wall");
        // The box is 1 thick, so moving its centre back by 0.5 puts the near face exactly at
        // wallAt.
        wall->transform()->setPosition(o + Vector3(0, 2, c.wallAt + 0.5f));
        wall->AddComponent<engine::BoxCollider>()->setSize(Vector3(20, 4, 1));
        Frames(1);
        Released(E::Poison, {{A::EarthSpellBlastCount, c.col}, {A::EarthSpellBlastDamage, 1}});
        hero->UpanishadGround("ExplosionBombGround", 2, 0.5f);
        EXPECT_TRUE(hero->transform()->Find("Release_Land")) << "the release effect plays on the unit";
        hero->ResetAtkInfo(); // the rows belong to the arena
        // The delay is 0.5 s: nothing may show at 0.48 s, and the first row is there at 0.52 s.
        Frames(24);           // 0.48 s
        EXPECT_TRUE(Live("ExplosionBombGround").empty());
        Frames(2);
        EXPECT_EQ(Live("ExplosionBombGround").size(), c.sideways.size()) << "row 1 after one delay";
        std::vector<float> ahead, sideways;
        // 25 frames are one row delay. The loop runs one delay longer than the expected rows need,
        // so a row too many would be caught, and it looks at each frame because blasts of
        // different rows need not be alive together.
        for (int f = 0; f < static_cast<int>(c.ahead.size()) * 25 + 25; ++f) {
            for (GameObject* e : Live("ExplosionBombGround")) {
                const Vector3 p = e->transform()->position();
                if (std::find(ahead.begin(), ahead.end(), p.z - o.z) == ahead.end()) ahead.push_back(p.z - o.z);
                if (std::find(sideways.begin(), sideways.end(), p.x - o.x) == sideways.end())
                    sideways.push_back(p.x - o.x);
            }
            Frames(1);
        }
        std::sort(ahead.begin(), ahead.end());
        std::sort(sideways.begin(), sideways.end());
        EXPECT_EQ(ahead, c.ahead) << "wall at " << c.wallAt;
        EXPECT_EQ(sideways, c.sideways) << "col " << c.col;
    }
}

TEST_F(UpanishadSpellsTest, LightningChainsFromTheTargetWithTheOrbsJumpsAndRange) {
    RegisterLightningTemplates();
    // The enemies stand 3 apart, so a range of 5 reaches the next one but not the one after it, 6
    // away.
    CharacterBase* second = Enemy(Vector3(0, 0, 33));
    CharacterBase* third = Enemy(Vector3(0, 0, 36));
    CharacterBase* fourth = Enemy(Vector3(0, 0, 39));
    Released(E::Thunder, {{A::WindSpellChainMaxJumps, 0}, {A::WindSpellChainRange, 5}, {A::WindSpellChainDamage, 1}});
    hero->UpanishadWind("ThunderLight", 1);
    EXPECT_EQ(Lost(target), 0);
    EXPECT_FALSE(hero->transform()->Find("Release_Wind")) << "no jumps: nothing at all";

    Released(E::Thunder, {{A::WindSpellChainMaxJumps, 2}, {A::WindSpellChainRange, 5}, {A::WindSpellChainDamage, 1}});
    hero->UpanishadWind("ThunderLight", 2, 0, 1, 0);
    EXPECT_GT(Lost(target), 0);
    EXPECT_EQ(Lost(second), Lost(target));
    EXPECT_EQ(Lost(third), Lost(target));
    EXPECT_EQ(Lost(fourth), 0) << "two jumps after the target";
    auto bolts = [] { return GameObject::FindObjectsOfType<UVChainLightning>().size(); };
    // With two jumps that is 2 + 1 + 1 = 4 lines.
    EXPECT_EQ(bolts(), 4u) << "two lines to the target, one per jump";
    EXPECT_TRUE(hero->transform()->Find("Release_Wind"));
    // 30 frames are 0.6 s, just past that lifetime.
    Frames(30);
    EXPECT_EQ(bolts(), 0u) << "a line lives half a second";
}

TEST_F(UpanishadSpellsTest, AFireOrbGivesTheNextTwoReleasedSpellsItsCritBonus) {
    auto& base = hero->attributes.Base();
    base[A::FireBallSureCritCount] = 2;
    base[A::FireBallSpellCritRate] = 0.5f;
    base[A::FireBallSpellCritMultiplier] = 1.5f;
    hero->RefreshAllAttributes();
    // Measured before an orb is picked up, as the base for the bonus checks.
    const DamageInfo plain = hero->SpellDamage(E::Water, 1);
    DataStruct::SkillCollectInfo fire;
    fire._elements = {E::Fire};
    // Picked up before the loop, so cast 0 releases the fire orb and casts 1 and 2 release ice.
    // The fire release uses up the first of the two bonuses itself, which leaves one for the first
    // ice and none for the second.
    hero->PickUp(fire);
    for (int cast = 0; cast < 3; ++cast) {
        DataStruct::SkillCollectInfo ice;
        ice._elements = {E::Water};
        if (cast > 0) hero->PickUp(ice);
        hero->ReleaseUpanishad();
        const DamageInfo d = hero->SpellDamage(E::Water, 1);
        const bool bonus = cast < 2;
        EXPECT_FLOAT_EQ(d.critRate, plain.critRate + (bonus ? 0.5f : 0)) << "cast " << cast;
        EXPECT_FLOAT_EQ(d.critMult, plain.critMult + (bonus ? 1.5f : 0)) << "cast " << cast;
        hero->ResetAtkInfo();
    }
}
