/*
 * Checks that the crash reporter starts exactly once per run, whether it is asked for before or
 * after VrelUtils::Init. Each test writes the settings row first, then reads the start count and
 * the app id recorded on the Android side of the desktop bridge.
 */
#include "services/analytics/VrelCrashReporterInit.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/platform/DesktopAndroidBridge.h"
#include "framework/VrelUtils.h"
#include "services/sdk/SDKManager.h"
#include "tests/engine/platform/RecordingAndroidBridge.h"
#include "tests/services/ServerServicesTestSupport.h"

using services_test::LogCapture;
using services_test::TempAssets;

namespace {

constexpr const char* kRowAppId = "7c0ffee123";

class VrelCrashReporterInitTest : public ::testing::Test {
protected:
    void SettingsRow(const std::string& crashReporterCell) const {
        // The cell goes into the JSON as raw text, so it must not need escaping.
        assets.Write("table/table_sdk.json", R"({"Android": {"id": "Android", "appId": "com.studio.arpg.",
            "packageId": "com.studio.arpg", "CrashReporter": ")" +
                                                 crashReporterCell + R"("}})");
    }
    const engine::DesktopAndroidBridge::Record& AndroidSide() { return bridge->desktop().record(); }

    TempAssets assets;
    engine::test::RecordingAndroidScope bridge;
    services_test::ServicesTestBase base;
    LogCapture log;
};

TEST_F(VrelCrashReporterInitTest, TwoCallsBeforeTheStartUpStartItOnceAtItsEnd) {
    SettingsRow(kRowAppId);
    // Both early calls must leave the count at 0; VrelUtils::Init then makes the single start.
    VrelCrashReporterInit::Init();
    VrelCrashReporterInit::Init();
    EXPECT_EQ(AndroidSide().crashReporterStarts, 0);

    Vrel::VrelUtils::Init();
    EXPECT_EQ(AndroidSide().crashReporterStarts, 1);
    EXPECT_EQ(AndroidSide().crashReporterAppId, kRowAppId);
    VrelCrashReporterInit::Init();
    EXPECT_EQ(AndroidSide().crashReporterStarts, 1);
    // The app id must not show up in any captured log line.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find(kRowAppId), std::string::npos) << line;
}

TEST_F(VrelCrashReporterInitTest, AfterTheStartUpItStartsAtOnceWithTheBuildDefault) {
    // A "-" cell counts as no id, so the default is expected.
    SettingsRow("-");
    Vrel::VrelUtils::Init();
    VrelCrashReporterInit::Init();
    VrelCrashReporterInit::Init();
    EXPECT_EQ(AndroidSide().crashReporterStarts, 1);
    EXPECT_EQ(AndroidSide().crashReporterAppId, VrelCrashReporterInit::kDefaultAppId);
}

} // namespace
