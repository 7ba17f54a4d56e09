/*
 * Drives a battle's unit registry through the shared scene fixture and checks what spawning,
 * targeting, dying and room passing leave behind. Units are spawned through Hero and Monster; the
 * tests then change HP, attributes or registry state and read the lists, pending fight events,
 * room tallies and live scene objects. SetUp installs two global callbacks: one counts passed
 * rooms, the other records skill ids and completes a death when its script fires. Such a script
 * starts on the unit's next frame, so the room-passing test runs a frame after bringing HP to zero
 * before it reads the lists.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "battle/BattleDataManager.h"
#include "battle/buffs/BuffSystem.h"
#include "battle/skills/BulletBase.h"
#include "battle/skills/BulletTemplates.h"
#include "battle/skills/ExplosionBase.h"
#include "battle/units/AdditionInfo.h"
#include "battle/units/RoomTally.h"
#include "engine/anim/Sprite.h"
#include "engine/core/Log.h"
#include "run/RoomEventManager.h"
#include "tests/battle/FightEventsProbe.h"
#include "tests/battle/units/BattleSceneFixture.h"
#include "tests/support/TestEnv.h"

using A = SkillAttribute;
using engine::Vector3;

namespace {

class CharacterManagerTest : public BattleSceneFixture {
protected:
    // The base fixture has to be set up first, since the objects made here join its scene. The
    // scene objects hold the two components; map and run are plain pointers for the tests to read
    // through.
    void SetUp() override {
        BattleSceneFixture::SetUp();
        map = engine::GameObject::Create("Map")->AddComponent<MapManager>();
        run = engine::GameObject::Create("Run")->AddComponent<BattleDataManager>();
        // Both arguments are ignored: a test cares how many times a room passed, so a second pass
        // shows up as a count of 2.
        RoomEventManager::Instance().onPassOneRoom = [this](int, bool) { ++roomsPassed; };
        // The death script ends its unit's dying.
        arpg::test::OnRecordedSkill() = [this](SkillTimer& t, int id) {
            // Every id that reaches the hook is recorded, whether or not it belongs to a death.
            usedSkills.push_back(id);
            // The hook receives a SkillTimer, which need not be a unit. The cast gives null for
            // the others, and they are recorded without any further step.
            auto* unit = dynamic_cast<CharacterBase*>(&t);
            if (unit && id == unit->deadEventId) unit->DeadAfter();
        };
    }
    // Scans the unit's current buffs and stops at the first with this id, so stacks or duplicates
    // make no difference to the answer.
    static bool HasBuff(CharacterBase* u, int id) {
        for (const auto& b : u->buffSystem->buffs)
            if (b->id == id) return true;
        return false;
    }
    // Writes base values on a living unit. OwnBaseCopy comes before the writes so that they go
    // into the unit's own set, and the refresh comes last because Final and the max HP are derived
    // from the base. Attributes missing from the list are not written here.
    static void Set(CharacterBase* u, const std::vector<std::pair<A, float>>& values) {
        u->attributes.OwnBaseCopy();
        for (auto [a, v] : values) u->attributes.Base()[a] = v;
        u->RefreshAllAttributes();
    }

    MapManager* map = nullptr;
    BattleDataManager* run = nullptr;
    // Raised by the OnPassOneRoom callback; a test that plays several rooms has to set it back to
    // 0 itself.
    int roomsPassed = 0;
};

} // namespace

TEST_F(CharacterManagerTest, EnemiesSpawnFromTheTableByCamp) {
    std::vector<std::string> errors;
    // The sink writes into the local vector by reference, so it must be removed before that vector
    // goes away. It keeps errors that mention CreateCharacter and lets other log lines pass.
    const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view m) {
        if (level == engine::LogLevel::Error && m.find("CreateCharacter") != std::string_view::npos)
            errors.emplace_back(m);
    });
    CharacterBase* hero = Hero();
    manager->SetControllPlayer(hero);
    // The boss stage's wave is its boss; the stage raises every monster it spawns.
    ASSERT_TRUE(LoadStage(10105));
    ASSERT_EQ(manager->monsters.size(), 1u);
    CharacterBase* boss = manager->monsters[0].get();
    EXPECT_EQ(boss->id, 20101);
    CharacterBase* wolf = Monster(10101, Vector3(3, 0, 0));
    CharacterBase* trap = Monster(30101, Vector3(-3, 0, 0));
    // An id with no table row yields null rather than a unit, and logs the one error examined
    // further down.
    EXPECT_EQ(Monster(99999), nullptr);
    engine::Log::RemoveSink(sink);
    ASSERT_TRUE(wolf && boss && trap);

    EXPECT_EQ(manager->players, std::vector<engine::Ref<CharacterBase>>{engine::Ref<CharacterBase>(hero)});
    EXPECT_EQ(manager->monsters.size(), 2u) << "the trap is in no list";
    // The three are the hero, the boss and the wolf; the trap is missing here as well as from
    // monsters.
    EXPECT_EQ(manager->allCharacters.size(), 3u);
    EXPECT_TRUE(CardManager::GetSkillController(trap)) << "but it has its skill controller";
    EXPECT_FALSE(trap->canSelect);
    EXPECT_EQ(arpg::test::CountFightEvents<fight::BossAppeared>(), 1);
    const auto& stageEffects = map->StageInfo->attributeEffect;
    ASSERT_EQ(stageEffects.size(), 2u);
    // Counts a unit's trigger records with id 3 that come from a skill. On the way it compares
    // every record with the stage's own by identity, because a shared record would mix the attack
    // counts of several units.
    auto stageRecords = [&](CharacterBase* u) {
        int n = 0;
        for (const auto& r : CardManager::GetSkillController(u)->skillTriggerAttributeInfos) {
            EXPECT_TRUE(std::none_of(stageEffects.begin(), stageEffects.end(), [&](const auto& s) { return s == r; }))
                << "each monster holds copies: records count their own unit's attacks";
            // The condition is a bool, so it adds 1 for a match and 0 otherwise.
            n += r->id == 3 && r->attributeSource == AttributeSource::Skill;
        }
        return n;
    };
    // Two records match the two effects the stage holds: a monster spawned by hand after loading
    // is raised just like the boss that came with the stage.
    EXPECT_EQ(stageRecords(wolf), 2);
    EXPECT_EQ(stageRecords(boss), 2);
    EXPECT_EQ(stageRecords(hero), 0) << "the stage raises the monsters only";
    ASSERT_EQ(errors.size(), 1u);
    // The message must name the rejected id, so that a bad table reference can be found from the
    // log.
    EXPECT_NE(errors[0].find("CreateCharacter 怪物id:99999"), std::string::npos);

    const auto bossHp = manager->GetBossHp();
    // Index 1 of the boss result is its maximum HP.
    EXPECT_FLOAT_EQ(bossHp[1], boss->Final(A::MaxHp));
    const auto all = manager->GetAllEnemyHp();
    // Index 0 is the current HP summed over the listed monsters, here the wolf and the boss.
    EXPECT_FLOAT_EQ(all[0], wolf->CurHp() + boss->CurHp());
}

TEST_F(CharacterManagerTest, TargetListsFollowTauntAndSelection) {
    CharacterBase* a = Hero();
    CharacterBase* b = Hero();
    CharacterBase* wolf = Monster(10101);
    // The other hero keeps its lower default, so the highest taunt value belongs to one unit.
    a->tauntValue = 5;
    auto* targets = manager->GetCanAtkCharacter(Camp::Player);
    ASSERT_EQ(targets->size(), 1u) << "a taunting hero hides the other";
    EXPECT_EQ((*targets)[0].get(), a);
    // The top taunt is settled before selectability is looked at. The taunting hero still wins
    // with 5, is then dropped as unselectable, and the list ends up empty instead of falling back
    // to the other hero.
    a->SetCanSelect(false);
    EXPECT_TRUE(manager->GetCanAtkCharacter(Camp::Player)->empty()) << "the top taunt unselectable: nobody";
    // With the taunt gone both heroes tie, and the selectability check leaves the second one.
    a->tauntValue = 0;
    EXPECT_EQ(manager->GetCanAtkCharacter(Camp::Player)->size(), 1u);
    EXPECT_EQ((*manager->GetCanAtkCharacter(Camp::Player))[0].get(), b);
    // The argument names the camp to be listed, not the camp that attacks: Enemy returns the wolf.
    EXPECT_EQ(manager->GetCanAtkCharacter(Camp::Enemy)->front().get(), wolf);
    // A value outside the two camps gives a null pointer, not an empty list, so a caller with an
    // unchecked camp has to test for it.
    EXPECT_EQ(manager->GetCanAtkCharacter(static_cast<Camp>(7)), nullptr);
}

TEST_F(CharacterManagerTest, TheLastEnemysDeathPassesTheRoomOnce) {
    CharacterBase* hero = Hero();
    manager->SetControllPlayer(hero);
    ASSERT_TRUE(LoadStage(10105)); // a boss stage: its pass counts as a boss room
    CharacterBase* boss = manager->monsters.at(0).get();
    CharacterBase* wolf = Monster(10101, Vector3(4, 0, 4));
    CharacterBase* rat = Monster(10102, Vector3(8, 0, 4));
    // Held by Ref because the object is destroyed later in the test; the Ref then reads as empty,
    // where a plain pointer would dangle.
    engine::Ref<CharacterBase> trap(Monster(30101, Vector3(12, 0, 4)));
    wolf->SetCurHp(0);
    // Two of the three listed monsters are now at zero HP. The rat still lives, so the room must
    // stay open.
    boss->SetCurHp(0);
    arpg::test::RunFrames(1); // scripts start on the unit's next frame
    EXPECT_FALSE(manager->roleInvincible);
    EXPECT_EQ(manager->monsters.size(), 1u);
    EXPECT_EQ(roomsPassed, 0);
    rat->SetCurHp(0);
    arpg::test::RunFrames(1); // scripts start on the unit's next frame
    EXPECT_TRUE(manager->roleInvincible) << "the last monster's death protects the hero";
    EXPECT_TRUE(manager->monsters.empty());
    // Wolf, boss and rat make 3; the trap that is cleared with the map is not counted as a kill.
    EXPECT_EQ(RoomTally::Current().kills, 3);
    EXPECT_EQ(roomsPassed, 1);
    EXPECT_TRUE(RoomPass::Current().passed);
    EXPECT_EQ(run->BattleDataRecord.Value().at(static_cast<int>(BattleDataManager::BattleDataType::BossRooms)), 1);
    EXPECT_FALSE(map->inBattle);
    // The trap's skill controller is gone at once, while the object itself needs one more frame to
    // disappear.
    EXPECT_FALSE(CardManager::GetSkillController(trap.get())) << "finishing the map clears the traps";
    arpg::test::RunFrames(1);
    EXPECT_FALSE(trap);

    // Both ways into a pass are tried again, the direct call and the check that finds no enemy
    // left. The pass already recorded for this room must stop them, or rewards and statistics
    // would count twice.
    manager->PassBattleRoom(3);
    manager->CheckAllEnemyDeadPass();
    EXPECT_EQ(roomsPassed, 1) << "a second pass changes nothing";
    EXPECT_EQ(run->BattleDataRecord.Value().at(static_cast<int>(BattleDataManager::BattleDataType::BossRooms)), 1);

    // A dead hero never passes the room.
    RoomEventManager::Instance().ResetRoomCounters(RoomEventManager::RoomType::NormalRoom);
    // The counters were just reset, so the earlier pass no longer blocks a new one and the hero's
    // death is the reason nothing happens.
    hero->health.SetDeadForSetUp(true);
    map->CheckPassBattleRoom(3);
    EXPECT_EQ(roomsPassed, 1);
}

TEST_F(CharacterManagerTest, EveryKindOfRoomPassesOnceAndOpensOneResultPanel) {
    // One row per kind of room. In each row the three expected counts add up to 1: a pass ends in
    // the room callback, the trial panel or the special-mode panel, never in two of them.
    struct Case {
        const char* name;
        bool tryOut;
        GameSchemaType mode;
        int tryOutPanels, specialPanels, passes;
    };
    const std::vector<Case> cases = {
        {"normal", false, GameSchemaType::NormalSchema, 0, 0, 1},
        {"trial", true, GameSchemaType::NormalSchema, 1, 0, 0},
        {"special mode", false, GameSchemaType::SpecialModeSchema, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Opens the room again; without it the pass of the previous row would block this one.
        RoomEventManager::Instance().ResetRoomCounters(RoomEventManager::RoomType::NormalRoom);
        // Panels are counted from pending events, so those of the previous row have to go.
        FightEvents::Current().Clear();
        roomsPassed = 0;
        // The kind of room is read from these two statics, so they must be set before the pass.
        GameManager::isInTryOut = c.tryOut;
        GameManager::gameSchemaType = c.mode;
        FillSetup();
        manager->PassBattleRoom(0);
        // The repeated call must add nothing: a count of 2 in any column would mean that the
        // once-per-room rule is broken.
        manager->PassBattleRoom(0);
        EXPECT_TRUE(RoomPass::Current().passed);
        EXPECT_EQ(arpg::test::CountFightEvents<fight::TryOutCleared>(), c.tryOutPanels);
        EXPECT_EQ(arpg::test::CountFightEvents<fight::SpecialModeCleared>(), c.specialPanels);
        EXPECT_EQ(roomsPassed, c.passes);
    }
}

TEST_F(CharacterManagerTest, KillingAllEnemiesAtOnceWalksFromTheLast) {
    Monster(10101);
    Monster(10102);
    Monster(10103);
    // Drops whatever the spawns queued, leaving the kill events of the next call.
    FightEvents::Current().Clear();
    // No frame is run afterwards: this kill empties both lists before it returns. Walking from the
    // end also means that removing a unit does not shift the ones still to be visited.
    manager->KillAllEnemyImmediatelyDead(false);
    std::vector<int> order;
    // Pending events keep the order in which they were posted, so the ids show the order of the
    // deaths.
    for (const auto& e : arpg::test::PendingFightEvents<fight::EnemyKilled>()) order.push_back(e.id);
    EXPECT_EQ(order, (std::vector<int>{10103, 10102, 10101}));
    EXPECT_TRUE(manager->monsters.empty());
    EXPECT_TRUE(manager->allCharacters.empty());
}

TEST_F(CharacterManagerTest, SpawnHooksOfTheOpposingCamp) {
    CharacterBase* hero = Hero();
    // These are the hero's attributes, yet they act on monsters, and at the moment of spawning.
    // They must be in place before Monster is called.
    Set(hero, {{A::EnemySpawnInvincibleBuffId, 71}, {A::EliteHpBonusBeforeBattle, -0.5f}});
    RoomEventManager::Instance().ResetRoomCounters(RoomEventManager::RoomType::EliteRoom);
    CharacterBase* wolf = Monster(10101);
    // Both effects would apply in this elite room, but the invincibility buff is handled first and
    // ends the check, so the -0.5 is not used.
    EXPECT_TRUE(HasBuff(wolf, 71));
    EXPECT_FLOAT_EQ(wolf->CurHp(), wolf->Final(A::MaxHp)) << "the buff ends the check: no HP change";

    // A buff id of 0 means no buff, which lets the check go on to the HP bonus.
    Set(hero, {{A::EnemySpawnInvincibleBuffId, 0}, {A::EliteHpBonusBeforeBattle, -0.5f}});
    CharacterBase* rat = Monster(10102);
    // The bonus is a share of max HP added to full HP: 1 - 0.5 leaves half.
    EXPECT_FLOAT_EQ(rat->CurHp(), rat->Final(A::MaxHp) * 0.5f) << "the elite-room share of max HP";
    RoomEventManager::Instance().ResetRoomCounters(RoomEventManager::RoomType::NormalRoom);
    CharacterBase* bat = Monster(10107);
    // The hero still holds the -0.5; the room type alone makes the difference.
    EXPECT_FLOAT_EQ(bat->CurHp(), bat->Final(A::MaxHp)) << "only in an elite room";
}

TEST_F(CharacterManagerTest, ABossDeathBuffsTheOtherMonstersAndKillersReact) {
    CharacterBase* hero = Hero();
    manager->SetControllPlayer(hero);
    CharacterBase* boss = Monster(20101, Vector3(0, 0, 5));
    CharacterBase* wolf = Monster(10101);
    CharacterBase* trap = Monster(30101);
    // Any beam count above zero is enough for the dying boss to become unselectable, which is
    // checked at the end.
    Set(hero, {{A::DeathBeamBullets, 3}});
    // Replaces the SetUp hook with one that records but does not call DeadAfter, so the boss's
    // dying is not completed by a script here.
    arpg::test::OnRecordedSkill() = [this](SkillTimer&, int id) { usedSkills.push_back(id); };
    boss->SetCurHp(0);
    // The buff goes to the listed monsters other than the dying boss. The trap stands in no list
    // and therefore gets nothing.
    EXPECT_TRUE(HasBuff(wolf, 102));
    EXPECT_FALSE(HasBuff(trap, 102));
    EXPECT_FALSE(HasBuff(boss, 102));
    EXPECT_FALSE(boss->canSelect) << "death beams take the body out of targeting";
}

// The killer's attributes place its death explosion, freeze and beams where the victim died.
TEST_F(CharacterManagerTest, DeathEffectsFollowTheKillersAttributes) {
    // The effects are built from these templates, so they must be known before the first death.
    RegisterBulletTemplates();
    CharacterBase* hero = Hero();
    manager->SetControllPlayer(hero);
    // Collects the active objects of one name under the map's bullet node. Inactive children are
    // skipped, as they are no longer in play.
    auto live = [&](const std::string& name) {
        std::vector<engine::GameObject*> out;
        engine::Transform* node = map->BulletRecycleNode->transform();
        for (int i = 0; i < node->childCount(); ++i)
            if (auto* go = node->GetChild(i)->gameObject(); go->activeSelf() && go->name() == name) out.push_back(go);
        return out;
    };
    // Turns the beams' directions into whole degrees, sorted so that creation order does not
    // matter.
    auto yaws = [&] {
        std::vector<int> out;
        for (auto* go : live("LightBullet")) {
            const Vector3 f = go->transform()->forward();
            // With x before z in atan2, 0 points along +z and 90 along +x. A beam at -120 becomes
            // 240 after adding 360, and the remainder brings 360 back to 0.
            out.push_back((static_cast<int>(std::lround(std::atan2(f.x, f.z) * 180.0f / 3.14159265f)) + 360) % 360);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    const Vector3 at(4, 0, 6);

    // Without the attributes a death leaves nothing behind.
    CharacterBase* first = Monster(10101, at);
    first->SetCurHp(0);
    EXPECT_TRUE(live("DeathBmob").empty());
    EXPECT_TRUE(live("DeathIce").empty());
    EXPECT_TRUE(live("LightBullet").empty());
    EXPECT_TRUE(first->canSelect);

    // Read when a victim dies, so setting them now affects the wolf below but not the earlier
    // death.
    Set(hero, {{A::DeathExplosionDamage, 2},
               {A::DeathExplosionRange, 5},
               {A::DeathFreezeBuffId, 71},
               {A::DeathFreezeRange, 8},
               {A::DeathBeamBullets, 3},
               {A::DeathBeamDamage, 0.5f},
               {A::DeathBeamWaves, 2}});
    // Taken after the attributes are set, as the yardstick for both effects: the explosion deals
    // twice this, a beam half.
    const float plain = hero->GetDamage(false, ElementAttribute::None).damage;
    CharacterBase* wolf = Monster(10101, at);
    Monster(10102, Vector3(-20, 0, -20)); // keeps the room going
    wolf->SetCurHp(0);

    const auto blasts = live("DeathBmob");
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(blasts[0]->transform()->position(), at);
    // 5 / 2.5 = 2.
    EXPECT_FLOAT_EQ(blasts[0]->transform()->localScale().x, 2.0f) << "range / 2.5";
    auto* blast = blasts[0]->GetComponent<ExplosionBase>();
    EXPECT_FLOAT_EQ(blast->damageInfo.damage, plain * 2);
    EXPECT_EQ(blast->damageInfo.checkCamp, Camp::Enemy);

    const auto ices = live("DeathIce");
    ASSERT_EQ(ices.size(), 1u);
    EXPECT_EQ(ices[0]->transform()->position(), at);
    // 8 x 0.25 = 2, the same scale as the explosion although the range differs.
    EXPECT_FLOAT_EQ(ices[0]->transform()->localScale().x, 2.0f) << "range x 0.25";
    auto* ice = ices[0]->GetComponent<ExplosionBase>();
    EXPECT_FLOAT_EQ(ice->damageInfo.damage, 0) << "the freeze only carries its buff";
    EXPECT_EQ(ice->damageInfo.damageBuffInfos, std::vector<int32_t>{71});

    EXPECT_FALSE(wolf->canSelect);
    // Three beams share the circle evenly, 360 / 3 = 120 degrees apart.
    EXPECT_EQ(yaws(), (std::vector<int>{0, 120, 240})) << "the first ring at once";
    for (auto* go : live("LightBullet")) {
        auto* b = go->GetComponent<BulletBase>();
        // The beams start one unit above the place of death, unlike the two blasts, which sit
        // right on it.
        EXPECT_EQ(go->transform()->position(), at + Vector3(0, 1, 0));
        EXPECT_FLOAT_EQ(b->speed, 20);
        EXPECT_FALSE(b->checkBarrier);
        EXPECT_TRUE(b->checkDefault);
        EXPECT_FLOAT_EQ(b->damageInfo.damage, plain * 0.5f);
    }
    arpg::test::RunFrames(3);
    EXPECT_EQ(live("LightBullet").size(), 3u) << "the second ring waits 0.3 s";
    arpg::test::RunFrames(9);
    // Every angle appears twice: the second ring repeats the first one's directions, and the first
    // ring's beams are still flying.
    EXPECT_EQ(yaws(), (std::vector<int>{0, 0, 120, 120, 240, 240}));
}

TEST_F(CharacterManagerTest, EntryBuffsRepeatUntilTheRoomEnds) {
    CharacterBase* hero = Hero();
    CharacterBase* wolf = Monster(10101, Vector3(8, 0, 0));
    // The fire buff returns every 2 seconds. Both values must be set before the units enter the
    // map, which is what starts the chain.
    Set(hero, {{A::EntryFireBuffId, 81}, {A::FireFieldCd, 2}});
    hero->AddRaid(1);
    manager->CheckAllCharacterEnterMap();
    // The stack count of a buff on the wolf (its row stacks), 0 when it has none.
    auto stack = [&](int id) {
        for (const auto& b : wolf->buffSystem->buffs)
            if (b->id == id) return b->buffCount;
        return 0;
    };
    EXPECT_EQ(stack(81), 1);
    EXPECT_EQ(stack(94), 1) << "a raid charge hits every target";
    // Entering the map spends the raid charge, so it cannot strike again in the next room.
    EXPECT_EQ(hero->health.Raids(), 0);
    // 21 x 0.1 = 2.1 s, just past one period of 2 s and well short of the second, hence exactly
    // one more stack.
    arpg::test::RunFrames(21, 0.1f);
    EXPECT_EQ(stack(81), 2) << "again after its period on the registry's clock";
    // The room's end counts off room-limited buffs and stops the chain.
    manager->CheckAllCharacterFinishMap();
    // Read after the finish, because the finish itself may lower the stack; what matters is that
    // it stops growing.
    const int atEnd = stack(81);
    // 5 s would hold two more periods if the chain were still running.
    arpg::test::RunFrames(50, 0.1f);
    EXPECT_EQ(stack(81), atEnd) << "the room's end stops the chain";
}

TEST_F(CharacterManagerTest, CampWideModifiersReachEveryUnitOfTheOtherCamp) {
    CharacterBase* hero = Hero();
    CharacterBase* wolf = Monster(10101);
    CharacterBase* rat = Monster(10102);
    // Saved before the modifier, so the checks measure the change and do not depend on table
    // values.
    const float wolfAtk = wolf->Final(A::Attack), ratAtk = rat->Final(A::Attack), heroAtk = hero->Final(A::Attack);
    // The hero is the holder, but the -4 lands on the other camp and leaves his own attack alone.
    manager->AddAttributeBySkill(hero, 501, A::Attack, SkillAttributeType::Fixed, AttributeSource::Skill, 1, false, -4,
                                 0);
    EXPECT_FLOAT_EQ(wolf->Final(A::Attack), wolfAtk - 4);
    EXPECT_FLOAT_EQ(rat->Final(A::Attack), ratAtk - 4);
    EXPECT_FLOAT_EQ(hero->Final(A::Attack), heroAtk);
    // Source and id together find the modifier again; they must match the ones it was added with.
    manager->RemoveSkill(hero, AttributeSource::Skill, 501);
    EXPECT_FLOAT_EQ(wolf->Final(A::Attack), wolfAtk);
}

TEST_F(CharacterManagerTest, EveryListedUnitGetsItsHpBarOverItsHead) {
    // Units get their bars while they spawn, so the templates have to be registered first.
    RegisterHpBarTemplates();
    CharacterBase* hero = Hero();
    CharacterBase* wolf = Monster(10101, Vector3(5, 0, 0));
    ASSERT_TRUE(hero->hpController && wolf->hpController);
    HPController* bar = wolf->hpController.get();
    EXPECT_NE(bar, hero->hpController.get());
    EXPECT_EQ(bar->transform()->parent(), wolf->transform());
    EXPECT_EQ(bar->parentTra.get(), wolf->transform());
    // The bar hangs one unit above the model's head, and the model's own vertical offset is added
    // so that a raised model keeps its bar over it.
    EXPECT_FLOAT_EQ(bar->transform()->localPosition().y,
                    wolf->modelInfo.modelHead.y + 1 + wolf->model->localPosition().y);
    ASSERT_TRUE(bar->hpTxt && hero->hpController->hpTxt);
    EXPECT_FALSE(bar->hpTxt->gameObject()->activeSelf()) << "only the hero's bar shows its number";
    EXPECT_TRUE(hero->hpController->hpTxt->gameObject()->activeSelf());
    wolf->SetCurHp(30);
    // No frame has run: setting the HP updates the bar directly.
    EXPECT_FLOAT_EQ(bar->curHP, 30);
    EXPECT_FLOAT_EQ(bar->maxHp, wolf->Final(A::MaxHp));
}

TEST_F(CharacterManagerTest, AnUnselectableUnitHidesItsHpBar) {
    RegisterHpBarTemplates();
    CharacterBase* wolf = Monster(10101, Vector3(5, 0, 0));
    ASSERT_TRUE(wolf->hpController);
    engine::GameObject* bar = wolf->hpController->gameObject();
    EXPECT_TRUE(bar->activeSelf());
    wolf->SetCanSelect(false);
    EXPECT_FALSE(bar->activeSelf());
    wolf->SetCanSelect(true);
    EXPECT_TRUE(bar->activeSelf());
    // Selection was switched back on just before, so it is the disabling that hides the bar this
    // time.
    wolf->SetDisable(true);
    EXPECT_FALSE(bar->activeSelf());
}

TEST_F(CharacterManagerTest, ASceneIsRegisteredAgainAndTheDeveloperHpSwitchTiesEnemiesToTheHero) {
    CharacterBase* hero = Hero();
    CharacterBase* wolf = Monster(10101, Vector3(5, 0, 0));
    // Init empties the registry but leaves the units in the scene, which lets the refresh below
    // find them again.
    manager->Init();
    EXPECT_TRUE(manager->allCharacters.empty());
    EXPECT_EQ(manager->allBuffPot.size(), 6u);
    manager->RefreshCharacterList();
    // The test never names a controlled hero after Init; the refresh has to restore him along with
    // the lists.
    EXPECT_EQ(manager->CurrentControllerPalyer.get(), hero);
    EXPECT_EQ(manager->monsters.front().get(), wolf);
    EXPECT_EQ(manager->players.front().get(), hero);

    // A static switch that outlives the test, so it is on for this one spawn and put back right
    // after.
    CharacterManager::followPlayerAttack = true;
    CharacterBase* rat = Monster(10102, Vector3(-5, 0, 0));
    CharacterManager::followPlayerAttack = false;
    // The table's max HP gives way to a multiple of the hero's attack: an attack of 20 would give
    // the rat 300 HP.
    EXPECT_FLOAT_EQ(rat->Final(A::MaxHp), 15 * hero->Final(A::Attack));
}
