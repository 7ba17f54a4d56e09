#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"
#include "tests/map/arena/ArenaFixture.h"
#include "tests/support/TestEnv.h"

namespace {

// A spawn marker counts as on the floor when the mesh is within this of it: the floor's mesh
// stands a voxel above the tiles, and a marker may sit at a wall's agent-radius margin.
constexpr float kNearMesh = 1.0f;

class ArenaSpawnMeshTest : public ArenaFixture {
protected:
    // What is wrong with the built arena's mesh for the scene's spawn groups; empty when sound.
    static std::vector<std::string> SpawnsOffTheMesh(const std::string& scene, const ArenaMapFile& file) {
        const auto mesh = engine::NavMesh::data();
        if (!mesh || mesh->polygonCount() == 0) return {"Map/" + scene + ".json: the navigation mesh has no polygons"};
        std::vector<std::string> out;
        for (const ArenaSpawnGroup& group : file.monster)
            for (size_t k = 0; k < group.spawns.size(); ++k) {
                const engine::Vector3& p = group.spawns[k].pos;
                engine::NavMeshHit hit;
                if (!engine::NavMesh::SamplePosition(p, hit, kNearMesh))
                    out.push_back("Map/" + scene + ".json group " + std::to_string(group.group) + " spawn " +
                                  std::to_string(k) + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                                  ", " + std::to_string(p.z) + ") is off the navigation mesh");
            }
        return out;
    }
    // Builds the arena as a fight does and checks it.
    std::vector<std::string> Check(const std::string& scene, const ArenaMapFile& file) {
        const int builds = engine::NavMesh::buildCount();
        if (!map->CreateMap(scene, file)) return {"Map/" + scene + ".json: the arena does not build"};
        arpg::test::RunFrames(1);
        // A mesh left from an arena before would hide this one's faults.
        if (engine::NavMesh::data() && engine::NavMesh::buildCount() == builds)
            return {"Map/" + scene + ".json: the navigation mesh was not rebuilt"};
        return SpawnsOffTheMesh(scene, file);
    }
};

std::vector<std::string> ShippedScenes() {
    std::vector<std::string> out;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(arpg::test::SourceAssetsDir()) / "Map"))
        if (entry.path().extension() == ".json") out.push_back(entry.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(ArenaSpawnMeshTest, EveryShippedArenaBuildsAMeshUnderEverySpawn) {
    const auto scenes = ShippedScenes();
    ASSERT_FALSE(scenes.empty());
    for (const std::string& scene : scenes) {
        SCOPED_TRACE("Map/" + scene + ".json");
        const ArenaMapFile file = ShippedMap(scene);
        ASSERT_FALSE(file.monster.empty()) << "an arena with no spawn group";
        for (const std::string& fault : Check(scene, file)) ADD_FAILURE() << fault;
    }
}

// A spawn moved onto an obstacle is off the mesh, and the fault names the map and the group.
TEST_F(ArenaSpawnMeshTest, ASpawnOnAnObstacleIsNamed) {
    ArenaMapFile file = ShippedMap("1002");
    ASSERT_FALSE(file.barrier.empty());
    ASSERT_GE(file.monster.size(), 2u);
    ArenaPointEntry& spawn = file.monster[1].spawns.front();
    spawn.pos = {file.barrier.front().pos.x, 0, file.barrier.front().pos.z};
    const auto faults = Check("1002", file);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("Map/1002.json group " + std::to_string(file.monster[1].group) + " spawn 0"),
              std::string::npos)
        << faults[0];
}

} // namespace

namespace {

// Lava is cut out of the ground units' mesh as water is, and a spawn put on it is named.
TEST_F(ArenaSpawnMeshTest, TheLavaArenasLavaIsNoFloor) {
    ArenaMapFile file = ShippedMap("3011");
    ASSERT_TRUE(Check("3011", file).empty());
    int lava = 0;
    for (int i = 0; i < file.Rows(); ++i)
        for (int j = 0; j < file.Entries(); ++j) {
            const bool isLava = file.NameOf(file.tile[i][j].id).value_or("").find("lava") != std::string::npos;
            if (!isLava) continue;
            ++lava;
            engine::NavMeshHit hit;
            EXPECT_FALSE(engine::NavMesh::SamplePosition({2.0f * i, 0, 2.0f * j}, hit, 0.5f))
                << "lava at (" << i << ", " << j << ") is walkable";
        }
    EXPECT_GT(lava, 0) << "the arena holds lava";
    ArenaPointEntry& spawn = file.monster.front().spawns.front();
    spawn.pos = {0, 0, 18}; // the river's bank column
    const auto faults = Check("3011", file);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("Map/3011.json group " + std::to_string(file.monster.front().group) + " spawn 0"),
              std::string::npos)
        << faults[0];
}

} // namespace
