/*
 * Checks the plain angle, offset and curve helpers by number, then the ray helpers against boxes
 * placed in a physics world. ArenaTest resets the engine before each test, so only the boxes a
 * test places itself can be hit. Boxes are one unit wide unless a size is given, so one centred 5
 * units ahead is met at 4.5.
 */
#include <gtest/gtest.h>

#include "engine/anim/LineRenderer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "framework/tools/ExTools.h"

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using Vrel::ExTools;

TEST(ExToolsGeometryTest, AnglesOffsetsAndCurves) {
    // The angle runs from the first point to the second on the ground plane, from 0 along +Z
    // through 90 at +X and up to 360. Height is ignored, so points that differ only in y give 0.
    EXPECT_NEAR(ExTools::GetAngle(Vector3(0, 5, 0), Vector3(1, 0, 1)), 45, 1e-4);
    EXPECT_NEAR(ExTools::GetAngle(Vector3(0, 0, 0), Vector3(-1, 0, 0)), 270, 1e-4);
    EXPECT_EQ(ExTools::GetAngle(Vector3(2, 0, 3), Vector3(2, 9, 3)), 0);
    EXPECT_NEAR(ExTools::GetAngleLessSemicircle(Vector3::forward(), Vector3::right()), 90, 1e-3);
    // The result is signed: swapping the two directions turns 90 into -90. Opposite directions
    // give +180.
    EXPECT_NEAR(ExTools::GetAngleLessSemicircle(Vector3::right(), Vector3::forward()), -90, 1e-3);
    EXPECT_NEAR(ExTools::GetAngleLessSemicircle(Vector3::forward(), Vector3::back()), 180, 1e-3);
    EXPECT_NEAR(ExTools::AngleSigned(Vector3::forward(), Vector3::right(), Vector3::up()), 90, 1e-3);

    const struct {
        float angle;
        // 359.9 still belongs to the last diagonal and is not rounded up to straight ahead. Angles
        // below 0 or from 360 on give (100, 100), which is no neighbouring step.
        Vector2 step;
    } sectors[] = {{0, {0, 1}}, {45, {1, 1}}, {359.9f, {-1, 1}}, {360, {100, 100}}, {-0.1f, {100, 100}}};
    for (auto& s : sectors) EXPECT_EQ(ExTools::GetMapCoordinateOffsetByAngle(s.angle), s.step) << s.angle;

    EXPECT_TRUE(ExTools::Offset(0).empty());
    EXPECT_EQ(ExTools::Offset(1), std::vector<float>{0});
    // Neighbouring offsets are 0.65 apart. An even count straddles the centre, so two give -0.325
    // and 0.325; an odd count starts at 0 and alternates sides outwards.
    const auto two = ExTools::Offset(2), five = ExTools::Offset(5);
    EXPECT_FLOAT_EQ(two[0], -0.325f);
    EXPECT_FLOAT_EQ(two[1], 0.325f);
    const float expect5[] = {0, 0.65f, -0.65f, 1.3f, -1.3f};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(five[i], expect5[i]);

    // Three points are blended with quadratic weights: at 0.5 they are 0.25, 0.5 and 0.25, so x is
    // 0.5 + 0.5 and y is 0.5 * 2.
    EXPECT_EQ(ExTools::CalculateCubicBezierPoint(0.5f, {0, 0, 0}, {1, 2, 0}, {2, 0, 0}), Vector3(1, 1, 0));
    // The result is the next power strictly above n, so 512 gives 1024. Zero and negative numbers
    // give 2.
    for (auto [n, p] : {std::pair{512, 1024}, {511, 512}, {0, 2}, {-5, 2}}) EXPECT_EQ(ExTools::get2Pow(n), p) << n;
    std::string path;
    auto* self = engine::GameObject::Create("Root")->AddChild("Parent")->AddChild("Self");
    ExTools::GetPathInTree(self->transform(), path);
    // The path includes the object itself and ends with a slash.
    EXPECT_EQ(path, "Root/Parent/Self/");
}

namespace {

// A small arena: boxes around the origin on layer 8, a wall on layer 9.
class ArenaTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Reset(); }
    engine::BoxCollider* Box(const char* name, Vector3 at, Vector3 size = {1, 1, 1}, int layer = 8) {
        auto* go = engine::GameObject::Create(name);
        go->setLayer(layer);
        go->transform()->setPosition(at);
        auto* c = go->AddComponent<engine::BoxCollider>();
        c->setSize(size);
        return c;
    }
    // A mask with only the bit of layer 8 set; boxes on layers 9 and 10 are invisible to these
    // casts.
    static constexpr int kEnemies = 1 << 8;
};

} // namespace

TEST_F(ArenaTest, SectorFansListEachColliderOnceAndTreatPrecisionBelowOneAsOne) {
    auto* ahead = Box("ahead", {0, 0, 5});
    // 0.5236 radians puts the box at about (2.5, 0, 4.33), right on the +30 ray.
    auto* right = Box("right", {5 * std::sin(0.5236f), 0, 5 * std::cos(0.5236f)}); // 30 degrees
    auto* behind = Box("behind", {0, 0, -5});
    Box("wall", {-3, 0, 3}, {1, 1, 1}, 9);
    // The angle is half the fan and the precision is the number of steps across it, so 30 and 2
    // give rays at -30, 0 and +30.
    auto hits = ExTools::SectorRayCast({0, 0, 0}, Quaternion::identity(), 30, 2, 10, kEnemies);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0], ahead) << "rays run from -30 to +30: the 0 ray meets it first";
    EXPECT_EQ(hits[1], right);
    EXPECT_EQ(std::count(hits.begin(), hits.end(), behind), 0);

    for (int precision : {0, -3}) {
        auto edge = ExTools::SectorRayCast({0, 0, 0}, Quaternion::identity(), 30, precision, 10, kEnemies);
        EXPECT_EQ(edge, std::vector<engine::Collider*>{right}) << "two rays, at -30 and +30";
    }
    auto records = ExTools::GetResultsBySectorRayCast({0, 0, 0}, Quaternion::identity(), 30, 2, 10, kEnemies);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NEAR(records[0].distance, 4.5f, 1e-3f);

    // With an angle of 0 both rays coincide, and the box is still listed once. The cast ends at
    // the point, so the box behind it is not met.
    auto flipped = ExTools::SectorRayCast({0, 0, 0}, Quaternion::identity(), 0, 1, 10, kEnemies, true);
    EXPECT_EQ(flipped, std::vector<engine::Collider*>{ahead}) << "cast from the far end back to the point";
}

TEST_F(ArenaTest, ProbesAcceptOnlyTheWantedColliderAndLasersReflect) {
    auto* near = Box("near", {0, 0, 3});
    // Far reaches 1.5 to each side and near only 0.5. The projectile is 2 wide, so a ray offset
    // towards its edge passes near and meets far.
    auto* far = Box("far", {0, 0, 6}, {3, 1, 1});
    auto* projectile = Box("projectile", {0, 0, -20}, {2, 0.5f, 0.5f}, 10);
    engine::RaycastHit hit;
    EXPECT_TRUE(ExTools::GetHitInfo(projectile, {0, 0, 0}, Vector3::forward(), 10, kEnemies, hit));
    EXPECT_EQ(hit.collider, near);
    ASSERT_TRUE(ExTools::GetHitInfo(projectile, {0, 0, 0}, Vector3::forward(), 10, kEnemies, hit, far));
    EXPECT_EQ(hit.collider, far) << "an offset ray beside the near box finds the far one";
    EXPECT_GT(std::abs(hit.point.x), 0.5f);
    EXPECT_FALSE(ExTools::GetHitInfo(projectile, {0, 0, 0}, Vector3::back(), 10, kEnemies, hit));

    // a corridor: the beam bounces between two walls
    Box("left", {-2, 0, 0}, {1, 1, 40});
    Box("right", {2, 0, 0}, {1, 1, 40});
    std::vector<Vector3> points;
    ExTools::GetPotsByReflexRay(points, {0, 0, -10}, Vector3(1, 0, 1).normalized(), 100, kEnemies, 2);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_NEAR(points[0].x, 1.5f, 1e-3f);
    EXPECT_NEAR(points[1].x, -1.5f, 1e-3f);
    points.clear();
    ExTools::GetPotsByReflexRay(points, {0, 0, -10}, Vector3::down(), 100, kEnemies, 0);
    // A beam that meets nothing adds no point, not even its start.
    EXPECT_TRUE(points.empty());
}

TEST_F(ArenaTest, PathCastsFollowTheLineInRunsAtHeightTwoAndListEachColliderOnce) {
    auto* line = engine::GameObject::Create("Path")->AddComponent<engine::LineRenderer>();
    line->startWidth = 2; // side rays one unit either side of the centre
    auto* onPath = Box("onPath", {0, 2, 5});
    Box("low", {0, 0, 3}); // at the ground: the path is cast at height 2
    // This box spans x from 0.75 to 1.25, so only the side ray at x = 1 meets it. The next one
    // starts at 1.35 and is missed by all the rays.
    auto* beside = Box("beside", {1, 2, 7}, {0.5f, 1, 0.5f});
    Box("outside", {1.6f, 2, 8}, {0.5f, 1, 0.5f});
    auto* afterCorner = Box("afterCorner", {5, 2, 10});
    Box("diagonal", {5, 2, 5}); // only a cast from the first point straight to the last would meet it

    line->SetPositions({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}});
    auto* found = ExTools::PathRay(line, kEnemies);
    // The result points to the shared static list, which the next successful call refills; copy it
    // to keep it.
    ASSERT_EQ(found, &ExTools::colliders);
    EXPECT_EQ(*found, (std::vector<engine::Collider*>{onPath, beside, afterCorner}));

    // collinear points make one run: the same colliders, each once
    line->SetPositions({{0, 0, 0}, {0, 0, 2}, {0, 0, 4}, {0, 0, 6}, {0, 0, 8}});
    EXPECT_EQ(*ExTools::PathRay(line, kEnemies), (std::vector<engine::Collider*>{onPath, beside}));

    line->SetPositions({{0, 0, 0}});
    EXPECT_EQ(ExTools::PathRay(line, kEnemies), nullptr);
    EXPECT_EQ(ExTools::colliders.size(), 2u) << "a line too short leaves the last result alone";
}
