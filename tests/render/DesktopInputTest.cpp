/*
 * Feeds window events into DesktopInput and checks what the engine's input, screen and widgets
 * make of them. Key and mouse events are posted first, and an engine tick then carries them to the
 * buttons, the joystick and the key state before anything is read. The window size set before each
 * fixture test is shared by the canvas layout and by the flip from window rows to screen rows. The
 * last test needs neither ticks nor events: it compares placeholder colours and labels directly.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/render/DesktopInput.h"
#include "engine/render/Placeholder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"

using namespace engine;
using render::DesktopInput;

namespace {

class DesktopInputTest : public ::testing::Test {
protected:
    void SetUp() override { DesktopInput::Resized(360, 640); }
    // Engine objects and input state outlive a test, so both are cleared here; a key still held,
    // such as Escape, would otherwise reach the next test.
    void TearDown() override {
        Engine::Reset();
        Input::Reset();
    }
    static void Frame() { Engine::Tick(1.0f / 60.0f); }
};

TEST_F(DesktopInputTest, TheMouseClicksAButtonAsOneTouch) {
    UiNode canvas = UiNode::Canvas("Canvas", {360, 640}, 0.5f);
    UiNode::EventSystemObject();
    int clicks = 0;
    // window pixels run down from the top: the button sits in the top-left corner
    canvas.Child("Button").Corner(TextAnchor::UpperLeft, {100, 60}, {10, -10}).Image().Button([&] { ++clicks; });
    Frame();
    // The canvas has the window's size, so its scale is 1 and the button covers window x 10..110
    // and y 10..70, with (50, 40) inside.
    DesktopInput::MouseButton(0, true, 50, 40);
    Frame();
    // The engine counts rows up from the bottom: 640 - 40 = 600.
    EXPECT_EQ(Input::mousePosition().y, 600.0f);
    DesktopInput::MouseButton(0, false, 50, 40);
    Frame();
    EXPECT_EQ(clicks, 1);
    // the same press at the bottom of the window misses it
    DesktopInput::MouseButton(0, true, 50, 620);
    Frame();
    DesktopInput::MouseButton(0, false, 50, 620);
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(DesktopInputTest, KeysDriveTheJoystickAndEscapeIsBack) {
    UiNode canvas = UiNode::Canvas("Canvas", {360, 640}, 0.5f);
    auto* stick = canvas.Child("Stick").Corner(TextAnchor::LowerLeft, {200, 200}).Image().Add<Joystick>();
    Frame();
    DesktopInput::Key(KeyCode::W, true);
    DesktopInput::Key(KeyCode::RightArrow, true);
    Frame();
    // A letter key and an arrow key are mixed on purpose: both feed one stick, and a unit diagonal
    // has about 0.71 on each axis.
    EXPECT_GT(stick->Direction().x, 0.5f);
    EXPECT_GT(stick->Direction().y, 0.5f);
    DesktopInput::Key(KeyCode::W, false);
    DesktopInput::Key(KeyCode::RightArrow, false);
    Frame();
    EXPECT_EQ(stick->Direction().x, 0.0f);
    DesktopInput::Key(KeyCode::Escape, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Back));
}

TEST_F(DesktopInputTest, AResizeRefitsTheScreenAndTheCanvas) {
    UiNode canvas = UiNode::Canvas("Canvas", {360, 640}, 0.0f); // matches the width
    EXPECT_FLOAT_EQ(canvas.Get<Canvas>()->scaleFactor(), 1.0f);
    DesktopInput::Resized(720, 1280);
    EXPECT_EQ(Screen::width(), 720);
    EXPECT_EQ(Screen::height(), 1280);
    // No tick is run after the resize, so the scale must already be right when read: 720 / 360 =
    // 2.
    EXPECT_FLOAT_EQ(canvas.Get<Canvas>()->scaleFactor(), 2.0f);
    DesktopInput::Resized(0, 0); // minimised: the last size stays
    EXPECT_EQ(Screen::width(), 720);
}

TEST(PlaceholderTest, NamesGiveStableDistinctColoursAndShortLabels) {
    EXPECT_TRUE(render::PlaceholderColor("Icons/Sword").r == render::PlaceholderColor("Icons/Sword").r);
    const char* names[] = {"Icons/Sword", "Icons/Sword2", "Icons/Shield", "Icons/sword", "a", "b"};
    for (const char* a : names)
        for (const char* b : names) {
            // Comparing pointers is enough, since both loops walk the same array.
            if (a == b) continue;
            const Color x = render::PlaceholderColor(a), y = render::PlaceholderColor(b);
            // The differences of the three channels are summed, so two colours may agree in one
            // channel and still count as distinct.
            EXPECT_GT(std::abs(x.r - y.r) + std::abs(x.g - y.g) + std::abs(x.b - y.b), 0.02f) << a << " / " << b;
        }
    EXPECT_EQ(render::PlaceholderLabel("UI/Icons/hero_01.png"), "hero_01");
    // The limit of 4 counts characters, not bytes: each of these takes three bytes in UTF-8.
    EXPECT_EQ(render::PlaceholderLabel("Icons/火焰之剑的名字很长很长", 4), "火焰之剑");
    EXPECT_EQ(render::PlaceholderLabel(""), "");
}

} // namespace
