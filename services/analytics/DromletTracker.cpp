#include "services/analytics/DromletTracker.h"
#include "framework/tools/SetUpOnce.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/core/StateRegistry.h"
#include "engine/io/Json.h"
#include "framework/save/AutoSaveList.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/VrelInitArgs.h"
#include "services/analytics/DromletRequestSaver.h"
#include "services/analytics/EventTracker.h"
#include "services/net/HttpResponse.h"
#include "services/net/HttpSender.h"
#include "services/sdk/SDKManager.h"

namespace {

constexpr const char* kArgsSection = "DromletTracker";

struct State {
    std::recursive_mutex lock;
    bool initialised = false;

    bool enableTracker = false;
    std::string url;
    std::unique_ptr<HttpSender> httpSender;
    Vrel::AutoSaveValue<std::string> dromletId{DromletTracker::kDromletIdKey, std::string()};
    std::string dromletIdOnStartGame;
    Vrel::AutoSaveList<std::string> bufferPayTrack{DromletTracker::kBufferPayTrackKey, {}};
    std::string appName;
    std::string shortAppName;
    std::string platformChannelTypeID;
    std::string conversionData;

    int postIndex = 0;
    int lastSendCount = 0;
    int leftSendCount = 0;
    bool isInContinueSend = false;
    bool isInSingleSend = false;
};

State& Raw() {
    static State state;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "DromletTracker", state);
    return state;
}

void SetUp(State& s) {
    const SDKSettingsInfo& settings = SDKManager::SDKSettings();
    const std::string& channel = SDKManager::GetPlatformChannel();
    s.url = Vrel::VrelInitArgs::GetBase(kArgsSection)["url"].AsString();
    s.httpSender = std::make_unique<HttpSender>(s.url);
    s.dromletIdOnStartGame = s.dromletId.Value();
    s.shortAppName = settings.AppID + "-" + DromletTracker::kPlatformName;
    s.appName = s.shortAppName;
    if (!channel.empty() && channel != "Default") s.appName += "-" + channel;
    s.platformChannelTypeID = settings.AppIDWithPlatformChannel;
    s.enableTracker = EventTracker::IsAFConversionDataAvailable();
}

State& S() { return Vrel::SetUpOnce(Raw(), SetUp); }

} // namespace

void DromletTracker::Init() { S(); }

void DromletTracker::ReloadNeededSave() {
    State& s = S();
    std::string stored;
    Vrel::DataCoder::LoadValue(kDromletIdKey, stored);
    if (!stored.empty()) {
        s.dromletId.Reload(std::string());
    } else if (!s.dromletIdOnStartGame.empty()) {
        // This installation was registered with the old save: the new one registers afresh once
        // attribution data arrives.
        s.dromletId.Reload(std::string());
    } else if (!s.dromletId.Value().empty()) {
        // Registered during this run: the new save keeps that registration.
        s.dromletId.Save();
    }
    s.bufferPayTrack.Reload();
    s.lastSendCount = 0;
    s.leftSendCount = 0;
    s.postIndex = 0;
    s.isInContinueSend = false;
    s.isInSingleSend = false;
    DromletRequestSaver::ReloadNeededSave();
}

bool DromletTracker::EnableTracker() { return S().enableTracker; }
bool DromletTracker::IsReg() { return !S().dromletId.Value().empty(); }
const std::string& DromletTracker::DromletId() { return S().dromletId.Value(); }
const std::string& DromletTracker::DromletIdOnStartGame() { return S().dromletIdOnStartGame; }
const std::string& DromletTracker::appName() { return S().appName; }
const std::string& DromletTracker::shortAppName() { return S().shortAppName; }
const std::string& DromletTracker::PlatformChannelTypeID() { return S().platformChannelTypeID; }
const std::string& DromletTracker::url() { return S().url; }
HttpSender& DromletTracker::httpSender() { return *S().httpSender; }

int DromletTracker::BufferPayTrackCount() {
    const auto& buffer = S().bufferPayTrack.Value();
    return buffer ? static_cast<int>(buffer->size()) : 0;
}

DromletHttpResponse DromletTracker::ConvertToDromletHttpResponse(const std::shared_ptr<HttpResponse>& response,
                                                                 int specSuccessCode) {
    DromletHttpResponse out;
    out.specSuccessCode = specSuccessCode;
    if (!response || response->IsAnyError()) {
        const int64_t code = response ? response->ResponseCode() : 0;
        out.resultCode = code == 0 ? -2 : static_cast<int>(code);
        out.errorMessage = response ? response->ErrorMessage() : "No response";
        out.IsHttpError = true;
        return out;
    }
    const std::string text = response->Text().value_or("");
    auto parsed = engine::Json::Parse(text);
    if (!parsed) {
        out.resultCode = -3;
        out.errorMessage = "Can not parse json from " + text;
        return out;
    }
    Vrel::ToleranceJsonData reply(std::make_shared<const engine::OrderedJson>(std::move(*parsed)));
    const Vrel::ToleranceJsonData code = reply["resultCode"];
    out.resultCode = code.HasError() ? -4 : code.AsInt();
    out.data = reply["data"];
    out.errorMessage = reply["resultMessage"].AsString();
    return out;
}
