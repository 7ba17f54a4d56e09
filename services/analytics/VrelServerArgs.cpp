#include "services/analytics/VrelServerArgs.h"
#include "framework/tools/SetUpOnce.h"

#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "framework/VrelExtend.h"
#include "framework/VrelUtils.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/AutoSaveDict.h"
#include "services/analytics/DromletTracker.h"
#include "services/net/HttpResponse.h"
#include "services/net/HttpSender.h"
#include "services/sdk/SDKManager.h"

namespace {

constexpr const char* kIOSAuditKey = "iOS Audit";
constexpr const char* kDebugModeExpressionKey = "Debug Mode Expression";
constexpr const char* kAppStoreLinkKey = "App Store Link";
constexpr const char* kContainSeparator = "||";
constexpr double kPresetRefreshSeconds = 10.0;
constexpr double kPresetTimerOffset = 0.1;
constexpr int kConfigSuccessCode = 1;

struct State {
    std::recursive_mutex lock;
    bool initialised = false;

    VrelServerArgs::KeyValues lastRuntimeKeyValues;
    Vrel::AutoSaveDict<std::string, std::string> lastSaveKeyValues{VrelServerArgs::kLastSaveKeyValuesKey, {}};
    Vrel::AutoSaveDict<std::string, int> lastSaveContain{VrelServerArgs::kLastSaveContainKey, {}};
    std::unique_ptr<HttpSender> httpSender;

    bool isInDownloadKeyValues = false;
    bool isEverDownloadKeyValueSuccess = false;
    bool isFirstDownloadKeyValues = true;
    bool isFirstDownloadKeyValuesForFailed = true;
    Vrel::ActionEvent<> onFirstSuccess;
    Vrel::ActionEvent<> onFirstFailed;

    double debugModeTimer = 0;
    bool lastDebugModeValue = false;
};

State& Raw() {
    static State state;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "VrelServerArgs", state);
    return state;
}

void SetUp(State& s) {
    s.httpSender = std::make_unique<HttpSender>(SDKManager::SDKSettings().ArgsServer);
    if (s.httpSender->BaseUrl.empty())
        engine::Log::Warning("VrelServerArgs: no configuration server address; remote configuration stays empty");
}

State& S() { return Vrel::SetUpOnce(Raw(), SetUp); }

HttpSender::Form BaseForm(const std::string& queryKey) {
    return {{"gameid", SDKManager::SDKSettings().AppIDWithPlatform},
            {"channel", SDKManager::GetPlatformChannel()},
            {"key", queryKey}};
}

std::string ContainKey(const std::string& queryKey, const std::string& queryData) {
    return queryKey + kContainSeparator + queryData;
}

// The array of a reply's "data" -> "data"; an error view when there is none.
Vrel::ToleranceJsonData InnerArray(const DromletHttpResponse& reply) {
    Vrel::ToleranceJsonData inner = reply.data["data"];
    return inner.IsArray() ? inner : Vrel::ToleranceJsonData();
}

bool IsNonEmptyArray(const Vrel::ToleranceJsonData& array) {
    bool any = false;
    array.ForEachInArray([&any](int, const Vrel::ToleranceJsonData&) {
        any = true;
        return false;
    });
    return any;
}

void RaiseOnce(Vrel::ActionEvent<>& event, const char* what) {
    event.Invoke(what);
    event.Clear();
}

void Answer(const VrelServerArgs::KeyValueResponse& callback, std::shared_ptr<const VrelServerArgs::KeyValues> values) {
    if (callback) callback(std::move(values));
}

void OnKeyValueReply(const std::string& queryKey, const VrelServerArgs::KeyValueResponse& callback,
                     const std::shared_ptr<HttpResponse>& response) {
    State& s = S();
    const bool allKeys = queryKey.empty();
    if (allKeys) s.isInDownloadKeyValues = false;

    const DromletHttpResponse reply = DromletTracker::ConvertToDromletHttpResponse(response, kConfigSuccessCode);
    if (reply.IsAnyError()) {
        engine::Log::Warning("VrelServerArgs: the download of " +
                             (allKeys ? std::string("all keys") : "key \"" + queryKey + "\"") + " failed (" +
                             std::to_string(reply.resultCode) + "): " + reply.errorMessage);
        Answer(callback, nullptr);
        if (allKeys && s.isFirstDownloadKeyValues && s.isFirstDownloadKeyValuesForFailed) {
            s.isFirstDownloadKeyValuesForFailed = false;
            RaiseOnce(s.onFirstFailed, "VrelServerArgs.OnFirstDownloadKeyValuesFailedEvent");
        }
        return;
    }

    const Vrel::ToleranceJsonData array = InnerArray(reply);
    if (IsNonEmptyArray(array)) {
        auto received = std::make_shared<VrelServerArgs::KeyValues>();
        auto& saved = *s.lastSaveKeyValues.Value();
        bool savedChanged = false;
        array.ForEachInArray([&](int, const Vrel::ToleranceJsonData& element) {
            const std::string key = element["key"].AsString();
            if (key.empty()) return true;
            const std::string value = element["value"].AsString();
            if (element["remarks"].AsString().find(VrelServerArgs::kSaveRemark) != std::string::npos) {
                auto it = saved.find(key);
                if (it == saved.end() || it->second != value) {
                    saved[key] = value;
                    savedChanged = true;
                }
            }
            s.lastRuntimeKeyValues[key] = value;
            (*received)[key] = value;
            return true;
        });
        if (savedChanged) s.lastSaveKeyValues.Save();
        Answer(callback, std::move(received));
    } else {
        Answer(callback, nullptr);
    }

    if (allKeys) {
        s.isEverDownloadKeyValueSuccess = true;
        if (s.isFirstDownloadKeyValues) {
            s.isFirstDownloadKeyValues = false;
            RaiseOnce(s.onFirstSuccess, "VrelServerArgs.OnFirstDownloadKeyValuesSuccessEvent");
        }
    }
}

} // namespace

void VrelServerArgs::Init() { S(); }

void VrelServerArgs::DownloadKeyValueData(const std::string& queryKey, KeyValueResponse keyValueResponse,
                                          int timeoutSeconds) {
    State& s = S();
    if (queryKey.empty()) {
        if (s.isInDownloadKeyValues) {
            Answer(keyValueResponse, nullptr);
            return;
        }
        s.isInDownloadKeyValues = true;
    }
    s.httpSender->HttpPost(
        nullptr, kKeyDataSwitcher, BaseForm(queryKey),
        [queryKey, callback = std::move(keyValueResponse)](const std::shared_ptr<HttpResponse>& response) {
            OnKeyValueReply(queryKey, callback, response);
        },
        timeoutSeconds);
}

void VrelServerArgs::QueryServerKeyListContain(const std::string& queryKey, const std::string& queryData,
                                               KeyContainResponse keyContainResponse, int timeoutSeconds) {
    State& s = S();
    HttpSender::Form form = BaseForm(queryKey);
    form.emplace_back("gameData", queryData);
    s.httpSender->HttpPost(
        nullptr, kTypeDataSwitcher, form,
        [queryKey, queryData, callback = std::move(keyContainResponse)](const std::shared_ptr<HttpResponse>& response) {
            const DromletHttpResponse reply =
                DromletTracker::ConvertToDromletHttpResponse(response, kConfigSuccessCode);
            if (reply.IsAnyError()) {
                engine::Log::Warning("VrelServerArgs: the list query \"" + queryKey + "\" failed (" +
                                     std::to_string(reply.resultCode) + "): " + reply.errorMessage);
                if (callback) callback(std::nullopt);
                return;
            }
            const bool contained = IsNonEmptyArray(InnerArray(reply));
            auto& answers = *S().lastSaveContain.Value();
            const std::string key = ContainKey(queryKey, queryData);
            const int answer = contained ? 1 : 0;
            auto it = answers.find(key);
            const bool changed = it == answers.end() || it->second != answer;
            answers[key] = answer;
            if (callback) callback(contained);
            if (changed) S().lastSaveContain.Save();
        },
        timeoutSeconds);
}

bool VrelServerArgs::QueryLastSaveKeyListContain(const std::string& queryKey, const std::string& queryData) {
    const auto& answers = *S().lastSaveContain.Value();
    auto it = answers.find(ContainKey(queryKey, queryData));
    return it != answers.end() && it->second == 1;
}

std::optional<bool> VrelServerArgs::QueryLastSaveKeyListContainAdvance(const std::string& queryKey,
                                                                       const std::string& queryData) {
    const auto& answers = *S().lastSaveContain.Value();
    auto it = answers.find(ContainKey(queryKey, queryData));
    if (it == answers.end()) return std::nullopt;
    return it->second == 1;
}

bool VrelServerArgs::Preset_IsIOSAudit() {
    const int value = QueryLastRuntimeKeyValue<int>(kIOSAuditKey);
    return value != 0 && value == Vrel::VrelUtils::ThisVersionNameIntValue();
}

bool VrelServerArgs::Preset_IsDebugMode() {
    State& s = S();
    const double played = Vrel::PerFrameCallbacker::TotalPlayedTime();
    if (s.debugModeTimer == 0 || played - s.debugModeTimer > kPresetRefreshSeconds) {
        // Set first: an expression that reads the debug mode itself gets the cached value.
        s.debugModeTimer = played + kPresetTimerOffset;
        const std::optional<std::string> expression =
            QueryLastSaveKeyValue<std::optional<std::string>>(kDebugModeExpressionKey);
        if (!expression || expression->empty() || *expression == "0")
            s.lastDebugModeValue = false;
        else
            s.lastDebugModeValue = Vrel::VrelCondition::Evaluate(*expression).value_or(false);
    }
    return s.lastDebugModeValue;
}

std::optional<std::string> VrelServerArgs::Preset_GetAppStoreLink() {
    return QueryLastSaveKeyValue<std::optional<std::string>>(kAppStoreLinkKey);
}

std::optional<std::string> VrelServerArgs::Preset_GetSettingsNotice() {
    return QueryLastSaveKeyValue<std::optional<std::string>>("Settings Notice");
}

void VrelServerArgs::ReloadNeededSave() {
    State& s = S();
    s.lastSaveKeyValues.Save();
    s.lastSaveContain.Save();
}

const VrelServerArgs::KeyValues& VrelServerArgs::LastRuntimeKeyValues() { return S().lastRuntimeKeyValues; }
const std::unordered_map<std::string, std::string>& VrelServerArgs::LastSaveKeyValues() {
    return *S().lastSaveKeyValues.Value();
}
bool VrelServerArgs::IsInDownloadKeyValues() { return S().isInDownloadKeyValues; }
bool VrelServerArgs::IsEverDownloadKeyValueSuccess() { return S().isEverDownloadKeyValueSuccess; }
Vrel::ActionEvent<>& VrelServerArgs::OnFirstDownloadKeyValuesSuccessEvent() { return S().onFirstSuccess; }
Vrel::ActionEvent<>& VrelServerArgs::OnFirstDownloadKeyValuesFailedEvent() { return S().onFirstFailed; }
HttpSender& VrelServerArgs::httpSender() { return *S().httpSender; }

Vrel::VrelCondition::ServerListService VrelServerArgs::ConditionServerListService() {
    Vrel::VrelCondition::ServerListService service;
    service.queryServerKeyListContain = [](const std::string& queryKey, const std::string& queryData,
                                           std::function<void(std::optional<bool>)> keyContainResponse,
                                           int timeoutSeconds) {
        QueryServerKeyListContain(queryKey, queryData, std::move(keyContainResponse), timeoutSeconds);
    };
    service.queryLastSaveKeyListContain = &QueryLastSaveKeyListContain;
    service.queryLastSaveKeyListContainAdvance = &QueryLastSaveKeyListContainAdvance;
    return service;
}

std::optional<std::string> VrelServerArgs::RuntimeText(const std::string& queryKey) {
    const auto& values = S().lastRuntimeKeyValues;
    auto it = values.find(queryKey);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> VrelServerArgs::SavedOrRuntimeText(const std::string& queryKey) {
    if (auto runtime = RuntimeText(queryKey)) return runtime;
    const auto& saved = *S().lastSaveKeyValues.Value();
    auto it = saved.find(queryKey);
    if (it == saved.end()) return std::nullopt;
    return it->second;
}

int64_t VrelServerArgs::ToInteger(const std::string& text) { return Vrel::VrelExtend::TryParseTo<int64_t>(text); }
double VrelServerArgs::ToDouble(const std::string& text) { return Vrel::VrelExtend::TryParseTo<double>(text); }
