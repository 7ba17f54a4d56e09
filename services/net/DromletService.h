#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/io/JsonFwd.h"
#include "framework/tables/ToleranceJsonData.h"
#include "services/net/DromletServiceRecords.h"

class HttpResponse;
class HttpSender;

namespace Vrel {
// A shop item as the game server lists it.
struct ItemInfo {
    int64_t itemId = 0;
    std::string itemName;
    double price = 0;

    void Fields(engine::FieldVisitor& v) {
        v("itemId", itemId);
        v("itemName", itemName);
        v("price", price);
    }
};
} // namespace Vrel

struct ShopInfo {
    std::vector<Vrel::ItemInfo> itemData;

    void Fields(engine::FieldVisitor& v) { v("itemData", itemData); }
};

struct VersionInfo {
    std::string link;
    int percent = 0;
    std::string info;
    int linkType = 0;
    std::string userArgs;
    std::string version;

    void Fields(engine::FieldVisitor& v) {
        v("link", link);
        v("percent", percent);
        v("info", info);
        v("linkType", linkType);
        v("userArgs", userArgs);
        v("version", version);
    }
};

// One reply of the game server (or of the pay and version server): a status code with its text
// and the payload. Built inside the HTTP completion callback, while the body is still there.
class DromletServiceResponse {
public:
    // isSimple: a plain JSON reply (pay server) rather than a framed one (game server).
    DromletServiceResponse(std::shared_ptr<HttpResponse> httpResponse, bool isSimple);
    // A failure decided on the device, without a request (for example: nobody logged in).
    static std::shared_ptr<DromletServiceResponse> LocalFailure(int errorCode);

    std::shared_ptr<HttpResponse> httpResponse;
    int ErrorCode = 0;
    std::string ErrorMessage;
    Vrel::ToleranceJsonData JsonData; // the payload ("data"); an error view until a successful parse
    std::optional<std::vector<uint8_t>> ExtraData;
    bool isDromletError = false;
    std::string Url;

    bool IsAnyError() const;
    bool IsNetworkError() const;
    bool IsSignOrTokenError() const;

    // Status codes of the server and their texts.
    static const std::map<int, std::string>& errorCodeMap();
    // The text of a code; the code in decimal when the table has none.
    static std::string ErrorText(int code);

private:
    DromletServiceResponse() = default;
    void Parse(bool isSimple);
};

// The static client of the maker's game server (framed JSON bodies posted to named handlers) and
// of its pay and version server (plain JSON). The addresses are settings in the init arguments,
// section "DromletService". Main thread only; every answer comes through its callback, null
// callbacks are skipped.
class DromletService {
public:
    using ResultCall = std::function<void(const std::shared_ptr<DromletServiceResponse>&)>;
    using Payload = std::pair<Vrel::ToleranceJsonData, std::optional<std::vector<uint8_t>>>;

    // What the request bodies say about the player and the device. RegisterServerServices sets
    // them at the game's start from their owners (VrelUserInfo, SDKManager, WebTime); unset, the
    // device clock and neutral values are used. The time zone is always the device's, taken at start.
    struct ClientFacts {
        std::function<std::string()> appIdWithPlatform; // VrelUserInfo
        std::function<std::string()> channelName;       // VrelUserInfo: the channel name ("retailId")
        std::function<std::string()> platformChannel;   // SDKManager: the platform channel
        std::function<std::string()> countryCode;       // SDKManager
        std::function<int()> tableVersionMain;          // VrelUserInfo
        std::function<int64_t()> nowUnixSeconds;        // WebTime: the trusted clock
        std::function<std::string()> deviceId;          // SDKManager
    };

    static constexpr int kTimeoutSeconds = 20;

    // Runs the class set-up: reads the addresses and makes both senders for the build's region.
    static void Init();
    static void SetClientFacts(ClientFacts facts);

    static HttpSender& httpSender();
    static HttpSender& payHttpSender();
    static const std::string& urlInland();
    static const std::string& urlOverseas();
    static const std::string& urlPayInland();
    static const std::string& urlPayOverseas();

    // The account logged in through Login (memory only).
    static inline std::shared_ptr<UserGraph> LocalUser;
    static inline std::string UserToken;
    static bool IsLogin() { return LocalUser != nullptr; }

    static engine::OrderedJson CreateBaseJson();
    // 32-bit little-endian length, the UTF-8 JSON text, then the extra bytes.
    static std::vector<uint8_t> PackData(const engine::OrderedJson& jsonData,
                                         const std::vector<uint8_t>* extraData = nullptr);
    static std::vector<uint8_t> PackSimpleData(const engine::OrderedJson& jsonData);
    // A framed reply: (JSON view, extra bytes). A zero length or text that does not parse gives
    // (error view, none); a reply shorter than its header is logged.
    static Payload ParseData(const std::vector<uint8_t>& serverData);
    static Payload ParseSimpleData(const HttpResponse& response);

    static void SendData(const std::string& handler, const engine::OrderedJson& bodyJsonData,
                         const std::vector<uint8_t>* extraData, ResultCall onResultCall);
    static void SendSimpleData(HttpSender& sender, const std::string& handler, const engine::OrderedJson& bodyJsonData,
                               const std::string& token, ResultCall onResultCall);
    static void SendPayData(const std::string& handler, const engine::OrderedJson& bodyJsonData,
                            ResultCall onResultCall);

    // ---- operations ----
    // The view of "headerData", none on any error (logged).
    static void RequireNoticeHeaders(const std::string& noticeTypeList,
                                     std::function<void(std::optional<Vrel::ToleranceJsonData>)> onReceived);
    // The view of "cloudData", none on any error.
    static void RequireNotices(const std::vector<std::string>& noticeIds,
                               std::function<void(std::optional<Vrel::ToleranceJsonData>)> onReceived);
    static void Login(const UserGraph& thirdUser, const std::string& loginMethod,
                      std::function<void(bool, const std::string&)> onResult);
    static void CheckHeartBeat(std::function<void(bool, const std::string&)> onResult);
    // (succeeded, sign-or-token error)
    static void UpLoadScore(const std::string& rankId, int64_t score, std::function<void(bool, bool)> onResult);
    // (sign-or-token error, ranking or none)
    static void GetScore(const std::string& rankId, const std::string& userGroup, int season,
                         std::function<void(bool, std::shared_ptr<RankingInfo>)> onResult);
    // (sign-or-token error, answer or none); the save bytes travel as the frame's extra bytes.
    static void Sync(int active, int64_t version, const std::vector<uint8_t>& data,
                     std::function<void(bool, std::shared_ptr<SyncDataInfo>)> onResult);
    static void GetShop(std::function<void(std::shared_ptr<ShopInfo>)> onResult);
    // (response, order number, pay-server base URL + payUrl); none on error. Without a logged-in
    // user every order operation answers at once with code -10.
    static void CreateOrder(const std::string& itemCode, const std::string& couldPackId,
                            std::function<void(const std::shared_ptr<DromletServiceResponse>&,
                                               std::optional<std::string>, std::optional<std::string>)>
                                onResult);
    static void QueryOrder(
        const std::string& orderNumber,
        std::function<void(const std::shared_ptr<DromletServiceResponse>&, std::optional<std::vector<QueryOrderInfo>>)>
            onResult);
    static void ConsumeOrder(const std::string& orderNumber, ResultCall onResult);
    static void GetGameNewVersion(std::function<void(std::shared_ptr<VersionInfo>)> onResult);
    // Paying in a page is not offered by this client.
    static void OpenPayUrl(const std::string& url, std::function<void()> onClose);
};
