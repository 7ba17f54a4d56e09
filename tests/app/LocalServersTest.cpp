/*
 * Checks that starting the local servers redirects the configured addresses to them, that the
 * game's own clients then get answers, and that a failed start leaves the addresses alone. The
 * tests change process-wide settings, so the fixture sets the network state before a test and
 * clears it afterwards. Network answers arrive while frames tick, which is why results are awaited
 * with TickUntil.
 */
#include "app/LocalServers.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/net/Url.h"
#include "framework/tables/VrelInitArgs.h"
#include "services/analytics/VrelServerArgs.h"
#include "services/net/WebTime.h"
#include "services/sdk/SDKManager.h"
#include "tests/services/ServerServicesTestSupport.h"

namespace {

using services_test::TickUntil;

class LocalServersTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::DeviceInfo::SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        engine::WebClient::SetPumpWaitMs(5);
        Vrel::PerFrameCallbacker::Instance();
    }
    void TearDown() override {
        // Ticks until the aborted requests are gone, so none is left over for the next test; the
        // pump wait is put back after that.
        engine::WebClient::AbortAll();
        TickUntil([] { return engine::WebClient::ActiveCount() == 0; }, 10);
        engine::WebClient::SetPumpWaitMs(0);
        engine::DeviceInfo::ClearOverrides();
    }
    // The last folder is left for the servers to make. The fixture is built anew for each test, so
    // each asks for its own directory.
    const std::string stateDir = arpg::test::MakeTempDir("servers") + "/standin";
};

// Compares the addresses before and after the start by their setting's name, then uses two real
// clients against them.
TEST_F(LocalServersTest, EveryServerAddressIsPointedAtTheStandInsKeepingItsPath) {
    const auto before = app::ConfiguredServerAddresses();
    // The list is taken before the start, which rewrites the addresses. The minimum count keeps an
    // empty table from passing the loop below unchecked.
    ASSERT_GE(before.size(), 8u); // the game server's four, both time sources, tracker, user data, ...
    std::string why;
    auto servers = app::LocalServers::Start(stateDir, why);
    ASSERT_TRUE(servers) << why;
    const std::string origin = servers->Origin();

    for (const auto& [where, url] : Vrel::VrelInitArgs::ServerAddresses()) {
        bool known = false;
        for (const auto& [was, old] : before)
            if (was == where) {
                known = true;
                EXPECT_EQ(url, engine::WithOrigin(old, origin)) << where;
            }
        // Catches an address that appears only after the start.
        EXPECT_TRUE(known) << where;
        // Searching backwards from position 0 is a starts-with test; the slash after the origin
        // keeps port 4000 from matching 40001.
        EXPECT_EQ(url.rfind(origin + "/", 0), 0u) << where << " " << url;
    }
    // Written out in full, so these paths are checked without relying on WithOrigin, which the
    // loop uses.
    EXPECT_EQ(SDKManager::SDKSettings().ArgsServer, origin + "/Game_server_tv_qmk/");
    EXPECT_EQ(SDKManager::SDKSettings().HotFixServer, origin + "/Resource_server/resources/");
    EXPECT_EQ(WebTime::webTimeSite(), origin + "/ts.php");
    EXPECT_EQ(WebTime::webTimeSiteBackup(), origin + "/QZ_Server_Time/getServerTime.json");

    // The game's own clients get their answers from them: trusted time and the configuration.
    SDKManager::Init(); // asks for the time
    EXPECT_TRUE(TickUntil([] { return WebTime::IsWebTimeAvailable(); }));
    // The callback holds a reference to this local, so the test waits for it before reading the
    // settings.
    bool done = false;
    VrelServerArgs::DownloadKeyValueData(
        "", [&](auto) { done = true; }, 10);
    ASSERT_TRUE(TickUntil([&] { return done; }));
    const auto notice = VrelServerArgs::Preset_GetSettingsNotice();
    ASSERT_TRUE(notice);
    EXPECT_NE(notice->find("Welcome"), std::string::npos);
    EXPECT_TRUE(VrelServerArgs::LastSaveKeyValues().count("Settings Notice")); // kept for starts without them
}

TEST_F(LocalServersTest, AServerAddressOfItsOwnKeepsThemOffByDefault) {
    EXPECT_TRUE(app::NoServerOfItsOwn()); // the shipped settings name only reserved hosts
    services_test::TempAssets assets;
    // The first host lies under the reserved .example domain and the second does not, so a single
    // host of the second kind is enough to turn the answer to false.
    assets.Write("table/VrelInitArgs.txt", "[WebTime]\nwebTimeSite=https://time.example/ts.php\n"
                                           "[DromletTracker]\nurl=https://track.studio-servers.net/QZ_Operate_Data/\n");
    Vrel::VrelInitArgs::ReloadArgsFromResources();
    EXPECT_FALSE(app::NoServerOfItsOwn());
}

TEST_F(LocalServersTest, AFolderThatCannotBeMadeIsReported) {
    // A regular file stands where a parent folder would be needed, so creating anything below it
    // must fail.
    const std::string file = arpg::test::MakeTempDir("blocked") + "/file";
    // The temporary stream closes at the end of this statement, so the file exists before the
    // start is tried.
    std::ofstream(file) << "x";
    std::string why;
    EXPECT_FALSE(app::LocalServers::Start(file + "/standin", why));
    // These words come from the exception that the StandIns constructor throws.
    EXPECT_NE(why.find("cannot be made"), std::string::npos) << why;
    Vrel::VrelInitArgs::Init();
    for (const auto& [where, url] : Vrel::VrelInitArgs::ServerAddresses())
        EXPECT_EQ(url.find("127.0.0.1"), std::string::npos) << where; // the addresses stay as written
}

} // namespace
