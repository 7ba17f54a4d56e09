#pragma once
// The bridge to a distribution channel's own SDK on the Android side. This build serves a channel
// without an SDK of its own: channel answers are simulated as native messages of the same form a
// channel SDK sends, and every feature query has a fixed answer.
#include <cstdint>
#include <string>
#include <string_view>

class VrelChannelManager {
public:
    // The native message of the channel: kChannelEventName, the scheduler's delimiter, the method
    // and its fields, each after the delimiter. It reaches the default event bus as the event
    // "VrelChannelEvent" with the method and the fields as its arguments.
    static constexpr const char* kChannelEventName = "VrelChannelEvent";
    // Joins the fields inside one channel answer text.
    static constexpr std::string_view ChannelEventDelims = "306k0co|i";

    // Hands "VrelChannelEvent" + delimiter + message to the frame scheduler's native message entry,
    // so a simulated channel reply takes the same road as a native one (delivered at once).
    static void FakePlatformMessage(const std::string& message);

    // ---- feature queries ----
    // Whether ads must play with the background music muted.
    static bool IsPlayAdsMute() { return false; }
    static bool HasPayServer() { return true; }
    static bool HasPayOrderCheck() { return true; }
    static bool IsRemoveAdsAvailable() { return true; }
    static bool IsAcceptAdsPolicy() { return true; }
    static bool HasAdsPermissions() { return true; }
    static bool IsAdsReady(const std::string& /*placement*/, bool /*isVideo*/) { return true; }
    static bool HasRestorePayNotice() { return false; }
    static bool IsIntegerPay() { return false; }
    static bool IsEveryTimeShowRequestAdsPermissions() { return false; }
    static bool IsNoGuestLogIn() { return false; }
    static bool IsEveryTimeStartNeedLogInThisChannel() { return false; }
    static bool IsMustRestorePayWhenLaunchGame() { return false; }
    static bool IsHideAdsEntryWhenNoAdsLoad() { return false; }
    static bool HasForum() { return false; }
    static bool HasRateUs() { return false; }
    static bool IsShowAdsPolicyButton() { return false; }
    static bool IsAdsAutoLoad() { return false; }
    static bool HasExitPanel() { return false; }
    static bool HasMoreGame() { return false; }
    static int32_t GetChannelExtraCode() { return 0; }
    // Flag 1: watch the application's resume while an ad shows; 2: also count the ad as watched
    // when the application comes back. No flag is set for this channel.
    static bool CheckChannelExtraCodeBitwise(int32_t bitwiseCode) { return (GetChannelExtraCode() & bitwiseCode) != 0; }
};
