#include "services/analytics/DromletAdsUnitInfo.h"

DromletAdsUnitInfo::DromletAdsUnitInfo(const AdsUnit& unit)
    : adType(GetAdsTypeStr(unit.type)), adSource(GetAdsPlatformStr(unit.adsPlatform)),
      adValue(GetAdsEcpmTierStr(unit.adsEcpmTier)), adPlacement(unit.placementID) {}

std::string DromletAdsUnitInfo::GetAdsTypeStr(AdsType adsType) {
    switch (adsType) {
    case AdsType::None: return "None";
    case AdsType::Video: return "Video";
    case AdsType::Page: return "Page";
    case AdsType::Native: return "Native";
    case AdsType::Banner: return "Banner";
    }
    return std::to_string(static_cast<int>(adsType));
}

std::string DromletAdsUnitInfo::GetAdsPlatformStr(AdsPlatform platform) {
    switch (platform) {
    case AdsPlatform::Facebook: return "Facebook";
    case AdsPlatform::Admob: return "Admob";
    case AdsPlatform::Vungle: return "Vungle";
    case AdsPlatform::EngineAds: return "EngineAds";
    case AdsPlatform::Mobvista: return "Mobvista";
    case AdsPlatform::IronSource: return "IronSource";
    case AdsPlatform::Max: return "Max";
    case AdsPlatform::Union: return "Union";
    case AdsPlatform::Vigame: return "Vigame";
    case AdsPlatform::Velkarn: return "Velkarn";
    case AdsPlatform::VrelChannel: return "VrelChannel";
    }
    return std::to_string(static_cast<int>(platform));
}

std::string DromletAdsUnitInfo::GetAdsEcpmTierStr(AdsEcpmTier tier) {
    switch (tier) {
    case AdsEcpmTier::None: return "None";
    case AdsEcpmTier::Auto: return "Auto";
    case AdsEcpmTier::Low: return "Low";
    case AdsEcpmTier::Middle: return "Middle";
    case AdsEcpmTier::High: return "High";
    case AdsEcpmTier::Top: return "Top";
    }
    return std::to_string(static_cast<int>(tier));
}
