#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "framework/condition/VrelCondition.h"
#include "framework/events/ActionEvent.h"

class HttpSender;
struct DromletHttpResponse;

// Remote configuration: key-value settings and list memberships that the operators change on the
// maker's configuration server (the settings row's ArgsServer). Values received in this run are
// held in memory; values whose server remark holds "[Save]" are also stored in the save and
// answer in later runs until the server sends another value. List answers are stored under
// list + "||" + value. Every request answers once, on the main thread; offline or on any error
// the answer is none and nothing stored changes. Class-wide; set up on first use. Main thread only.
class VrelServerArgs {
public:
    static constexpr const char* kLastSaveKeyValuesKey = "VSA1-LSKV";
    static constexpr const char* kLastSaveContainKey = "VSA1-LSC";
    static constexpr const char* kKeyDataSwitcher = "getGameChannelKeyData.json";
    static constexpr const char* kTypeDataSwitcher = "getGameChannelTypeData.json";
    static constexpr const char* kSaveRemark = "[Save]";

    using KeyValues = std::map<std::string, std::string>;
    // The pairs received; null on an error or when the answer held none.
    using KeyValueResponse = std::function<void(std::shared_ptr<const KeyValues>)>;
    // true / false, or none when the query failed.
    using KeyContainResponse = std::function<void(std::optional<bool>)>;
    // The server's reply read with the configuration server's success code 1.
    using BaseDataResponse = std::function<void(const DromletHttpResponse&)>;

    static void Init();

    // One key, or every key for an empty key. A download of every key while one runs answers none
    // at once and raises no event.
    static void DownloadKeyValueData(const std::string& queryKey, KeyValueResponse keyValueResponse,
                                     int timeoutSeconds);
    // Whether queryData is in the server's list queryKey; the answer is stored (saved only when it changed).
    static void QueryServerKeyListContain(const std::string& queryKey, const std::string& queryData,
                                          KeyContainResponse keyContainResponse, int timeoutSeconds);
    // Calls onFinishedCall once, when no download of every key runs. When none has succeeded in
    // this run and redownloadWhenNeeded is set, one is started first (10 s) and waited for.
    static void WaitKeyValuesDownloadFinished(std::function<void()> onFinishedCall, bool redownloadWhenNeeded);
    // A form POST of args to the configuration server's path `switcher`; the callback gets the
    // reply (an error reply on any failure, which is logged).
    static void DownloadBaseData(const std::string& switcher, const KeyValues& args, BaseDataResponse responseCallback,
                                 int timeoutSeconds);
    // The stored answer is "contained"; false when never asked.
    static bool QueryLastSaveKeyListContain(const std::string& queryKey, const std::string& queryData);
    // The stored answer; none when never asked.
    static std::optional<bool> QueryLastSaveKeyListContainAdvance(const std::string& queryKey,
                                                                  const std::string& queryData);

    // This run's value of the key. T: a number (0 when absent or not a number), std::string (empty
    // when absent) or std::optional<std::string> (none when absent).
    template <class T> static T QueryLastRuntimeKeyValue(const std::string& queryKey) {
        return Convert<T>(RuntimeText(queryKey));
    }
    // This run's value, else the stored "[Save]" value.
    template <class T> static T QueryLastSaveKeyValue(const std::string& queryKey) {
        return Convert<T>(SavedOrRuntimeText(queryKey));
    }

    // The switches compare a received number with this version's code; 0 or absent is off.
    // "iOS Audit" of this run equals this version's code.
    static bool Preset_IsIOSAudit();
    // This version's code is at least "Manager Mode Above" of this run.
    static bool Preset_IsManagerMode();
    // "Gift Code Below" (this run's, else the stored one) is at least this version's code.
    static bool Preset_IsGiftCodeEnabled();
    // The same with "Gift Code Below 2": the settings page's redeem-code entry.
    static bool Preset_IsGiftCodeEnabled2();
    // "Gift Code Control" (this run's, else the stored one) is not this version's code.
    static bool Preset_IsGiftCodeControl();
    // "Is Forced Track Simulate Pay" of this run equals this version's code (no test for 0).
    static bool Preset_IsForcedTrackSimulatePay();
    // The country code is one of the "|"-separated "Allow Require Ads Permissions Countries" of
    // this run.
    static bool Preset_CheckForcedCheckAdsPermissionsWhenFirstPlayAdsCountry();
    // Downloads "Change Purchase Fee Version" (10 s) and hands its number on; not called on an
    // error or an empty answer.
    static void Preset_RefreshChangePurchaseFeeVersion(std::function<void(int32_t)> onResponseVersion);
    // "Change Purchase Fee Version" (this run's, else the stored one); 0 when absent.
    static int32_t Preset_GetChangePurchaseFeeVersion();
    // The condition "Debug Mode Expression" (this run's, else the stored one); empty or "0" is
    // false. Evaluated again only after more than 10 s of played time.
    static bool Preset_IsDebugMode();
    // The condition "All-Open Mode Expression", read like the debug mode with its own cache.
    static bool Preset_IsAllOpenMode();
    // "App Store Link" (this run's, else the stored one).
    static std::optional<std::string> Preset_GetAppStoreLink();
    // The settings panel's notice line, a multi-language text; none when never set.
    static std::optional<std::string> Preset_GetSettingsNotice();

    // After a save replace: writes the held stored values and list answers into the new save.
    static void ReloadNeededSave();

    static const KeyValues& LastRuntimeKeyValues();
    static const std::unordered_map<std::string, std::string>& LastSaveKeyValues();
    static bool IsInDownloadKeyValues();
    static bool IsEverDownloadKeyValueSuccess();
    // Each raised at most once per run, then emptied.
    static Vrel::ActionEvent<>& OnFirstDownloadKeyValuesSuccessEvent();
    static Vrel::ActionEvent<>& OnFirstDownloadKeyValuesFailedEvent();

    // The sender bound to the configuration server.
    static HttpSender& httpSender();

    // The "<<<<" lists of the condition language, answered from here.
    static Vrel::VrelCondition::ServerListService ConditionServerListService();

    // The lenient number forms of a received value: 0 when it is not a number.
    static int64_t ToInteger(const std::string& text);
    static double ToDouble(const std::string& text);

private:
    static std::optional<std::string> RuntimeText(const std::string& queryKey);
    static std::optional<std::string> SavedOrRuntimeText(const std::string& queryKey);

    template <class T> static T Convert(const std::optional<std::string>& text) {
        if constexpr (std::is_same_v<T, std::optional<std::string>>) {
            return text;
        } else if constexpr (std::is_same_v<T, std::string>) {
            return text.value_or(std::string());
        } else {
            static_assert(std::is_arithmetic_v<T>, "a number or a text");
            if (!text) return T{};
            if constexpr (std::is_integral_v<T>)
                return static_cast<T>(ToInteger(*text));
            else
                return static_cast<T>(ToDouble(*text));
        }
    }
};
