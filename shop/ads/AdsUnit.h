#pragma once
#include <cstdint>
#include <string>

// What an ad placement shows (the "type" column of the units table).
enum class AdsType : uint8_t { None = 0, Video = 1, Page = 2, Native = 3, Banner = 4 };
// The network of a placement (the "platform" column).
enum class AdsPlatform : uint8_t {
    Facebook = 1,
    Admob = 2,
    Vungle = 3,
    EngineAds = 4,
    Mobvista = 5,
    IronSource = 6,
    Max = 7,
    Union = 8,
    Vigame = 9,
    Velkarn = 11,
    VrelChannel = 99,
};
enum class AdsEcpmTier : int32_t { None = 0, Auto = 1, Low = 2, Middle = 3, High = 4, Top = 5 };

// One copy of a network placement in one queue, with its own ready, loading and no-fill state.
// The unit with id 0 is the placeholder: it never loads, is never ready and is never shown.
// Loading and showing join with the network adapters.
class AdsUnit {
public:
    // ---- table part ----
    int32_t id = 0;
    std::string name;
    std::string appID;
    std::string placementID;
    int32_t limitMinutes = 0; // minutes a loaded ad stays valid; 0 forever
    AdsType type = AdsType::Video;
    AdsPlatform adsPlatform = AdsPlatform::Admob;
    AdsEcpmTier adsEcpmTier = AdsEcpmTier::None;
    bool isAutoLoad = false;
    int32_t noFillWait = 0; // seconds
    bool invisibleMode = false;

    // ---- run-time part ----
    bool _isDestroy = false;
    int32_t _queueID = 0;
    int32_t _readyTime = 0; // minutes since 1970
    bool _isReady = false;
    bool _isLoading = false;
    bool _isInNoFill = false;
    int32_t _noFillStartTime = 0; // seconds since 1970

    bool IsReady() const;
    // Ready for longer than limitMinutes.
    bool IsTimeout() const;
};
