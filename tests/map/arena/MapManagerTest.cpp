/*
 * Builds arenas from map files and plays fights in them, checking the objects a build leaves, the
 * arrival of waves, the end of a fight by kill or by clock, refused loads, endless spawn groups
 * and the events sent out. A typical case loads a stage, advances time with RunFrames or RunUntil,
 * kills what is alive, then reads the wave number, the pending summons and the count of rooms
 * passed. Mode and setup values are global, so they are set before the load that should use them.
 * Cases that loop over several fights reset the room counters between them, so that one fight's
 * pass does not carry into the next. The later fixture calls the arena's loading steps directly
 * and compares the exact sequence of events.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "battle/units/RoomTally.h"
#include "engine/anim/Mesh.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "map/arena/SpecialStage.h"
#include "meta/daily/GuideManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "player/UserDataManager.h"
#include "run/RoomEventManager.h"
#include "tests/battle/FightEventsProbe.h"
#include "tests/map/arena/ArenaFixture.h"

using engine::Quaternion;
using engine::Vector3;
using Vrel::test::LogCatcher;

namespace {

class MapManagerTest : public ArenaFixture {
protected:
    // Active objects directly under the recycle node.
    int ActiveFreeObjects() const {
        int n = 0;
        engine::Transform* t = map->BulletRecycleNode->transform();
        // activeSelf adds 0 or 1, so an object switched off but still parented here is not
        // counted.
        for (int i = 0; i < t->childCount(); ++i) n += t->GetChild(i)->gameObject()->activeSelf();
        return n;
    }
    static bool Near(const Vector3& a, const Vector3& b) { return Vector3::Distance(a, b) < 1e-3f; }
    // Compares the angle between the two and not their components, because a quaternion and its
    // negation describe the same turn.
    static bool Near(const Quaternion& a, const Quaternion& b) { return Quaternion::Angle(a, b) < 0.05f; }
    // Counts objects whose name contains the part. The walk also reaches switched-off objects, so
    // the same tree can be counted with and without them to tell hidden from gone.
    static int CountNamedContaining(engine::GameObject* root, const std::string& part, bool activeOnly) {
        int n = 0;
        root->WalkTree(true, [&](const engine::GameObject& go) {
            if (go.name().find(part) != std::string::npos && (!activeOnly || go.activeSelf())) ++n;
            return true;
        });
        return n;
    }
};

// ---- building --------------------------------------------------------------------------------

TEST_F(MapManagerTest, EveryAuthoredMapBuilds) {
    struct Case {
        const char* scene;
        int rows, entries;
    };
    // Grid sizes are written out by hand, while most other expected counts come from the parsed
    // map file, so a misread grid cannot agree with itself.
    for (const Case& c : {Case{"1001", 11, 15}, Case{"1002", 11, 17}, Case{"1003", 11, 15}, Case{"1004", 11, 13},
                          Case{"1005", 13, 17}, Case{"5010", 11, 45}}) {
        SCOPED_TRACE(c.scene);
        const ArenaMapFile file = ShippedMap(c.scene);
        // Moves the hero away first. Otherwise a place left over from the previous map could pass
        // for the one this build should set.
        hero->transform()->setPosition(Vector3(-50, 0, -50));
        ASSERT_TRUE(BuildArena(c.scene));
        EXPECT_EQ(map->MapScene, c.scene);
        EXPECT_EQ(map->Chapter, file.chapter);
        // col is the size along x and row the size along z: 11 and 17 for map 1002.
        ASSERT_EQ(map->col, c.rows);
        ASSERT_EQ(map->row, c.entries);
        ASSERT_EQ(map->mapItems.size(), static_cast<size_t>(c.rows));

        // The grid: one named tile per cell, plus the slab under it.
        ASSERT_EQ(map->TitleNode->name(), "基础地形");
        EXPECT_EQ(map->TitleNode->transform()->childCount(), c.rows * c.entries + 1);
        int water = 0;
        for (int i = 0; i < c.rows; ++i)
            for (int j = 0; j < c.entries; ++j) {
                MapItem* tile = map->mapItems[i][j].get();
                ASSERT_TRUE(tile) << i << "," << j;
                // A tile id without a template refuses the build, so after the successful build
                // above the name is there to dereference.
                const std::string name = *file.NameOf(file.tile[i][j].id);
                EXPECT_EQ(tile->gameObject()->name(), name + "[" + std::to_string(i) + "," + std::to_string(j) + "]");
                EXPECT_EQ(tile->transform()->parent(), map->TitleNode->transform());
                EXPECT_EQ(tile->x, i);
                EXPECT_EQ(tile->y, j);
                EXPECT_EQ(tile->type, 1);
                EXPECT_TRUE(Near(tile->transform()->position(), Vector3(2.0f * i, 0, 2.0f * j)));
                EXPECT_FALSE(tile->GetComponent<engine::MeshRenderer>()->enabled());
                // Water is recognised by its template name. Those tiles alone keep their collider
                // on; the collider of every other tile is off.
                const bool isWater = name.find("water") != std::string::npos;
                water += isWater;
                EXPECT_EQ(tile->GetComponent<engine::BoxCollider>()->enabled(), isWater) << name;
            }
        // Seven is the stream of map 1002; the other maps in the list have no water.
        EXPECT_EQ(water, std::string(c.scene) == "1002" ? 7 : 0);
        engine::Transform* slab = map->TitleNode->transform()->Find("底板统一刚体");
        ASSERT_TRUE(slab);
        // The slab reaches 4 units past the grid on each side. For 1001 that is 22 + 8 = 30 by 30
        // + 8 = 38, centred at (10, 14), halfway between the first and last tile centres.
        EXPECT_TRUE(Near(slab->localScale(), Vector3(2.0f * c.rows + 8, 0.01f, 2.0f * c.entries + 8)));
        EXPECT_TRUE(Near(slab->localPosition(), Vector3(c.rows - 1.0f, 0.03f, c.entries - 1.0f)));

        // Eight walls, two on each side, the inner touching the grid and the outer 4 further out.
        const float nx = static_cast<float>(c.rows), nz = static_cast<float>(c.entries);
        // Walls are 50 thick. With 11 rows, the one centred at x = -26 ends at -1, the grid's left
        // edge, and the one at 2 * 11 + 24 = 46 begins at 21, its right edge.
        const Vector3 places[] = {{-26, 2, nz}, {-30, 2, nz}, {2 * nx + 24, 1, nz}, {2 * nx + 28, 1, nz},
                                  {nx, 1, -26}, {nx, 1, -30}, {nx, 1, 2 * nz + 24}, {nx, 1, 2 * nz + 28}};
        std::vector<bool> found(8, false);
        engine::Transform* round = map->RoundNode->transform();
        EXPECT_EQ(map->RoundNode->name(), "周围阻挡父节点");
        int walls = 0;
        for (int k = 0; k < round->childCount(); ++k) {
            engine::GameObject* go = round->GetChild(k)->gameObject();
            // The parents of the surrounding tiles and decoration hang under the same node and are
            // not walls.
            if (go == map->RoundTileNode.get() || go == map->RoundAdornNode.get()) continue;
            ++walls;
            const auto* hit = std::find_if(std::begin(places), std::end(places),
                                           [&](const Vector3& p) { return Near(p, go->transform()->position()); });
            // Must stop here when nothing matches: the index would be 8, one past the end of
            // found.
            ASSERT_NE(hit, std::end(places)) << "a wall at an unexpected place";
            const auto index = static_cast<size_t>(hit - std::begin(places));
            EXPECT_FALSE(found[index]) << "two walls at one place";
            found[index] = true;
            // The first four run along z (turned a quarter), the others along x.
            EXPECT_TRUE(Near(go->transform()->localScale(),
                             index < 4 ? Vector3(2 * nz + 50, 16, 50) : Vector3(2 * nx + 54, 16, 50)));
            EXPECT_TRUE(
                Near(go->transform()->rotation(), index < 4 ? Quaternion::Euler(0, 90, 0) : Quaternion::identity()));
            auto* body = go->GetComponent<engine::Rigidbody>();
            ASSERT_TRUE(body);
            EXPECT_TRUE(body->isKinematic());
            EXPECT_FALSE(body->useGravity());
            EXPECT_TRUE(go->GetComponent<engine::NavMeshObstacle>());
            // Walls block without being drawn, so they have a body and an obstacle but no
            // renderer.
            EXPECT_FALSE(go->GetComponent<engine::MeshRenderer>());
        }
        EXPECT_EQ(walls, 8);
        EXPECT_EQ(map->RoundTileNode->transform()->childCount(), static_cast<int>(file.groundTile.size()));
        EXPECT_EQ(map->RoundAdornNode->transform()->childCount(), static_cast<int>(file.groundAdorn.size()));

        // Obstacles hold still; decoration stands where it was put.
        engine::Transform* barriers = map->BarrierNode->transform();
        ASSERT_EQ(barriers->childCount(), static_cast<int>(file.barrier.size()));
        for (int k = 0; k < barriers->childCount(); ++k) {
            auto* body = barriers->GetChild(k)->gameObject()->GetComponent<engine::Rigidbody>();
            ASSERT_TRUE(body);
            EXPECT_TRUE(body->isKinematic());
            EXPECT_FALSE(body->useGravity());
        }
        EXPECT_EQ(map->AdornNode->transform()->childCount(), static_cast<int>(file.adorn.size()));

        // Grass shows and hides as one.
        int grass = 0;
        // find returning 0 means that the name starts with this text; each match adds 1.
        for (const auto& a : file.adorn) grass += file.NameOf(a.id)->find("Tile_adorn_1_20") == 0;
        // Without any grass, the counts below would compare zero with zero and prove nothing.
        ASSERT_GT(grass, 0);
        engine::GameObject* root = map->MapNode->gameObject();
        EXPECT_EQ(CountNamedContaining(root, "Tile_adorn_1_20", true), grass);
        map->SetAllGrass();
        EXPECT_FALSE(map->showGrass);
        EXPECT_EQ(CountNamedContaining(root, "Tile_adorn_1_20", true), 0);
        // The full count is unchanged, so the grass was switched off and not destroyed.
        EXPECT_EQ(CountNamedContaining(root, "Tile_adorn_1_20", false), grass);
        // The second call brings the grass back, which also leaves it showing for the next map in
        // the loop.
        map->SetAllGrass();
        EXPECT_EQ(CountNamedContaining(root, "Tile_adorn_1_20", true), grass);

        // Spawn groups, turned by half a turn; the hero stands at the role's place.
        ASSERT_EQ(map->monsterGroupInfo.size(), file.monster.size());
        for (const auto& g : file.monster) {
            // at() throws for a group the build left out, which fails the test instead of adding
            // an empty entry.
            const auto& got = map->monsterGroupInfo.at(g.group);
            ASSERT_EQ(got.size(), g.spawns.size());
            for (size_t k = 0; k < got.size(); ++k) {
                EXPECT_EQ(got[k].id, *file.EnemyIdOf(g.spawns[k].id));
                EXPECT_TRUE(Near(got[k].pos, g.spawns[k].pos));
                // The half turn is applied on top of the authored rotation: 90 degrees about y
                // becomes 270.
                EXPECT_TRUE(Near(got[k].rotate, Quaternion::Euler(g.spawns[k].rotate) * Quaternion::Euler(0, 180, 0)));
            }
        }
        ASSERT_TRUE(file.role);
        EXPECT_TRUE(Near(hero->transform()->position(), file.role->pos));
        EXPECT_EQ(map->customGOs.size(), file.customPrfab.size());
    }
}

// Alternates between 1002 and 1001 and compares object counts under the map root. A rebuild that
// created new objects instead of reusing pooled ones, or left some behind, would raise the count
// for the same map.
TEST_F(MapManagerTest, ASecondBuildLeavesNothingOfTheFirst) {
    ASSERT_TRUE(BuildArena("1002"));
    const int first = UnderMapRoot();
    ASSERT_EQ(map->customGOs.size(), 2u);
    const std::vector<engine::Ref<engine::GameObject>> torches(map->customGOs.begin(), map->customGOs.end());
    EXPECT_EQ(ActiveNamed("Custom_torch_1_601"), 2);
    for (const auto& t : torches) EXPECT_EQ(t->name(), "Custom_torch_1_601");
    arpg::test::RunFrames(1);

    // A map without free objects has none, and the torches of the other map are gone with it.
    ASSERT_TRUE(BuildArena("1001"));
    EXPECT_TRUE(map->customGOs.empty());
    EXPECT_EQ(ActiveNamed("Custom_torch_1_601"), 0) << "no torch of the first arena stands in the second";
    // Taken after 1002 has already been built once, so the last build of 1001 is compared with a
    // count that includes any pooled leftovers.
    const int other = UnderMapRoot();

    // From the warm pool the same arena again: the same objects under the root, no more.
    ASSERT_TRUE(BuildArena("1002"));
    EXPECT_EQ(UnderMapRoot(), first);
    EXPECT_EQ(map->customGOs.size(), 2u);
    EXPECT_EQ(ActiveNamed("Custom_torch_1_601"), 2);
    ASSERT_TRUE(BuildArena("1001"));
    EXPECT_EQ(UnderMapRoot(), other);
    // Counts switched-off objects as well, so even a hidden obstacle of 1002 left under the map
    // node would fail.
    EXPECT_EQ(CountNamedContaining(map->MapNode->gameObject(), "Barrier_", false), 0) << "1001 has no obstacle";
}

// ---- waves -----------------------------------------------------------------------------------

TEST_F(MapManagerTest, NormalStageSpawnsOnlyItsFirstWave) {
    // The wave text names groups 1 and 2, which gives a maxWave of 2, yet on this kind of stage
    // only the first is fought.
    AddStage(90001, "1001", "1|1;2");
    ASSERT_TRUE(Load(90001));
    arpg::test::RunFrames(3);
    EXPECT_TRUE(map->inBattle);
    EXPECT_EQ(map->maxWave, 2);
    EXPECT_EQ(map->curWave, 1);
    ASSERT_EQ(Alive(), 3);
    for (const auto& m : manager->monsters) EXPECT_NE(m->id, 0);
    EXPECT_EQ(map->PendingSummons(), 0);
    // No frame runs between the kill and the checks: the last death itself passes the room.
    KillAll();
    EXPECT_EQ(roomsPassed, 1) << "the first wave's kill passes the room";
    EXPECT_FALSE(map->inBattle);
    // Gives a second wave ample frames to appear, and the room a chance to be passed twice by
    // mistake.
    arpg::test::RunFrames(60);
    EXPECT_EQ(Alive(), 0) << "the second wave never comes";
    EXPECT_EQ(roomsPassed, 1);
}

TEST_F(MapManagerTest, ContinueStageBringsTheNextWaveWhenOneIsDead) {
    ASSERT_TRUE(Load(10102));
    EXPECT_EQ(map->maxWave, 3);
    EXPECT_EQ(map->curWave, 1);
    EXPECT_EQ(Alive(), 3) << "the first wave at once";
    EXPECT_EQ(map->PendingSummons(), 0);
    for (int wave = 2; wave <= 3; ++wave) {
        SCOPED_TRACE(wave);
        // Here the kill starts the next wave at once: curWave has risen and three summons are
        // pending before another frame runs. The monsters themselves stand only after their
        // warnings, hence the wait below.
        KillAll();
        EXPECT_EQ(roomsPassed, 0);
        EXPECT_EQ(map->curWave, wave);
        EXPECT_EQ(map->PendingSummons(), 3) << "behind warnings";
        EXPECT_GE(ActiveNamed("WarningSummon"), 3);
        ASSERT_TRUE(RunUntil([&] { return Alive() == 3; }, 2.0f));
        EXPECT_EQ(map->PendingSummons(), 0);
    }
    // A free effect of the fight, held by the arena like a bullet.
    engine::GameObject* fx = ParticleManager::PlayParticle("WarningSummon", nullptr, 1, true);
    ASSERT_TRUE(fx);
    MapManager::HoldFreeObject(fx->transform());
    // Shows that something is held under the node, so that the zero after the fight means it was
    // taken back.
    EXPECT_GT(ActiveFreeObjects(), 0);
    KillAll();
    EXPECT_EQ(roomsPassed, 1);
    EXPECT_FALSE(map->inBattle);
    EXPECT_TRUE(map->eventBattleSuccess);
    EXPECT_EQ(ActiveFreeObjects(), 0) << "the end of the fight takes back every free object";
    arpg::test::RunFrames(30);
    EXPECT_EQ(roomsPassed, 1);
    EXPECT_EQ(Alive(), 0);
}

TEST_F(MapManagerTest, IntervalWavesComeOnTheirTimerBehindWarnings) {
    ASSERT_TRUE(Load(10103)); // waves 1 at 0 s, 2 after 12 s, 3 after 12 s more
    ASSERT_TRUE(RunUntil([&] { return map->curWave == 1; }, 2.0f / 30));
    EXPECT_EQ(Alive(), 3) << "the first wave in the first frame, without marks";
    EXPECT_EQ(map->PendingSummons(), 0);
    EXPECT_EQ(ActiveNamed("WarningSummon"), 0);
    EXPECT_LT(map->enterMapTime, 0.1f);

    // The second wave after its timer, one monster every 0.2 s from 0.5 s behind its marks.
    ASSERT_TRUE(RunUntil([&] { return map->curWave == 2; }, 13.0f));
    // Arrival times are measured from the moment the second wave began, not from the start of the
    // fight.
    const float start = map->enterMapTime;
    EXPECT_NEAR(start, 12.0f, 0.1f);
    EXPECT_EQ(map->PendingSummons(), 3);
    EXPECT_EQ(ActiveNamed("WarningSummon"), 3);
    std::vector<float> arrivals;
    // The three monsters of the first wave are still alive, so the arrivals of the second bring
    // the count to 4, 5 and 6.
    for (int n = 4; n <= 6; ++n) {
        ASSERT_TRUE(RunUntil([&] { return Alive() >= n; }, 2.0f));
        arrivals.push_back(map->enterMapTime - start);
    }
    ASSERT_EQ(arrivals.size(), 3u);
    // Expected arrivals are 0.5, 0.7 and 0.9 s, each within 0.05 s to allow for the frame step.
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(arrivals[k], 0.5f + 0.2f * k, 0.05f) << k;
    EXPECT_EQ(map->PendingSummons(), 0);

    // Killing everything brings the last wave on the next frame.
    KillAll();
    // On a timed stage the kill alone does not advance the wave; the next frame does, unlike the
    // stage whose waves follow each kill directly.
    EXPECT_EQ(map->curWave, 2);
    arpg::test::RunFrames(1);
    EXPECT_EQ(map->curWave, 3);
    // The third wave starts right after the last arrival at about 0.9 s. Its own timer would have
    // taken 12 s, so the kill must have brought it.
    EXPECT_NEAR(map->enterMapTime - start, 0.9f, 0.2f);
    EXPECT_EQ(roomsPassed, 0);
    ASSERT_TRUE(RunUntil([&] { return Alive() == 3; }, 2.0f));
    KillAll();
    EXPECT_EQ(roomsPassed, 1) << "after the last wave the kill passes the room";
    EXPECT_FALSE(map->inBattle);
}

// Follows the three summons of a wave one by one. A pending summon holds the fight open like a
// living monster, so killing those already standing must neither pass the room nor bring the next
// wave.
TEST_F(MapManagerTest, SummonsBehindWarningsCountAsAliveUntilTheFightEnds) {
    ASSERT_TRUE(Load(10103));
    ASSERT_TRUE(RunUntil([&] { return Alive() == 3; }, 0.2f));
    KillAll();
    arpg::test::RunFrames(1); // the second wave comes behind its marks
    ASSERT_EQ(map->PendingSummons(), 3);
    ASSERT_TRUE(RunUntil([&] { return Alive() >= 1; }, 1.0f));
    // One of the three has arrived, leaving two behind their marks.
    EXPECT_EQ(map->PendingSummons(), 2);
    KillAll();
    EXPECT_EQ(roomsPassed, 0) << "two are still behind their marks";
    EXPECT_TRUE(map->inBattle);
    ASSERT_TRUE(RunUntil([&] { return Alive() == 2; }, 1.0f));
    EXPECT_EQ(map->PendingSummons(), 0);
    // Still the second wave, although everything standing was killed a moment ago: its late
    // arrivals come first.
    EXPECT_EQ(map->curWave, 2);
    KillAll(); // the third wave
    arpg::test::RunFrames(1);
    ASSERT_EQ(map->curWave, 3);
    ASSERT_EQ(map->PendingSummons(), 3);

    // The fight ends while the last wave is behind its marks: none of them comes.
    manager->PassBattleRoom(map->StageInfo->type);
    EXPECT_EQ(roomsPassed, 1);
    EXPECT_EQ(map->PendingSummons(), 0);
    // Long enough for the cancelled summons to have arrived if they were still running.
    arpg::test::RunFrames(60);
    EXPECT_EQ(Alive(), 0);
    EXPECT_EQ(ActiveNamed("WarningSummon"), 0) << "the marks are gone";
    EXPECT_EQ(roomsPassed, 1);
}

// ---- the time rule -----------------------------------------------------------------------------

TEST_F(MapManagerTest, TheTimeRuleEndsAFightByModeAndSource) {
    // Each case loads a stage in a mode with an entry source, lets the clock run out with monsters
    // alive, and expects one pass. Stage 10103 is a timed kill and 10104 is survival, so the same
    // clock means failure on the one and success on the other.
    struct Case {
        const char* name;
        GameSchemaType mode;
        int stage, source;
        bool success;
    };
    const Case cases[] = {
        // A timed kill failed by the clock in an event battle.
        {"time, endless event", GameSchemaType::EndlessDeepSchema, 10103, 2, false},
        {"time, challenge event", GameSchemaType::ChallengeModeSchma, 10103, 2, false},
        // Survival: everything dies and the room is passed.
        {"live, normal", GameSchemaType::NormalSchema, 10104, 1, true},
        {"live, endless", GameSchemaType::EndlessDeepSchema, 10104, 1, true},
        {"live, challenge event", GameSchemaType::ChallengeModeSchma, 10104, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one run, so the previous pass has to be cleared before the next fight.
        RoomEventManager::Instance().ResetRoomCounters(RoomEventManager::RoomType::NormalRoom);
        roomsPassed = 0;
        GameManager::gameSchemaType = c.mode;
        ASSERT_TRUE(Load(c.stage, c.source));
        EXPECT_EQ(map->enterMapSource, c.source);
        // Read from the stage itself, so the case follows the table if the limit changes.
        const float limit = map->StageInfo->stageBattleTypeInfo.BattleTypeTime();
        hero->health.SetDeadForSetUp(false);
        manager->roleInvincible = true; // the hero outlives the clock
        // Stops half a second short of the limit to show that the fight is still open, then the
        // wait below lets it cross.
        ASSERT_TRUE(RunUntil([&] { return map->enterMapTime >= limit - 0.5f; }, limit, 0.1f));
        EXPECT_EQ(roomsPassed, 0);
        EXPECT_GT(Alive(), 0);
        ASSERT_TRUE(RunUntil([&] { return roomsPassed > 0; }, 1.0f, 0.1f));
        EXPECT_EQ(roomsPassed, 1);
        // The room is passed in every case; eventBattleSuccess is what tells a fight lost to the
        // clock from one survived.
        EXPECT_EQ(map->eventBattleSuccess, c.success);
        EXPECT_FALSE(map->inBattle);
        arpg::test::RunFrames(2);
        EXPECT_EQ(Alive(), 0);
        // Another second after the end: the time rule must not pass the room again.
        arpg::test::RunFrames(10, 0.1f);
        EXPECT_EQ(roomsPassed, 1);
    }
}

TEST_F(MapManagerTest, ATimedOutFightInANormalRunNeverHangs) {
    // Monsters alive at the time-out: their kill later still passes the room.
    ASSERT_TRUE(Load(10103));
    manager->roleInvincible = true;
    // The limit of this stage is 60 s, so at 61 s the clock has run out, but living monsters keep
    // the fight open until they are killed.
    ASSERT_TRUE(RunUntil([&] { return map->enterMapTime >= 61; }, 62, 0.1f));
    EXPECT_TRUE(map->inBattle);
    EXPECT_EQ(roomsPassed, 0);
    // Waves come at about 0, 12 and 24 s, so all three have long arrived.
    EXPECT_EQ(map->curWave, 3);
    KillAll();
    EXPECT_EQ(roomsPassed, 1);
    EXPECT_TRUE(map->eventBattleSuccess);

    // No monster alive when the time runs out (the only wave was due later): passed then.
    RoomEventManager::Instance().ResetRoomCounters(RoomEventManager::RoomType::NormalRoom);
    AddStage(90002, "1001", "2|1:90", "2|5");
    ASSERT_TRUE(Load(90002));
    // roomsPassed still holds the pass of the first fight, so this one makes it 2. The stage's
    // limit is 5 s and its only wave is due at 90 s, so nobody is alive when the time ends.
    ASSERT_TRUE(RunUntil([&] { return roomsPassed == 2; }, 6, 0.1f));
    EXPECT_NEAR(map->enterMapTime, 5, 0.15f);
    EXPECT_EQ(Alive(), 0) << "the late wave never came";
    arpg::test::RunFrames(10, 0.1f);
    EXPECT_EQ(roomsPassed, 2);
}

TEST_F(MapManagerTest, SpecialModeTimeOutOpensTheResultOnce) {
    struct Case {
        int stage, subMode;
    };
    for (const Case c : {Case{10103, 1}, Case{10104, 2}}) {
        SCOPED_TRACE(c.stage);
        RoomEventManager::Instance().ResetRoomCounters(RoomEventManager::RoomType::NormalRoom);
        GameManager::gameSchemaType = GameSchemaType::SpecialModeSchema;
        GameManager::curSpecialMode = c.subMode;
        FillSetup();
        // Drops the events of the previous case, which would otherwise be counted as results of
        // this one.
        FightEvents::Current().Clear();
        // Reads the queue without emptying it, so the same event is still seen when the count is
        // repeated after more frames.
        auto results = [] {
            std::vector<int> subModes;
            for (const auto& e : arpg::test::PendingFightEvents<fight::SpecialModeTimeUp>())
                subModes.push_back(e.subMode);
            return subModes;
        };
        auto passResults = [] { return arpg::test::CountFightEvents<fight::SpecialModeCleared>(); };
        ASSERT_TRUE(Load(c.stage));
        manager->roleInvincible = true;
        const float limit = map->StageInfo->stageBattleTypeInfo.BattleTypeTime();
        ASSERT_TRUE(RunUntil([&] { return !map->inBattle; }, limit + 1, 0.1f));
        EXPECT_GE(map->enterMapTime, limit);
        // Either event opens the result, so it is their sum that must be exactly one.
        EXPECT_EQ(results().size() + passResults(), 1u) << "one result panel";
        arpg::test::RunFrames(10, 0.1f);
        EXPECT_EQ(results().size() + passResults(), 1u);
        EXPECT_EQ(roomsPassed, 0) << "special mode passes no room";
        // For sub mode 1 the event must be the time-up one. For the other, either kind is accepted
        // as long as there is just one.
        if (c.subMode == 1) {
            EXPECT_EQ(results(), std::vector<int>{1});
        }
    }
}

TEST_F(MapManagerTest, ASpecialModeWinOpensNoSecondResultAtTheTimeOut) {
    GameManager::gameSchemaType = GameSchemaType::SpecialModeSchema;
    GameManager::curSpecialMode = 1;
    FillSetup();
    auto results = [] {
        return arpg::test::CountFightEvents<fight::SpecialModeTimeUp>() +
               arpg::test::CountFightEvents<fight::SpecialModeCleared>();
    };
    ASSERT_TRUE(Load(10103)); // three waves, 60 s
    manager->roleInvincible = true;
    for (int wave = 1; wave <= 3; ++wave) {
        SCOPED_TRACE(wave);
        // Waits until the whole wave stands. Killing while summons are pending would leave some of
        // the wave to arrive later.
        ASSERT_TRUE(RunUntil([&] { return map->curWave == wave && map->PendingSummons() == 0 && Alive() == 3; }, 2));
        KillAll();
    }
    EXPECT_EQ(results(), 1) << "the win opens the result";
    EXPECT_FALSE(map->inBattle);
    // 700 steps of 0.1 s are 70 s, past the 60 s limit, so the clock would have had its turn if it
    // still ran.
    arpg::test::RunFrames(700, 0.1f);
    EXPECT_EQ(results(), 1);
}

TEST_F(MapManagerTest, ADeadHeroDoesNotPassTheRoom) {
    ASSERT_TRUE(Load(10101));
    ASSERT_EQ(Alive(), 3);
    // Must come before the kill, because the pass is decided at the moment the last monster dies.
    hero->health.SetDeadForSetUp(true);
    LogCatcher log;
    KillAll();
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "本应该通过房间，但是角色已死亡"));
    EXPECT_EQ(roomsPassed, 0);
    EXPECT_FALSE(RoomPass::Current().passed);
}

// ---- refusals ----------------------------------------------------------------------------------

TEST_F(MapManagerTest, RefusedLoadsLeaveTheArenaAsItWas) {
    // Each bad map is a copy of 1001 with a single fault, so a refusal can only come from that
    // fault.
    ArenaMapFile badTile = ShippedMap("1001");
    badTile.tile[0][0].id = 99;
    ArenaMapFile tileOff = ShippedMap("1001");
    // Tile (1, 2) belongs at (2, 0, 4); this puts it outside the grid.
    tileOff.tile[1][2].pos = Vector3(-5, 0, 0);
    ArenaMapFile spawnOff = ShippedMap("1001");
    // x = 100 lies far beyond 21, the right edge of an 11-row grid. The log names the spawn by
    // group number and index: monster.1[1].
    spawnOff.monster[0].spawns[1].pos = Vector3(100, 0, 4);
    ArenaMapFile noGroup = ShippedMap("1001");
    // Removes group 1, which the stage's only wave still asks for.
    noGroup.monster.erase(noGroup.monster.begin());
    WriteMap("9902", "{ \"chapter\": 1, \"tile\": [");
    WriteMap("9903", badTile.Write());
    WriteMap("9904", tileOff.Write());
    WriteMap("9905", spawnOff.Write());
    WriteMap("9906", noGroup.Write());
    struct Case {
        const char* name;
        int stage;
        std::string scene;
        std::vector<std::string> logged;
    };
    // Each case lists pieces that must appear in the error log, so that a refusal names the file
    // and the place in it. The scene name becomes part of a file path, which is why folders,
    // absolute paths and blanks are refused as well.
    const std::vector<Case> cases = {
        {"missing file", 90101, "9901", {"scene:9901地图文件不存在"}},
        {"not JSON", 90102, "9902", {"Map/9902.json"}},
        {"tile id of no template", 90103, "9903", {"Map/9903.json", "tile[0][0].id"}},
        {"tile off the grid", 90104, "9904", {"Map/9904.json", "tile[1][2].pos"}},
        {"spawn off the grid", 90105, "9905", {"Map/9905.json", "monster.1[1].pos"}},
        {"wave of a missing group", 90106, "9906", {"Map/9906.json", "group 1"}},
        {"parent folder", 90107, "../1001", {"not a plain resource name"}},
        {"absolute", 90108, "/abs/1001", {"not a plain resource name"}},
        {"blank", 90109, " ", {"not a plain resource name"}},
        {"unknown stage", 90199, "", {"stage 90199", "table/table_stage"}},
    };
    // Stage 90199 is deliberately not added, so its lookup finds no row.
    for (const Case& c : cases)
        if (c.stage != 90199) AddStage(c.stage, c.scene, "1|1");

    // A good arena is loaded and cleared first. It is the state that every refusal must leave
    // untouched, with no fight running.
    ASSERT_TRUE(Load(10101));
    KillAll();
    ASSERT_EQ(roomsPassed, 1);
    const int objects = UnderMapRoot();
    engine::GameObject* tiles = map->TitleNode.get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCatcher log;
        EXPECT_FALSE(ArenaEntry::Load(*map, c.stage));
        for (const auto& part : c.logged) EXPECT_TRUE(log.HasError(part)) << part;
        arpg::test::RunFrames(3);
        EXPECT_FALSE(map->inBattle) << "the fight does not start";
        EXPECT_EQ(map->curMapId, 10101);
        EXPECT_EQ(map->MapScene, "1001");
        // The same node object, not just an equal one: a refused load must not have torn the grid
        // down and rebuilt it.
        EXPECT_EQ(map->TitleNode.get(), tiles);
        EXPECT_EQ(map->col, 11);
        EXPECT_EQ(UnderMapRoot(), objects);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "the curtain never closed";
    }
    // A plain build of a bad file is refused the same way.
    LogCatcher log;
    EXPECT_FALSE(map->CreateMap("9903"));
    EXPECT_TRUE(log.HasError("tile[0][0].id"));
    EXPECT_EQ(UnderMapRoot(), objects);
}

TEST_F(MapManagerTest, AnEmptySpawnGroupBringsTheFallbackMonster) {
    ArenaMapFile file = ShippedMap("1001");
    // The group stays in the file with no spawns. That is not refused like a missing group: the
    // load succeeds and one fallback monster fills the wave.
    file.monster[0].spawns.clear();
    WriteMap("9911", file.Write());
    AddStage(90111, "9911", "1|1");
    LogCatcher log;
    ASSERT_TRUE(Load(90111));
    EXPECT_TRUE(log.HasError("这张地图没有怪物, 请检查地图ID为+90111"));
    ASSERT_EQ(Alive(), 1);
    CharacterBase* fallback = manager->monsters[0].get();
    EXPECT_EQ(fallback->id, MapManager::kFallbackMonsterId);
    MapItem* under = map->GetFloorByPos(fallback->transform()->position());
    ASSERT_TRUE(under);
    const Vector3 at = fallback->transform()->position(), tile = under->transform()->position();
    // Height is dropped, so only the distance on the ground counts. Half a unit is well inside the
    // tile, whose edge is 1 from its centre.
    EXPECT_LT(Vector3::Distance(Vector3(at.x, 0, at.z), Vector3(tile.x, 0, tile.z)), 0.5f) << "on a tile";
    EXPECT_FALSE(under->CheckObstruct());
    KillAll();
    EXPECT_EQ(roomsPassed, 1);
}

// ---- endless -----------------------------------------------------------------------------------

TEST_F(MapManagerTest, EndlessLayersShiftTheSpawnGroups) {
    EXPECT_EQ(map->GetCalculateGroup(2), 2) << "outside endless mode the group itself";
    GameManager::gameSchemaType = GameSchemaType::EndlessDeepSchema;
    EndLessDeepManager::SetEndLessDeepdifficulty(4); // difficultIndex 1, range [0, 2]
    RefreshFightRules(BattleDataManager::setup);
    // Group 2 becomes 102, 112 or 122: the difficulty index 1 adds 100, and a random step from 0
    // to 2 adds 10 each. With 200 draws, missing one of the three is practically impossible.
    std::set<int> seen;
    for (int k = 0; k < 200; ++k) seen.insert(map->GetCalculateGroup(2));
    EXPECT_EQ(seen, (std::set<int>{102, 112, 122}));

    // A shifted group the map lacks falls back to its base group.
    LogCatcher log;
    ASSERT_TRUE(Load(10101));
    // The text ends at the first digit, so it matches whichever of 101, 111 or 121 was drawn.
    EXPECT_TRUE(log.HasError("Map/1001.json has no spawn group 1"));
    EXPECT_EQ(Alive(), 3);
    // A multiset ignores the order of arrival but keeps repeats, so two monsters of one kind must
    // be matched by two.
    std::multiset<int> ids;
    for (const auto& m : manager->monsters) ids.insert(m->id);
    std::multiset<int> base;
    for (const auto& m : map->monsterGroupInfo.at(1)) base.insert(m.id);
    EXPECT_EQ(ids, base);

    // A shifted group the map has is the one that comes.
    ArenaMapFile file = ShippedMap("1001");
    // These are all the shifts group 1 can take, so any draw finds its group. They carry group 2's
    // monsters, which tells a shifted spawn from a fall back to group 1.
    for (int shifted : {101, 111, 121}) {
        ArenaSpawnGroup g = file.monster[1]; // group 2's monsters under the shifted number
        g.group = shifted;
        file.monster.push_back(g);
    }
    WriteMap("9921", file.Write());
    AddStage(90121, "9921", "1|1");
    RoomEventManager::Instance().ResetRoomCounters(RoomEventManager::RoomType::NormalRoom);
    KillAll();
    ASSERT_TRUE(Load(90121));
    ids.clear();
    // The dead are skipped so that monsters killed in the previous fight do not count towards this
    // wave.
    for (const auto& m : manager->monsters)
        if (!m->IsDead()) ids.insert(m->id);
    base.clear();
    for (const auto& m : map->monsterGroupInfo.at(2)) base.insert(m.id);
    EXPECT_EQ(ids, base);
}

// ---- the way in and the way out ----------------------------------------------------------------

// The arena's own steps, with the run's rules given by hand as a run would give them: no run
// manager, curtain or guide takes part, and no hook is set.
class ArenaSetupTest : public MapManagerTest {
protected:
    // The steps depend on this order: a stage refused by PrepareLoad never reaches the loader, and
    // waves start only once the loader has succeeded.
    bool Start(int stage) {
        if (!map->PrepareLoad(stage) || !map->RunLoader(stage, 1)) return false;
        map->StartWaves(false);
        return true;
    }
    // The arena's moments for the HUD and the tutorial, in order; the others are left out.
    static std::vector<FightEvent> ArenaEvents() {
        // Draining empties the queue, so each call returns only what happened since the last one.
        // Events of other kinds are dropped on the way.
        std::vector<FightEvent> out;
        FightEvents::Current().Drain([&](const FightEvent& e) {
            if (std::holds_alternative<fight::WaveCounter>(e) || std::holds_alternative<fight::LastWaveCame>(e) ||
                std::holds_alternative<fight::SpecialModeWave>(e) ||
                std::holds_alternative<fight::SpecialModeCounters>(e) ||
                std::holds_alternative<fight::BossHpHidden>(e) || std::holds_alternative<fight::ArenaFinished>(e) ||
                std::holds_alternative<fight::GuideArenaCleared>(e))
                out.push_back(e);
        });
        return out;
    }
    // Kills the wave and runs until the next one stands (behind its warnings first).
    void NextWave() {
        // Needs a wave of three still to come. After the last wave nobody arrives and the wait
        // would fail.
        KillAll();
        ASSERT_TRUE(RunUntil([&] { return Alive() == 3; }, 2.0f));
    }
};

TEST_F(ArenaSetupTest, TheWavesAndTheEndReachTheHudAsEvents) {
    FightEvents::Current().Clear();
    ASSERT_TRUE(Start(10102)); // three waves, each after the last is dead
    // Order and repeats both matter in this comparison: the first wave's counter is expected
    // twice.
    EXPECT_EQ(ArenaEvents(), (std::vector<FightEvent>{fight::SpecialModeCounters{}, fight::BossHpHidden{},
                                                      fight::WaveCounter{1, 3}, fight::WaveCounter{1, 3}}));
    NextWave();
    EXPECT_EQ(ArenaEvents(), (std::vector<FightEvent>{fight::WaveCounter{2, 3}}));
    NextWave();
    // The last wave is announced by its own event, and no counter of 3 out of 3 is sent.
    EXPECT_EQ(ArenaEvents(), std::vector<FightEvent>{fight::LastWaveCame{}});
    KillAll();
    EXPECT_EQ(roomsPassed, 1);
    EXPECT_EQ(ArenaEvents(), std::vector<FightEvent>{fight::ArenaFinished{}});
}

// The special mode's wave after wave is the setup's, not the run manager's (which stays normal).
TEST_F(ArenaSetupTest, TheSpecialModeOfTheSetupCountsItsWaves) {
    BattleDataManager::setup.schema = GameSchemaType::SpecialModeSchema;
    BattleDataManager::setup.specialMode = 3;
    FightEvents::Current().Clear();
    ASSERT_TRUE(Start(10102));
    // args[1] holds the number of waves to stand and args[0], checked in the loop, the current
    // one.
    EXPECT_EQ(SpecialStage::args[1], 3) << "three waves to stand";
    for (int wave = 1; wave <= 3; ++wave) {
        SCOPED_TRACE(wave);
        // The first wave already stands after Start, so only the later ones need a kill before
        // them.
        if (wave > 1) NextWave();
        EXPECT_EQ(SpecialStage::args[0], wave);
        const auto waves = arpg::test::PendingFightEvents<fight::SpecialModeWave>();
        EXPECT_EQ(waves, (std::vector<fight::SpecialModeWave>{fight::SpecialModeWave{3, wave, 3}}));
        // The pending events were only read, not taken out; without this the next wave's list
        // would also hold the earlier ones.
        FightEvents::Current().Clear();
    }
}

// The tutorial's first arena leaves its cleared waves to the run's guide; past that step a clear
// passes the room as anywhere.
TEST_F(ArenaSetupTest, TheTutorialsFirstArenaLeavesItsClearsToTheRun) {
    // The manager is a single shared instance, so it is created only if none exists yet.
    if (!UserDataManager::instance()) engine::GameObject::Create("User")->AddComponent<UserDataManager>();
    // The profile is in the battle tutorial.
    UserDataManager::instance()->IsInBattleGuide.SetValue(1);
    GuideManager::tutorialLive = true;
    // The arena reads it in the fight's setup.
    BattleDataManager::setup.inBattleGuide = true;
    struct Case {
        int guideStep;
        std::vector<FightEvent> cleared;
        int passed;
    };
    const Case cases[] = {
        {1, {fight::GuideArenaCleared{1}}, 0},
        {2, {fight::ArenaFinished{}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guideStep);
        RoomEventManager::Instance().ResetRoomCounters(RoomEventManager::RoomType::NormalRoom);
        roomsPassed = 0;
        BattleDataManager::setup.guideStep = c.guideStep;
        ASSERT_TRUE(Start(10101));
        ASSERT_EQ(Alive(), 3);
        // Called only to empty the queue of what the load sent, leaving the events of the clear
        // for the comparison.
        ArenaEvents();
        KillAll();
        EXPECT_EQ(ArenaEvents(), c.cleared);
        EXPECT_EQ(roomsPassed, c.passed);
        // At guide step 1 the cleared arena passes no room and stays in battle; at step 2 the
        // clear ends the fight.
        EXPECT_EQ(map->inBattle, c.passed == 0);
    }
}

} // namespace
