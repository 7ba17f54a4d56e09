#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/tables/ToleranceJsonData.h"

class HttpResponse;
class HttpSender;
struct DromletAdsUnitInfo;
enum class AdsType : uint8_t;

// The parsed reply of the maker's analytics and configuration servers.
struct DromletHttpResponse {
    bool IsHttpError = false;
    int resultCode = 0;
    std::string errorMessage;
    Vrel::ToleranceJsonData data; // the reply's "data"; an empty view by default
    int specSuccessCode = 0;      // 0 for the analytics server, 1 for the configuration server

    bool IsAnyError() const { return resultCode != specSuccessCode; }
};

// What the tracker tells of a product: its pay scene, its price text, its count and its name (the
// description text id, else the grant code as text). The purchase pipeline fills it from its row.
struct DromletPurchaseFacts {
    std::string payScene;
    std::string fee;
    int number = 0;
    std::string item;
};

// The client of the maker's own analytics server. Registers the installation once the attribution
// conversion data arrives (at most six tries, 20 s apart), queues small JSON messages in the
// persistent queue (DromletRequestSaver) and sends them in signed batches of 20 (every 120 s of
// running time, the rest of a group in the frames after a success). Beside it, a pay log per real
// purchase goes to the pay-log server, resent every 15 s from a saved buffer until accepted; and
// the redeem-code and ad-rules requests. Class-wide; set up on first use. Main thread only.
class DromletTracker {
public:
    static constexpr const char* kDromletIdKey = "_DT_UID";
    static constexpr const char* kBufferPayTrackKey = "_DT_BPT";
    static constexpr const char* kPlatformName = "Android";
    static constexpr int onceSendCount = 20;
    static constexpr int autoSendDuration = 120;
    static constexpr int kRegisterAttempts = 6;
    static constexpr float kRegisterRetrySeconds = 20.0f;
    static constexpr float kPayLogResendSeconds = 15.0f;
    static constexpr float kOnlineTimeSeconds = 60.0f;
    static constexpr const char* kRegisterPath = "register.json";
    static constexpr const char* kBatchPath = "all_interface.json";
    static constexpr const char* kActiveCodePath = "topup_back.json";
    static constexpr const char* kAdsRulesPath = "ad_rules.json";
    static constexpr const char* kPayLogPath = "PayLog_Data_Server/LogData.json";
    static constexpr const char* kErrorEvent = "DromletTrackError";

    // The redeem reply: -1 network or HTTP failure, 0 accepted (message: the rules data, timestamp:
    // the request's DeviceTime), 1 refused, 2 the reply's sign does not match, 3 code 10131,
    // 4 already claimed, 5 code 10132.
    struct ActiveCodeResult {
        int resultCode = 0;
        std::string message;
        Vrel::ToleranceJsonData jsonData;
        std::string timestamp;
    };

    static void Init();
    // After a save replace: takes the tracker id of the new save, or keeps this run's registration
    // in it; reloads the pay-log buffer, resets the send state and empties the message queue.
    static void ReloadNeededSave();

    // Messages are built and sent only when true (the attribution platforms are on).
    static bool EnableTracker();
    // Registered: the tracker id is known.
    static bool IsReg();
    static const std::string& DromletId();
    static const std::string& DromletIdOnStartGame();
    // AppID + "-Android", then + "-" + channel unless the channel is empty or "Default".
    static const std::string& appName();
    // AppID + "-Android".
    static const std::string& shortAppName();
    static const std::string& PlatformChannelTypeID();
    // The analytics server's base URL (init argument "url" of section "DromletTracker").
    static const std::string& url();
    static HttpSender& httpSender();
    static int BufferPayTrackCount();
    // The pay-log server's base URL (init argument "payLogUrl" of section "DromletTracker").
    static const std::string& payLogUrl();
    static const std::string& conversionData();

    // ---- messages (nothing while not enabled) ----
    static void PostLogin();
    static void PostOtherLogin(const std::string& type, const std::string& email,
                               const std::optional<std::string>& tel);
    static void PostOnlineTime();
    static void PostEvent(const std::string& eventName, const std::vector<std::string>& args);
    static void PostRequestAds(AdsType adsType, const std::string& adsScene, bool isSuccess);
    static void PostShowAds(const DromletAdsUnitInfo& adsUnit, const std::string& adsScene, int adEcpm);
    static void PostClickAds(const DromletAdsUnitInfo& adsUnit, const std::string& adsScene, int adEcpm);
    static void PostCloseAds(const DromletAdsUnitInfo& adsUnit, const std::string& adsScene, int adEcpm);
    static void PostPurchase(const DromletPurchaseFacts& product, const std::string& buttonName,
                             const std::string& orderId);
    static void PostPurchaseWanna(const std::string& buttonName);
    // Stamps the interface name and a DeviceTime distinct within the frame, then queues it.
    static void SaveMessage(const std::string& switcher, const std::string& messageJsonObject);

    // ---- sending ----
    // One batch of up to 20 (or the next of a group); nothing while one runs or not registered.
    static void SendSomeSavedData();
    static void SendRegister();
    // The pay log of a real purchase.
    static void SendPayExtraTrack(const std::string& orderId, const DromletPurchaseFacts& product, bool isFromRestored);
    // Posts one pay log; a failed first send (failToAddBuffer) keeps it for the resends.
    static void SendPayExtraTrack(const std::string& args, bool failToAddBuffer);
    static void SendActiveCode(const std::string& activeCode, std::function<void(const ActiveCodeResult&)> onResponse);
    // The reply's "RulesM", or none (at once when not registered or not enabled).
    static void SendToGetAdsRules(std::function<void(const std::optional<std::string>&)> onResultMessage);
    static float GetNextSendDuration();

    // ---- what this run did (the headless report) ----
    static int SentThisRun();
    static int RegisterAttempts();
    // Requests wait 60 s for an answer (20 s the redeem and pay-log ones); a positive value here
    // replaces both, for a line where a silent server must give up sooner. 0 restores them.
    static void SetRequestTimeoutOverride(int seconds);

    // An HTTP response as the maker's servers answer: transport errors keep the HTTP code (-2 for
    // none), a text that is not JSON gives -3, a reply without "resultCode" -4.
    static DromletHttpResponse ConvertToDromletHttpResponse(const std::shared_ptr<HttpResponse>& response,
                                                            int specSuccessCode);
};
