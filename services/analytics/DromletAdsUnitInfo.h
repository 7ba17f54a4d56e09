#pragma once
#include <cstdint>
#include <string>

// The ad kinds of the ad tables (shop/ads/AdsUnit.h), by value only: the tracker names them.
enum class AdsType : uint8_t;
enum class AdsPlatform : uint8_t;
enum class AdsEcpmTier : int32_t;

// The ad description copied into the tracker's ad messages; the ad mediation makes it from its unit.
struct DromletAdsUnitInfo {
    std::string adType;
    std::string adSource;
    std::string adValue;
    int adEcpm = 0;
    std::string adPlacement;

    DromletAdsUnitInfo() = default;
    DromletAdsUnitInfo(AdsType type, AdsPlatform platform, AdsEcpmTier tier, std::string placement);

    // The member name of an ad type ("Video"); the number as text for a value without a name.
    static std::string GetAdsTypeStr(AdsType adsType);
    static std::string GetAdsPlatformStr(AdsPlatform platform);
    static std::string GetAdsEcpmTierStr(AdsEcpmTier tier);
};
