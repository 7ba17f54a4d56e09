/*
 * Turns the ad type, platform and price tier into the texts that the tracker's ad messages carry.
 * The header declares the enumerations without their members, so the names are matched by number
 * and have to be kept in step with the ad tables by hand.
 */
#include "services/analytics/DromletAdsUnitInfo.h"

#include <utility>

namespace {

// The names of the ad tables' enumerations, by value.
std::string NameOf(int value, std::initializer_list<std::pair<int, const char*>> names) {
    for (const auto& [v, name] : names)
        if (v == value) return name;
    // A value without an entry still yields a usable text: platform 10 is not listed below, so it
    // comes out as "10".
    return std::to_string(value);
}

} // namespace

// Leaves adEcpm at 0; the tracker's ad messages take that figure from a separate argument.
DromletAdsUnitInfo::DromletAdsUnitInfo(AdsType type, AdsPlatform platform, AdsEcpmTier tier, std::string placement)
    : adType(GetAdsTypeStr(type)), adSource(GetAdsPlatformStr(platform)), adValue(GetAdsEcpmTierStr(tier)),
      adPlacement(std::move(placement)) {}

std::string DromletAdsUnitInfo::GetAdsTypeStr(AdsType adsType) {
    return NameOf(static_cast<int>(adsType), {{0, "None"}, {1, "Video"}, {2, "Page"}, {3, "Native"}, {4, "Banner"}});
}

std::string DromletAdsUnitInfo::GetAdsPlatformStr(AdsPlatform platform) {
    return NameOf(static_cast<int>(platform), {{1, "Facebook"},
                                               {2, "Admob"},
                                               {3, "Vungle"},
                                               {4, "EngineAds"},
                                               {5, "Mobvista"},
                                               {6, "IronSource"},
                                               {7, "Max"},
                                               {8, "Union"},
                                               {9, "Vigame"},
                                               {11, "Velkarn"},
                                               {99, "VrelChannel"}});
}

std::string DromletAdsUnitInfo::GetAdsEcpmTierStr(AdsEcpmTier tier) {
    return NameOf(static_cast<int>(tier),
                  {{0, "None"}, {1, "Auto"}, {2, "Low"}, {3, "Middle"}, {4, "High"}, {5, "Top"}});
}
