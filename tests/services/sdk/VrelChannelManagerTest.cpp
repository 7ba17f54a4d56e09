#include "services/sdk/VrelChannelManager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/VrelExtend.h"
#include "framework/events/EventSender.h"
#include "framework/events/PerFrameCallbacker.h"

namespace {

// A simulated channel reply reaches the bus at once, split as a native one would be.
TEST(VrelChannelManagerTest, FakeMessagesTakeTheNativeRoad) {
    Vrel::PerFrameCallbacker::Instance();
    const std::string D(Vrel::PerFrameCallbacker::PlatformEventDelims);
    std::vector<std::vector<std::string>> received;
    auto listener = Vrel::VrelExtend::AddEventListener(nullptr, "VrelChannelEvent", [&](Vrel::GameEvent& e) {
        std::vector<std::string> args;
        for (size_t i = 0; i < e.ArgCount(); ++i) args.push_back(*e.Arg<std::string>(i));
        received.push_back(args);
    });

    VrelChannelManager::FakePlatformMessage("OnClickAds" + D + "banner");
    const std::string common =
        "CommonResult" + D + "3" + D + "0" + D + "Test" + std::string(VrelChannelManager::ChannelEventDelims) + "user";
    VrelChannelManager::FakePlatformMessage(common);
    VrelChannelManager::FakePlatformMessage("OnChannelLogOut");
    EXPECT_EQ(received,
              (std::vector<std::vector<std::string>>{
                  {"OnClickAds", "banner"}, {"CommonResult", "3", "0", "Test306k0co|iuser"}, {"OnChannelLogOut"}}));
    Vrel::EventSender::DefaultInstance().Remove(listener);
}

TEST(VrelChannelManagerTest, ThisChannelPlaysAdsWithMusic) {
    EXPECT_FALSE(VrelChannelManager::IsPlayAdsMute());
    EXPECT_EQ(VrelChannelManager::ChannelEventDelims.size(), 9u);
    EXPECT_FALSE(VrelChannelManager::CheckChannelExtraCodeBitwise(1));
    EXPECT_FALSE(VrelChannelManager::CheckChannelExtraCodeBitwise(2));
}

} // namespace
