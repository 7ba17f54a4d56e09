/*
 * Opens windows on SDL's offscreen driver and checks the frames, screenshots and developer panels
 * they give. RunWindow takes a frame count, a setup callback and an optional picture path, and
 * returns a code the tests read as a skip when it is not zero. Components created in the tests do
 * their work in Update and leave results in static fields, which can still be read once the run is
 * over.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <string>

#include "engine/core/Component.h"
#include "engine/core/DevGui.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/io/FileSystem.h"
#include "engine/render/Window.h"
#include "tests/support/TestEnv.h"

TEST(WindowTest, DrawsFramesAndWritesTheLastOneAsAPng) {
    // The last argument of 0 keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string shot = arpg::test::MakeTempDir("render") + "/shot.png";
    bool setUp = false;
    int rc = engine::render::RunWindow(
        3,
        [&] {
            setUp = true;
            engine::GameObject::Create("thing")->transform()->setPosition({1, 0, 2});
        },
        shot);
    if (rc != 0) GTEST_SKIP() << "no OpenGL context on this machine";
    EXPECT_TRUE(setUp);
    auto size = engine::FileSystem::FileSize(shot);
    ASSERT_TRUE(size);
    // The size shows that a picture was written, not what is on it.
    EXPECT_GT(*size, 100u);
}

namespace {
// Asks for a screenshot from inside a frame, as the game's share button does.
class Photographer : public engine::Component {
public:
    static inline std::string path;
    static inline int taken = 0;
    static inline bool ok = false;
    void Update() override {
        // The counter rises on each update but equals 0 just once, so a single capture is made, in
        // the middle of the first frame.
        if (taken++ == 0) ok = engine::Screen::CaptureScreenshot(path);
    }
};
} // namespace

TEST(WindowTest, ScreenshotsAskedDuringAFrameAreWrittenAtOnce) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The path has to be set before the run, because the first frame already uses it.
    Photographer::path = arpg::test::MakeTempDir("render") + "/screen.png";
    int rc =
        engine::render::RunWindow(3, [] { engine::GameObject::Create("camera man")->AddComponent<Photographer>(); });
    if (rc != 0) GTEST_SKIP() << "no OpenGL context on this machine";
    EXPECT_TRUE(Photographer::ok);
    auto size = engine::FileSystem::FileSize(Photographer::path);
    ASSERT_TRUE(size);
    EXPECT_GT(*size, 100u);
    // Once the window is closed nothing draws the screen any more.
    EXPECT_FALSE(engine::Screen::CaptureScreenshot(Photographer::path + ".after"));
    EXPECT_FALSE(engine::FileSystem::FileSize(Photographer::path + ".after"));
}

namespace {
// Builds a developer panel every frame, as the console does.
class Console : public engine::Component {
public:
    static inline int shown = 0;
    static inline bool pressed = false;
    std::string line = "help";
    void Update() override {
        if (engine::DevGui::BeginPanel("Console", engine::Rect(0, 0, 200, 100))) {
            ++shown;
            engine::DevGui::Label("ready");
            engine::DevGui::TextField("cmd", line);
            // The |= keeps a press from any frame and still calls Button each time, so the widget
            // is built in every frame the panel is open.
            pressed |= engine::DevGui::Button("Run");
            engine::DevGui::ScreenLine({0, 0}, {100, 100}, engine::Color::white());
        }
        // Called outside the if, so the panel is ended even when BeginPanel returned false.
        engine::DevGui::EndPanel();
    }
};
} // namespace

TEST(WindowTest, TheDeveloperGuiIsThereWhileTheWindowIsOpen) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string text = "help";
    EXPECT_FALSE(engine::DevGui::Button("Run")); // headless: nothing is pressed or edited
    EXPECT_FALSE(engine::DevGui::TextField("cmd", text));
    {
        // The window lives in an inner block: its destructor runs at the closing brace, and the
        // check after the block sees the state without a window.
        auto window = engine::render::Window::Open();
        if (!window) GTEST_SKIP() << "no OpenGL context on this machine";
        EXPECT_TRUE(engine::DevGui::available());
        engine::GameObject::Create("console")->AddComponent<Console>();
        for (int i = 0; i < 3; ++i) {
            window->PollEvents();
            window->Frame(1.0f / 60.0f);
        }
        EXPECT_EQ(Console::shown, 3);
        EXPECT_FALSE(Console::pressed);
        // outside a frame the widgets are ignored, not fatal
        EXPECT_FALSE(engine::DevGui::BeginPanel("Late", engine::Rect(0, 0, 10, 10)));
        engine::DevGui::EndPanel();
        // Reset while the window is still open, so the console object does not outlive it.
        engine::Engine::Reset();
    }
    EXPECT_FALSE(engine::DevGui::available());
}
