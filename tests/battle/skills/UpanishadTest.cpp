/*
 * Takes a hero and a map through the life of an orb: spawning by weight, placement on tiles,
 * drift, pick-up, release into an attack, and fading back into the pool. SpawnUpanishad puts
 * SkillCollect orbs on the map, a touch copies the orb's info into the hero's curUpanishad,
 * ReleaseUpanishad moves it on to lockUpanishad, and ResetAtkInfo drops it there. The fixture
 * builds the map and hero that each test works on, and resets the static sound state. RunFrames
 * advances timers, fades and physics, so the frame counts below are chosen against durations in
 * seconds.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/buffs/BuffSystem.h"
#include "battle/skills/PickUp.h"
#include "battle/skills/SkillPet.h"
#include "battle/skills/SkillSurround.h"
#include "battle/units/AdditionInfo.h"
#include "battle/units/SkillAttribute.h"
#include "engine/physics/Collider.h"
#include "framework/tools/MusicManager.h"
#include "map/arena/MapItem.h"
#include "tests/battle/units/BattleSceneFixture.h"
#include "tests/support/TestEnv.h"

using engine::GameObject;
using engine::Vector3;
using A = SkillAttribute;
using E = ElementAttribute;

namespace {

class UpanishadTest : public BattleSceneFixture {
protected:
    // The fixed seed makes the weighted draws repeat from run to run. The sound pools are static,
    // so they are emptied here to keep sounds of earlier tests out of Heard.
    void SetUp() override {
        BattleSceneFixture::SetUp();
        engine::Random::InitState(11);
        RegisterUpanishadTemplates();
        Vrel::MusicManager::battleSoundGate = [] { return true; };
        Vrel::MusicManager::soundPools.Clear();
        map = GameObject::Create("Map")->AddComponent<MapManager>();
        map->BulletRecycleNode = engine::Ref<GameObject>(GameObject::Create("BulletRecycleNode"));
        hero = Hero();
    }
    // The gate is a static hook and would outlive this test, so it is cleared before the base
    // scene is torn down.
    void TearDown() override {
        Vrel::MusicManager::battleSoundGate = nullptr;
        BattleSceneFixture::TearDown();
    }
    // One row of tiles along x, 2 units apart from the origin, each with its MapItem.
    void Tiles(int count) {
        // The first index of mapItems is the tile's place along x and each inner list holds a
        // single tile, so tile i is mapItems[i][0].
        map->mapItems.assign(static_cast<size_t>(count), {});
        for (int i = 0; i < count; ++i) {
            auto* tile = GameObject::Create("tile");
            tile->transform()->setPosition(Vector3(2.0f * i, 0, 0));
            auto* item = tile->AddComponent<MapItem>();
            item->Init(i, 0, 1);
            map->mapItems[static_cast<size_t>(i)].emplace_back(item);
        }
    }
    // Writes the final value directly, past the base values. A refresh of the attributes
    // recomputes the finals, so a test whose code path refreshes them has to set Base() instead.
    void Set(A a, float v) { hero->attributes.SetFinal(a, v); }
    // A sound counts as heard once its name is a key of the static pools, so the pools must be
    // cleared between checks.
    static bool Heard(const char* sound) { return Vrel::MusicManager::soundPools.ContainsKey(sound); }
    static std::vector<E> Elements(const SkillCollect* orb) { return orb->info.elements(); }
    // Places an orb by hand, without the weights and the tile search. The list needs at least one
    // element, because the first one chooses the pooled prefab, and it is read before the list is
    // moved into Init. The position is set last, so the requested spot stands whatever the earlier
    // calls did.
    SkillCollect* OrbAt(Vector3 at, std::vector<E> elements) {
        GameObject* go = pool->GetObj(CharacterBase::GetUpanishadBallNameByElement(elements.front()));
        auto* orb = go->GetComponent<SkillCollect>();
        orb->Init(hero, std::move(elements), 30);
        map->AddUpanishad(orb);
        orb->transform()->setPosition(at);
        return orb;
    }

    MapManager* map = nullptr;
    CharacterBase* hero = nullptr;
};

} // namespace

TEST_F(UpanishadTest, OrbsFollowTheWeightsTheMixedRuleAndTheSoundFlag) {
    // One row per rule: the weights and flags that go in, then the orbs expected in spawn order,
    // with names[i] and elements[i] describing the same orb.
    struct Case {
        std::vector<std::pair<E, float>> weights;
        float mixed;
        bool isRandom, playSound;
        std::vector<std::string> names;
        std::vector<std::vector<E>> elements;
    };
    // With the mixed chance at 1, two elements merge into one chaos orb carrying both, random or
    // not. At 0 each element gets its own orb. A single element stays plain even at 1, and a
    // weight of 0 or an empty table yields no orb.
    const Case cases[] = {
        {{{E::Fire, 1}, {E::Water, 1}}, 1, false, true, {"Upanishad_Chaos"}, {{E::Fire, E::Water}}},
        {{{E::Fire, 1}, {E::Water, 1}}, 1, true, true, {"Upanishad_Chaos"}, {{E::Fire, E::Water}}},
        {{{E::Fire, 1}, {E::Water, 1}}, 0, false, false, {"Upanishad_Fire", "Upanishad_Ice"}, {{E::Fire}, {E::Water}}},
        {{{E::Thunder, 2}}, 1, false, true, {"Upanishad_Wind"}, {{E::Thunder}}},
        {{{E::Poison, 0}}, 1, false, true, {}, {}},
        {{}, 0, true, true, {}, {}},
    };
    for (const Case& c : cases) {
        hero->upanishadRates.clear();
        for (auto [e, w] : c.weights) hero->upanishadRates[e] = w;
        Set(A::MixedMagicBall, c.mixed);
        Vrel::MusicManager::soundPools.Clear();
        const auto orbs = hero->SpawnUpanishad(c.isRandom, c.playSound);
        // Fatal on a mismatch, because the loop below indexes the expected lists by the orb's
        // position.
        ASSERT_EQ(orbs.size(), c.names.size());
        for (size_t i = 0; i < orbs.size(); ++i) {
            EXPECT_EQ(orbs[i]->gameObject()->name(), c.names[i]);
            EXPECT_EQ(Elements(orbs[i]), c.elements[i]);
            EXPECT_FLOAT_EQ(orbs[i]->_duration, hero->Final(A::MagicBallDuration));
        }
        // The flag alone is not enough: the last two rows ask for the sound but spawn nothing, so
        // it must stay silent.
        EXPECT_EQ(Heard("Sound/magic_ballbuild"), c.playSound && !orbs.empty());
    }

    // A random orb is drawn by weight: Fire 3 to Water 1.
    hero->upanishadRates = {{E::Fire, 3}, {E::Water, 1}};
    // Mixing has to be off here, or a draw could return a chaos orb, which the fire count would
    // miss.
    Set(A::MixedMagicBall, 0);
    int fire = 0, total = 0;
    for (int i = 0; i < 400; ++i)
        for (SkillCollect* orb : hero->SpawnUpanishad(true, false)) {
            ++total;
            fire += Elements(orb) == std::vector<E>{E::Fire};
            // Handing each orb back at once keeps the 400 spawns from piling up on the map.
            orb->Recycle();
        }
    EXPECT_EQ(total, 400) << "one orb per random spawn";
    // Fire's share is 3 / (3 + 1) = 0.75. The margin of 0.06 lets 276 to 324 fire orbs out of 400
    // pass.
    EXPECT_NEAR(fire / 400.0, 0.75, 0.06);
}

TEST_F(UpanishadTest, OrbsLieOnFreeTilesWithinTenUnitsThenAtTheUnitsFeet) {
    Tiles(8); // x = 0, 2, ..., 14: the last two lie beyond 10 units
    // The box is 1 wide around x = 4, so it covers 3.5 to 4.5 and blocks that tile without
    // reaching its neighbours at 2 and 6.
    auto* wall = GameObject::Create("wall");
    wall->setLayer(9);
    wall->transform()->setPosition(Vector3(4, 0.5f, 0));
    wall->AddComponent<engine::BoxCollider>()->setSize(Vector3(1, 1, 1));
    arpg::test::RunFrames(1); // the tiles take their states
    ASSERT_EQ(map->mapItems[2][0]->status, 1);
    // Six tiles lie within 10 units, the one at exactly 10 included, and the blocked one drops
    // out. Were height counted, the tile at x = 8 would be about 10.6 away and the result smaller.
    EXPECT_EQ(map->GetRandomFloorByRange(Vector3(0, 7, 0), 10, 0).size(), 5u) << "height does not matter";
    EXPECT_EQ(map->GetRandomFloorByRange(Vector3(), 10, 3).size(), 6u) << "status 3 takes every state";

    // From x = 1 the tile at 10 is 9 away and the one at 12 is 11 away, so five free tiles remain
    // for four orbs.
    hero->transform()->setPosition(Vector3(1, 0, 0)); // free within 10: x = 0, 2, 6, 8, 10
    hero->upanishadRates = {{E::Poison, 1}, {E::Fire, 1}, {E::Water, 1}, {E::Thunder, 1}};
    Set(A::MixedMagicBall, 0);
    // Each spawn lists the free tiles anew; every orb of one spawn has a tile of its own.
    for (int spawn = 0; spawn < 2; ++spawn) {
        std::vector<float> xs;
        for (SkillCollect* orb : hero->SpawnUpanishad(false, false)) {
            EXPECT_EQ(orb->transform()->parent(), map->BulletRecycleNode->transform());
            xs.push_back(orb->transform()->position().x);
        }
        ASSERT_EQ(xs.size(), 4u);
        std::sort(xs.begin(), xs.end());
        // In a sorted list equal values are neighbours, so finding no equal pair means that no two
        // orbs share a tile.
        EXPECT_EQ(std::adjacent_find(xs.begin(), xs.end()), xs.end());
        for (float x : xs) EXPECT_TRUE(x == 0 || x == 2 || x == 6 || x == 8 || x == 10) << x;
    }
    // Eight orbs on five tiles: the second spawn must reuse tiles of the first, so tiles are
    // unique within one spawn but not across spawns.
    EXPECT_EQ(map->allUpanishadBalls.size(), 8u);

    // Fewer free tiles than orbs: the rest lie at the unit's feet.
    map->mapItems.resize(2);
    const auto crowded = hero->SpawnUpanishad(false, false);
    int atFeet = 0;
    for (SkillCollect* orb : crowded) atFeet += orb->transform()->position() == hero->transform()->position();
    EXPECT_EQ(atFeet, 2);
}

// The focus bonuses go into the orb's copy of the attributes, not into the hero's. They apply only
// while the number of learned elements is within ElementFocusSpellCount.
TEST_F(UpanishadTest, ElementFocusRaisesTheOrbsOwnValuesOnlyWhenEveryElementIsFocused) {
    Set(A::FireSpellMeteorCount, 3);
    Set(A::ElementFocusMeteorCount, 2);
    Set(A::ElementFocusMeteorDamage, 0.5f);
    Set(A::ElementFocusSpikeWaves, 4);
    Set(A::ElementFocusSpellCount, 1);
    hero->upanishadRates = {{E::Fire, 1}};
    auto orbs = hero->SpawnUpanishad(false, false);
    ASSERT_EQ(orbs.size(), 1u);
    // The hero's 3 meteors plus the focus bonus of 2.
    EXPECT_FLOAT_EQ(orbs[0]->info.finalCharacterAttributes[A::FireSpellMeteorCount], 5);
    EXPECT_FLOAT_EQ(orbs[0]->info.finalCharacterAttributes[A::FireSpellMeteorDamage], 0.5f);
    EXPECT_FLOAT_EQ(orbs[0]->info.finalCharacterAttributes[A::IceSpellSpreadWaves], 0) << "not its element";
    EXPECT_FLOAT_EQ(hero->Final(A::FireSpellMeteorCount), 3) << "the caster keeps its own values";

    hero->upanishadRates = {{E::Fire, 1}, {E::Water, 1}};
    orbs = hero->SpawnUpanishad(false, false);
    ASSERT_EQ(orbs.size(), 2u);
    // The first orb is again fire, but with two elements learned against a focus count of 1 the
    // bonus is dropped and the hero's plain 3 remains.
    EXPECT_FLOAT_EQ(orbs[0]->info.finalCharacterAttributes[A::FireSpellMeteorCount], 3) << "two learned, focus 1";
}

TEST_F(UpanishadTest, TheTimerAndKillsSpawnOrbs) {
    hero->upanishadRates = {{E::Water, 1}};
    Set(A::MagicBallSpawnInterval, 1);
    // Long enough that no orb of this test expires while the later counts are taken.
    Set(A::MagicBallDuration, 10);
    arpg::test::RunFrames(30, 0.1f);
    EXPECT_TRUE(map->allUpanishadBalls.empty()) << "only during a battle";
    map->inBattle = true;
    // 1.5 s at one orb a second gives two, so the first one does not wait for a full interval
    // inside the battle.
    arpg::test::RunFrames(15, 0.1f);
    EXPECT_EQ(map->allUpanishadBalls.size(), 2u) << "one orb a second";
    Set(A::MagicBallSpawnInterval, 0);

    CharacterBase* monster = Monster(10101, Vector3(5, 0, 0));
    ASSERT_TRUE(monster);
    // A chance of 1 makes the drop certain. The death is reported by hand, so no fight is needed
    // and the third orb comes from the kill.
    Set(A::MagicBallOnKillChance, 1);
    manager->CheckOnCharacterDead(monster);
    EXPECT_EQ(map->allUpanishadBalls.size(), 3u);
}

TEST_F(UpanishadTest, NearOrbsDriftTowardTheUnitKeepingTheirHeight) {
    SkillCollect* near = OrbAt(Vector3(3, 0.5f, 4), {E::Fire});
    SkillCollect* far = OrbAt(Vector3(0, 0.5f, 9), {E::Fire});
    Set(A::ElementBallAutoPullRange, 6);
    Set(A::ElementBallPullSpeed, 2);
    // The near orb is 5 away on the ground, inside the range of 6, and moves 2 * 0.25 = 0.5 along
    // (3, 4) / 5, which is 0.3 in x and 0.4 in z. The far one at 9 stays put.
    arpg::test::RunFrames(1, 0.25f);
    EXPECT_NEAR(near->transform()->position().x, 3 - 0.3f, 1e-4f);
    EXPECT_NEAR(near->transform()->position().z, 4 - 0.4f, 1e-4f);
    EXPECT_FLOAT_EQ(near->transform()->position().y, 0.5f);
    EXPECT_EQ(far->transform()->position(), Vector3(0, 0.5f, 9));
    Set(A::ElementBallAutoPullRange, 0);
    arpg::test::RunFrames(1, 0.25f);
    EXPECT_NEAR(near->transform()->position().x, 2.7f, 1e-4f) << "no range, no drift";
}

TEST_F(UpanishadTest, APickUpIsHeldReplacesTheHeldOrbAndMayRespawnOne) {
    SkillCollect* fire = OrbAt(Vector3(0, 0, 3), {E::Fire});
    auto* body = hero->GetComponent<engine::Collider>();
    fire->CheckCharacter(body);
    EXPECT_TRUE(fire->gameObject()->activeSelf()) << "this unit may not collect orbs";
    EXPECT_FALSE(hero->curUpanishad.enable);

    hero->canPickUpanishad = true;
    Set(A::FireBallSureCritCount, 2);
    Set(A::MagicBallRespawnChance, 0);
    // Changed on the orb alone, so finding 4 on the hero later shows that the orb's own values
    // travel with the pick-up.
    fire->info.finalCharacterAttributes[A::FireSpellMeteorCount] = 4;
    hero->upanishadRates = {{E::Water, 1}};
    // A real touch: the orb is moved onto the hero.
    fire->transform()->setPosition(hero->transform()->position());
    // Lets physics report the overlap, where the check above called CheckCharacter by hand.
    arpg::test::RunFrames(2);
    EXPECT_FALSE(fire->gameObject()->activeSelf()) << "back in the pool";
    EXPECT_TRUE(map->allUpanishadBalls.empty());
    EXPECT_TRUE(hero->curUpanishad.enable);
    EXPECT_EQ(hero->curUpanishad.elements(), std::vector<E>{E::Fire});
    EXPECT_FLOAT_EQ(hero->curUpanishad.finalCharacterAttributes[A::FireSpellMeteorCount], 4);
    EXPECT_EQ(hero->upanishadCritNum, 2);
    // The same holder serves later pick-ups too, so the pointer is kept and its child is checked
    // again after the second orb.
    auto* holder = hero->upanishadParticleParent.get();
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->parent(), hero->transform());
    ASSERT_EQ(holder->childCount(), 1);
    EXPECT_EQ(holder->GetChild(0)->gameObject()->name(), "Wand_LockFire");

    // Now a drop is certain. The hero's only weight is water, so the dropped orb has to be a water
    // one.
    Set(A::MagicBallRespawnChance, 1);
    SkillCollect* ice = OrbAt(Vector3(0, 0, 3), {E::Water});
    ice->CheckCharacter(body);
    EXPECT_EQ(hero->curUpanishad.elements(), std::vector<E>{E::Water}) << "the new orb replaces the held one";
    // The count is 1 because the taken orb has left the list and its replacement has joined it.
    ASSERT_EQ(map->allUpanishadBalls.size(), 1u) << "the respawn chance dropped a new orb";
    EXPECT_EQ(Elements(map->allUpanishadBalls[0].get()), std::vector<E>{E::Water});
    // It lies at the unit's feet (no floor here) and is taken on the next step.
    Set(A::MagicBallRespawnChance, 0);
    arpg::test::RunFrames(30); // the old effect fades and leaves
    ASSERT_EQ(holder->childCount(), 1);
    EXPECT_EQ(holder->GetChild(0)->gameObject()->name(), "Wand_LockIce");

    hero->PickUp({});
    EXPECT_EQ(hero->curUpanishad.elements(), std::vector<E>{E::Water}) << "an orb without elements is not held";
}

TEST_F(UpanishadTest, AReleasedOrbLastsUntilTheAttackResetWhichUsesUpOneFireCrit) {
    // Releasing with empty hands must neither lock anything nor upset the reset that follows.
    hero->ReleaseUpanishad();
    EXPECT_FALSE(hero->lockUpanishad.enable) << "nothing held";
    hero->ResetAtkInfo();

    DataStruct::SkillCollectInfo orb;
    orb._elements = {E::Fire};
    orb.finalCharacterAttributes[A::FireSpellMeteorCount] = 2;
    // Set before PickUp, which loads the hero's crit counter from this value.
    Set(A::FireBallSureCritCount, 2);
    hero->PickUp(orb);
    hero->ReleaseUpanishad();
    EXPECT_TRUE(hero->lockUpanishad.enable);
    EXPECT_EQ(hero->lockUpanishad.elements(), std::vector<E>{E::Fire});
    EXPECT_FLOAT_EQ(hero->lockUpanishad.finalCharacterAttributes[A::FireSpellMeteorCount], 2);
    EXPECT_FALSE(hero->curUpanishad.enable);
    EXPECT_TRUE(hero->isReleaseUpanishad);
    hero->ResetAtkInfo();
    EXPECT_FALSE(hero->lockUpanishad.enable);
    EXPECT_FALSE(hero->isReleaseUpanishad);
    // The pick-up gave 2 crits and the attack that released the orb used one. The next reset finds
    // no release and leaves the counter at 1.
    EXPECT_EQ(hero->upanishadCritNum, 1);
    hero->ResetAtkInfo();
    EXPECT_EQ(hero->upanishadCritNum, 1) << "no release in that attack";
}

TEST_F(UpanishadTest, AnOrbFadesAfterItsDurationAndReturnsOnce) {
    SkillCollect* orb = OrbAt(Vector3(0, 0, 5), {E::Thunder});
    orb->SetDuration(1);
    // At 1.2 s the orb is past its duration of 1 s but can still be fading, since the fade ends at
    // 1.6 s at the latest. The next 8 frames bring the total to 2 s, beyond it.
    arpg::test::RunFrames(12, 0.1f); // past its time: the glow fades for up to 0.6 s
    EXPECT_TRUE(orb->gameObject()->activeSelf());
    arpg::test::RunFrames(8, 0.1f);
    EXPECT_FALSE(orb->gameObject()->activeSelf());
    EXPECT_TRUE(map->allUpanishadBalls.empty());

    // Collected while it fades, then taken again: the old fade returns nothing.
    orb = OrbAt(Vector3(0, 0, 5), {E::Thunder});
    orb->SetDuration(0.5f);
    // 0.7 s falls inside the fade that began at 0.5 s, so the orb is collected while its own
    // return is still pending.
    arpg::test::RunFrames(7, 0.1f);
    hero->canPickUpanishad = true;
    orb->CheckCharacter(hero->GetComponent<engine::Collider>());
    SkillCollect* again = OrbAt(Vector3(0, 0, 5), {E::Thunder});
    EXPECT_EQ(again, orb) << "the pool hands the same object out again";
    // One more second carries the old fade past its end. The reused orb has a life of 30 s, so if
    // it went inactive here, the stale fade would have returned it.
    arpg::test::RunFrames(10, 0.1f);
    EXPECT_TRUE(again->gameObject()->activeSelf());
    // The orb is in use, so the pool's list for it must hold nothing; an entry would let the same
    // object be handed out twice. A null list counts as empty.
    EXPECT_EQ(pool->GetObjects("Upanishad_Wind") ? pool->GetObjects("Upanishad_Wind")->size() : 0u, 0u);
}

TEST_F(UpanishadTest, TheStaffsElementPowerCastsEveryPetsSpecialOncePerCooldown) {
    auto* pet = GameObject::Create("pet")->AddComponent<SkillPet>();
    pet->spcialSkillId = 6212;
    hero->elementPets.Add(E::Fire, engine::Ref<SkillPet>(pet));
    Set(A::ElementPowerDamageFactor, 1);
    Set(A::ElementPowerCd, 5);
    // The call without a target must not start the cooldown either, or the cast right after it
    // would be refused.
    hero->CheckElementPowerStaff();
    EXPECT_FALSE(pet->useSpcialSkill) << "no target";
    CharacterBase* monster = Monster(10101, Vector3(5, 0, 0));
    ASSERT_TRUE(monster);
    hero->target = engine::Ref<CharacterBase>(monster);
    hero->CheckElementPowerStaff();
    EXPECT_TRUE(pet->useSpcialSkill && pet->isAttacking) << "the special group runs at once";
    const float castAt = hero->lastElementPowerTime;
    arpg::test::RunFrames(10, 0.1f);
    hero->CheckElementPowerStaff();
    // Compared exactly because the stamp must be untouched: 1 s has passed of a cooldown of 5.
    EXPECT_EQ(hero->lastElementPowerTime, castAt) << "inside the cooldown";
}

TEST_F(UpanishadTest, PickUpBonusesHealKnockBackAndBuffByElement) {
    CharacterBase* near = Monster(10101, Vector3(2, 0, 0));
    CharacterBase* far = Monster(10101, Vector3(0, 0, 5));
    ASSERT_TRUE(near && far && hero->buffSystem);
    arpg::test::RunFrames(1);
    // Looks for a buff by id and skips empty slots in the list.
    auto has = [](CharacterBase* u, int id) {
        const auto& list = u->buffSystem->buffs;
        return std::any_of(list.begin(), list.end(), [id](const auto& b) { return b && b->id == id; });
    };
    // Base values: the heal refreshes the unit's attributes.
    auto& base = hero->attributes.Base();
    // The first pair fixes the element type of the list, so the whole numbers in the later entries
    // become floats.
    for (auto [a, v] : {std::pair{A::MaxHp, 1000.0f},
                        {A::MagicBallHealChance, 1},
                        {A::MagicBallHealPercent, 0.05f},
                        {A::MagicBallKnockbackRange, 3},
                        {A::MagicBallInvincibleBuffId, 91},
                        {A::IceBallPickBuffId, 55},
                        {A::WindBallPickBuffId, 56}})
        base[a] = v;
    // Carries the base values into the finals. The hit points are set afterwards, when the maximum
    // is already 1000.
    hero->RefreshAllAttributes();
    hero->health.SetHpForSetUp(100);
    DataStruct::SkillCollectInfo orb;
    orb._elements = {E::Water};
    hero->PickUp(orb);
    // 100 plus 5 percent of the maximum 1000 makes 150; the percentage is not taken from the
    // current hit points.
    EXPECT_FLOAT_EQ(hero->CurHp(), 150);
    // Buff 27 marks a pushed unit: the near monster is 2 away, inside the range of 3, and the far
    // one is 5 away.
    EXPECT_TRUE(has(near, 27)) << "within the fan's reach";
    EXPECT_FALSE(has(far, 27));
    EXPECT_FALSE(has(hero, 27)) << "the picker pushes others only";
    EXPECT_TRUE(has(hero, 91));
    EXPECT_TRUE(has(hero, 55));
    EXPECT_FALSE(has(hero, 56)) << "not the orb's element";
}
