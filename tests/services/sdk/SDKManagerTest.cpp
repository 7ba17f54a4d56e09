#include "services/sdk/SDKManager.h"

#include <memory>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/platform/DeviceInfo.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/AutoSaveDict.h"
#include "framework/save/DataCoder.h"
#include "services/net/CountryControl.h"
#include "services/net/WebTime.h"
#include "tests/engine/platform/RecordingAndroidBridge.h"
#include "tests/services/ServerServicesTestSupport.h"

using engine::test::RecordingAndroidScope;
using services_test::LogCapture;
using services_test::TempAssets;
using services_test::TickUntil;
using Vrel::DataCoder;

namespace {

constexpr const char* kSdk = SDKManager::kAndroidClassName;

class SDKManagerTest : public ::testing::Test {
protected:
    void SetUp() override { SetDeviceIdentifier("device-md5-0001"); }
    static void SetDeviceIdentifier(const std::string& id) {
        engine::DeviceInfo::SetOverrides(
            {.deviceUniqueIdentifier = id, .reachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork});
    }
    // The Android side answers the five start-up questions as given.
    void Answer(const std::string& country, const std::string& channel = "", const std::string& channelId = "") {
        bridge->Answer(kSdk, "getCountry", country);
        bridge->Answer(kSdk, "getResStringChannel", channel);
        bridge->Answer(kSdk, "getResStringChannelID", channelId);
    }

    RecordingAndroidScope bridge;
    services_test::ServicesTestBase base;
};

// ---- country -----------------------------------------------------------------------------------------

struct CountryCase {
    const char* fromDevice;
    const char* code;
    bool inland;
};

void PrintTo(const CountryCase& c, std::ostream* os) { *os << '"' << c.fromDevice << '"'; }

class SDKManagerCountryTest : public SDKManagerTest, public ::testing::WithParamInterface<CountryCase> {};

TEST_P(SDKManagerCountryTest, CountryIsUpperCaseWithUSForNone) {
    Answer(GetParam().fromDevice);
    SDKManager::Init();
    EXPECT_EQ(SDKManager::GetCountryShortName(), GetParam().code);
    EXPECT_EQ(SDKManager::IsInland(), GetParam().inland);
}

INSTANTIATE_TEST_SUITE_P(Codes, SDKManagerCountryTest,
                         ::testing::Values(CountryCase{"cn", "CN", true}, CountryCase{"", "US", false},
                                           CountryCase{"Jp", "JP", false}));

// ---- settings row and ids -----------------------------------------------------------------------------

TEST_F(SDKManagerTest, StartUpAsksTheAndroidSideInOrderAndLoadsTheShippedRow) {
    Answer("cn");
    SDKManager::Init();
    EXPECT_EQ(bridge->Methods(), (std::vector<std::string>{"getCountry", "getIMEI", "getApiVersion",
                                                           "getResStringChannel", "getResStringChannelID"}));
    EXPECT_EQ(SDKManager::GetAndroidAPIVersion(), 33);

    const SDKSettingsInfo& row = SDKManager::SDKSettings();
    EXPECT_EQ(row.IdStr(), "Android");
    EXPECT_EQ(row.ArgsServer, "https://config.dromlet.example/Game_server_tv_qmk/");
    EXPECT_EQ(row.DromletLogin.size(), 2u);
    EXPECT_TRUE(row.StatsService.empty());
    // The package names no channel: the row's defaults.
    EXPECT_EQ(SDKManager::GetPlatformChannel(), "Official");
    EXPECT_EQ(SDKManager::GetPlatformChannelID(), "OF");
    EXPECT_EQ(row.AppID, "com.studio.arpg");
    EXPECT_EQ(row.AppIDWithPlatform, "com.studio.arpg.Android");
    EXPECT_EQ(row.AppIDWithPlatformChannel, "com.studio.arpg.Android-Official");
}

TEST_F(SDKManagerTest, PackageChannelWinsAndThePerCountryTablesReadIt) {
    TempAssets assets;
    assets.Write("table/TableVersion.txt", "[Version]\nVersion=1.000\n[HW]\nCountry=Huawei\n[CNSET]\nCountry=CN\n");
    Answer("cn", "Huawei", "HW");
    SDKManager::Init();
    EXPECT_EQ(SDKManager::GetPlatformChannel(), "Huawei");
    EXPECT_EQ(SDKManager::GetPlatformChannelID(), "HW");
    EXPECT_EQ(SDKManager::SDKSettings().AppIDWithPlatformChannel, "com.studio.arpg.Android-Huawei");
    // The per-country tables take channel and country from here now, not from the Android side.
    bridge->Clear();
    const Vrel::CountryControlSet* set = Vrel::CountryControl::TryGetCountryControlSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->group, "HW");
    EXPECT_TRUE(bridge->calls().empty());
}

TEST(SDKSettingsInfoTest, DerivedIds) {
    struct Case {
        const char* appId;
        const char* appID;
        const char* withPlatform;
        const char* withChannel;
    };
    for (const Case& c : {Case{"com.game.", "com.game", "com.game.Android", "com.game.Android-Huawei"},
                          Case{"abc", "abc", "abc-Android", "abc-Android-Huawei"}}) {
        SDKSettingsInfo info;
        info.appId = c.appId;
        info.RefreshDerivedIds("Huawei");
        EXPECT_EQ(info.AppID, c.appID) << c.appId;
        EXPECT_EQ(info.AppIDWithPlatform, c.withPlatform) << c.appId;
        EXPECT_EQ(info.AppIDWithPlatformChannel, c.withChannel) << c.appId;
    }
}

// A row whose packageId cell is empty is ignored whole; one without the column is used.
TEST(SDKManagerTableTest, EmptyPackageIdGivesTheDefaultsAndAnError) {
    TempAssets assets;
    assets.Write("table/table_sdk.json", R"({"Android": {"id": "Android", "appId": "com.other", "packageId": "",
        "ArgsServer": "https://row.example/", "defaultChannel": "Row", "defaultChannelID": "RW"}})");
    RecordingAndroidScope bridge;
    services_test::ServicesTestBase base;
    LogCapture log;
    SDKManager::Init();
    const SDKSettingsInfo& row = SDKManager::SDKSettings();
    EXPECT_EQ(row.ArgsServer, "https://game.dromlet.example:11443/Game_server_tv_qmk/");
    EXPECT_EQ(row.HotFixServer, "https://res.dromlet.example:10000/Resource_server/resources/");
    EXPECT_EQ(row.packageId, engine::Application::identifier());
    EXPECT_EQ(row.appId, "arpg");
    EXPECT_EQ(row.AppIDWithPlatform, "arpg-Android");
    EXPECT_EQ(SDKManager::GetPlatformChannel(), "Default");
    EXPECT_EQ(SDKManager::GetPlatformChannelID(), "DF");
    EXPECT_TRUE(log.Has("has no usable \"Android\" row"));
}

TEST(SDKManagerTableTest, RowWithoutPackageIdColumnIsUsedAsItIs) {
    TempAssets assets;
    assets.Write("table/table_sdk.json",
                 R"({"Android": {"id": "Android", "appId": "com.other", "ArgsServer": "https://row.example/"}})");
    RecordingAndroidScope bridge;
    services_test::ServicesTestBase base;
    SDKManager::Init();
    EXPECT_EQ(SDKManager::SDKSettings().ArgsServer, "https://row.example/");
    EXPECT_EQ(SDKManager::SDKSettings().AppIDWithPlatform, "com.other-Android");
    // Neither package nor row names a channel.
    EXPECT_EQ(SDKManager::GetPlatformChannel(), "Default");
    EXPECT_EQ(SDKManager::GetPlatformChannelID(), "DF");
}

TEST(SDKManagerTableTest, MissingTableGivesTheDefaults) {
    TempAssets assets;
    assets.Remove("table/table_sdk.json");
    RecordingAndroidScope bridge;
    services_test::ServicesTestBase base;
    LogCapture log;
    SDKManager::Init();
    EXPECT_EQ(SDKManager::SDKSettings().ArgsServer, "https://game.dromlet.example:11443/Game_server_tv_qmk/");
    EXPECT_TRUE(log.Has("has no usable \"Android\" row"));
}

// The row holds the user-data server's token: nothing of it reaches the log.
TEST_F(SDKManagerTest, SettingsSecretsNeverReachTheLog) {
    LogCapture log;
    SDKManager::Init();
    ASSERT_EQ(SDKManager::SDKSettings().DromletLogin.size(), 2u);
    const std::string token = SDKManager::SDKSettings().DromletLogin[1];
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find(token), std::string::npos) << line;
}

// ---- device ids ---------------------------------------------------------------------------------------

TEST_F(SDKManagerTest, FirstStartStoresTheDeviceIdentifier) {
    SDKManager::Init();
    EXPECT_EQ(SDKManager::GetSavedDeviceID(), "device-md5-0001");
    EXPECT_EQ(DataCoder::LoadValue<std::string>(SDKManager::kDeviceIdKey), "device-md5-0001");
    EXPECT_EQ(SDKManager::GetSavedAFID(), "device-md5-0001");
    EXPECT_EQ(DataCoder::LoadValue<std::string>(SDKManager::kAFIdKey), "device-md5-0001");
}

TEST_F(SDKManagerTest, LaterStartKeepsTheStoredDeviceId) {
    DataCoder::SaveValue(SDKManager::kDeviceIdKey, std::string("kept-from-last-launch"));
    SDKManager::Init();
    EXPECT_EQ(SDKManager::GetSavedDeviceID(), "kept-from-last-launch");
}

TEST_F(SDKManagerTest, DeviceWithoutIdentifierGetsAGuid) {
    SetDeviceIdentifier("");
    SDKManager::Init();
    EXPECT_TRUE(std::regex_match(SDKManager::GetSavedDeviceID(),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << SDKManager::GetSavedDeviceID();
}

TEST_F(SDKManagerTest, ReloadReadsTheNewSaveWithoutMakingADeviceId) {
    SDKManager::Init();
    SDKManager::SetShakeDeviceActive(false);
    SDKManager::DealUserAgreement();
    // The whole save is replaced by one that holds only the rating flag.
    DataCoder::RemoveAllKeys();
    DataCoder::SaveValue(SDKManager::kHasRateUsKey, true);
    SDKManager::ReloadNeededSave();
    EXPECT_TRUE(SDKManager::ShakeDeviceActive());
    EXPECT_TRUE(SDKManager::HasRateUs());
    EXPECT_FALSE(SDKManager::HasDealUserAgreement());
    EXPECT_EQ(SDKManager::GetSavedDeviceID(), "");
    EXPECT_FALSE(DataCoder::HasKey(SDKManager::kDeviceIdKey));
}

TEST_F(SDKManagerTest, ForcedClearOfTheAgreementWritesWhileSavingIsOff) {
    SDKManager::Init();
    SDKManager::DealUserAgreement();
    ASSERT_TRUE(DataCoder::LoadValue<bool>(SDKManager::kDealUserAgreementKey));
    DataCoder::enableSave = false;
    SDKManager::ForcedClearDealUserAgreementFlag();
    EXPECT_FALSE(DataCoder::enableSave);
    DataCoder::enableSave = true;
    EXPECT_TRUE(DataCoder::HasKey(SDKManager::kDealUserAgreementKey));
    EXPECT_FALSE(DataCoder::LoadValue<bool>(SDKManager::kDealUserAgreementKey));
    EXPECT_FALSE(SDKManager::HasDealUserAgreement());
}

// ---- calls into the Android side ----------------------------------------------------------------------

TEST_F(SDKManagerTest, VibrationFollowsTheSavedSwitch) {
    SDKManager::Init();
    bridge->Clear();
    SDKManager::ShakeDevice(ShakeDeviceMode::Long);
    ASSERT_EQ(bridge->CountOf("shakeDevice"), 1u);
    EXPECT_EQ(std::get<int32_t>(bridge->CallsTo("shakeDevice")[0].args.at(0)), 3);

    SDKManager::SetShakeDeviceActive(false);
    EXPECT_FALSE(DataCoder::LoadValue<bool>(SDKManager::kShakeDeviceActiveKey));
    SDKManager::ShakeDevice(ShakeDeviceMode::VeryShort);
    EXPECT_EQ(bridge->CountOf("shakeDevice"), 1u);
}

TEST_F(SDKManagerTest, SplashAndStartNotification) {
    SDKManager::RemoveSplash();
    SDKManager::OnEngineStart();
    EXPECT_TRUE(bridge->desktop().record().splashRemoved);
    EXPECT_TRUE(bridge->desktop().record().engineStarted);
}

TEST_F(SDKManagerTest, PlatformSettingsJsonIsAnObjectOrNone) {
    SDKManager::Init();
    for (const char* text : {"", "not json", "[1, 2]"}) {
        bridge->desktop().settings().settingsString = text;
        EXPECT_FALSE(SDKManager::GetPlatformSettingsJson().has_value()) << text;
    }
    bridge->desktop().settings().settingsString = R"({"pushOn": 1, "name": "arpg"})";
    auto json = SDKManager::GetPlatformSettingsJson();
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ((*json)["pushOn"].AsInt(), 1);
    EXPECT_EQ((*json)["name"].AsString(), "arpg");
}

TEST_F(SDKManagerTest, OneAnswerServesEveryWaitingPermissionRequest) {
    bridge->desktop().settings().platformMessageObject = Vrel::PerFrameCallbacker::kInstanceName;
    bridge->desktop().settings().hasAdsPermissions = false;
    std::vector<bool> first, second;
    SDKManager::RequestCommonAdsPermissions([&](bool granted) { first.push_back(granted); });
    SDKManager::RequestCommonAdsPermissions([&](bool granted) { second.push_back(granted); });
    EXPECT_EQ(bridge->CountOf("requestCommonAdsPermissions"), 0u); // asked in the next pass
    ASSERT_TRUE(TickUntil([&] { return !first.empty() && !second.empty(); }, 30));
    services_test::TickUntil([] { return false; }, 5);
    EXPECT_EQ(first, std::vector<bool>{true});
    EXPECT_EQ(second, std::vector<bool>{true});
}

// The picture is taken through the engine at the moment of sharing; headless there is none, and a
// file left by an earlier capture is not shared in its place.
TEST_F(SDKManagerTest, ShareScreenSharesAScreenshotTakenNow) {
    const std::string path = engine::Application::persistentDataPath() + "/screen.png";
    std::ofstream(path, std::ios::binary) << "old";
    SDKManager::ShareScreen();
    EXPECT_EQ(bridge->CountOf("shareImage"), 0u);

    std::vector<std::string> captured;
    engine::Screen::SetScreenshotCapture([&](const std::string& p) {
        captured.push_back(p);
        std::ofstream(p, std::ios::binary) << "png";
        return true;
    });
    SDKManager::ShareScreen();
    EXPECT_EQ(captured, std::vector<std::string>{path});
    EXPECT_EQ(bridge->desktop().record().sharedImages, std::vector<std::string>{path});

    engine::Screen::SetScreenshotCapture([](const std::string&) { return false; }); // the write failed
    SDKManager::ShareScreen();
    EXPECT_EQ(bridge->desktop().record().sharedImages.size(), 1u);
    engine::Screen::SetScreenshotCapture({});
}

// ---- store pages --------------------------------------------------------------------------------------

// A remote link of "-" (stored by an earlier run) counts as none.
TEST_F(SDKManagerTest, RateAppWithoutRemoteLinkOpensTheMarketPage) {
    std::vector<std::string> opened;
    engine::Application::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    Vrel::AutoSaveDict<std::string, std::string> saved("VSA1-LSKV", {});
    (*saved.Value())["App Store Link"] = "-";
    saved.Save();
    SDKManager::RateApp();
    EXPECT_TRUE(SDKManager::HasRateUs());
    EXPECT_TRUE(DataCoder::LoadValue<bool>(SDKManager::kHasRateUsKey));
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=" + engine::Application::identifier()});
    engine::Application::SetUrlOpener(nullptr);
}

TEST_F(SDKManagerTest, RateAppOpensAStoredRemoteLink) {
    std::vector<std::string> opened;
    engine::Application::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    Vrel::AutoSaveDict<std::string, std::string> saved("VSA1-LSKV", {});
    (*saved.Value())["App Store Link"] = "https://store.example/arpg";
    saved.Save();
    SDKManager::RateApp();
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/arpg"});
    engine::Application::SetUrlOpener(nullptr);
}

TEST_F(SDKManagerTest, StartUpAsksForTrustedTimeWithTheRightOrder) {
    arpg::test::LocalHttpServer timeServer;
    timeServer.On("GET", "/ts",
                  [](const arpg::test::HttpRequestRecord&) { return arpg::test::HttpReply(503, "down"); });
    WebTime::webTimeSite() = timeServer.Url("/ts");
    Answer("US");
    SDKManager::Init();
    ASSERT_TRUE(TickUntil([&] { return timeServer.RequestCount() > 0; }, 300));
    EXPECT_EQ(timeServer.Requests()[0].path, "/ts");
}

} // namespace
