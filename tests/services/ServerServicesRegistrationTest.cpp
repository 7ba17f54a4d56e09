/*
 * Runs the start-up of the server-side services from registration to reload, with a local
 * configuration server, a recording Android bridge and a log capture to observe it.
 * RegisterServerServices only fills the slots; VrelUtils::Init then runs them, and later work
 * arrives while the tests tick frames. The fixture writes the local server's address into the
 * settings table before a test body runs, so the services find it when they start. Results are
 * read from the service getters, the bridge's call list, the server's request list, the log and
 * the save.
 */
#include "services/ServerServicesRegistration.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/FileSystem.h"
#include "framework/VrelUtils.h"
#include "framework/condition/VrelCondition.h"
#include "framework/save/DataCoder.h"
#include "services/analytics/AFControlInfo.h"
#include "services/analytics/EventTracker.h"
#include "services/analytics/VrelCrashReporterInit.h"
#include "services/analytics/VrelServerArgs.h"
#include "services/analytics/VrelUserInfo.h"
#include "services/sdk/HotFix.h"
#include "services/sdk/SDKManager.h"
#include "tests/engine/platform/RecordingAndroidBridge.h"
#include "tests/services/ServerServicesTestSupport.h"

using arpg::test::HttpReply;
using arpg::test::HttpRequestRecord;
using services_test::LogCapture;
using services_test::TickUntil;
using Vrel::VrelServiceSlot;
using Vrel::VrelUtils;

namespace {

// Reads the remote texts from the save itself, so a test sees what was written and not what
// VrelServerArgs holds in memory.
auto SavedTexts() { return Vrel::DataCoder::LoadDict<std::string, std::string>(VrelServerArgs::kLastSaveKeyValuesKey); }

// The constructor puts this text into the settings table, and the first start-up test searches the
// captured log lines for it.
constexpr const char* kToken = "registration-test-token-77";

// The whole start-up against a configuration server on 127.0.0.1, named by the settings table.
class ServerServicesRegistrationTest : public ::testing::Test {
protected:
    // The members are already built when this body runs, so the server's address is known and the
    // copied assets can be changed.
    ServerServicesRegistrationTest() {
        // This one entry is what the tests later find as the App Store link and as the single text
        // in the save.
        server.On("POST", "/cfg/getGameChannelKeyData.json", [](const HttpRequestRecord&) {
            HttpReply reply(200, R"({"resultCode": 1, "data": {"data": [
                {"key": "App Store Link", "value": "https://store.example/arpg", "remarks": "[Save]"}]}})");
            reply.contentType = "application/json";
            return reply;
        });
        server.On("POST", "/cfg/getGameChannelTypeData.json", [](const HttpRequestRecord&) {
            return HttpReply(200, R"({"resultCode": 1, "data": {"data": [{"id": 1}]}})");
        });
        assets.Write("table/table_sdk.json", R"({"Android": {"id": "Android", "appId": "com.studio.arpg.",
            "packageId": "com.studio.arpg", "defaultChannel": "Official", "defaultChannelID": "OF",
            "ArgsServer": ")" + server.Url("/cfg/") +
                                                 R"(", "DromletLogin": "X-Arpg-Key|)" + kToken + R"("}})");
    }
    // VrelCondition holds its server list service statically. Clearing it keeps a later test from
    // asking through services that belonged to this one.
    void TearDown() override { Vrel::VrelCondition::SetServerListService({}); }

    // Compares the whole path, so requests for the key data and for the type data are counted
    // apart.
    size_t RequestsTo(const std::string& path) const {
        auto all = server.Requests();
        return static_cast<size_t>(
            std::count_if(all.begin(), all.end(), [&](const auto& r) { return r.path == path; }));
    }

    // Members are destroyed from the last to the first: log removes its sink, then base aborts
    // open requests and ticks them out while bridge and server still exist. Moving base above them
    // would end them before that clean-up.
    arpg::test::LocalHttpServer server;
    services_test::TempAssets assets;
    engine::test::RecordingAndroidScope bridge;
    services_test::ServicesTestBase base;
    LogCapture log;
};

TEST_F(ServerServicesRegistrationTest, FillsTheSlotsOfEveryServiceThatExists) {
    RegisterServerServices();
    for (VrelServiceSlot slot : {VrelServiceSlot::DayImpressionInit,
                                 VrelServiceSlot::WebTimeInit,
                                 VrelServiceSlot::HotFixInit,
                                 VrelServiceSlot::SDKManagerInit,
                                 VrelServiceSlot::PlayerImpressionInit,
                                 VrelServiceSlot::EventTrackerInit,
                                 VrelServiceSlot::CountryControlInit,
                                 VrelServiceSlot::DromletTrackerInit,
                                 VrelServiceSlot::EventTrackerCheckToPatchPayMoneyError,
                                 VrelServiceSlot::WebTimeResave,
                                 VrelServiceSlot::DayImpressionReload,
                                 VrelServiceSlot::SDKManagerReload,
                                 VrelServiceSlot::PlayerImpressionReload,
                                 VrelServiceSlot::EventTrackerReload,
                                 VrelServiceSlot::DromletTrackerReload,
                                 VrelServiceSlot::VrelUserInfoReload,
                                 VrelServiceSlot::HotFixReload,
                                 VrelServiceSlot::VrelServerArgsReload,
                                 VrelServiceSlot::DownloadRemoteConfig,
                                 VrelServiceSlot::RemoveSplash,
                                 VrelServiceSlot::EngineStart,
                                 VrelServiceSlot::ShakeDeviceVeryShort,
                                 VrelServiceSlot::SaveLastWebTime})
        EXPECT_TRUE(VrelUtils::HasServiceCall(slot)) << static_cast<int>(slot);
    // Registering starts nothing.
    EXPECT_TRUE(bridge->calls().empty());
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(ServerServicesRegistrationTest, StartUpAsksForTheRemoteConfigurationAndThenTellsTheAndroidSide) {
    RegisterServerServices();
    VrelUtils::Init();
    EXPECT_EQ(bridge->CountOf("getCountry"), 1u);
    EXPECT_EQ(bridge->CountOf("removeSplash"), 0u); // 0.03 s later
    // The answer comes in through the frame loop, so the remote values can be checked only after
    // ticking.
    ASSERT_TRUE(TickUntil([&] { return VrelServerArgs::IsEverDownloadKeyValueSuccess(); }));
    EXPECT_EQ(RequestsTo("/cfg/getGameChannelKeyData.json"), 1u);
    EXPECT_EQ(server.Requests().at(0).Param("key"), std::optional<std::string>(""));
    EXPECT_EQ(VrelServerArgs::Preset_GetAppStoreLink(), std::optional<std::string>("https://store.example/arpg"));
    ASSERT_TRUE(TickUntil([&] { return bridge->CountOf("onEngineStart") > 0; }));
    // Methods are listed in the order they were called, so comparing the two positions shows that
    // the splash went away before the engine start was reported.
    auto methods = bridge->Methods();
    auto splash = std::find(methods.begin(), methods.end(), "removeSplash");
    auto started = std::find(methods.begin(), methods.end(), "onEngineStart");
    ASSERT_NE(splash, methods.end());
    EXPECT_LT(splash, started);
    EXPECT_EQ(EventTracker::TotalActiveDays(), 1);
    EXPECT_EQ(VrelUserInfo::totalStartTimes(), 1);

    // The condition language's server lists are the configuration server's.
    EXPECT_EQ(Vrel::VrelCondition::Evaluate("u7 <<<< 名单"), std::optional<bool>(false)); // asked, not answered yet
    // The false above is the result before the list has arrived. The evaluation also sends the
    // request, and the frames run here bring in its reply, whose single row makes the list count
    // as containing u7.
    ASSERT_TRUE(TickUntil([&] { return VrelServerArgs::QueryLastSaveKeyListContain("名单", "u7"); }));
    // Still one request, although the loop above may have put the question many times.
    EXPECT_EQ(RequestsTo("/cfg/getGameChannelTypeData.json"), 1u);

    // Tokens and keys of the settings never reach the log.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find(kToken), std::string::npos) << line;
}

TEST_F(ServerServicesRegistrationTest, StartUpDrawsTheAttributionSampleAndStartsTheCrashReporterOnce) {
    RegisterServerServices();
    EXPECT_EQ(bridge->CountOf("startCrashReporter"), 0u);
    // The result of the draw is kept under this key. Its absence here, after registration, shows
    // that Init makes the draw.
    EXPECT_FALSE(Vrel::DataCoder::HasKey(AFControlInfo::kCanTrackKey));
    VrelUtils::Init();
    EXPECT_EQ(bridge->CountOf("startCrashReporter"), 1u);
    EXPECT_TRUE(Vrel::DataCoder::HasKey(AFControlInfo::kCanTrackKey));
    // A second direct call must leave the count at 1, so the reporter has to remember that it was
    // started.
    VrelCrashReporterInit::Init();
    EXPECT_EQ(bridge->CountOf("startCrashReporter"), 1u);
}

TEST_F(ServerServicesRegistrationTest, StartUpOfflineGoesOn) {
    // Comes after the fixture has switched the network on and before Init, so the whole start-up
    // sees the device offline.
    engine::DeviceInfo::SetReachability(engine::NetworkReachability::NotReachable);
    RegisterServerServices();
    VrelUtils::Init();
    // The engine start is still reported, which shows that the start-up does not wait for the
    // remote configuration.
    ASSERT_TRUE(TickUntil([&] { return bridge->CountOf("onEngineStart") > 0; }));
    EXPECT_FALSE(VrelServerArgs::IsInDownloadKeyValues());
    EXPECT_FALSE(VrelServerArgs::IsEverDownloadKeyValueSuccess());
    // Offline, the download is not even tried, so there is no failed request either.
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(ServerServicesRegistrationTest, PlayedTimeRefreshesTheActivityDaysOnANewDay) {
    RegisterServerServices();
    VrelUtils::Init();
    ASSERT_EQ(EventTracker::TotalActiveDays(), 1);
    // One frame of a whole day: the played-time pass runs its refresh.
    services_test::TickUntil([] { return false; }, 1);
    // 86400 seconds are exactly one day, so the calendar day changes whatever the time of day was,
    // and the active days go from 1 to 2.
    engine::Engine::Tick(86400.0f);
    // The condition is never true, so this only runs frames, in which the played-time pass gets
    // its turn after the long one.
    services_test::TickUntil([] { return false; }, 4);
    // One event for the new day, although several frames follow the change.
    EXPECT_EQ(log.Count("EventTracker: event Login_Next_Day"), 1);
    EXPECT_EQ(EventTracker::TotalActiveDays(), 2);
}

TEST_F(ServerServicesRegistrationTest, SaveReplacementReloadsTheServicesFromTheNewSave) {
    RegisterServerServices();
    VrelUtils::Init();
    ASSERT_TRUE(TickUntil([&] { return VrelServerArgs::IsEverDownloadKeyValueSuccess(); }));
    // The other save holds no value for this switch. The reload has to bring back the default,
    // true, and not keep the false held in memory.
    SDKManager::SetShakeDeviceActive(false);
    // This device keeps a downloaded APK; the other save names one of its own device.
    ASSERT_TRUE(engine::FileSystem::WriteText(Vrel::HotFix::UpdateApkPath() + "1.2.apk", "apk"));
    // File and key agree on 1.2, so this device has a download that its save correctly names.
    Vrel::HotFix::SetLastDownloadApkKey("1.2");

    // Replaces the contents of the store directly, while the services still hold the old values in
    // memory.
    Vrel::DataCoder::RemoveAllKeys();
    Vrel::DataCoder::SaveValue(Vrel::HotFix::kLastDownloadApkKeySaveKey, std::string("9.9"));
    Vrel::DataCoder::SaveValue(VrelUserInfo::kTotalStartTimesKey, 4);
    Vrel::DataCoder::SaveValue(EventTracker::kPayMoneyKey, 9.0f);
    Vrel::DataCoder::SaveValue(EventTracker::kNeedPatchPayMoneyErrorKey, 2); // repaired long ago
    Vrel::DataCoder::CheckDirtyToSaveKeys();
    VrelUtils::ReloadNeededSave();
    // The reload counts as a start on top of the new save: 4 + 1 = 5.
    EXPECT_EQ(VrelUserInfo::totalStartTimes(), 5);
    EXPECT_FLOAT_EQ(EventTracker::PayMoney(), 9.0f);
    EXPECT_TRUE(SDKManager::ShakeDeviceActive());
    // The 9.9 of the other save is overwritten with 1.2, since the key has to name the file that
    // lies on this device.
    EXPECT_EQ(Vrel::DataCoder::LoadValue<std::string>(Vrel::HotFix::kLastDownloadApkKeySaveKey), "1.2");
    // One event from Init and one from the reload, in line with the extra start counted above.
    EXPECT_EQ(log.Count("EventTracker: event Start_Game"), 2);
    // The remote values of this run go into the new save.
    EXPECT_EQ(SavedTexts()->size(), 1u);
}

} // namespace
