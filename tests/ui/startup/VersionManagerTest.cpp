/*
 * Checks how the channel text in the init arguments, together with what the Android package
 * reports, decides the build's channel and its feature flags. Parsing is tested alone first; the
 * fixture tests then call Configure() once and read the static VersionManager queries. The order
 * inside Configure() matters, because the channel is worked out from a file and a bridge that must
 * both be in place before the services start.
 */
#include "ui/startup/VersionManager.h"

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/DesktopAndroidBridge.h"
#include "tests/services/ServerServicesTestSupport.h"

namespace {

// The build's init arguments name `channelType`; the Android package answers as `settings` says.
class VersionManagerTest : public ::testing::Test {
protected:
    // Before anything reads the init arguments.
    void Configure(const std::string& channelType, engine::DesktopAndroidBridge::Settings settings = {}) {
        // The file and the bridge come first; constructing the base last keeps anything it starts
        // from reading the arguments too early.
        assets_.Write("table/VrelInitArgs.txt", "[VersionChannelType]\nType=" + channelType + "\n");
        engine::AndroidBridge::Install(std::make_shared<engine::DesktopAndroidBridge>(std::move(settings)));
        base_.emplace();
    }
    // Declared before the base, so it is destroyed after it and the asset files outlast the
    // services that read them.
    services_test::TempAssets assets_;
    // Optional so that its construction can wait for Configure() and not happen with the fixture.
    std::optional<services_test::ServicesTestBase> base_;
};

} // namespace

TEST(VersionManagerParse, ChannelTexts) {
    // Known names must match in full, and any whole number is taken as it is, even one without a
    // name such as 9 or -1. Partial names, trailing letters and leading spaces give nullopt, which
    // is kept apart from 0, the overseas channel.
    const std::pair<const char*, std::optional<int32_t>> cases[] = {
        {"海外", 0},
        {"国内Android官网", 1},
        {"国内Android渠道", 2},
        {"国内Android官网内购审核", 3},
        {"国内iOS", 4},
        {"2", 2},
        {"9", 9},
        {"-1", -1},
        {"国内", std::nullopt},
        {"2x", std::nullopt},
        {" 2", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(VersionManager::ParseChannelType(text), expected) << text;
}

TEST_F(VersionManagerTest, InlandOfficialBuildHasLogInAndUpdatesAndIsNotSelfPromotedOffToutiao) {
    Configure("国内Android官网");
    EXPECT_EQ(VersionManager::versionChannelType(), VersionChannelType::InlandAndroidOfficial);
    EXPECT_TRUE(VersionManager::IsInland());
    EXPECT_TRUE(VersionManager::HasLogin());
    EXPECT_TRUE(VersionManager::HasApkUpdate());
    EXPECT_TRUE(VersionManager::HasGameServerLeaderboard());
    EXPECT_TRUE(VersionManager::IsInlandAndroid());
    EXPECT_FALSE(VersionManager::IsInlandIOS());
    EXPECT_FALSE(VersionManager::IsInlandAndroidChannel());
    EXPECT_FALSE(VersionManager::IsDisablePurchase());
    EXPECT_FALSE(VersionManager::HasRateUs());
    EXPECT_FALSE(VersionManager::HasMoreGame());
    EXPECT_TRUE(VersionManager::IsAndroid());
    EXPECT_FALSE(VersionManager::IsIOS());
    EXPECT_FALSE(VersionManager::IsSelfDeliveryVersion()); // the package's channel is not "Toutiao"
}

TEST_F(VersionManagerTest, NoPurchasePackageTurnsAChannelBuildIntoThePurchaseReviewBuild) {
    engine::DesktopAndroidBridge::Settings settings;
    // The package's argument overrides the file: type 2 is configured, but the build reports type
    // 3 and so stops counting as a channel build.
    settings.userArgs = "NoPurchase";
    settings.channel = "Toutiao";
    Configure("国内Android渠道", settings);
    EXPECT_EQ(VersionManager::versionChannelType(), VersionChannelType::InlandAndroidOfficialPurchaseReview);
    EXPECT_TRUE(VersionManager::IsDisablePurchase());
    EXPECT_TRUE(VersionManager::HasApkUpdate());
    EXPECT_TRUE(VersionManager::HasRateUs());
    EXPECT_FALSE(VersionManager::IsInlandAndroidChannel());
    EXPECT_TRUE(VersionManager::IsSelfDeliveryVersion()); // promoted through Toutiao
}

TEST_F(VersionManagerTest, ChannelStoreBuildIsNeverSelfPromoted) {
    engine::DesktopAndroidBridge::Settings settings;
    // Same package channel as in the review build above, yet the result is false: for a store
    // build the channel type outweighs the package's channel.
    settings.channel = "Toutiao";
    Configure("2", settings);
    EXPECT_TRUE(VersionManager::IsInlandAndroidChannel());
    EXPECT_TRUE(VersionManager::HasLogin());
    EXPECT_FALSE(VersionManager::HasApkUpdate());
    EXPECT_FALSE(VersionManager::IsSelfDeliveryVersion());
}

TEST_F(VersionManagerTest, InlandIOSConfigurationOnAndroidHasNoLogIn) {
    // The configured type says iOS while the bridge is Android. The platform check follows the
    // device, but log-in stays off because of the type.
    Configure("国内iOS");
    EXPECT_TRUE(VersionManager::IsInlandAndroid());
    EXPECT_FALSE(VersionManager::IsInlandIOS());
    EXPECT_FALSE(VersionManager::HasLogin());
    EXPECT_TRUE(VersionManager::HasRateUs());
}

TEST_F(VersionManagerTest, OverseasAndUnknownChannelsStaySelfPromotedWithChannelFlagsOff) {
    Configure("9");
    // The unnamed number is kept and not turned into the overseas type, so the flags tied to named
    // channels stay off, rating included.
    EXPECT_EQ(static_cast<int32_t>(VersionManager::versionChannelType()), 9);
    EXPECT_FALSE(VersionManager::IsInland());
    EXPECT_FALSE(VersionManager::HasLogin());
    EXPECT_FALSE(VersionManager::HasRateUs());
    EXPECT_FALSE(VersionManager::HasGameServerLeaderboard());
    EXPECT_FALSE(VersionManager::IsInlandAndroid());
    // Outside the inland builds the package's channel need not be "Toutiao" for this to hold.
    EXPECT_TRUE(VersionManager::IsSelfDeliveryVersion());
}

TEST_F(VersionManagerTest, UnreadableChannelTextIsTheOverseasBuild) {
    // One character longer than the known name, so parsing fails and the channel falls back to
    // overseas. Unlike the unnamed 9, this fallback does offer rating.
    Configure("海外版");
    EXPECT_EQ(VersionManager::versionChannelType(), VersionChannelType::Overseas);
    EXPECT_TRUE(VersionManager::HasRateUs());
    EXPECT_FALSE(VersionManager::IsInland());
    EXPECT_TRUE(VersionManager::IsSelfDeliveryVersion());
}
