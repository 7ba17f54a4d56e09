/*
 * Checks how screen, canvas and camera sizes are turned into the static values of MyScreen. Each
 * test sets up a screen and either a canvas or a tagged camera, asks for the computation and
 * compares the results, which stay as they are until the next update.
 */
#include "ui/startup/MyScreen.h"

#include <gtest/gtest.h>

#include "engine/anim/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiBuilder.h"
#include "tests/support/TestEnv.h"

namespace {
class MyScreenTest : public ::testing::Test {
protected:
    // Clears the scene, so that the canvas of one test is not found by another that expects none.
    void SetUp() override { engine::Engine::Reset(); }
};
} // namespace

TEST_F(MyScreenTest, WithoutAUiCameraWorldUnitsArePixelsAndTheCanvasGivesItsScaleAndSize) {
    // Twice the canvas's 1080 x 1920 in both directions, hence scale 2; the world size is the
    // local size times that scale, 1080 * 2 = 2160.
    engine::Screen::SetSize(2160, 3840);
    engine::UiNode::Canvas("Canvas", {1080, 1920}, 0);
    engine::Canvas::ForceUpdateCanvases();

    MyScreen::Init();
    EXPECT_FLOAT_EQ(MyScreen::width, 2160);
    EXPECT_FLOAT_EQ(MyScreen::height, 3840);
    EXPECT_FLOAT_EQ(MyScreen::screenToWorldScaleX, 1);
    EXPECT_FLOAT_EQ(MyScreen::canvasLocalScaleX, 2);
    EXPECT_FLOAT_EQ(MyScreen::canvasLocalScaleY, 2);
    EXPECT_FLOAT_EQ(MyScreen::canvasLocalWidth, 1080);
    EXPECT_FLOAT_EQ(MyScreen::canvasLocalHeight, 1920);
    EXPECT_FLOAT_EQ(MyScreen::canvasWorldWidth, 2160);
    EXPECT_FLOAT_EQ(MyScreen::canvasWorldHeight, 3840);

    // Init computes once; only an explicit update sees the new screen
    engine::Screen::SetSize(1080, 1920);
    // The canvas must take up the new screen size first, or the update below would read its old
    // scale.
    engine::Canvas::ForceUpdateCanvases();
    MyScreen::Init();
    EXPECT_FLOAT_EQ(MyScreen::canvasLocalScaleX, 2);
    MyScreen::UpdataMyScreen();
    EXPECT_FLOAT_EQ(MyScreen::canvasLocalScaleX, 1);
    EXPECT_FLOAT_EQ(MyScreen::width, 1080);
}

TEST_F(MyScreenTest, TheUiCameraGivesTheScreenSizeInItsWorldUnits) {
    engine::Screen::SetSize(1000, 2000);
    auto* camObj = engine::GameObject::Create("UICamera");
    camObj->setTag(MyScreen::kUiCameraTag);
    auto* cam = camObj->AddComponent<engine::Camera>();
    cam->orthographic = true;
    // Half the visible height, so the height is 10 units. The width follows the screen's shape, 10
    // * 1000 / 2000 = 5, and one pixel is 10 / 2000 = 0.005 units.
    cam->orthographicSize = 5;

    // Not Init, which computes only once and could keep values from an earlier test.
    MyScreen::UpdataMyScreen();
    EXPECT_NEAR(MyScreen::width, 5, 1e-4);
    EXPECT_NEAR(MyScreen::height, 10, 1e-4);
    EXPECT_NEAR(MyScreen::screenToWorldScaleX, 0.005, 1e-7);
    EXPECT_NEAR(MyScreen::screenToWorldScaleY, 0.005, 1e-7);
    // no "Canvas" in the scene: neutral scale, no size
    EXPECT_FLOAT_EQ(MyScreen::canvasLocalScaleX, 1);
    EXPECT_FLOAT_EQ(MyScreen::canvasWorldWidth, 0);
}
