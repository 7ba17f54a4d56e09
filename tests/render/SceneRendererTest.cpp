#include <gtest/gtest.h>

#include <cstdlib>

#include <memory>
#include <string>

#include "engine/anim/Camera.h"
#include "engine/anim/Material.h"
#include "engine/anim/Mesh.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Placeholder.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UiBuilder.h"

using namespace engine;
using engine::render::Pixels;

namespace {

constexpr int kW = 360, kH = 640;

class SceneRendererTest : public ::testing::Test {
protected:
    std::unique_ptr<render::Window> window;
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        render::Window::Options o;
        o.width = kW;
        o.height = kH;
        o.fitToDisplay = false;
        window = render::Window::Open(o);
        if (!window) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
    }
    void TearDown() override {
        Engine::Reset();
        window.reset();
    }
    // one fixed-step frame, drawn and read back
    Pixels Shoot() {
        Engine::Tick(1.0f / 60.0f);
        window->Draw();
        return window->ReadPixels();
    }
    static Camera* MakeCamera() {
        auto* go = GameObject::Create("Main Camera");
        go->setTag("MainCamera");
        go->transform()->setPosition({0, 0, -10});
        auto* cam = go->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color(0, 0, 0, 1);
        GameObject::Create("Sun")->AddComponent<Light>(); // shines along +z, onto the faces we see
        return cam;
    }
    static GameObject* Shape(const std::string& name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> m,
                             Vector3 at, float size) {
        auto* go = GameObject::Create(name);
        go->transform()->setPosition(at);
        go->transform()->setLocalScale({size, size, size});
        go->AddComponent<MeshFilter>()->setSharedMesh(std::move(mesh));
        go->AddComponent<MeshRenderer>()->setSharedMaterial(std::move(m));
        return go;
    }
    static std::shared_ptr<Material> Colored(const std::string& name, Color c) {
        auto m = std::make_shared<Material>(name);
        m->setColor(c);
        return m;
    }
    // pixel at a screen point (origin bottom-left)
    static Color At(const Pixels& p, Vector2 screen) {
        return p.At(static_cast<int>(screen.x), p.height - 1 - static_cast<int>(screen.y));
    }
    static bool Near(const Color& a, const Color& b, float tol = 0.08f) {
        return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
    }
};

TEST_F(SceneRendererTest, ShapesTransparencyChineseTextAndMasksLandWhereTheyShould) {
    Camera* cam = MakeCamera();
    Shape("red box", Mesh::Cube(), Colored("red", {1, 0, 0, 1}), {-1.5f, 2, 0}, 1.5f);
    Shape("green box", Mesh::Cube(), Colored("green", {0, 1, 0, 1}), {1.5f, 2, 0}, 1.5f);
    Shape("glass", Mesh::Quad(), Colored("glass", {0, 0, 1, 0.5f}), {1.5f, 2, -1.5f}, 1.0f);

    UiNode canvas = UiNode::Canvas("Canvas", {kW, kH}, 0.5f);
    UiNode panel =
        canvas.Child("Panel").Corner(TextAnchor::LowerCenter, {320, 300}, {0, 10}).Image("", {0.8f, 0.8f, 0.8f, 1});
    panel.Child("Title").Top(70).Text("中文标题", 40, TextAnchor::MiddleCenter, Color::black());
    // a scroll list: a 120 tall viewport over 200 of rows, the rest hangs below it, clipped
    UiNode content = panel.Child("List").Corner(TextAnchor::LowerLeft, {150, 120}, {10, 80}).Scroll();
    content.Size(0, 200);
    for (int i = 0; i < 4; ++i)
        content.Child("Row" + std::to_string(i))
            .Top(50, i * 50.0f)
            .Image("", i % 2 ? Color(1, 0, 1, 1) : Color(1, 1, 0, 1));
    // a stencil mask: a 60 square showing the middle of a 120 square
    UiNode masked =
        panel.Child("Masked").Corner(TextAnchor::LowerRight, {60, 60}, {-40, 110}).Image("", {0.2f, 0.2f, 0.2f, 1});
    masked.Ensure<Mask>();
    masked.Child("Big").Corner(TextAnchor::MiddleCenter, {120, 120}).Image("", {0, 0.6f, 1, 1});

    const Pixels p = Shoot();
    ASSERT_EQ(p.width, kW);
    // shapes where the camera puts them, lit (shared corners make the faces shade softly)
    auto Shows = [&](Vector3 world) {
        const Vector3 sp = cam->WorldToScreenPoint(world);
        return At(p, {sp.x, sp.y});
    };
    const Color red = Shows({-1.5f, 2, -0.75f});
    EXPECT_GT(red.r, 0.6f);
    EXPECT_LT(red.g + red.b, 0.1f);
    const Color green = Shows({1.5f - 0.6f, 2 - 0.6f, -0.75f});
    EXPECT_GT(green.g, 0.6f);
    EXPECT_LT(green.r + green.b, 0.1f);
    // the half-transparent blue quad in front of the green box blends with it
    const Color glass = Shows({1.5f, 2, -1.5f});
    EXPECT_LT(glass.r, 0.1f);
    EXPECT_NEAR(glass.b, 0.5f, 0.08f);
    EXPECT_NEAR(glass.g, green.g / 2, 0.15f);
    EXPECT_TRUE(Near(At(p, {5, kH - 5.0f}), {0, 0, 0}));

    // the panel (x 20..340, y 10..310) and its title: dark glyph pixels in the top 70, centred
    EXPECT_TRUE(Near(At(p, {30, 20}), {0.8f, 0.8f, 0.8f}));
    int dark = 0, darkLeft = 0, darkRight = 0;
    for (int y = 240; y < 310; ++y)
        for (int x = 20; x < 340; ++x)
            if (At(p, {float(x), float(y)}).r < 0.3f) {
                ++dark;
                (x < 180 ? darkLeft : darkRight)++;
            }
    EXPECT_GT(dark, 400);          // four Chinese characters at 40 pixels
    EXPECT_LT(dark, 70 * 320 / 2); // glyphs, not a filled box
    EXPECT_GT(darkLeft, dark / 4);
    EXPECT_GT(darkRight, dark / 4);

    // the list's viewport is x 30..180, y 90..210: rows 0 and 1 show, rows 2 and 3 are cut off
    EXPECT_TRUE(Near(At(p, {100, 185}), {1, 1, 0}));
    EXPECT_TRUE(Near(At(p, {100, 135}), {1, 0, 1}));
    EXPECT_TRUE(Near(At(p, {100, 60}), {0.8f, 0.8f, 0.8f}));
    // the stencil mask (x 240..300, y 120..180) shows its child inside and nothing of it outside
    EXPECT_TRUE(Near(At(p, {270, 150}), {0, 0.6f, 1}));
    EXPECT_TRUE(Near(At(p, {225, 150}), {0.8f, 0.8f, 0.8f}));
    EXPECT_TRUE(Near(At(p, {270, 195}), {0.8f, 0.8f, 0.8f}));
}

TEST_F(SceneRendererTest, AThousandObjectsOverFiveMeshesAndFiveMaterialsTakeAFewDozenCalls) {
    Camera* cam = MakeCamera();
    cam->orthographic = true;
    cam->orthographicSize = 20;
    std::shared_ptr<Mesh> meshes[5] = {Mesh::Cube(), Mesh::Quad(), Mesh::Cube(), Mesh::Quad(), Mesh::Cube()};
    std::shared_ptr<Material> mats[5];
    for (int i = 0; i < 5; ++i) mats[i] = Colored("m" + std::to_string(i), {0.2f * i, 1 - 0.2f * i, 0.5f, 1});
    for (int i = 0; i < 1000; ++i)
        Shape("o" + std::to_string(i), meshes[i % 5], mats[(i / 5) % 5],
              {-10 + static_cast<float>(i % 40) * 0.5f, -12 + static_cast<float>(i / 40) * 1.0f, 0}, 0.4f);
    Shoot();
    const auto& s = window->stats();
    EXPECT_EQ(s.meshInstances, 1000);
    EXPECT_LE(s.meshDraws, 25);
    EXPECT_LE(s.drawCalls, 36);
}

TEST_F(SceneRendererTest, APanelOfImagesAndTextsIsOneUiCall) {
    UiNode canvas = UiNode::Canvas("Canvas", {kW, kH}, 0.5f);
    for (int i = 0; i < 30; ++i) {
        UiNode cell = canvas.Child("Cell" + std::to_string(i))
                          .Corner(TextAnchor::UpperLeft, {50, 50}, {10.0f + (i % 6) * 55.0f, -10.0f - (i / 6) * 55.0f})
                          .Image("", {0.3f, 0.3f, 0.3f, 1});
        cell.Child("Label").Stretch().Text(std::to_string(i) + "级", 18);
    }
    Shoot();
    EXPECT_EQ(window->stats().uiDrawCalls, 1);
    EXPECT_EQ(window->stats().uiQuads >= 30, true);
}

TEST_F(SceneRendererTest, MissingIconsAreStandInsOfTheirOwnColour) {
    UiNode canvas = UiNode::Canvas("Canvas", {kW, kH}, 0.5f);
    canvas.Child("Sword").Corner(TextAnchor::LowerLeft, {100, 100}, {10, 10}).Image("Icons/Missing/Sword");
    canvas.Child("Shield").Corner(TextAnchor::LowerLeft, {100, 100}, {150, 10}).Image("Icons/Missing/Shield");
    const Pixels p = Shoot();
    // a corner of each keeps clear of its label
    const Color sword = At(p, {14, 14}), shield = At(p, {154, 14});
    EXPECT_TRUE(Near(sword, render::PlaceholderColor("Icons/Missing/Sword"), 0.02f));
    EXPECT_TRUE(Near(shield, render::PlaceholderColor("Icons/Missing/Shield"), 0.02f));
    EXPECT_FALSE(Near(sword, shield, 0.1f));
    // the short name is written on it: some pixels of the middle differ from the fill
    int label = 0;
    for (int y = 40; y < 80; ++y)
        for (int x = 15; x < 105; ++x)
            if (!Near(At(p, {float(x), float(y)}), sword, 0.1f)) ++label;
    EXPECT_GT(label, 30);
}

TEST_F(SceneRendererTest, AStandInsNameStaysInsideItAndOffOtherWidgetsTexts) {
    UiNode canvas = UiNode::Canvas("Canvas", {kW, kH}, 0.5f);
    // a card frame with the card's title drawn over its middle; a narrow picture with a long name
    canvas.Child("Frame").Corner(TextAnchor::LowerLeft, {200, 120}, {10, 10}).Image("Icons/Missing/frame_grey");
    canvas.Child("Title")
        .Corner(TextAnchor::LowerLeft, {200, 40}, {10, 50})
        .Text("标题", 30, TextAnchor::MiddleCenter, {1, 0, 0, 1});
    canvas.Child("Narrow").Corner(TextAnchor::LowerLeft, {40, 40}, {250, 10}).Image("Icons/Missing/a_very_long_name");
    const Pixels p = Shoot();
    const Color frame = render::PlaceholderColor("Icons/Missing/frame_grey");
    const Color ink = render::LabelColorOn(frame);
    // no pixel of the frame in the name's colour: only its fill and the red title
    int named = 0;
    for (int y = 12; y < 128; ++y)
        for (int x = 12; x < 208; ++x)
            if (Near(At(p, {float(x), float(y)}), ink, 0.15f)) ++named;
    EXPECT_EQ(named, 0);
    // nothing drawn beside the narrow picture: only the background there
    const Color background = At(p, {330, 300});
    int spilled = 0;
    for (int y = 5; y < 55; ++y)
        for (int x = 215; x < 340; ++x)
            if ((x < 250 || x >= 290 || y < 10 || y >= 50) && !Near(At(p, {float(x), float(y)}), background, 0.05f))
                ++spilled;
    EXPECT_EQ(spilled, 0);
}

TEST_F(SceneRendererTest, GreyMaterialTakesTheColourOut) {
    UiNode canvas = UiNode::Canvas("Canvas", {kW, kH}, 0.5f);
    canvas.Child("Plain").Corner(TextAnchor::LowerLeft, {50, 50}, {10, 10}).Image("", {1, 0, 0, 1});
    UiNode grey = canvas.Child("Grey").Corner(TextAnchor::LowerLeft, {50, 50}, {100, 10}).Image("", {1, 0, 0, 1});
    grey.Get<Image>()->setMaterial("UI/Material/ImageGreyShader");
    const Pixels p = Shoot();
    EXPECT_TRUE(Near(At(p, {30, 30}), {1, 0, 0}));
    const Color g = At(p, {120, 30});
    EXPECT_NEAR(g.r, 0.299f, 0.03f);
    EXPECT_NEAR(g.g, g.r, 0.02f);
    EXPECT_NEAR(g.b, g.r, 0.02f);
}

} // namespace

namespace {
TEST_F(SceneRendererTest, AMeshEditedInPlaceIsDrawnAsItIsNow) {
    Camera* cam = MakeCamera();
    auto mesh = Mesh::Quad();
    Shape("sheet", mesh, Colored("white", {1, 1, 1, 1}), {0, 0, 0}, 2.0f);
    const Vector3 left = cam->WorldToScreenPoint({-2, 0, 0}), middle = cam->WorldToScreenPoint({0, 0, 0});
    Pixels p = Shoot();
    EXPECT_GT(At(p, {middle.x, middle.y}).r, 0.5f);
    EXPECT_LT(At(p, {left.x, left.y}).r, 0.1f);
    for (Vector3& v : mesh->vertices) v.x -= 1.0f; // same counts, new place
    p = Shoot();
    EXPECT_GT(At(p, {left.x + 2, left.y}).r, 0.5f);
}
} // namespace
