#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "services/sdk/HotFix.h"
#include "services/net/WebTime.h"

class PurchaseInfo;

// The player segment. The member texts are the segment names the conditions use.
enum class VrelUserType : int32_t {
    Undefined = 0,  // "未定义"
    NoPayNoAds = 1, // "白嫖"
    SmallAds = 10,  // "小A"
    MiddleAds = 11, // "中A"
    LargeAds = 12,  // "大A"
    HugeAds = 13,   // "巨A"
    SmallPay = 20,  // "小R"
    MiddlePay = 21, // "中R"
    LargePay = 22,  // "大R"
    HugePay = 23,   // "巨R"
};
enum class VrelAdsUserType : int32_t { Undefined = 0, SmallAds = 10, MiddleAds = 11, LargeAds = 12, HugeAds = 13 };
enum class VrelPayUserType : int32_t { Undefined = 0, SmallPay = 20, MiddlePay = 21, LargePay = 22, HugePay = 23 };

// Where the account id comes from.
enum class VrelUserLoginType : int32_t { SaveId = 0, ChannelNative = 1, OwnLogin = 2 };

// The segment name of a value ("小R" for 20); none for a value that is not a segment.
std::optional<std::string_view> VrelUserTypeText(int32_t value);
// The value of a segment name; none for an unknown name.
std::optional<int32_t> VrelUserTypeFromText(std::string_view text);

// The player's profile as the framework sees it: identity, device and build, play time and days,
// pay and ad totals, and the segment derived from them. Days are local days of trusted time.
// Class-wide; set up on first use: reads the segment thresholds (init-argument section
// "UserProprety"), makes the save id on a save's first start and counts the start. Main thread only.
class VrelUserInfo {
public:
    static constexpr const char* kArgsSection = "UserProprety";
    static constexpr const char* kSaveIdKey = "_VUI_SI";
    static constexpr const char* kLastPayDayPointKey = "_VUI_LPDP";
    static constexpr const char* kLastStartDayPointKey = "_VUI_LSDP";
    static constexpr const char* kLastLastStartDayPointKey = "_VUI_LLSDP";
    static constexpr const char* kFirstPayDaySinceInstallKey = "_VUI_FPDPSA";
    static constexpr const char* kFirstPayDayByActiveDaysKey = "_VUI_FPDAD";
    static constexpr const char* kTotalStartTimesKey = "_VUI_TST";
    static constexpr const char* kLastDayForTodayGameTimeKey = "_VUI_LDFTGT";
    static constexpr const char* kLastTimePointForTodayGameTimeKey = "_VUI_LTPFTGT";
    static constexpr const char* kInstallTimestampKey = "_VUI_ITS";
    static constexpr const char* kInstallVersionKey = "_VUI_IV";
    static constexpr const char* kInstallTableVersionKey = "_VUI_ITV";
    static constexpr const char* kLastPayDayCountInfosKey = "_VUI_LPIX";
    static constexpr const char* kLastPayFunctionDayCountInfosKey = "_VUI_LPFIX";
    static constexpr const char* kTodayPayCountKey = "_VUI_TPCX";
    static constexpr const char* kTodayPayMoneyKey = "_VUI_TPMX";

    static void Init();
    // After a save replace: every saved value read again from the new save, then the start is
    // counted for it (CalStartGame).
    static void ReloadNeededSave();
    // One start: the start count, the install values when missing, the day's played-time mark.
    static void CalStartGame();
    static void RefreshTodayGameTime(bool inStart);

    // ---- identity ----
    static std::string SaveID();
    static VrelUserLoginType UserLoginType();
    static void SetUserLoginType(VrelUserLoginType type);
    // By log-in type: the game account's user id (2) or the game service's (1); else, or when
    // that is missing, the save id.
    static std::string UserID();
    static std::string UserName();
    static std::string SaveIDWithUserID();
    static std::string ChannelIDWithUserID();
    static bool IsLogin();
    static std::string ChannelID();
    static std::string ChannelName();
    static std::string AppID();
    static std::string AppIDWithPlatform();
    static std::string AppIDWithPlatformChannel();
    static std::string DeviceID();

    // ---- build and device ----
    static std::string AppVersion();
    static int32_t AppVersionNameCode();
    static const Vrel::HotVersion& TableVersion();
    static int32_t TableVersionMain();
    static int32_t TableVersionSecondary();
    static std::optional<std::string> InstallVersion();
    // Built from the table version saved at the first start that had one; empty otherwise.
    static const Vrel::HotVersion& InstallTableVersion();
    static WebTime::DateTime InstallTime();
    static std::string CountryShortName();
    static std::string AppSystemLanguage();
    static bool IsNetworkAvailable();
    static bool IsPlatformIOS();
    static bool HasRateUs();
    static std::string DeviceName();
    static std::string DeviceModel();
    static std::string DeviceSystemName();
    static int DeviceMemorySize();
    static int DeviceCpuFrequency();

    // ---- activity and time ----
    static int totalStartTimes();
    static int TotalActiveDays();
    static int TotalInstallDays();
    static int LastNotActiveDays();
    static double ThisGameTime();
    static double TotalGameTime();
    static double TodayGameTime();

    // ---- pay and ads ----
    static float PayValue();
    static float PayMoney() { return PayValue(); }
    static int PayCount();
    static float SinglePayValue();
    static float PerActivedDaysPayValue();
    static float PerInstalledDaysPayValue();
    static bool IsSmallPayUser();
    static int FirstPayDaySinceInstall();
    static int FirstPayDayByActiveDays();
    static int LastNotPayDays();
    static int TodayPayCount();
    static void SetTodayPayCount(int value);
    static float TodayPayMoney();
    static void SetTodayPayMoney(float value);
    static int GetTodayPaySceneCount(const std::string& payScene);
    static int GetTodayPayFunctionCount(int32_t payFunction);
    static int GetPaySceneIntervalDays(const std::string& payScene);
    static int GetPayFunctionIntervalDays(int32_t payFunction);
    static int AdsCount();
    static int AdsCountToday();
    // Records one real (not test) purchase: the last pay day, the first-pay days, today's money
    // and count, and the day records of its pay scene and pay function.
    static void CalPay(const PurchaseInfo& purchaseInfo);

    // ---- segment ----
    static VrelUserType UserType();
    static VrelPayUserType PayUserType();
    static VrelAdsUserType AdsUserType();
};
