#include <gtest/gtest.h>

#include <cstdlib>

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/io/FileSystem.h"
#include "engine/render/Window.h"
#include "tests/support/TestEnv.h"

TEST(WindowTest, DrawsFramesAndWritesTheLastOneAsAPng) {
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
        if (taken++ == 0) ok = engine::Screen::CaptureScreenshot(path);
    }
};
} // namespace

TEST(WindowTest, ScreenshotsAskedDuringAFrameAreWrittenAtOnce) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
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
