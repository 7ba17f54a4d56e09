#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/io/FileSystem.h"
#include "engine/io/PngWriter.h"
#include "tests/support/TestEnv.h"

TEST(PngWriterTest, WritesAPngThatImageToolsRead) {
    std::string dir = arpg::test::MakeTempDir("png");
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            pixels.insert(pixels.end(), {static_cast<uint8_t>(x * 255), 0, static_cast<uint8_t>(y * 100), 255});
    ASSERT_TRUE(engine::WritePng(dir + "/a.png", 2, 3, pixels));
    auto bytes = engine::FileSystem::ReadBytes(dir + "/a.png");
    ASSERT_TRUE(bytes);
    EXPECT_EQ((*bytes)[1], 'P');
    EXPECT_FALSE(engine::WritePng(dir + "/b.png", 2, 2, pixels)); // size mismatch
    if (std::system("command -v identify >/dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick not installed";
    std::string cmd = "identify -format '%w %h' " + dir + "/a.png > " + dir + "/id.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(engine::FileSystem::ReadText(dir + "/id.txt"), std::optional<std::string>("2 3"));
}
