#include "engine/nav/NavMesh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "tests/support/TestEnv.h"

using namespace engine;

namespace {

// A 20 x 20 floor about the origin, its top at y = 0.
NavMeshBuildSource Floor(const Vector3& center = {0, -0.05f, 0}, const Vector3& size = {20, 0.1f, 20}) {
    return NavMeshBuildSource::Box(center, size);
}

// Distance on the ground plane from p to the box [min, max].
float PlanarDistanceToBox(const Vector3& p, const Vector3& min, const Vector3& max) {
    float dx = std::max({min.x - p.x, 0.0f, p.x - max.x});
    float dz = std::max({min.z - p.z, 0.0f, p.z - max.z});
    return std::sqrt(dx * dx + dz * dz);
}

// Closest any point of the path comes to the box, sampled every 5 cm.
float PathClearance(const NavMeshPath& path, const Vector3& min, const Vector3& max) {
    float best = 1e9f;
    for (size_t i = 1; i < path.corners.size(); ++i) {
        const Vector3 a = path.corners[i - 1], b = path.corners[i];
        const int steps = std::max(1, static_cast<int>(Vector3::Distance(a, b) / 0.05f));
        for (int s = 0; s <= steps; ++s)
            best = std::min(best, PlanarDistanceToBox(Vector3::Lerp(a, b, float(s) / steps), min, max));
    }
    return best;
}

struct LogCapture {
    std::vector<std::string> errors;
    int sink;
    LogCapture() {
        sink = Log::AddSink([this](LogLevel level, std::string_view m) {
            if (level >= LogLevel::Error) errors.emplace_back(m);
        });
    }
    ~LogCapture() { Log::RemoveSink(sink); }
    bool Has(std::string_view part) const {
        for (auto& e : errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }
};

class NavMeshTest : public ::testing::Test {
protected:
    NavMeshSurface* surface = nullptr;
    void SetUp() override {
        Engine::Reset();
        surface = GameObject::Create("arena")->AddComponent<NavMeshSurface>();
    }
    void Build(std::vector<NavMeshBuildSource> sources) {
        surface->ClearSources();
        for (auto& s : sources) surface->AddSource(s);
        ASSERT_TRUE(surface->BuildNavMesh());
    }
    NavMeshObstacle* AddObstacle(const Vector3& pos, const Vector3& size) {
        auto* go = GameObject::Create("block");
        go->transform()->setPosition(pos);
        auto* o = go->AddComponent<NavMeshObstacle>();
        o->setSize(size);
        return o;
    }
};

} // namespace

TEST_F(NavMeshTest, PathGoesAroundAnObstacleAndStraightensOnceItGoes) {
    Build({Floor()});
    const Vector3 from(-8, 0, 0), to(8, 0, 0);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_EQ(path.corners.size(), 2u);
    EXPECT_NEAR(path.Length(), 16.0f, 0.1f);

    const int builds = NavMesh::buildCount();
    auto* block = AddObstacle({0, 1, 0}, {4, 2, 6}); // x in [-2, 2], z in [-3, 3]
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, path));
    EXPECT_EQ(NavMesh::buildCount(), builds + 1); // carved on the query, once
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_GT(path.corners.size(), 2u);
    EXPECT_GT(path.Length(), 17.0f);
    EXPECT_NEAR(Vector3::Distance(path.corners.back(), to), 0.0f, 0.2f);
    // kept an agent radius (0.5) off the block, within a voxel
    EXPECT_GT(PathClearance(path, {-2, 0, -3}, {2, 2, 3}), 0.5f - 0.2f);

    // Moving it off the line is taken in before the next query.
    block->transform()->setPosition({0, 1, 6});
    engine::Engine::Tick(1.0f / 30);
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, path));
    EXPECT_EQ(path.corners.size(), 2u);
    EXPECT_EQ(NavMesh::buildCount(), builds + 2);

    // So is disabling it, and a frame with no change builds nothing.
    block->transform()->setPosition({0, 1, 0});
    block->setEnabled(false);
    engine::Engine::Tick(1.0f / 30);
    engine::Engine::Tick(1.0f / 30);
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, path));
    EXPECT_EQ(path.corners.size(), 2u);
    EXPECT_EQ(NavMesh::buildCount(), builds + 3);
}

TEST_F(NavMeshTest, RotatedAndCapsuleObstaclesCarveTheirOwnFootprint) {
    Build({Floor()});
    // A thin wall across the line, turned a quarter about y: it lies along z.
    auto* wall = AddObstacle({0, 1, 0}, {12, 2, 0.5f});
    wall->transform()->setEulerAngles({0, 90, 0});
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, path));
    EXPECT_GT(PathClearance(path, {-0.25f, 0, -6}, {0.25f, 2, 6}), 0.3f);
    EXPECT_GT(path.Length(), 14.0f);

    wall->setShape(NavMeshObstacleShape::Capsule);
    wall->setRadius(1.0f);
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, path));
    EXPECT_GT(path.corners.size(), 2u);
    EXPECT_LT(path.Length(), 12.0f);
    for (auto& c : path.corners) EXPECT_GT(Vector3(c.x, 0, c.z).magnitude(), 1.3f);
}

TEST_F(NavMeshTest, SampleAndRaycastAnswerOnTheMesh) {
    Build({Floor()});
    AddObstacle({0, 1, 0}, {4, 2, 4});
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({5, 1.0f, 5}, hit, 2.0f));
    EXPECT_NEAR(hit.position.x, 5, 0.01f);
    EXPECT_NEAR(hit.position.z, 5, 0.01f);
    EXPECT_NEAR(hit.position.y, 0, 0.2f);
    EXPECT_NEAR(hit.distance, 1.0f, 0.2f);
    EXPECT_FALSE(NavMesh::SamplePosition({5, 10, 5}, hit, 2.0f));
    EXPECT_FALSE(hit.hit);
    // inside the block: the nearest point is on the carved edge
    ASSERT_TRUE(NavMesh::SamplePosition({1.5f, 0, 0}, hit, 2.0f));
    EXPECT_NEAR(hit.position.x, 2.5f, 0.2f);

    EXPECT_TRUE(NavMesh::Raycast({-8, 0, 0}, {8, 0, 0}, hit));
    EXPECT_NEAR(hit.position.x, -2.5f, 0.2f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 0.05f);
    EXPECT_FALSE(NavMesh::Raycast({-8, 0, 5}, {8, 0, 5}, hit));
}

TEST_F(NavMeshTest, UnreachableTargetGivesPartialPathAndOffMeshEndsGiveNone) {
    // two floors with a 3-unit gap between x = 10 and x = 13
    Build({Floor(), Floor({23, -0.05f, 0})});
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 0}, {20, 0, 0}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    EXPECT_NEAR(path.corners.back().x, 9.5f, 0.2f);

    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {0, 30, 0}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(path.corners.empty());
}

TEST_F(NavMeshTest, BadInputIsRefusedWithAMessage) {
    NavMeshBuildSource holed;
    holed.shape = NavMeshBuildSourceShape::Mesh;
    holed.vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    holed.indices = {0, 1, 7};
    NavMeshBuildSource ragged = holed;
    ragged.indices = {0, 1};
    NavMeshBuildSettings bad;
    bad.agentHeight = 0;
    NavMeshBuildSettings tiny;
    tiny.voxelSize = 0.001f;
    struct Case {
        const char* name;
        NavMeshBuildSettings settings;
        std::vector<NavMeshBuildSource> sources;
        const char* message;
    } cases[] = {
        {"bad index", {}, {holed}, "index 7"},
        {"ragged", {}, {ragged}, "whole number of triangles"},
        {"nothing walkable", {}, {Floor({0, 0, 0}, {20, 0.1f, 20})}, ""},
        {"bad settings", bad, {Floor()}, "out of range"},
        {"too fine", tiny, {Floor()}, "too large"},
    };
    cases[2].sources[0].area = NavMeshBuildSource::kNotWalkable;
    cases[2].message = "no walkable geometry";
    for (auto& c : cases) {
        LogCapture log;
        std::string error;
        EXPECT_EQ(NavMeshBuilder::Build(c.settings, c.sources, {}, &error), nullptr) << c.name;
        EXPECT_TRUE(error.find(c.message) != std::string::npos || log.Has(c.message)) << c.name << ": " << error;
    }

    // A bad source is skipped, the good ones still make a mesh; a failed surface build is logged.
    LogCapture log;
    holed.area = NavMeshBuildSource::kWalkable;
    auto data = NavMeshBuilder::Build({}, {holed, Floor()}, {});
    ASSERT_NE(data, nullptr);
    EXPECT_GT(data->polygonCount(), 0);
    EXPECT_TRUE(log.Has("source 0"));
    surface->ClearSources();
    EXPECT_FALSE(surface->BuildNavMesh());
    EXPECT_TRUE(log.Has("'arena'"));
    EXPECT_EQ(NavMesh::data(), nullptr);
}

namespace {
// Stands for geometry components (colliders) that register a collector.
class FloorPiece : public Component {
public:
    Vector3 size{10, 0.1f, 10};
};
} // namespace

TEST_F(NavMeshTest, SurfaceCollectsRegisteredComponentsOfActiveObjectsInItsTree) {
    NavMeshSurface::RegisterCollector<FloorPiece>([](FloorPiece& p, std::vector<NavMeshBuildSource>& out) {
        out.push_back(NavMeshBuildSource::Box(p.transform()->position(), p.size));
    });
    auto* root = surface->gameObject();
    auto* a = root->AddChild("a");
    a->transform()->setPosition({0, -0.05f, 0});
    a->AddComponent<FloorPiece>();
    auto* b = root->AddChild("b");
    b->transform()->setPosition({10, -0.05f, 0});
    b->AddComponent<FloorPiece>();
    auto* hidden = root->AddChild("hidden");
    hidden->transform()->setPosition({20, -0.05f, 0});
    hidden->AddComponent<FloorPiece>();
    hidden->SetActive(false);
    GameObject::Create("elsewhere")->AddComponent<FloorPiece>()->transform()->setPosition({0, -0.05f, 10});

    ASSERT_TRUE(surface->BuildNavMesh());
    EXPECT_EQ(surface->collected().size(), 2u);
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({12, 0, 0}, hit, 0.5f));
    EXPECT_FALSE(NavMesh::SamplePosition({20, 0, 0}, hit, 0.5f));
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 10}, hit, 0.5f));
}
