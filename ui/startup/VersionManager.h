#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// The channel a build is made for; the texts are how the init arguments name them.
enum class VersionChannelType : int32_t {
    Overseas = 0,                            // "海外"
    InlandAndroidOfficial = 1,               // "国内Android官网"
    InlandAndroidChannel = 2,                // "国内Android渠道"
    InlandAndroidOfficialPurchaseReview = 3, // "国内Android官网内购审核"
    InlandIOS = 4,                           // "国内iOS"
};

// The build flags every subsystem reads to switch features on or off, worked out once from the
// channel of section "VersionChannelType" (key "Type") of the init arguments and the Android
// package's resources. The first read of any flag computes all of them; they never change.
class VersionManager {
public:
    static VersionChannelType versionChannelType();
    static bool IsInland();
    static bool HasLogin();
    static bool HasApkUpdate();
    static bool IsInlandAndroid();
    static bool IsInlandIOS();
    static bool IsInlandAndroidChannel();
    static bool IsDisablePurchase();
    static bool IsIOS();
    static bool IsAndroid();
    static bool IsEditor();
    static bool HasMoreGame();
    static bool HasRateUs();
    static bool DisableRankSyncSaveRestorePurchase();
    static bool HasGameServerLeaderboard();
    static bool IsSelfDeliveryVersion();

    // A channel text: a member text exactly, or a decimal integer (any value, also outside 0..4);
    // none for anything else.
    static std::optional<int32_t> ParseChannelType(std::string_view text);
};
