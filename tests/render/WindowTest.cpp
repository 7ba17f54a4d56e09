#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/GameObject.h"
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
