/*
 * Checks when renderers count as seen by a camera, how components are told of it, and how the
 * camera converts between world and screen points; a last test covers the pool of temporary render
 * textures. The fixture supplies an 800 x 600 screen and a main camera at the origin looking along
 * +z. Visibility can be learnt in two ways: messages delivered to a listening component, which
 * land in a shared list, or a direct isVisible() query.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Camera.h"
#include "engine/anim/Mesh.h"
#include "engine/anim/Sprite.h"
#include "engine/anim/Texture.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "tests/support/TestEnv.h"

using namespace engine;

namespace {
// Filled by every SeenLog in the order the messages arrive, and emptied in SetUp so that one
// test's messages do not reach the next.
std::vector<std::string> g_seen;

// Writes down visibility messages as they come. Describe binds each message name to its handler,
// which is how the engine can call methods that are not virtual overrides.
class SeenLog : public Component {
public:
    void OnBecameVisible() { g_seen.push_back("visible"); }
    void OnBecameInvisible() { g_seen.push_back("invisible"); }
    static void Describe(ComponentTypeInfo& info) {
        info.Message("OnBecameVisible", &SeenLog::OnBecameVisible)
            .Message("OnBecameInvisible", &SeenLog::OnBecameInvisible);
    }
};

class VisibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        g_seen.clear();
        Screen::SetSize(800, 600);
        auto* camGo = GameObject::Create("cam");
        camGo->setTag("MainCamera");
        camera = camGo->AddComponent<Camera>();
        // Points further than 50 along the view are out of sight, which the z = 60 case below
        // depends on.
        camera->farClipPlane = 50;
    }
    Camera* camera = nullptr;
};
} // namespace

TEST_F(VisibilityTest, AnObjectCrossingTheFrustumIsToldWhenItEntersAndLeaves) {
    auto* go = GameObject::Create("box");
    go->AddComponent<SeenLog>();
    go->AddComponent<MeshFilter>()->setSharedMesh(Mesh::Cube());
    auto* renderer = go->AddComponent<MeshRenderer>();
    go->transform()->setPosition({-40, 0, 10}); // far to the left of the view

    arpg::test::RunFrames(1);
    EXPECT_FALSE(renderer->isVisible());
    EXPECT_TRUE(g_seen.empty());

    // Moves the box across the view in 41 steps of 2 units, one frame each. The list must hold a
    // single entry and a single exit, so a message repeated on every visible frame would fail the
    // check.
    for (int x = -40; x <= 40; x += 2) {
        go->transform()->setPosition({static_cast<float>(x), 0, 10});
        arpg::test::RunFrames(1);
    }
    EXPECT_EQ(g_seen, (std::vector<std::string>{"visible", "invisible"}));

    // behind the camera, beyond the far plane, or on a layer the camera skips: not seen
    const Vector3 hidden[] = {{0, 0, -5}, {0, 0, 60}};
    for (const Vector3& p : hidden) {
        go->transform()->setPosition(p);
        arpg::test::RunFrames(1);
        EXPECT_FALSE(renderer->isVisible()) << p.x << "," << p.y << "," << p.z;
    }
    go->transform()->setPosition({0, 0, 10});
    go->setLayer(5);
    // Clears bit 5 and keeps the others, so only the box's layer is skipped. The value -1 further
    // down has every bit set and shows all layers again.
    camera->cullingMask = ~(1 << 5);
    arpg::test::RunFrames(1);
    EXPECT_FALSE(renderer->isVisible());
    camera->cullingMask = -1;
    arpg::test::RunFrames(1);
    EXPECT_TRUE(renderer->isVisible());
    // No frame follows, so disabling has to send the message by itself.
    renderer->setEnabled(false);
    EXPECT_EQ(g_seen.back(), "invisible") << "a disabled renderer is seen by nobody";
}

// Without a listener on the object, isVisible() must be worked out from the current positions at
// the moment of asking, as no frame runs until the watcher is added.
TEST_F(VisibilityTest, ARendererNobodyWatchesAnswersFromTheCamerasAsTheyStand) {
    auto* go = GameObject::Create("box");
    go->AddComponent<MeshFilter>()->setSharedMesh(Mesh::Cube());
    auto* renderer = go->AddComponent<MeshRenderer>();
    go->transform()->setPosition({0, 0, 10});
    EXPECT_TRUE(renderer->isVisible()) << "no frame needed";
    go->transform()->setPosition({-40, 0, 10});
    EXPECT_FALSE(renderer->isVisible());
    camera->transform()->setPosition({-40, 0, 0});
    EXPECT_TRUE(renderer->isVisible()) << "the camera came to it";
    renderer->setEnabled(false);
    EXPECT_FALSE(renderer->isVisible());
    renderer->setEnabled(true);

    // a watcher that joins later hears of what is already in view, and of what follows
    go->AddComponent<SeenLog>();
    arpg::test::RunFrames(1);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"visible"}));
    // The camera still stands at x = -40, so the box is now 80 units to its right.
    go->transform()->setPosition({40, 0, 10});
    arpg::test::RunFrames(1);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"visible", "invisible"}));
    EXPECT_FALSE(renderer->isVisible());
}

TEST_F(VisibilityTest, WorldAndScreenPointsRoundTrip) {
    // Moved and turned off the axes, so that a mistake in rotation or offset cannot cancel out.
    camera->transform()->setPosition({1, 2, -3});
    camera->transform()->setEulerAngles({10, 20, 0});
    for (bool ortho : {false, true}) {
        camera->orthographic = ortho;
        const Vector3 world(2, 1, 6);
        const Vector3 screen = camera->WorldToScreenPoint(world);
        const Vector3 back = camera->ScreenToWorldPoint(screen);
        EXPECT_NEAR(Vector3::Distance(back, world), 0.0f, 1e-3f) << ortho;
        const Ray ray = camera->ScreenPointToRay(screen);
        // The dot product is the distance along the ray to the point nearest world, given a
        // direction of unit length. If the ray truly passes through world, that nearest point is
        // world itself.
        const Vector3 along = ray.GetPoint(Vector3::Dot(world - ray.origin, ray.direction));
        EXPECT_NEAR(Vector3::Distance(along, world), 0.0f, 1e-3f) << ortho;
    }
    camera->orthographic = false;
    camera->transform()->setPosition({0, 0, 0});
    // Back at the origin and unturned, a point straight ahead falls in the middle of the screen,
    // 800 / 2 and 600 / 2, and the screen z is its distance from the camera, 5.
    camera->transform()->setRotation(Quaternion::identity());
    const Vector3 centre = camera->WorldToScreenPoint({0, 0, 5});
    EXPECT_NEAR(centre.x, 400, 1e-3f);
    EXPECT_NEAR(centre.y, 300, 1e-3f);
    EXPECT_NEAR(centre.z, 5, 1e-4f);
    // The camera covers the right half of its target. Sizes then come from the 256 x 128 texture
    // and not from the screen: 0.5 x 256 = 128 wide and 1 x 128 = 128 high.
    camera->rect = Rect(0.5f, 0, 0.5f, 1);
    camera->targetTexture = RenderTexture::GetTemporary(256, 128);
    EXPECT_EQ(camera->pixelWidth(), 128);
    EXPECT_EQ(camera->pixelHeight(), 128);
}

TEST(RenderTextureTest, TemporariesAreReusedOnceReleased) {
    // Dropping the free textures first means the two requests below cannot be answered from
    // leftovers. Those still in use remain counted, hence the baseline.
    RenderTexture::ReleaseFreeTemporaries();
    const int before = RenderTexture::TemporaryCount();
    auto a = RenderTexture::GetTemporary(64, 64);
    auto b = RenderTexture::GetTemporary(64, 64);
    EXPECT_NE(a, b);
    RenderTexture::ReleaseTemporary(a);
    EXPECT_EQ(RenderTexture::GetTemporary(64, 64), a);
    EXPECT_NE(RenderTexture::GetTemporary(64, 32), a) << "another size is another texture";
    // Two of 64 x 64 and one of 64 x 32 are new; the reused one adds nothing.
    EXPECT_EQ(RenderTexture::TemporaryCount(), before + 3);
}
