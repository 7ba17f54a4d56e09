#include "services/net/DromletService.h"

#include <cstring>
#include <utility>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/io/Json.h"
#include "engine/net/Url.h"
#include "engine/net/WebRequest.h"
#include "framework/tables/VrelInitArgs.h"
#include "framework/tools/NumberText.h"
#include "services/net/HttpResponse.h"
#include "services/net/HttpSender.h"

namespace {

using engine::OrderedJson;

// Reads a record from a reply by field name, leniently: what is missing or unreadable keeps its
// default.
class TolerantFieldReader : public engine::FieldVisitor {
public:
    explicit TolerantFieldReader(const Vrel::ToleranceJsonData& json) : json_(json) {}
    void Visit(const engine::Field& field) override { Read(field, json_[field.name]); }

    static void Read(const engine::Field& field, const Vrel::ToleranceJsonData& value) {
        if (value.HasError()) return;
        using K = engine::FieldKind;
        switch (field.kind()) {
        case K::Bool: field.as<bool>() = value.AsBool(); break;
        case K::Int: field.as<int32_t>() = value.AsInt(); break;
        case K::Int64: field.as<int64_t>() = value.AsLong(); break;
        case K::Float: field.as<float>() = value.AsFloat(); break;
        case K::Double: field.as<double>() = value.AsDouble(); break;
        case K::String: field.as<std::string>() = value.AsString(); break;
        case K::Enum: field.ops->setInt(field.ptr, value.AsLong()); break;
        case K::List: {
            if (!value.IsArray()) return;
            size_t n = 0;
            value.ForEachInArray([&](int, const Vrel::ToleranceJsonData&) { return ++n, true; });
            field.ops->resize(field.ptr, n);
            for (size_t i = 0; i < n; ++i) Read(field.ops->element(field.ptr, i), value[static_cast<int>(i)]);
            break;
        }
        case K::Record: {
            if (!value.IsMap()) return;
            TolerantFieldReader reader(value);
            field.ops->visitFields(field.ptr, reader);
            break;
        }
        default: break;
        }
    }

private:
    Vrel::ToleranceJsonData json_;
};

template <class T> T ReadRecord(const Vrel::ToleranceJsonData& json) {
    T record{};
    TolerantFieldReader::Read(engine::Field{"", &record, &engine::OpsOf<T>(), {}}, json);
    return record;
}

Vrel::ToleranceJsonData Share(OrderedJson value) {
    return Vrel::ToleranceJsonData(std::make_shared<const OrderedJson>(std::move(value)));
}

struct ServiceState {
    std::string urlInland, urlOverseas, urlPayInland, urlPayOverseas;
    std::unique_ptr<HttpSender> httpSender, payHttpSender;
    DromletService::ClientFacts facts;
    int startTimeZoneSeconds = 0;

    ServiceState() {
        Vrel::VrelInitArgs::Init();
        auto section = Vrel::VrelInitArgs::GetBase("DromletService");
        auto read = [&](const char* key) {
            std::string value = section[key].AsString();
            if (value.empty())
                engine::Log::Warning(std::string("DromletService: no address \"") + key +
                                     "\" in section DromletService of the init arguments");
            return value;
        };
        urlInland = read("urlInland");
        urlOverseas = read("urlOverseas");
        urlPayInland = read("urlPayInland");
        urlPayOverseas = read("urlPayOverseas");
        const bool inland = Vrel::VrelInitArgs::IsInlandVersion();
        httpSender = std::make_unique<HttpSender>(inland ? urlInland : urlOverseas);
        payHttpSender = std::make_unique<HttpSender>(inland ? urlPayInland : urlPayOverseas);
        startTimeZoneSeconds = engine::Clock::TimeZoneOffsetMinutes() * 60;
    }
};

ServiceState& State() {
    static ServiceState state;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "DromletService", state);
    return state;
}

template <class T, class F> T Fact(const std::function<T()>& reader, F fallback) {
    return reader ? reader() : fallback();
}

std::string AppIdWithPlatform() {
    return Fact(State().facts.appIdWithPlatform, [] { return std::string(); });
}
std::string ChannelName() {
    return Fact(State().facts.channelName, [] { return std::string(); });
}

void Call(const DromletService::ResultCall& cb, const std::shared_ptr<DromletServiceResponse>& r) {
    if (cb) cb(r);
}

std::string UserId() { return DromletService::LocalUser ? DromletService::LocalUser->userID : std::string(); }

} // namespace

// ---- DromletServiceResponse ----

const std::map<int, std::string>& DromletServiceResponse::errorCodeMap() {
    static const std::map<int, std::string> table = {
        {0, "成功"},
        {-1, "服务器错误"},
        {-2, "访问被拒绝"},
        {-3, "请求方法错误"},
        {-4, "请求参数错误"},
        {-5, "请求json格式错误"},
        {-8, "无权限访问"},
        {-9, "登录失败"},
        {-10, "用户过期或处在无登录状态"},
        {-11, "验证签名错误"},
        {-12, "存在不合法数据"},
        {1, "返回内容为空"},
        {100, "账号服务器异常"},
        {101, "签名错误"},
        {102, "无处理程序"},
        {104, "登录凭证无效"},
        {105, "登录凭证已过期"},
        {106, "超时"},
        {107, "解析错误"},
        {110, "时间戳为空"},
        {111, "时间戳错误"},
        {10010, "登录失败"},
        {10020, "上传分数失败"},
        {10030, "获取分数失败"},
        {10040, "存档同步失败"},
    };
    return table;
}

std::string DromletServiceResponse::ErrorText(int code) {
    auto it = errorCodeMap().find(code);
    return it != errorCodeMap().end() ? it->second : std::to_string(code);
}

DromletServiceResponse::DromletServiceResponse(std::shared_ptr<HttpResponse> response, bool isSimple)
    : httpResponse(std::move(response)) {
    Parse(isSimple);
}

std::shared_ptr<DromletServiceResponse> DromletServiceResponse::LocalFailure(int errorCode) {
    std::shared_ptr<DromletServiceResponse> r(new DromletServiceResponse());
    r->ErrorCode = errorCode;
    r->ErrorMessage = ErrorText(errorCode);
    r->isDromletError = true;
    return r;
}

void DromletServiceResponse::Parse(bool isSimple) {
    if (!httpResponse) {
        ErrorCode = 107;
        ErrorMessage = "原生解析失败";
        isDromletError = true;
        return;
    }
    if (httpResponse->Request) Url = httpResponse->Request->url();
    if (httpResponse->IsAnyError()) {
        // A request never sent for lack of network has the code -1, so it reads as 1.
        ErrorCode = static_cast<int>(-httpResponse->ResponseCode());
        ErrorMessage = httpResponse->ErrorMessage();
        return;
    }

    auto readFailure = [this] {
        ErrorCode = 107;
        ErrorMessage = "原生解析失败";
        isDromletError = true;
    };
    Vrel::ToleranceJsonData root;
    std::optional<std::vector<uint8_t>> extra;
    if (isSimple) {
        root = DromletService::ParseSimpleData(*httpResponse).first;
    } else {
        const std::vector<uint8_t>* body = httpResponse->Data();
        if (!body || body->size() <= 4) return readFailure();
        std::tie(root, extra) = DromletService::ParseData(*body);
    }
    if (root.HasError()) return readFailure();

    auto code = root["stateCode"];
    if (code.HasError()) code = root["code"];
    if (code.HasError()) {
        ErrorCode = 107;
        isDromletError = true;
        ErrorMessage = "找不到岚朔状态码";
        return;
    }
    // an unreadable code would read as 0 and pass for success
    int32_t stateCode = 0;
    if (!code.IsValue() || !Vrel::NumberText::ParseInteger(code.AsString(), stateCode)) {
        engine::Log::Error("DromletService: the status code '" + code.AsString().substr(0, 32) + "' of " +
                           engine::UrlForLog(Url) + " is not an int");
        return readFailure();
    }
    ErrorCode = stateCode;
    ErrorMessage = ErrorText(ErrorCode);
    if (ErrorCode != 0) {
        isDromletError = true;
        return;
    }
    auto data = root["data"];
    if (isSimple) {
        JsonData = data;
    } else if (data.IsValue()) {
        // The framed payload is JSON text inside a string; text that does not parse leaves an empty view.
        auto parsed = engine::Json::Parse(data.AsString());
        JsonData = parsed ? Share(std::move(*parsed)) : Vrel::ToleranceJsonData();
    } else {
        JsonData = data;
    }
    ExtraData = std::move(extra);
}

bool DromletServiceResponse::IsAnyError() const { return isDromletError || IsNetworkError(); }
bool DromletServiceResponse::IsNetworkError() const { return httpResponse && httpResponse->IsAnyError(); }
bool DromletServiceResponse::IsSignOrTokenError() const {
    return ErrorCode == -11 || ErrorCode == -10 || ErrorCode == 101 || ErrorCode == 104 || ErrorCode == 105;
}

// ---- DromletService: set-up ----

void DromletService::Init() { State(); }
void DromletService::SetClientFacts(ClientFacts facts) { State().facts = std::move(facts); }
HttpSender& DromletService::httpSender() { return *State().httpSender; }
HttpSender& DromletService::payHttpSender() { return *State().payHttpSender; }
const std::string& DromletService::urlInland() { return State().urlInland; }
const std::string& DromletService::urlOverseas() { return State().urlOverseas; }
const std::string& DromletService::urlPayInland() { return State().urlPayInland; }
const std::string& DromletService::urlPayOverseas() { return State().urlPayOverseas; }

// ---- framing ----

OrderedJson DromletService::CreateBaseJson() { return OrderedJson::object(); }

std::vector<uint8_t> DromletService::PackSimpleData(const OrderedJson& jsonData) {
    std::string text = engine::Json::Dump(jsonData);
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<uint8_t> DromletService::PackData(const OrderedJson& jsonData, const std::vector<uint8_t>* extraData) {
    std::string text = engine::Json::Dump(jsonData);
    const auto n = static_cast<uint32_t>(text.size());
    std::vector<uint8_t> out;
    out.reserve(4 + text.size() + (extraData ? extraData->size() : 0));
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((n >> (8 * i)) & 0xFF));
    out.insert(out.end(), text.begin(), text.end());
    if (extraData && !extraData->empty()) out.insert(out.end(), extraData->begin(), extraData->end());
    return out;
}

DromletService::Payload DromletService::ParseData(const std::vector<uint8_t>& serverData) {
    if (serverData.size() < 4) {
        engine::Log::Error("DromletService: ParseData: reply of " + std::to_string(serverData.size()) +
                           " bytes has no length header");
        return {};
    }
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(serverData[i]) << (8 * i);
    const auto n = static_cast<int32_t>(u);
    if (n == 0) return {};
    if (n < 0 || static_cast<uint64_t>(n) > serverData.size() - 4) {
        engine::Log::Error("DromletService: ParseData: length header " + std::to_string(n) +
                           " does not fit a reply of " + std::to_string(serverData.size()) + " bytes");
        return {};
    }
    std::string_view text(reinterpret_cast<const char*>(serverData.data() + 4), static_cast<size_t>(n));
    auto parsed = engine::Json::Parse(text);
    if (!parsed) return {};
    Payload out;
    out.first = Share(std::move(*parsed));
    const size_t rest = serverData.size() - 4 - static_cast<size_t>(n);
    if (rest > 0) out.second = std::vector<uint8_t>(serverData.end() - static_cast<long>(rest), serverData.end());
    return out;
}

DromletService::Payload DromletService::ParseSimpleData(const HttpResponse& response) {
    auto text = response.Text();
    if (!text) return {};
    auto parsed = engine::Json::Parse(*text);
    if (!parsed) return {};
    return {Share(std::move(*parsed)), std::nullopt};
}

// ---- sending ----

void DromletService::SendData(const std::string& handler, const OrderedJson& bodyJsonData,
                              const std::vector<uint8_t>* extraData, ResultCall onResultCall) {
    httpSender().HttpPost(
        nullptr, handler, PackData(bodyJsonData, extraData),
        [onResultCall = std::move(onResultCall)](const std::shared_ptr<HttpResponse>& response) {
            Call(onResultCall, std::make_shared<DromletServiceResponse>(response, false));
        },
        kTimeoutSeconds, "application/json");
}

void DromletService::SendSimpleData(HttpSender& sender, const std::string& handler, const OrderedJson& bodyJsonData,
                                    const std::string& token, ResultCall onResultCall) {
    HttpSender::Form headers{{"Content-Type", "application/json"}};
    if (!token.empty()) headers.emplace_back("token", token);
    sender.HttpPostWithHeader(
        nullptr, handler, PackSimpleData(bodyJsonData),
        [onResultCall = std::move(onResultCall)](const std::shared_ptr<HttpResponse>& response) {
            Call(onResultCall, std::make_shared<DromletServiceResponse>(response, true));
        },
        kTimeoutSeconds, headers);
}

void DromletService::SendPayData(const std::string& handler, const OrderedJson& bodyJsonData, ResultCall onResultCall) {
    SendSimpleData(payHttpSender(), handler, bodyJsonData, UserToken, std::move(onResultCall));
}

// ---- operations ----

void DromletService::RequireNoticeHeaders(const std::string& noticeTypeList,
                                          std::function<void(std::optional<Vrel::ToleranceJsonData>)> onReceived) {
    auto& facts = State().facts;
    OrderedJson body = CreateBaseJson();
    body["appName"] = AppIdWithPlatform();
    body["channel"] = Fact(facts.platformChannel, [] { return std::string("Default"); });
    body["country"] = Fact(facts.countryCode, [] { return std::string("US"); });
    body["tableVersion"] = Fact(facts.tableVersionMain, [] { return 0; });
    body["timeZone"] = State().startTimeZoneSeconds;
    body["typeList"] = noticeTypeList;
    SendData("GetHeaderData", body, nullptr, [onReceived = std::move(onReceived)](const auto& r) {
        if (r->IsAnyError()) {
            engine::Log::Warning("DromletService: RequireNoticeHeaders: " + r->ErrorMessage);
            if (onReceived) onReceived(std::nullopt);
            return;
        }
        if (onReceived) onReceived(r->JsonData["headerData"]);
    });
}

void DromletService::RequireNotices(const std::vector<std::string>& noticeIds,
                                    std::function<void(std::optional<Vrel::ToleranceJsonData>)> onReceived) {
    std::string ids;
    for (size_t i = 0; i < noticeIds.size(); ++i) {
        if (i) ids += ",";
        ids += noticeIds[i];
    }
    OrderedJson body = CreateBaseJson();
    body["idList"] = ids;
    SendData("GetCloudData", body, nullptr, [onReceived = std::move(onReceived)](const auto& r) {
        if (!onReceived) return;
        if (r->IsAnyError())
            onReceived(std::nullopt);
        else
            onReceived(r->JsonData["cloudData"]);
    });
}

void DromletService::Login(const UserGraph& thirdUser, const std::string& loginMethod,
                           std::function<void(bool, const std::string&)> onResult) {
    auto& facts = State().facts;
    OrderedJson body = CreateBaseJson();
    body["retailId"] = ChannelName();
    body["retailUser"] = thirdUser.userID;
    body["head"] = thirdUser.imageUrl;
    body["nick"] = thirdUser.nickName;
    body["retailLoginMethod"] = loginMethod;
    body["imei"] = Fact(facts.deviceId, [] { return std::string(); });
    body["timestamp"] = Fact(facts.nowUnixSeconds, [] { return engine::Clock::NowMs() / 1000; });
    body["gameId"] = AppIdWithPlatform();
    SendData(
        "Login", body, nullptr,
        [imageUrl = thirdUser.imageUrl, nickName = thirdUser.nickName, onResult = std::move(onResult)](const auto& r) {
            if (r->IsAnyError()) {
                if (onResult) onResult(false, "网络错误");
                return;
            }
            std::string userId = r->JsonData["userId"].AsString();
            std::string token = r->JsonData["token"].AsString();
            if (userId.empty() || token.empty()) {
                if (onResult) onResult(false, "找不到用户ID");
                return;
            }
            UserToken = token;
            auto user = std::make_shared<UserGraph>();
            user->userID = userId;
            user->imageUrl = imageUrl;
            user->nickName = nickName;
            LocalUser = std::move(user);
            if (onResult) onResult(true, "");
        });
}

void DromletService::CheckHeartBeat(std::function<void(bool, const std::string&)> onResult) {
    if (!LocalUser) {
        if (onResult) onResult(false, "Not Local Login");
        return;
    }
    OrderedJson body = CreateBaseJson();
    body["userId"] = UserId();
    body["token"] = UserToken;
    SendData("CheckHeart", body, nullptr, [onResult = std::move(onResult)](const auto& r) {
        if (!onResult) return;
        if (r->IsAnyError())
            onResult(false, r->ErrorMessage);
        else
            onResult(true, "");
    });
}

void DromletService::UpLoadScore(const std::string& rankId, int64_t score, std::function<void(bool, bool)> onResult) {
    if (!LocalUser) {
        if (onResult) onResult(false, true);
        return;
    }
    OrderedJson body = CreateBaseJson();
    body["rankId"] = rankId;
    body["score"] = score;
    body["userId"] = UserId();
    body["token"] = UserToken;
    body["gameId"] = AppIdWithPlatform();
    SendData("UploadScore", body, nullptr, [onResult = std::move(onResult)](const auto& r) {
        if (onResult) onResult(!r->IsAnyError(), r->IsSignOrTokenError());
    });
}

void DromletService::GetScore(const std::string& rankId, const std::string& userGroup, int season,
                              std::function<void(bool, std::shared_ptr<RankingInfo>)> onResult) {
    if (!LocalUser) {
        if (onResult) onResult(true, nullptr);
        return;
    }
    OrderedJson body = CreateBaseJson();
    body["userId"] = UserId();
    body["rankId"] = rankId;
    body["userGroup"] = userGroup;
    body["season"] = season;
    body["token"] = UserToken;
    body["gameId"] = AppIdWithPlatform();
    SendData("GetScore", body, nullptr, [onResult = std::move(onResult)](const auto& r) {
        if (!onResult) return;
        if (r->IsAnyError()) {
            onResult(r->IsSignOrTokenError(), nullptr);
            return;
        }
        const auto& d = r->JsonData;
        auto info = std::make_shared<RankingInfo>();
        info->userCount = d["userCount"].AsInt();
        info->rank = d["rank"].AsInt();
        info->score = d["score"].AsLong();
        info->season = d["season"].AsInt();
        info->seasonExpire = d["seasonExpire"].AsLong();
        info->nextSeasonTime = d["nextSeasonTime"].AsLong();
        std::optional<std::vector<std::vector<UserDataInfo>>> pages;
        if (d["userData"].IsArray()) {
            pages.emplace();
            d["userData"].ForEachInArray([&](int, const Vrel::ToleranceJsonData& page) {
                auto& rows = pages->emplace_back();
                page.ForEachInArray([&](int, const Vrel::ToleranceJsonData& row) {
                    rows.push_back(ReadRecord<UserDataInfo>(row));
                    return true;
                });
                return true;
            });
        }
        info->SetUserData(pages);
        onResult(r->IsSignOrTokenError(), info);
    });
}

void DromletService::Sync(int active, int64_t version, const std::vector<uint8_t>& data,
                          std::function<void(bool, std::shared_ptr<SyncDataInfo>)> onResult) {
    if (!LocalUser) {
        if (onResult) onResult(true, nullptr);
        return;
    }
    OrderedJson body = CreateBaseJson();
    body["active"] = active;
    body["version"] = version;
    body["userId"] = UserId();
    body["token"] = UserToken;
    body["gameId"] = AppIdWithPlatform();
    SendData("Sync", body, &data, [onResult = std::move(onResult)](const auto& r) {
        if (!onResult) return;
        if (r->IsAnyError()) {
            onResult(r->IsSignOrTokenError(), nullptr);
            return;
        }
        auto info = std::make_shared<SyncDataInfo>();
        info->syncState = static_cast<SyncState>(r->JsonData["syncState"].AsInt());
        info->version = r->JsonData["version"].AsLong();
        if (r->ExtraData) info->data = *r->ExtraData;
        onResult(r->IsSignOrTokenError(), info);
    });
}

void DromletService::GetShop(std::function<void(std::shared_ptr<ShopInfo>)> onResult) {
    OrderedJson body = CreateBaseJson();
    body["gameId"] = AppIdWithPlatform();
    SendData("GetShop", body, nullptr, [onResult = std::move(onResult)](const auto& r) {
        if (!onResult) return;
        if (r->IsAnyError())
            onResult(nullptr);
        else
            onResult(std::make_shared<ShopInfo>(ReadRecord<ShopInfo>(r->JsonData)));
    });
}

void DromletService::CreateOrder(const std::string& itemCode, const std::string& couldPackId,
                                 std::function<void(const std::shared_ptr<DromletServiceResponse>&,
                                                    std::optional<std::string>, std::optional<std::string>)>
                                     onResult) {
    if (!LocalUser) {
        if (onResult) onResult(DromletServiceResponse::LocalFailure(-10), std::nullopt, std::nullopt);
        return;
    }
    OrderedJson body = CreateBaseJson();
    body["gameId"] = AppIdWithPlatform();
    body["itemCode"] = itemCode;
    body["userId"] = UserId();
    body["couldPackId"] = couldPackId;
    SendPayData("/game/pay/createOrder", body, [onResult = std::move(onResult)](const auto& r) {
        if (!onResult) return;
        if (r->IsAnyError()) {
            onResult(r, std::nullopt, std::nullopt);
            return;
        }
        onResult(r, r->JsonData["orderNumber"].AsString(), payHttpSender().BaseUrl + r->JsonData["payUrl"].AsString());
    });
}

void DromletService::QueryOrder(
    const std::string& orderNumber,
    std::function<void(const std::shared_ptr<DromletServiceResponse>&, std::optional<std::vector<QueryOrderInfo>>)>
        onResult) {
    if (!LocalUser) {
        if (onResult) onResult(DromletServiceResponse::LocalFailure(-10), std::nullopt);
        return;
    }
    OrderedJson body = CreateBaseJson();
    body["orderNumber"] = orderNumber;
    SendPayData("/game/pay/queryOrder/" + UserId(), body, [onResult = std::move(onResult)](const auto& r) {
        if (!onResult) return;
        if (r->IsAnyError()) {
            onResult(r, std::nullopt);
            return;
        }
        std::vector<QueryOrderInfo> orders;
        r->JsonData.ForEachInArray([&](int, const Vrel::ToleranceJsonData& row) {
            orders.push_back(ReadRecord<QueryOrderInfo>(row));
            return true;
        });
        onResult(r, std::move(orders));
    });
}

void DromletService::ConsumeOrder(const std::string& orderNumber, ResultCall onResult) {
    if (!LocalUser) {
        Call(onResult, DromletServiceResponse::LocalFailure(-10));
        return;
    }
    SendPayData("/game/pay/consumeOrder/" + UserId() + "/" + orderNumber, CreateBaseJson(), std::move(onResult));
}

void DromletService::GetGameNewVersion(std::function<void(std::shared_ptr<VersionInfo>)> onResult) {
    OrderedJson body = CreateBaseJson();
    body["gameId"] = AppIdWithPlatform();
    body["channel"] = ChannelName();
    SendPayData("game/version/getGameNewVersion", body, [onResult = std::move(onResult)](const auto& r) {
        if (!onResult) return;
        if (r->IsAnyError())
            onResult(nullptr);
        else
            onResult(std::make_shared<VersionInfo>(ReadRecord<VersionInfo>(r->JsonData)));
    });
}

void DromletService::OpenPayUrl(const std::string&, std::function<void()>) {}

// ---- ranking records ----

UserScoreInfo UserDataInfo::ToUserScoreInfo() const {
    UserScoreInfo info;
    info.userID = std::to_string(userId);
    info.imageUrl = userImage;
    auto profile = std::make_shared<VrelUserProfile>();
    profile->idValue = info.userID;
    profile->userNameValue = userName;
    info.user = profile;
    auto score = std::make_shared<VrelUserScore>();
    score->userIDValue = info.userID;
    score->rankValue = userRank;
    score->valueNumber = userScore;
    info.score = score;
    info.isLocalUser = DromletService::IsLogin() && DromletService::LocalUser->userID == info.userID;
    return info;
}

void RankingInfo::SetUserData(const std::optional<std::vector<std::vector<UserDataInfo>>>& pages) {
    userData.clear();
    if (!pages) return;
    for (const auto& page : *pages) {
        auto& out = userData.emplace_back();
        for (const auto& row : page) out.push_back(row.ToUserScoreInfo());
    }
}

namespace {
// The class's own statics start over on Engine::Reset.
[[maybe_unused]] const bool kClassStateKept =
    engine::StateRegistry::Add(engine::StateLayer::Game, "DromletService user", [] {
        DromletService::LocalUser.reset();
        DromletService::UserToken.clear();
    });
} // namespace
