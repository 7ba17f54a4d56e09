/*
 * Checks ray, sweep and overlap queries against small scenes whose distances can be worked out by
 * hand. A fresh box or sphere reaches half a unit from its centre, so a ray meets it 0.5 before
 * the centre. Many cases change a collider and query again without a step between, which relies on
 * the query itself picking up the change; others tick first, so that the change lands on a world
 * that has already synced. Each test starts from a reset world, because the queries search
 * everything in it.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsTestUtil.h"

using namespace engine;
using namespace physics_test;

namespace {
class QueryTest : public ::testing::Test {
protected:
    void SetUp() override { ResetWorld(); }
};
} // namespace

TEST_F(QueryTest, RaycastFindsTheNearestWithPointNormalAndDistance) {
    auto* near = Make<BoxCollider>("near", {0, 0, 5});
    Make<BoxCollider>("far", {0, 0, 10});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100));
    EXPECT_EQ(hit.collider, near);
    // The box is one unit deep around z = 5, so its near face is at 4.5; the shorter ray of 4.0
    // below therefore ends before it.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit.transform(), near->transform());
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 4.0f));
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::back(), hit, 100));
}

TEST_F(QueryTest, RaycastAllOrdersByDistanceAndMasksSkipOtherLayers) {
    // Created far, near, middle (9, 3, 6), so the expected order cannot come from creation order.
    auto* a = Make<SphereCollider>("a", {0, 0, 9}, 9);
    auto* b = Make<SphereCollider>("b", {0, 0, 3}, 12);
    auto* c = Make<SphereCollider>("c", {0, 0, 6}, 9);
    auto all = Physics::RaycastAll(Ray(Vector3::zero(), Vector3::forward()), 100, Physics::kAllLayers);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider, b);
    EXPECT_EQ(all[1].collider, c);
    EXPECT_EQ(all[2].collider, a);

    // A mask holds one bit per layer: 1 << 9 lets through a and c, and the nearer b on layer 12
    // must not block them.
    auto walls = Physics::RaycastAll(Ray(Vector3::zero(), Vector3::forward()), 100, 1 << 9);
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_EQ(walls[0].collider, c);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100, 1 << 12));
    EXPECT_EQ(hit.collider, b);
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100, 1 << 4));
    // layer 2 is left out of the default mask
    b->gameObject()->setLayer(Physics::kIgnoreRaycastLayer);
    Physics::SyncTransforms();
    Engine::Tick(0.02f);
    // b is still the closest thing on the ray at z = 3; only its layer keeps it from being the
    // hit.
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100));
    EXPECT_EQ(hit.collider, c);
}

TEST_F(QueryTest, TriggersAnswerQueriesUnlessTheQueryIgnoresThem) {
    auto* t = Make<SphereCollider>("trigger", {0, 0, 3});
    t->setIsTrigger(true);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 10));
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 10, Physics::kDefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore));
    // This global setting decides for calls that name no trigger mode. It is switched back at the
    // end because it outlives the call and would change what later queries meet.
    Physics::setQueriesHitTriggers(false);
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 10));
    Physics::setQueriesHitTriggers(true);
}

TEST_F(QueryTest, MovedDisabledAndDestroyedCollidersAreSeenAtOnce) {
    auto* box = Make<BoxCollider>("box", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100));
    box->transform()->setPosition({0, 0, 20});
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100));
    EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
    // a parent's move carries the child collider
    auto* parent = GameObject::Create("parent");
    // The parent still stands at the origin, so the box keeps z = 20. Moving the parent to -10
    // then puts the box at 10 with its near face at 9.5, which is 29.5 from a ray starting at -20.
    box->transform()->SetParent(parent->transform());
    parent->transform()->setPosition({0, 0, -10});
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, -20), Vector3::forward(), hit, 100));
    EXPECT_NEAR(hit.distance, 29.5f, 1e-3f);
    box->setEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, -20), Vector3::forward(), hit, 100));
    box->setEnabled(true);
    EXPECT_TRUE(Physics::Raycast(Vector3(0, 0, -20), Vector3::forward(), hit, 100));
    // Destroying the parent takes the child box with it, so the collider count falls to zero as
    // well.
    Object::DestroyImmediate(parent);
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, -20), Vector3::forward(), hit, 100));
    EXPECT_EQ(Physics::colliderCount(), 0);
}

// A mask of layers no collider is on meets nothing, without a look at the world; a collider that
// joins such a layer, or is moved onto it, is met by the next query.
TEST_F(QueryTest, MasksOfEmptyLayersMeetCollidersThatJoinOrMoveOntoThem) {
    // This box stands right on the ray, so a mask for the empty layer 9 has something it could
    // wrongly hit.
    Make<BoxCollider>("default", {0, 0, 5});
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100, 1 << 9));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 5}, 1, 1 << 9).empty());
    auto* wall = Make<BoxCollider>("wall", {0, 0, 3}, 9);
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100, 1 << 9));
    EXPECT_EQ(hit.collider, wall);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 3}, 1, 1 << 9).size(), 1u);
    wall->gameObject()->setLayer(4);
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100, 1 << 9));
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100, 1 << 4));
    EXPECT_EQ(hit.collider, wall);
    wall->setEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100, 1 << 4));
    // The layer changes while the collider is disabled, so enabling it must enter it under the new
    // layer and not under layer 4, where it was last met.
    wall->gameObject()->setLayer(9);
    wall->setEnabled(true);
    EXPECT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100, 1 << 9));
}

TEST_F(QueryTest, ShapesFollowSizeCentreAndScale) {
    auto* box = Make<BoxCollider>("box", {0, 0, 10});
    box->setSize({2, 2, 2});
    box->setCenter({0, 0, -1});
    box->transform()->setLocalScale({1, 1, 2});
    // The scale applies to the centre offset as well as to the size: along z the centre is 10 - 1
    // * 2 = 8 and the half size is 2 / 2 * 2 = 2, so the near face is at 6. Along x the scale is 1
    // and the half size stays 1.
    Bounds b = box->bounds();
    EXPECT_NEAR(b.center.z, 8.0f, 1e-3f);
    EXPECT_NEAR(b.extents.z, 2.0f, 1e-3f);
    EXPECT_NEAR(b.extents.x, 1.0f, 1e-3f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100));
    EXPECT_NEAR(hit.distance, 6.0f, 1e-3f);
    // capsule lying along x: 4 long, radius 0.5
    auto* cap = Make<CapsuleCollider>("cap", {0, 5, 0});
    // Direction 0 is the x axis. The height includes the round caps, so the capsule spans x from
    // -2 to 2 and a ray from -10 travels 8.
    cap->setDirection(0);
    cap->setHeight(4);
    ASSERT_TRUE(Physics::Raycast(Vector3(-10, 5, 0), Vector3::right(), hit, 100));
    EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
    // Asks this collider alone, not the world. The cap ends at x = 2, so a vertical ray at 1.9
    // still grazes it while one at 2.1 passes beside it.
    EXPECT_TRUE(cap->Raycast(Ray(Vector3(1.9f, 10, 0), Vector3::down()), hit, 20));
    EXPECT_FALSE(cap->Raycast(Ray(Vector3(2.1f, 10, 0), Vector3::down()), hit, 20));
    EXPECT_NEAR(cap->ClosestPoint({0, 9, 0}).y, 5.5f, 1e-3f);
}

TEST_F(QueryTest, MeshColliderIsHitOnItsTriangles) {
    auto* mesh = Make<MeshCollider>("floor", {0, 0, 0});
    // Two triangles form a 2 by 2 square at y = 0. Their index order makes the edge cross product
    // point up, towards the rays: for the first, (2,0,2) x (2,0,0) = (0,4,0).
    mesh->SetMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 2, 1, 0, 3, 2});
    RaycastHit hit;
    // The point (0.5, 0.5) lies on the diagonal both triangles share, so the ray must not slip
    // through between them.
    ASSERT_TRUE(Physics::Raycast(Vector3(0.5f, 3, 0.5f), Vector3::down(), hit, 10));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast(Vector3(1.5f, 3, 0.5f), Vector3::down(), hit, 10));
    // bad indices: logged, the hull is used instead
    auto* bad = Make<MeshCollider>("bad", {5, 0, 0});
    // Index 7 is out of range for three vertices. The ray comes down on the hull's highest corner,
    // at (5, 1, 0).
    bad->SetMesh({{-1, 0, -1}, {1, 0, -1}, {0, 1, 0}}, {0, 1, 7});
    EXPECT_TRUE(Physics::Raycast(Vector3(5, 3, 0), Vector3::down(), hit, 10));
}

TEST_F(QueryTest, OverlapsAndCastsRespectMasksAndTriggers) {
    auto* wall = Make<BoxCollider>("wall", {0, 0, 5}, 9);
    auto* unit = Make<SphereCollider>("unit", {3, 0, 0}, 12);
    auto* zone = Make<SphereCollider>("zone", {-3, 0, 0});
    zone->setIsTrigger(true);

    // Both spheres come within 2.5 of the origin and the wall within 4.5, so a radius of 3.2 finds
    // the two spheres, trigger included, and the radius of 2.0 further down finds nothing.
    auto near = Physics::OverlapSphere(Vector3::zero(), 3.2f);
    EXPECT_EQ(near.size(), 2u);
    EXPECT_EQ(Physics::OverlapSphere(Vector3::zero(), 3.2f, 1 << 12), std::vector<Collider*>{unit});
    EXPECT_EQ(Physics::OverlapSphere(Vector3::zero(), 3.2f, Physics::kAllLayers, QueryTriggerInteraction::Ignore),
              std::vector<Collider*>{unit});
    EXPECT_TRUE(Physics::OverlapSphere(Vector3::zero(), 2.0f).empty());
    // The second argument is the half size: the box reaches z = 4 + 0.6 = 4.6, just past the
    // wall's face at 4.5.
    EXPECT_EQ(Physics::OverlapBox({0, 0, 4}, {0.5f, 0.5f, 0.6f}), std::vector<Collider*>{wall});
    // The capsule's round end reaches x = 2 + 0.6 = 2.6, past the unit's edge at 2.5; on the other
    // side it stops at -0.6, far from the zone.
    EXPECT_EQ(Physics::OverlapCapsule({0, 0, 0}, {2, 0, 0}, 0.6f), std::vector<Collider*>{unit});
    EXPECT_TRUE(Physics::CheckSphere({3, 0.6f, 0}, 0.2f));

    RaycastHit hit;
    // A sweep's distance is how far the shape travels until contact, not how far the contact point
    // is: 4.5 - 0.5 = 4.0. Likewise the box cast below starts at -5 and travels 9.5 - 0.5 = 9.0.
    ASSERT_TRUE(Physics::SphereCast(Vector3::zero(), 0.5f, Vector3::forward(), hit, 20));
    EXPECT_EQ(hit.collider, wall);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-2f);
    EXPECT_FALSE(Physics::SphereCast(Vector3::zero(), 0.5f, Vector3::forward(), hit, 20, 1 << 12));
    ASSERT_TRUE(Physics::BoxCast(Vector3(0, 0, -5), {0.5f, 0.5f, 0.5f}, Vector3::forward(), hit, Quaternion::identity(),
                                 20, Physics::kAllLayers));
    EXPECT_EQ(hit.collider, wall);
    EXPECT_NEAR(hit.distance, 9.0f, 1e-2f);
    // The zone's edge is at x = -3.5, so the capsule's axis stops at -4 after travelling 6 from
    // -10. No trigger mode is given, so the trigger counts as a hit.
    ASSERT_TRUE(Physics::CapsuleCast({-10, -1, 0}, {-10, 1, 0}, 0.5f, Vector3::right(), hit, 30));
    EXPECT_EQ(hit.collider, zone);
    EXPECT_NEAR(hit.distance, 6.0f, 1e-2f);
    // The sweep passes through the zone and on to the unit, giving both in order of distance; the
    // wall at z = 5 is off its path.
    auto swept = Physics::SphereCastAll(Vector3(-10, 0, 0), 0.5f, Vector3::right(), 30);
    ASSERT_EQ(swept.size(), 2u);
    EXPECT_EQ(swept[0].collider, zone);
    EXPECT_EQ(swept[1].collider, unit);
}

TEST_F(QueryTest, SteppedWorldQueriesSeeTheWorldAsLastStepped) {
    auto* box = Make<BoxCollider>("box", {0, 0, 5});
    // The step records the box at z = 5, the place the queries below must still see after the
    // transform has moved to 50.
    Steps(1);
    box->transform()->setPosition({0, 0, 50});
    RaycastHit hit;
    {
        // Turns automatic syncing off for as long as it lives; leaving the block restores it, and
        // the next query then finds the box out of its range of 10.
        SteppedWorldQueries stepped;
        EXPECT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 10)) << "the move is not pushed yet";
        EXPECT_FALSE(Physics::autoSyncTransforms());
    }
    EXPECT_TRUE(Physics::autoSyncTransforms()) << "the setting comes back";
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 10));
}

TEST_F(QueryTest, ARayMeetsOnlyTheMaskedPartsOfACompoundBody) {
    // One body, three parts along the ray on three layers.
    auto* unit = GameObject::Create("unit");
    unit->AddComponent<Rigidbody>()->setUseGravity(false);
    auto part = [&](const char* name, float z, int layer) {
        auto* go = unit->AddChild(name);
        go->setLayer(layer);
        go->transform()->setLocalPosition({0, 0, z});
        return go->AddComponent<SphereCollider>();
    };
    auto* front = part("front", 4, 13);
    auto* middle = part("middle", 6, 12);
    auto* back = part("back", 8, 14);
    const Ray ray(Vector3::zero(), Vector3::forward());
    // The front part at z = 4 lies before the middle one on the same body, so a body-wide hit test
    // would report the wrong part. The wanted surface is at 6 - 0.5 = 5.5.
    auto only = Physics::RaycastAll(ray, 100, 1 << 12);
    ASSERT_EQ(only.size(), 1u);
    EXPECT_EQ(only[0].collider, middle);
    EXPECT_NEAR(only[0].distance, 5.5f, 1e-3f);
    EXPECT_NEAR(only[0].normal.z, -1.0f, 1e-3f);
    auto two = Physics::RaycastAll(ray, 100, (1 << 12) | (1 << 14));
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].collider, middle);
    EXPECT_EQ(two[1].collider, back);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100, (1 << 13) | (1 << 14)));
    EXPECT_EQ(hit.collider, front);
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 5.0f, 1 << 12)) << "too short";
    // Moved, its parts are met where they are now.
    unit->transform()->setPosition({0, 0, 10});
    // The middle part is now at 10 + 6 = 16, its surface at 15.5; the front part at 14 is nearer
    // but masked out.
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100, 1 << 12));
    EXPECT_EQ(hit.collider, middle);
    EXPECT_NEAR(hit.distance, 15.5f, 1e-3f);
    // A part moved on its body, with the body moving too and without: met at its new place.
    for (bool bodyMoves : {true, false}) {
        // In the first pass the body goes to 11 and the part to 11 + 2 = 13, met at 12.5. In the
        // second the body stays at 11 and only the offset changes: 11 + 3 = 14, met at 13.5.
        middle->transform()->setLocalPosition({0, 0, bodyMoves ? 2.0f : 3.0f});
        if (bodyMoves) unit->transform()->setPosition({0, 0, 11});
        Engine::Tick(0.02f);
        ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100, 1 << 12));
        EXPECT_EQ(hit.collider, middle);
        EXPECT_NEAR(hit.distance, bodyMoves ? 12.5f : 13.5f, 1e-3f) << bodyMoves;
    }
}

// The world reads a collider's settings only after one of its setters ran: each change made after
// steps have synced the world must still reach the next query, on a standing and on a body collider.
TEST_F(QueryTest, SettingsChangedAfterTheWorldSyncedAreSeenByTheNextQuery) {
    for (bool onBody : {false, true}) {
        // Removes the ball of the first pass, which would otherwise share the ray with the second.
        ResetWorld();
        auto* ball = Make<SphereCollider>("ball", {2, 0, 5});
        // Kinematic, so gravity does not carry the ball off during the ticks and only the settings
        // decide the hits.
        if (onBody) ball->gameObject()->AddComponent<Rigidbody>()->setIsKinematic(true);
        ball->setRadius(0.5f);
        // Ignores triggers and uses the default layers, so turning the ball into a trigger or
        // changing its layer shows up as a miss.
        const auto hits = [](float maxDistance) {
            RaycastHit hit;
            return Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, maxDistance, Physics::kDefaultRaycastLayers,
                                    QueryTriggerInteraction::Ignore);
        };
        Engine::Tick(0.02f);
        EXPECT_FALSE(hits(100)) << "off the ray, body " << onBody;
        // The ball's centre is 2 away from the ray: a radius of 0.5 falls short, 2.5 reaches
        // across it.
        ball->setRadius(2.5f);
        EXPECT_TRUE(hits(100)) << "grown onto the ray, body " << onBody;
        Engine::Tick(0.02f);
        ball->setIsTrigger(true);
        EXPECT_FALSE(hits(100)) << "a trigger is ignored, body " << onBody;
        ball->setIsTrigger(false);
        Engine::Tick(0.02f);
        // The radius shrinks back first, so that only the new centre, 2 - 2 = 0, can put the ball
        // on the ray.
        ball->setRadius(0.5f);
        ball->setCenter({-2, 0, 0});
        EXPECT_TRUE(hits(100)) << "centred onto the ray, body " << onBody;
        Engine::Tick(0.02f);
        ball->gameObject()->setLayer(Physics::kIgnoreRaycastLayer);
        EXPECT_FALSE(hits(100)) << "a layer left out, body " << onBody;
    }
}
