#pragma once

// The ads start-up and the dispatcher to the ad networks. Static; main thread only. The network
// adapters and the background interstitial join with the ad networks.
class AdsPlatformTool {
public:
    // Builds the ad graph; without an ad settings table (or with version 0) ads stay off.
    static void Init();
    static bool IsNoAds();
};
