#include "shop/ads/AdsPlatformTool.h"

#include "engine/core/Log.h"
#include "shop/ads/AdsManager.h"

void AdsPlatformTool::Init() {
    AdsManager::Init();
    if (AdsManager::GetAdsSetting().version == 0) {
        // This build ships no ad tables (it has no ad network): ads off is its normal state.
        engine::Log::Debug("AdsPlatformTool: 找不到广告表或者广告表版本为0！");
        return;
    }
    // With ad tables but no network adapter nothing can load: said once, and ads stay off.
    engine::Log::Error("AdsPlatformTool: no ad network adapter is available; no ad network is initialised");
}

bool AdsPlatformTool::IsNoAds() { return AdsManager::IsNoAds(); }
