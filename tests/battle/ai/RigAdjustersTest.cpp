/*
 * Tests two components that adjust transforms: SimpleIK, which turns a model towards a direction
 * within a limit while chosen bones turn back, turn further or keep their pose, and
 * ConstraintTransform, which copies a target's position, rotation and scale. Angles are in degrees
 * about the y axis. Most checks compare world values, because the bones' turns add up through
 * their parents.
 */
#include "battle/ai/RigAdjusters.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/TestEnv.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {
class RigAdjustersTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Reset(); }
};
// Euler angles are read as 0 to 360, so a turn of -60 may come back as 300; this maps it to -60
// again.
float Signed(float deg) { return deg > 180 ? deg - 360 : deg; }
} // namespace

TEST_F(RigAdjustersTest, TheTurnStaysWithinTheLimitOrTakesTheMirroredSide) {
    struct Case {
        float a, limit, expected;
    };
    // Turns within the limit on either side come back unchanged, so 315 (45 to the left) stays
    // 315. Beyond it the result is the angle minus 180, held within the limit: 200 gives 20, 270
    // gives 90 and is cut to 60, and 90 gives -90 and is cut to -60.
    for (Case c : {Case{90, 60, -60}, Case{45, 60, 45}, Case{315, 60, 315}, Case{270, 60, 60}, Case{180, 60, 0},
                   Case{60, 60, 60}, Case{200, 30, 20}})
        EXPECT_FLOAT_EQ(SimpleIK::ClampTurn(c.a, c.limit), c.expected) << c.a << " limit " << c.limit;
}

TEST_F(RigAdjustersTest, RebindTurnsTheModelCounterTurnsBonesAndKeepsExcludedOnes) {
    GameObject* unit = GameObject::Create("staff hero");
    GameObject* model = unit->AddChild("model");
    GameObject* spine = model->AddChild("spine");
    GameObject* head = model->AddChild("head");
    GameObject* hand = spine->AddChild("hand");
    // Placed away from the axis, so that the turn changes the hand's position as well as its
    // rotation.
    hand->transform()->setLocalPosition({0, 0, 1});
    auto* ik = unit->AddComponent<SimpleIK>();
    ik->model = model->transform();
    ik->maxRotate = 60;
    ik->yBones = {engine::Ref<engine::Transform>(spine->transform())};
    ik->yBonesFlip = {engine::Ref<engine::Transform>(head->transform())};
    ik->excludeBones = {engine::Ref<engine::Transform>(hand->transform())};

    ik->Rebind({1, 0, 1}); // 45 degrees to the right
    EXPECT_NEAR(ik->curFrameRotate, 45, 1e-3);
    EXPECT_NEAR(Signed(model->transform()->localEulerAngles().y), 45, 1e-3);
    EXPECT_NEAR(Signed(spine->transform()->eulerAngles().y), 0, 1e-3) << "counter-turned back";
    EXPECT_NEAR(Signed(head->transform()->eulerAngles().y), 90, 1e-3) << "turned along with the model";
    // the hand under the spine keeps the pose the model's turn gave it
    const float s = std::sqrt(0.5f);
    // A point 1 ahead, turned by 45 degrees, lies at about (0.707, 0, 0.707). The spine's turn
    // back would have returned the hand to (0, 0, 1) had it not been excluded.
    EXPECT_NEAR(Vector3::Distance(hand->transform()->position(), Vector3(s, 0, s)), 0, 1e-4);
    EXPECT_NEAR(Signed(hand->transform()->eulerAngles().y), 45, 1e-3);

    // The model goes back to no rotation, so the second turn starts from the same pose as the
    // first.
    model->transform()->setLocalRotation({});
    ik->Rebind({1, 0, 0}); // 90 to the right: beyond the limit, the mirrored side
    EXPECT_NEAR(Signed(model->transform()->localEulerAngles().y), -60, 1e-3);
}

TEST_F(RigAdjustersTest, ConstraintTransformCopiesItsTargetOrLeavesItsObjectAlone) {
    GameObject* parent = GameObject::Create("parent");
    // The scale of 2 separates local from world values: the target's local x of 1 lies at 2 in the
    // world.
    parent->transform()->setLocalScale({2, 2, 2});
    GameObject* target = parent->AddChild("target");
    target->transform()->setLocalPosition({1, 0, 0});
    target->transform()->setLocalScale({1.5f, 1.5f, 1.5f});
    target->transform()->setLocalRotation(Quaternion::Euler(0, 30, 0));

    GameObject* follower = GameObject::Create("follower");
    auto* c = follower->AddComponent<ConstraintTransform>();
    arpg::test::RunFrames(1);
    EXPECT_EQ(follower->transform()->position(), Vector3(0, 0, 0)) << "no target: untouched";

    // From here the follower, which has no parent, takes the target's world position and rotation,
    // but by default its local scale of 1.5.
    c->m_target = target->transform();
    arpg::test::RunFrames(1);
    EXPECT_NEAR(follower->transform()->position().x, 2, 1e-4);
    EXPECT_NEAR(follower->transform()->eulerAngles().y, 30, 1e-3);
    EXPECT_NEAR(follower->transform()->localScale().x, 1.5f, 1e-5);
    // This mode includes the scale of the target's parent: 1.5 * 2 = 3.
    c->scaleMode = ConstraintTransform::ScaleMode::HierarchyScale;
    arpg::test::RunFrames(1);
    EXPECT_NEAR(follower->transform()->localScale().x, 3, 1e-5);
}
