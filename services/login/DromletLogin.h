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

// The fields of one registration.
struct DromletLoginNewUserArgs {
    std::string account;
    DromletLoginChannelType type = DromletLoginChannelType::Facebook;
    DromletLoginAccountType accountType = DromletLoginAccountType::Email;
    std::string regionEquipment;    // the device's country code
    std::string languagesEquipment; // the system language as the engine names it ("English")
    std::string gpsEquipment;       // always empty
    int32_t lastloginDays = 0;      // active days minus one

    // Country, language and active days are read from the device and the analytics facade now.
    DromletLoginNewUserArgs(std::string account, DromletLoginChannelType type = DromletLoginChannelType::Facebook,
                            DromletLoginAccountType accountType = DromletLoginAccountType::Email);
    HttpSender::Form GetArgsMap() const;
};

// The maker's user-data server: registration, the registered player's daily log-in and counters
// (ads started, ad clicks, purchases, rating). Nothing is sent without the server key of the SDK
// settings; counters only for a save that holds the registration. A registration is sent on load
// when a Facebook e-mail is available, which this build never has. Static; main thread only.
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

    // Registers the account ("setBaseData.json") unless the key is missing, a registration is
    // running or the save is registered already. Codes 1 and 10031 register the save and send the
    // daily log-in; any other answer leaves it unregistered (the next load tries again).
    static void SendNewUser(const DromletLoginNewUserArgs& args, int timeoutSeconds = kTimeoutSeconds);
    static bool IsInLogin();

    static void SendDailyLogin();         // "login.json"
    static void SendInitiativeAdsCount(); // "updateAdInitiativeNum.json"
    static void SendClickAdsCount();      // "updateClickNum.json"
    static void SendBuyCount();           // "updateCostNum.json"
    static void SendRateUs();             // "updateIsEvaluation.json"

    // Posts the full argument map to the path; the reply goes to onResult when given.
    static void SendMessage(const std::string& path, HttpSender::Form argsMap,
                            std::function<void(const DromletLoginResult&)> onResult,
                            int timeoutSeconds = kTimeoutSeconds);
    // The given fields plus "key", "keyvalue" and, when registered, "account" and "type".
    static HttpSender::Form GetFullArgsMap(HttpSender::Form argsMap);

    // Bound to the server address of the init arguments (section "DromletLogin", key "url").
    static HttpSender& httpSender();
};
