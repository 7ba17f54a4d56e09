#pragma once
#include <string>

#include "shop/ads/AdsUnit.h"

// The ad description copied into the tracker's ad messages.
struct DromletAdsUnitInfo {
    std::string adType;
    std::string adSource;
    std::string adValue;
    int adEcpm = 0;
    std::string adPlacement;

    DromletAdsUnitInfo() = default;
    explicit DromletAdsUnitInfo(const AdsUnit& unit);

    // The member name of an ad type ("Video"); the number as text for a value without a name.
    static std::string GetAdsTypeStr(AdsType adsType);
    static std::string GetAdsPlatformStr(AdsPlatform platform);
    static std::string GetAdsEcpmTierStr(AdsEcpmTier tier);
};
