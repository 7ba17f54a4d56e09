/*
 * Checks the start-up arguments that VrelInitArgs reads from an ini-style text, both as shipped
 * and from texts the tests supply. Init reads the sections, GetBase, GetValue and GetEditor look
 * into them, and three version flags are kept apart from the sections. All of this is static
 * state, as is the reader installed in IniReader, so the fixture clears both around each test.
 * Init has to be called after a replacement reader is installed, since a second Init does not read
 * again.
 */
#include "framework/tables/VrelInitArgs.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/io/FileSystem.h"
#include "framework/tables/IniReader.h"
#include "tests/support/TestEnv.h"

using Vrel::IniReader;
using Vrel::VrelInitArgs;

namespace {

class VrelInitArgsTest : public ::testing::Test {
protected:
    // Starts each test as if Init had never run, with an empty reader in place of one a test may
    // have installed.
    void SetUp() override {
        VrelInitArgs::ResetForTests();
        IniReader::SetSmartPathReader({});
    }
    // Needed as well as SetUp: a reader installed by a test may capture that test's locals by
    // reference and must not outlive them.
    void TearDown() override {
        IniReader::SetSmartPathReader({});
        VrelInitArgs::ResetForTests();
    }
};

// Runs against the shipped file, so it mostly checks that sections and keys are present and
// plausible; changing those settings can break it.
TEST_F(VrelInitArgsTest, ReadsShippedArgumentsBySection) {
    EXPECT_TRUE(VrelInitArgs::GetBase("VersionManager").HasError()); // nothing before Init
    VrelInitArgs::Init();
    EXPECT_TRUE(VrelInitArgs::IsInlandVersion());
    EXPECT_FALSE(VrelInitArgs::IsNoPurchaseVersion());
    EXPECT_TRUE(VrelInitArgs::IsSelfDeliveryVersion());
    EXPECT_EQ(VrelInitArgs::GetBase("VersionChannelType")["Type"].AsString(), "国内Android官网");
    EXPECT_GT(VrelInitArgs::GetValue("AutoManageDisableLogDelay").AsInt(), 0);
    // GetValue and GetEditor read different keys of the same section, so one can be above 0 while
    // the other is 0.
    EXPECT_EQ(VrelInitArgs::GetEditor("AutoManageDisableLogDelay").AsInt(), 0);
    EXPECT_FLOAT_EQ(VrelInitArgs::GetBase("CameraSettings")["跟随Y"].AsFloat(), 14.5f);
    EXPECT_FLOAT_EQ(VrelInitArgs::GetBase("CameraSettings")["跟随Z"].AsFloat(), -9.5f);
    EXPECT_GT(VrelInitArgs::GetValue("AutoRefreshPurchaseFeeNoticeInterval").AsInt(), 0);
    EXPECT_TRUE(VrelInitArgs::GetBase("AddDromletNoticeReceiver")["通知接收器"].AsBool());
    EXPECT_TRUE(VrelInitArgs::GetBase("AddDromletNoticeReceiver")["礼包接收器"].AsBool());
    for (const char* key : {"付费金额玩家定义", "广告次数玩家定义"}) {
        std::string thresholds = VrelInitArgs::GetBase("UserProprety")[key].AsString();
        // Three separators mean four thresholds in the list.
        EXPECT_EQ(std::count(thresholds.begin(), thresholds.end(), '|'), 3) << key;
    }
    EXPECT_FALSE(VrelInitArgs::GetBase("SabrileGameID")["URL"].AsString().empty());
    EXPECT_FALSE(VrelInitArgs::GetBase("SabrileGameID")["IsTest"].HasError());
    for (const char* key : {"urlInland", "urlOverseas", "urlPayInland", "urlPayOverseas"})
        EXPECT_FALSE(VrelInitArgs::GetBase("DromletService")[key].AsString().empty()) << key;
    EXPECT_TRUE(VrelInitArgs::GetValue("NoSuchSection").HasError());
}

// An empty optional from the reader stands for a missing file. Init must survive that, sections
// then read as errors, and the flags do not share one default: self-delivery is true, the other
// two false.
TEST_F(VrelInitArgsTest, WithoutFileFlagsTakeTheirDefaults) {
    IniReader::SetSmartPathReader([](const std::string&) { return std::optional<std::string>(); });
    VrelInitArgs::Init();
    EXPECT_TRUE(VrelInitArgs::GetBase("VersionManager").HasError());
    EXPECT_TRUE(VrelInitArgs::GetValue("AutoManageDisableLogDelay").HasError());
    EXPECT_EQ(VrelInitArgs::GetValue("AutoManageDisableLogDelay").AsInt(), 0);
    EXPECT_FALSE(VrelInitArgs::IsInlandVersion());
    EXPECT_FALSE(VrelInitArgs::IsNoPurchaseVersion());
    EXPECT_TRUE(VrelInitArgs::IsSelfDeliveryVersion());
}

TEST_F(VrelInitArgsTest, FlagsAreCachedAndWritable) {
    // Captured by reference in the reader below, so assigning a new text later changes what the
    // next read returns.
    std::string text = "[VersionManager]\n是否国内版=0\n是否无内购版=true\n是否自己推广版=False\n";
    IniReader::SetSmartPathReader([&](const std::string& path) {
        EXPECT_EQ(path, "table/VrelInitArgs.txt");
        return std::optional<std::string>(text);
    });
    VrelInitArgs::Init();
    // The flags accept both notations, 0 or 1 and true or False. The values seen here are the ones
    // that have to survive the reload further down.
    EXPECT_FALSE(VrelInitArgs::IsInlandVersion());
    EXPECT_TRUE(VrelInitArgs::IsNoPurchaseVersion());
    EXPECT_FALSE(VrelInitArgs::IsSelfDeliveryVersion());

    // A second Init does nothing; a reload replaces the sections but not the cached flags.
    text = "[VersionManager]\n是否国内版=1\n[Extra]\nValue=7\n";
    VrelInitArgs::Init();
    // The new text already has [Extra], so an error here proves that the second Init read nothing.
    EXPECT_TRUE(VrelInitArgs::GetValue("Extra").HasError());
    VrelInitArgs::ReloadArgsFromResources();
    EXPECT_EQ(VrelInitArgs::GetValue("Extra").AsInt(), 7);
    // The text now says 1 for this flag, but the cached 0 from the first read still holds.
    EXPECT_FALSE(VrelInitArgs::IsInlandVersion());

    // Each setter is given the opposite of the cached value, so a setter without effect would be
    // noticed.
    VrelInitArgs::SetIsInlandVersion(true);
    VrelInitArgs::SetIsSelfDeliveryVersion(true);
    VrelInitArgs::SetIsNoPurchaseVersion(false);
    EXPECT_TRUE(VrelInitArgs::IsInlandVersion());
    EXPECT_TRUE(VrelInitArgs::IsSelfDeliveryVersion());
    EXPECT_FALSE(VrelInitArgs::IsNoPurchaseVersion());
}

TEST_F(VrelInitArgsTest, OriginPathReadsTheFileOrRaises) {
    // The data path is shared by the whole process, so it is remembered here and put back at the
    // end for the tests that read shipped files.
    const std::string shipped = engine::Application::dataPath();
    std::string dir = arpg::test::MakeTempDir("origin");
    engine::Application::SetDataPath(dir);
    // The folder is still empty. Unlike Init without a file, this way of loading throws.
    EXPECT_THROW(VrelInitArgs::ReloadArgsFromOriginPath(), std::runtime_error);

    ASSERT_TRUE(engine::FileSystem::CreateDirectories(dir + "/table"));
    ASSERT_TRUE(
        engine::FileSystem::WriteText(dir + "/table/VrelInitArgs.txt", "[AutoManageDisableLogDelay]\nEditor=5\n"));
    VrelInitArgs::ReloadArgsFromOriginPath();
    EXPECT_EQ(VrelInitArgs::GetEditor("AutoManageDisableLogDelay").AsInt(), 5);
    engine::Application::SetDataPath(shipped);
}

} // namespace
