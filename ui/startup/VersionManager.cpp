/*
 * Derives the build's feature flags from one channel number and keeps them for later reads. The
 * number comes from the init arguments, can be overridden by the platform's user arguments, and is
 * then turned into flags, with one more platform query for some inland channels. Every public flag
 * reader goes through the same cached set, so the first read pays for the whole computation and a
 * state reset makes the next read repeat it.
 */
#include "ui/startup/VersionManager.h"

#include <charconv>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/platform/AndroidBridge.h"
#include "framework/tables/VrelInitArgs.h"
#include "services/sdk/SDKManager.h"

namespace {

// The initial values matter: isInlandIOS and isEditor are not assigned in Compute and stay false,
// while isSelfDeliveryVersion starts true and is only ever cleared.
struct Flags {
    int32_t channel = 0;
    bool isInland = false;
    bool hasLogin = false;
    bool hasApkUpdate = false;
    bool isInlandAndroid = false;
    bool isInlandIOS = false;
    bool isInlandAndroidChannel = false;
    bool isDisablePurchase = false;
    bool isIOS = false;
    bool isAndroid = false;
    bool isEditor = false;
    bool hasMoreGame = false;
    bool hasRateUs = false;
    bool disableRankSyncSaveRestorePurchase = false;
    bool hasGameServerLeaderboard = false;
    bool isSelfDeliveryVersion = true;
};

// The order counts: the init arguments are loaded before they are read, and the channel is final
// before any flag is derived from it. An empty or unknown channel text leaves channel 0.
Flags Compute() {
    Flags f;
    Vrel::VrelInitArgs::Init();
    const std::string text = Vrel::VrelInitArgs::GetBase("VersionChannelType")["Type"].AsString();
    if (!text.empty()) {
        if (auto parsed = VersionManager::ParseChannelType(text))
            f.channel = *parsed;
        else
            engine::Log::Warning("VersionManager: unknown channel type '" + text + "', using the overseas build");
    }
    // Comes after the parsing so that it wins over whatever channel the init arguments name.
    if (SDKManager::GetPlatformResStringUserArgs() == "NoPurchase") f.channel = 3;

    const int32_t c = f.channel;
    // ParseChannelType lets any integer through. A channel of 7 is kept as 7, but login, update,
    // inland, rating and leaderboard flags all stay false.
    const bool known = c >= 0 && c <= 4;
    f.hasLogin = known && (c == 1 || c == 2 || c == 3);
    f.hasApkUpdate = known && (c == 1 || c == 3);
    f.isInland = known && c != 0;
    f.isInlandAndroidChannel = c == 2;
    f.isDisablePurchase = c == 3;
    f.hasMoreGame = false;
    f.hasRateUs = known && (c == 0 || c == 3 || c == 4);
    f.disableRankSyncSaveRestorePurchase = false;
    f.hasGameServerLeaderboard = known && (c == 1 || c == 2 || c == 3);

    // This build runs on Android only.
    f.isAndroid = true;
    f.isIOS = false;
    // Every inland channel counts as inland Android here, 4 included.
    if (f.isInland) f.isInlandAndroid = true;

    // Channel 2 is settled without a platform call. Channels 1, 3 and 4 ask the package for its
    // channel name and stay self-delivered only on an exact match; channel 0 and unknown numbers
    // keep the initial true.
    if (f.isInlandAndroidChannel) {
        f.isSelfDeliveryVersion = false;
    } else if (f.isInlandAndroid) {
        const auto channel =
            engine::AndroidClass(SDKManager::kAndroidClassName).CallStatic<std::string>("getResStringChannel");
        if (channel != "Toutiao") f.isSelfDeliveryVersion = false;
    }
    return f;
}

const Flags& F() {
    // Read once from the platform side; again after a reset, which may have a new platform side.
    static std::optional<Flags> flags;
    // A function-local static, so the reset handler is registered once, on the first read.
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Add(engine::StateLayer::Game, "VersionManager", [] { flags.reset(); });
    if (!flags) flags = Compute();
    // The reference points into the cache, so it must not be held across a reset; the readers
    // below copy a value out at once.
    return *flags;
}

} // namespace

std::optional<int32_t> VersionManager::ParseChannelType(std::string_view text) {
    // The position in this list is the channel number, so the order must match VersionChannelType.
    static constexpr std::string_view kTexts[] = {"海外", "国内Android官网", "国内Android渠道",
                                                  "国内Android官网内购审核", "国内iOS"};
    for (int32_t i = 0; i < 5; ++i)
        if (text == kTexts[i]) return i;
    int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text has to be the number: "3" gives 3 and "-1" gives -1, while "3a", an empty
    // text or a number too large for int32_t gives none.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// The result can lie outside the named enumerators when the init arguments give another number.
VersionChannelType VersionManager::versionChannelType() { return static_cast<VersionChannelType>(F().channel); }
bool VersionManager::IsInland() { return F().isInland; }
bool VersionManager::HasLogin() { return F().hasLogin; }
bool VersionManager::HasApkUpdate() { return F().hasApkUpdate; }
bool VersionManager::IsInlandAndroid() { return F().isInlandAndroid; }
bool VersionManager::IsInlandIOS() { return F().isInlandIOS; }
bool VersionManager::IsInlandAndroidChannel() { return F().isInlandAndroidChannel; }
bool VersionManager::IsDisablePurchase() { return F().isDisablePurchase; }
bool VersionManager::IsIOS() { return F().isIOS; }
bool VersionManager::IsAndroid() { return F().isAndroid; }
bool VersionManager::IsEditor() { return F().isEditor; }
bool VersionManager::HasMoreGame() { return F().hasMoreGame; }
bool VersionManager::HasRateUs() { return F().hasRateUs; }
bool VersionManager::DisableRankSyncSaveRestorePurchase() { return F().disableRankSyncSaveRestorePurchase; }
bool VersionManager::HasGameServerLeaderboard() { return F().hasGameServerLeaderboard; }
bool VersionManager::IsSelfDeliveryVersion() { return F().isSelfDeliveryVersion; }
