#include "engine/platform/DesktopPlatform.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace {

TEST(DesktopPlatform, OpensOnlyWebAddressesAndOnlyWithADisplay) {
    std::vector<std::string> lines;
    int sink = engine::Log::AddSink([&](engine::LogLevel, std::string_view m) { lines.emplace_back(m); });
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    engine::DesktopPlatform::Install();

    engine::Application::OpenURL("market://details?id=com.example.game");
    EXPECT_FALSE(engine::DesktopPlatform::OpenInSystemBrowser("https://example.com/update"));
    ::setenv("DISPLAY", ":99", 1);
    EXPECT_FALSE(engine::DesktopPlatform::OpenInSystemBrowser("file:///etc/passwd"));
    engine::Log::RemoveSink(sink);
    engine::Application::SetUrlOpener(nullptr);
    ::unsetenv("DISPLAY");

    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "OpenURL: market://details?id=com.example.game (not a web address)");
    EXPECT_EQ(lines[1], "OpenURL: https://example.com/update (no display for a browser)");
    EXPECT_EQ(lines[2], "OpenURL: file:///etc/passwd (not a web address)");
}

} // namespace
