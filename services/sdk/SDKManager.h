#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/tables/StaticInfo.h"
#include "framework/tables/ToleranceJsonData.h"

// Vibration patterns the Android side knows (passed as an int).
enum class ShakeDeviceMode : int32_t { VeryShort = 0, Short = 1, MultiShort = 2, Long = 3 };

// The per-build SDK settings: the row "Android" of "table/table_sdk" (string ids). The list
// columns use the table's list syntax. Two columns are secrets of the maker's user-data server
// (DromletLogin): never log a row.
class SDKSettingsInfo : public Vrel::StaticInfo {
public:
    std::string appId;
    std::string defaultChannel;
    std::string defaultChannelID;
    std::string packageId;
    std::string chineseName;
    std::string otherName;
    std::string ArgsServer;   // configuration server base URL, ends with "/"
    std::string HotFixServer; // hot-fix resource server base URL, ends with "/"
    std::vector<std::string> CrashReporter;
    std::vector<std::string> Umeng;
    std::vector<std::string> ReYun;
    std::vector<std::string> AppsFlyer;
    std::vector<std::string> StatsService;
    std::vector<std::string> DromletLogin; // token key, token value
    std::vector<std::string> UnionAds;

    // Derived once after loading (not columns).
    std::string AppID;
    std::string AppIDWithPlatform;
    std::string AppIDWithPlatformChannel;

    // The row had a "packageId" cell. A row whose cell is empty counts as missing; a row without
    // the column is used as it is.
    bool hasPackageIdCell = false;
    bool IsUsable() const { return !hasPackageIdCell || !packageId.empty(); }

    // AppID drops a trailing '.'; AppIDWithPlatform appends "-Android" (just "Android" after a
    // trailing '.'); AppIDWithPlatformChannel appends "-" + channel to that.
    void RefreshDerivedIds(const std::string& channel);

    bool OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) override;

    void Fields(engine::FieldVisitor& v) {
        v("appId", appId);
        v("defaultChannel", defaultChannel);
        v("defaultChannelID", defaultChannelID);
        v("packageId", packageId);
        v("chineseName", chineseName);
        v("otherName", otherName);
        v("ArgsServer", ArgsServer);
        v("HotFixServer", HotFixServer);
        v("CrashReporter", CrashReporter);
        v("Umeng", Umeng);
        v("ReYun", ReYun);
        v("AppsFlyer", AppsFlyer);
        v("StatsService", StatsService);
        v("DromletLogin", DromletLogin);
        v("UnionAds", UnionAds);
        StaticInfo::Fields(v);
    }
};

// The gateway to the game's own Android class (com.dromlet.vrel.VrelSDKManager) and the holder of
// the SDK settings row. Everything is class-wide; the set-up runs once, on first use of any member
// (Init only makes sure it has run). The set-up reads country, IMEI, API level and channel from
// the Android side, loads the settings row, installs the platform facts of the per-country tables
// and asks for trusted time. Main thread only.
class SDKManager {
public:
    static constexpr const char* kAndroidClassName = "com.dromlet.vrel.VrelSDKManager";
    static constexpr const char* kSettingsTable = "table/table_sdk";
    static constexpr const char* kSettingsRowId = "Android";
    static constexpr const char* kAdsPermissionsResultEvent = "OnRequestCommonAdsPermissionsResult";

    static constexpr const char* kShakeDeviceActiveKey = "_SDKM_SDA";
    static constexpr const char* kHasRateUsKey = "_SDKM_HRU";
    static constexpr const char* kAFIdKey = "_SDKM_DI";
    static constexpr const char* kDeviceIdKey = "_SDKM_SDI";
    static constexpr const char* kDealUserAgreementKey = "_SDKM_DUA";

    static void Init();
    // After the whole save was replaced: the five saved values are read again with their defaults
    // (a missing device id is not generated again).
    static void ReloadNeededSave();

    // The settings row; never missing after the set-up (the defaults stand in for a bad table).
    static SDKSettingsInfo& SDKSettings();
    // What stands in when the table has no usable "Android" row: the application's identifier and
    // product name, channel "Default"/"DF", the default server addresses of the init arguments
    // (section "SDKManager").
    static SDKSettingsInfo DefaultSettings();
    // Points the row's server addresses (ArgsServer, HotFixServer) at `origin`
    // ("http://127.0.0.1:8080"): only scheme, host and port change. Holds for the row in use and
    // every later load; empty: the addresses as the table writes them.
    static void SetServerOrigin(std::string origin);

    // ---- facts read once per launch ----
    static const std::string& GetCountryShortName(); // upper case, "US" when the device gives none
    static bool IsInland();                          // the country is "CN"
    static const std::string& GetIMEIorIDFA();
    static int GetAndroidAPIVersion();
    static const std::string& GetPlatformChannel();   // "Default" when neither package nor table names one
    static const std::string& GetPlatformChannelID(); // "DF" likewise
    // The same facts under the names other services read them by.
    static const std::string& countryShortName() { return GetCountryShortName(); }
    static bool isInland() { return IsInland(); }
    static const std::string& imei_idfa() { return GetIMEIorIDFA(); }
    static int androidApiVersion() { return GetAndroidAPIVersion(); }
    static const std::string& platformChannel() { return GetPlatformChannel(); }
    static const std::string& platformChannelID() { return GetPlatformChannelID(); }

    static float GetIosSystemVersion() { return 0.0f; }
    static int GetIosDeviceVersion() { return 0; }
    static bool GetIosIsIphone() { return false; }
    static bool IsPlatformAndroid(bool includeEditorAndroid = true) { return true; }
    static bool IsPlatformIOS(bool includeEditorIOS = true) { return false; }
    static bool IsPlatformEditor() { return false; }
    // Any internet reachability (mobile data or local network).
    static bool IsNetworkAvailable();

    // ---- saved flags and ids ----
    static bool ShakeDeviceActive();
    static void SetShakeDeviceActive(bool value);
    static bool HasRateUs();
    // The engine's device identifier.
    static std::string GetDeviceID();
    // The device id remembered in the save ("_SDKM_SDI").
    static std::string GetSavedDeviceID();
    // The analytics SDK's device id when that platform is on, else the engine's device identifier.
    static std::string GetAFID();
    // The remembered attribution id; stored from GetAFID on first use.
    static std::string GetSavedAFID();
    static bool HasDealUserAgreement();
    static void DealUserAgreement();
    // Clears the agreement flag and writes the key index at once, also while saving is switched
    // off (then for this one write only).
    static void ForcedClearDealUserAgreementFlag();

    // ---- calls into the Android side ----
    static std::string GetPlatformResStringChannel();
    static std::string GetPlatformResStringChannelID();
    // "NoPurchase" switches purchases off.
    static std::string GetPlatformResStringUserArgs();
    static std::string GetPlatformSettingsString();
    // The settings text as a JSON object view; none when empty, not JSON or not an object.
    static std::optional<Vrel::ToleranceJsonData> GetPlatformSettingsJson();
    // Takes a screenshot of the screen as persistent data folder + "/screen.png" and shares it;
    // shares nothing when no screenshot could be taken (headless).
    static void ShareScreen();
    // Nothing while the vibration switch is off.
    static void ShakeDevice(ShakeDeviceMode mode);
    static void CallPlatform(const std::string& type, const std::string& args);
    static bool HasCommonAdsPermissions();
    // Waits for the native message "OnRequestCommonAdsPermissionsResult" (one answer serves every
    // request waiting for it), then calls back with HasCommonAdsPermissions(); the Android side is
    // asked in the next scheduler pass.
    static void RequestCommonAdsPermissions(std::function<void(bool)> onResult);
    static void ShowToastForRequestAdsPermissions();
    static void RemoveSplash();
    static void OnEngineStart();
    static void ExitGame();
    static void ShowToast(const std::string& text);
    static void InstallApk(const std::string& apkFullPath);
    static void OpenQQGroup(const std::string& qqNumber, const std::string& qqKey);
    // Starts the Android side's crash reporter with its app id (which is never logged).
    static void StartCrashReporter(const std::string& appId);

    // ---- store pages ----
    // Marks the rating flag and opens the remote "App Store Link", or the market page of the
    // application when that is empty, blank or "-".
    static void RateApp();
    static void GoAppStore(const std::string& appID);

    // A fresh version-4 GUID in its standard text form (device and save ids).
    static std::string NewGuidText();
};
