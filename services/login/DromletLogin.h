#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "services/net/HttpSender.h"

enum class DromletLoginChannelType : int32_t { Google = 1, Facebook = 2 };
enum class DromletLoginAccountType : int32_t { Email = 1, Phone = 2 };

enum class DromletLoginResultCode : int32_t {
    OtherError = 0,
    Success = 1,
    ArgsError = 10010,
    AccountError = 10020,
    NewUserError = 10030,
    UserHasExist = 10031,
    LoginError = 10040,
    GainAdsRequireCountError = 10050,
    GainAdsShowCountError = 10060,
    GainPayCountError = 10070,
    RateUsError = 10080,
    ServerError = 100002,
};

// One reply of the user-data server.
struct DromletLoginResult {
    int32_t resultCode = 0;
    std::string resultMessage;

    // "resultCode" and "resultMessage" of a JSON reply; code 0 with "Get json doc failed!" for a
    // text that is not JSON.
    static DromletLoginResult LoadFromString(const std::string& text);
};

// The maker's user-data server: the registered player's daily log-in and counters (ads started,
// ad clicks, purchases, rating). Counters are sent only with the server key of the SDK settings
// and for a save that holds the registration; registration itself needs a Facebook e-mail, which
// this build never has. Static; main thread only.
class DromletLogin {
public:
    static constexpr const char* kLoginKey = "DC_KEY_LOGIN";
    static constexpr const char* kAccountKey = "DC_KEY_ACCOUNT";
    static constexpr const char* kChannelTypeKey = "DC_KEY_CHANNEL_TYPE";
    static constexpr int kTimeoutSeconds = 8;

    // Makes the class set-up run: the sender and the saved state.
    static void Init();
    // Reads the registration from the save and the server key from the SDK settings.
    static void ReloadNeededSave();

    static bool IsKeyAvailable();
    static bool IsNewUserLogin();
    static const std::string& Account();
    static DromletLoginChannelType ChannelType();

    static void SendDailyLogin();         // "login.json"
    static void SendInitiativeAdsCount(); // "updateAdInitiativeNum.json"
    static void SendClickAdsCount();      // "updateClickNum.json"
    static void SendBuyCount();           // "updateCostNum.json"
    static void SendRateUs();             // "updateIsEvaluation.json"

    // Posts the full argument map to the path; the reply goes to onResult when given.
    static void SendMessage(const std::string& path, HttpSender::Form argsMap,
                            std::function<void(const DromletLoginResult&)> onResult);
    // The given fields plus "key", "keyvalue" and, when registered, "account" and "type".
    static HttpSender::Form GetFullArgsMap(HttpSender::Form argsMap);

    // Bound to the server address of the init arguments (section "DromletLogin", key "url").
    static HttpSender& httpSender();
};
