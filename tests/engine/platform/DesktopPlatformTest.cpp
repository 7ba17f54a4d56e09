/*
 * Checks which addresses the desktop agrees to open and what it logs, without starting a browser.
 * The display variables, the URL opener and the log sink belong to the whole process, so the order
 * of the steps decides which case each call meets.
 */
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
    EXPECT_FALSE(engine::DesktopPlatform::OpenInSystemBrowser("https://example.com/update?token=secret"));
    ::setenv("DISPLAY", ":99", 1);
    // A display is set by now, so only the scheme can be the reason for the refusal.
    EXPECT_FALSE(engine::DesktopPlatform::OpenInSystemBrowser("file:///etc/passwd"));
    // With no opener set, OpenURL just logs the address, without query or fragment.
    engine::Application::SetUrlOpener(nullptr);
    engine::Application::OpenURL("https://pay.example/p?order=7#token=secret");
    engine::Log::RemoveSink(sink);
    ::unsetenv("DISPLAY");

    // addresses are logged without their query: it may carry ids and tokens
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "OpenURL: market://details (not a web address)");
    EXPECT_EQ(lines[1], "OpenURL: https://example.com/update (no display for a browser)");
    EXPECT_EQ(lines[2], "OpenURL: file:///etc/passwd (not a web address)");
    EXPECT_EQ(lines[3], "OpenURL: https://pay.example/p");
}

} // namespace
