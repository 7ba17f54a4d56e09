/*
 * Fetches settings and list memberships by form POST and answers later queries from what has
 * arrived. A key-value reply goes through OnKeyValueReply, which fills the runtime map and, for
 * marked entries, the stored dictionary; a list reply updates a second stored dictionary. The
 * presets at the end of that path turn the received texts into switches, mostly by comparing them
 * with the version code. Everything shares one State reached through S(), which builds the sender
 * on first use. A download of every key is tracked by a flag that its reply clears, and waiting
 * callers poll that flag.
 */
#include "services/analytics/VrelServerArgs.h"
#include "framework/tools/SetUpOnce.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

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

// These texts are looked up exactly as written, both in received and in stored values, so changing
// one cuts the preset off from values already saved under the old text.
constexpr const char* kIOSAuditKey = "iOS Audit";
constexpr const char* kManagerModeKey = "Manager Mode Above";
constexpr const char* kGiftCodeBelowKey = "Gift Code Below";
constexpr const char* kGiftCodeBelow2Key = "Gift Code Below 2";
constexpr const char* kGiftCodeControlKey = "Gift Code Control";
constexpr const char* kSettingsNoticeKey = "Settings Notice";
constexpr const char* kAdsPermissionsCountriesKey = "Allow Require Ads Permissions Countries";
constexpr const char* kChangePurchaseFeeVersionKey = "Change Purchase Fee Version";
constexpr const char* kForcedTrackSimulatePayKey = "Is Forced Track Simulate Pay";
constexpr const char* kDebugModeExpressionKey = "Debug Mode Expression";
constexpr const char* kAllOpenModeExpressionKey = "All-Open Mode Expression";
constexpr const char* kAppStoreLinkKey = "App Store Link";
constexpr const char* kWaitSchedule = "CheckKeyValuesDownloadFinished";
constexpr int kPresetDownloadTimeoutSeconds = 10;
// Server texts quoted in a log line are cut here: a reply can be large.
constexpr size_t kLoggedTextMax = 200;
constexpr const char* kContainSeparator = "||";
constexpr double kPresetRefreshSeconds = 10.0;
// Keeps the timer away from 0 when an expression is read at played time 0, since 0 means "not read
// yet". It also lengthens the pause slightly: read at 20.0 s, the timer is 20.1 and the next
// reading comes after 30.1 s.
constexpr double kPresetTimerOffset = 0.1;
constexpr int kConfigSuccessCode = 1;

struct State {
    std::recursive_mutex lock;
    bool initialised = false;

    // Entries are added or overwritten here but not removed, so a key that the server stops
    // sending keeps its last value for the run.
    VrelServerArgs::KeyValues lastRuntimeKeyValues;
    Vrel::AutoSaveDict<std::string, std::string> lastSaveKeyValues{VrelServerArgs::kLastSaveKeyValuesKey, {}};
    Vrel::AutoSaveDict<std::string, int> lastSaveContain{VrelServerArgs::kLastSaveContainKey, {}};
    std::unique_ptr<HttpSender> httpSender;

    // True from the start of a download of every key until its reply; requests for one key leave
    // it alone.
    bool isInDownloadKeyValues = false;
    bool isEverDownloadKeyValueSuccess = false;
    // Cleared by the first successful download of every key. The failed event below depends on it
    // too: once a success has come, a failure raises nothing.
    bool isFirstDownloadKeyValues = true;
    bool isFirstDownloadKeyValuesForFailed = true;
    Vrel::ActionEvent<> onFirstSuccess;
    Vrel::ActionEvent<> onFirstFailed;

    // A condition preset's cache: the expression is read again only after 10 s of played time.
    struct CachedCondition {
        // Played time of the last reading plus the offset; 0 until the first reading.
        double timer = 0;
        bool value = false;
    };
    CachedCondition debugMode;
    CachedCondition allOpenMode;

    // Callers of WaitKeyValuesDownloadFinished waiting on the running download; one schedule
    // serves them all, so a second wait does not replace the first.
    std::vector<std::function<void()>> waiters;
};

// The bare state, without its sender. Code that sends must go through S(), as httpSender is null
// until SetUp has run.
State& Raw() {
    static State state;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "VrelServerArgs", state);
    return state;
}

// The sender is created even when the address is empty, so the request methods can use httpSender
// without a null test.
void SetUp(State& s) {
    s.httpSender = std::make_unique<HttpSender>(SDKManager::SDKSettings().ArgsServer);
    if (s.httpSender->BaseUrl.empty())
        engine::Log::Warning("VrelServerArgs: no configuration server address; remote configuration stays empty");
}

State& S() { return Vrel::SetUpOnce(Raw(), SetUp); }

// The fields that key-value and list requests share. An empty queryKey is sent as it is and asks
// for every key.
HttpSender::Form BaseForm(const std::string& queryKey) {
    return {{"gameid", SDKManager::SDKSettings().AppIDWithPlatform},
            {"channel", SDKManager::GetPlatformChannel()},
            {"key", queryKey}};
}

// The key of a stored list answer: list "vip" with value "42" gives "vip||42". Writing and reading
// both build it here, so the two forms cannot drift apart.
std::string ContainKey(const std::string& queryKey, const std::string& queryData) {
    return queryKey + kContainSeparator + queryData;
}

// The array of a reply's "data" -> "data"; an error view when there is none.
Vrel::ToleranceJsonData InnerArray(const DromletHttpResponse& reply) {
    // An empty array passes this test, which lets callers tell an empty list from a reply that has
    // no list.
    Vrel::ToleranceJsonData inner = reply.data["data"];
    return inner.IsArray() ? inner : Vrel::ToleranceJsonData();
}

bool IsNonEmptyArray(const Vrel::ToleranceJsonData& array) {
    bool any = false;
    // The callback runs only when there is an element, so its first call settles the answer and it
    // asks the walk to stop.
    array.ForEachInArray([&any](int, const Vrel::ToleranceJsonData&) {
        any = true;
        return false;
    });
    return any;
}

// Lengths are in bytes, not characters: a text of 500 bytes is logged as its first 200 followed by
// "... (500 bytes)".
std::string ForLog(const std::string& text) {
    if (text.size() <= kLoggedTextMax) return text;
    return text.substr(0, kLoggedTextMax) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string WhatForLog(const std::string& queryKey) {
    return queryKey.empty() ? std::string("all keys") : "key \"" + ForLog(queryKey) + "\"";
}

// Listeners are dropped after the call. The callers' first-time flags are what prevent a second
// raise, so they must be cleared before coming here.
void RaiseOnce(Vrel::ActionEvent<>& event, const char* what) {
    event.Invoke(what);
    event.Clear();
}

void Answer(const VrelServerArgs::KeyValueResponse& callback, std::shared_ptr<const VrelServerArgs::KeyValues> values) {
    if (callback) callback(std::move(values));
}

// Handles the reply to a request for one key or for all. The request's own callback is answered
// first and the first-time events follow; those events and the download flags belong to requests
// for every key, so a single-key reply touches neither.
void OnKeyValueReply(const std::string& queryKey, const VrelServerArgs::KeyValueResponse& callback,
                     const std::shared_ptr<HttpResponse>& response) {
    State& s = S();
    const bool allKeys = queryKey.empty();
    // Cleared before any callback runs. Otherwise a callback that starts the next download of
    // every key would be turned away with none.
    if (allKeys) s.isInDownloadKeyValues = false;

    const DromletHttpResponse reply = DromletTracker::ConvertToDromletHttpResponse(response, kConfigSuccessCode);
    if (reply.IsAnyError()) {
        engine::Log::Warning("VrelServerArgs: the download of " + WhatForLog(queryKey) + " failed (" +
                             std::to_string(reply.resultCode) + "): " + ForLog(reply.errorMessage));
        Answer(callback, nullptr);
        // With the results failure, failure, success, the failed event is raised at the first,
        // nothing at the second, and the success event at the third.
        if (allKeys && s.isFirstDownloadKeyValues && s.isFirstDownloadKeyValuesForFailed) {
            s.isFirstDownloadKeyValuesForFailed = false;
            RaiseOnce(s.onFirstFailed, "VrelServerArgs.OnFirstDownloadKeyValuesFailedEvent");
        }
        return;
    }

    const Vrel::ToleranceJsonData array = InnerArray(reply);
    if (array.HasError())
        engine::Log::Warning("VrelServerArgs: the answer for " + WhatForLog(queryKey) +
                             " holds no list under data.data; no value taken");
    if (IsNonEmptyArray(array)) {
        auto received = std::make_shared<VrelServerArgs::KeyValues>();
        // The entries are edited through this reference, and one Save after the loop writes them
        // together.
        auto& saved = *s.lastSaveKeyValues.Value();
        bool savedChanged = false;
        int withoutKey = 0;
        array.ForEachInArray([&](int, const Vrel::ToleranceJsonData& element) {
            const std::string key = element["key"].AsString();
            if (key.empty()) {
                ++withoutKey;
                // Skips this entry and goes on with the next, so one bad entry does not cost the
                // rest of the reply.
                return true;
            }
            const std::string value = element["value"].AsString();
            // The mark may stand anywhere in the remark. An entry without it leaves an older
            // stored value of the same key in place, and that value answers again in later runs.
            if (element["remarks"].AsString().find(VrelServerArgs::kSaveRemark) != std::string::npos) {
                auto it = saved.find(key);
                if (it == saved.end() || it->second != value) {
                    saved[key] = value;
                    savedChanged = true;
                }
            }
            // Marked or not, the value counts for this run. If a key appears twice in a reply, the
            // later entry wins.
            s.lastRuntimeKeyValues[key] = value;
            (*received)[key] = value;
            return true;
        });
        // Written only when a marked value is new or different, so a repeated download of
        // unchanged settings causes no save.
        if (savedChanged) s.lastSaveKeyValues.Save();
        if (withoutKey > 0)
            engine::Log::Warning("VrelServerArgs: the answer for " + WhatForLog(queryKey) + " has " +
                                 std::to_string(withoutKey) + " entries without a key; skipped");
        // A list whose entries all lacked a key is answered like an empty one, so the callback
        // gets either null or at least one pair. The map handed out is separate from the runtime
        // map and does not change with later downloads.
        Answer(callback, received->empty() ? nullptr : std::move(received));
    } else {
        Answer(callback, nullptr);
    }

    // Reached also when the reply held no pairs: a reply without an error counts as a success, and
    // later waits do not download again.
    if (allKeys) {
        s.isEverDownloadKeyValueSuccess = true;
        if (s.isFirstDownloadKeyValues) {
            // Cleared before the event, so a listener that starts another download cannot cause a
            // second raise.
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
    // The guard covers downloads of every key alone; requests for single keys may overlap each
    // other and a full download.
    if (queryKey.empty()) {
        if (s.isInDownloadKeyValues) {
            Answer(keyValueResponse, nullptr);
            return;
        }
        // Must be set before the request is sent: the reply clears it, and setting it afterwards
        // could undo that and leave every later full download refused.
        s.isInDownloadKeyValues = true;
    }
    s.httpSender->HttpPost(
        nullptr, kKeyDataSwitcher, BaseForm(queryKey),
        [queryKey, callback = std::move(keyValueResponse)](const std::shared_ptr<HttpResponse>& response) {
            OnKeyValueReply(queryKey, callback, response);
        },
        timeoutSeconds);
}

// Asks whether one value is in one list. The server's verdict is the presence of elements in the
// returned array; a failed or malformed reply answers none and keeps the stored answer.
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
                engine::Log::Warning("VrelServerArgs: the list query \"" + ForLog(queryKey) + "\" failed (" +
                                     std::to_string(reply.resultCode) + "): " + ForLog(reply.errorMessage));
                if (callback) callback(std::nullopt);
                return;
            }
            const Vrel::ToleranceJsonData array = InnerArray(reply);
            // A reply without the list is malformed, not "not in the list": the stored answer stays.
            if (array.HasError()) {
                engine::Log::Warning("VrelServerArgs: the answer to the list query \"" + ForLog(queryKey) +
                                     "\" holds no list under data.data; the stored answer stays");
                if (callback) callback(std::nullopt);
                return;
            }
            // The elements themselves are not read: one element of any content means true, an
            // empty array means false.
            const bool contained = IsNonEmptyArray(array);
            auto& answers = *S().lastSaveContain.Value();
            const std::string key = ContainKey(queryKey, queryData);
            const int answer = contained ? 1 : 0;
            auto it = answers.find(key);
            const bool changed = it == answers.end() || it->second != answer;
            // Stored before the callback runs, so a callback that reads the last stored answer
            // already sees this one.
            answers[key] = answer;
            if (callback) callback(contained);
            if (changed) S().lastSaveContain.Save();
        },
        timeoutSeconds);
}

// A stored 0 and a missing entry both give false here; QueryLastSaveKeyListContainAdvance gives
// false for the first and none for the second.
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

namespace {

int32_t VersionCode() { return Vrel::VrelUtils::ThisVersionNameIntValue(); }

// The cached value of a condition preset, evaluated again only after 10 s of played time.
bool CachedConditionPreset(State::CachedCondition& cache, const char* key) {
    const double played = Vrel::PerFrameCallbacker::TotalPlayedTime();
    if (cache.timer == 0 || played - cache.timer > kPresetRefreshSeconds) {
        // Set first: an expression that reads the preset itself gets the cached value.
        cache.timer = played + kPresetTimerOffset;
        const std::optional<std::string> expression =
            VrelServerArgs::QueryLastSaveKeyValue<std::optional<std::string>>(key);
        // These forms mean "off" and skip the evaluation. An expression that yields no result
        // counts as false as well, through value_or.
        if (!expression || expression->empty() || *expression == "0")
            cache.value = false;
        else
            cache.value = Vrel::VrelCondition::Evaluate(*expression).value_or(false);
    }
    return cache.value;
}

} // namespace

// True for exactly one version. The test for 0 keeps an absent or non-numeric setting from
// matching, and since only this run's values are read, it stays false until a download has brought
// the key.
bool VrelServerArgs::Preset_IsIOSAudit() {
    const int32_t value = QueryLastRuntimeKeyValue<int32_t>(kIOSAuditKey);
    return value != 0 && value == VersionCode();
}

// With the setting at 120, versions 120 and 121 are on and 119 is off. Without the test for 0, an
// absent setting would switch it on for every version code from 0 up.
bool VrelServerArgs::Preset_IsManagerMode() {
    const int32_t value = QueryLastRuntimeKeyValue<int32_t>(kManagerModeKey);
    return value != 0 && VersionCode() >= value;
}

// The reverse direction of the manager mode: with the setting at 120, versions 119 and 120 are on
// and 121 is off. A stored value counts too, so the switch can hold before this run's download.
bool VrelServerArgs::Preset_IsGiftCodeEnabled() {
    const int32_t value = QueryLastSaveKeyValue<int32_t>(kGiftCodeBelowKey);
    return value != 0 && value >= VersionCode();
}

bool VrelServerArgs::Preset_IsGiftCodeEnabled2() {
    const int32_t value = QueryLastSaveKeyValue<int32_t>(kGiftCodeBelow2Key);
    return value != 0 && value >= VersionCode();
}

// On for every version except the one named: at 120, version 121 is on and 120 is off. An absent
// setting is off, although 0 would differ from the version code.
bool VrelServerArgs::Preset_IsGiftCodeControl() {
    const int32_t value = QueryLastSaveKeyValue<int32_t>(kGiftCodeControlKey);
    return value != 0 && value != VersionCode();
}

bool VrelServerArgs::Preset_IsForcedTrackSimulatePay() {
    return QueryLastRuntimeKeyValue<int32_t>(kForcedTrackSimulatePayKey) == VersionCode();
}

// Compares whole pieces, with case and without trimming spaces. For "US|GB" the pieces are bytes 0
// to 2 and 3 to 5; begin then becomes 6, past the size of 5, and the loop ends.
bool VrelServerArgs::Preset_CheckForcedCheckAdsPermissionsWhenFirstPlayAdsCountry() {
    const std::string countries = QueryLastRuntimeKeyValue<std::string>(kAdsPermissionsCountriesKey);
    if (countries.empty()) return false;
    const std::string& country = SDKManager::countryShortName();
    size_t begin = 0;
    while (begin <= countries.size()) {
        // The last piece has no separator after it, so npos is brought down to the end of the
        // text.
        const size_t end = std::min(countries.find('|', begin), countries.size());
        // Empty pieces, as in "US||GB" or after a trailing separator, are skipped, so an empty
        // country code matches nothing.
        if (end > begin && countries.compare(begin, end - begin, country) == 0) return true;
        begin = end + 1;
    }
    return false;
}

// Without a callback nothing is downloaded. The reply takes the normal key-value path, so the
// runtime map is updated before onResponseVersion is called.
void VrelServerArgs::Preset_RefreshChangePurchaseFeeVersion(std::function<void(int32_t)> onResponseVersion) {
    if (!onResponseVersion) return;
    DownloadKeyValueData(
        kChangePurchaseFeeVersionKey,
        [onResponseVersion = std::move(onResponseVersion)](std::shared_ptr<const KeyValues> values) {
            if (!values || values->empty()) return;
            // Asked for one key: its value, else the first one the server sent.
            auto it = values->find(kChangePurchaseFeeVersionKey);
            const std::string& text = it != values->end() ? it->second : values->begin()->second;
            // A text that is not a number is handed on as 0, not held back.
            onResponseVersion(static_cast<int32_t>(ToInteger(text)));
        },
        kPresetDownloadTimeoutSeconds);
}

int32_t VrelServerArgs::Preset_GetChangePurchaseFeeVersion() {
    return QueryLastSaveKeyValue<int32_t>(kChangePurchaseFeeVersionKey);
}

bool VrelServerArgs::Preset_IsDebugMode() { return CachedConditionPreset(S().debugMode, kDebugModeExpressionKey); }

bool VrelServerArgs::Preset_IsAllOpenMode() {
    return CachedConditionPreset(S().allOpenMode, kAllOpenModeExpressionKey);
}

std::optional<std::string> VrelServerArgs::Preset_GetAppStoreLink() {
    return QueryLastSaveKeyValue<std::optional<std::string>>(kAppStoreLinkKey);
}

std::optional<std::string> VrelServerArgs::Preset_GetSettingsNotice() {
    return QueryLastSaveKeyValue<std::optional<std::string>>(kSettingsNoticeKey);
}

// Calls back inside this call when there is nothing to wait for, otherwise from a schedule that
// polls the download flag. The flag is cleared on errors too, so the callback means "finished",
// not "succeeded"; a caller that needs the difference must ask IsEverDownloadKeyValueSuccess.
void VrelServerArgs::WaitKeyValuesDownloadFinished(std::function<void()> onFinishedCall, bool redownloadWhenNeeded) {
    State& s = S();
    if (!s.isInDownloadKeyValues) {
        if (s.isEverDownloadKeyValueSuccess || !redownloadWhenNeeded) {
            if (onFinishedCall) onFinishedCall();
            return;
        }
        // Sets the download flag, which the schedule below then watches. No answer is needed here,
        // and Answer accepts an empty callback.
        DownloadKeyValueData("", nullptr, kPresetDownloadTimeoutSeconds);
    }
    s.waiters.push_back(std::move(onFinishedCall));
    auto* host = Vrel::PerFrameCallbacker::Instance();
    // The schedule already running will serve the waiter just added.
    if (Vrel::PerFrameCallbacker::IsScheduled(host, kWaitSchedule)) return;
    Vrel::PerFrameCallbacker::Schedule(host, kWaitSchedule, [](const Vrel::ScheduleArgs&) {
        State& st = S();
        // True keeps the schedule polling; the false at the end finishes it.
        if (st.isInDownloadKeyValues) return true;
        // Taken out first: a waiter may wait again.
        std::vector<std::function<void()>> waiting = std::move(st.waiters);
        // A moved-from vector is valid but its content is unspecified, so it is emptied explicitly
        // before any waiter can add to it.
        st.waiters.clear();
        for (auto& call : waiting)
            if (call) call();
        return false;
    });
}

// Sends just the given pairs, without the game, channel and key fields of BaseForm. The reply is
// passed on unread: no setting is stored and the download flags are untouched.
void VrelServerArgs::DownloadBaseData(const std::string& switcher, const KeyValues& args,
                                      BaseDataResponse responseCallback, int timeoutSeconds) {
    HttpSender::Form form(args.begin(), args.end());
    S().httpSender->HttpPost(
        nullptr, switcher, form,
        [switcher, callback = std::move(responseCallback)](const std::shared_ptr<HttpResponse>& response) {
            const DromletHttpResponse reply =
                DromletTracker::ConvertToDromletHttpResponse(response, kConfigSuccessCode);
            if (reply.IsAnyError())
                engine::Log::Warning("VrelServerArgs: the request \"" + ForLog(switcher) + "\" failed (" +
                                     std::to_string(reply.resultCode) + "): " + ForLog(reply.errorMessage));
            if (callback) callback(reply);
        },
        timeoutSeconds);
}

// Both dictionaries are written without a check for changes, because the new save may hold other
// content. The runtime map is not part of the save and needs nothing.
void VrelServerArgs::ReloadNeededSave() {
    State& s = S();
    s.lastSaveKeyValues.Save();
    s.lastSaveContain.Save();
}

// These accessors return references to the live containers, whose content changes with later
// replies; copy what must stay as it was.
const VrelServerArgs::KeyValues& VrelServerArgs::LastRuntimeKeyValues() { return S().lastRuntimeKeyValues; }
const std::unordered_map<std::string, std::string>& VrelServerArgs::LastSaveKeyValues() {
    return *S().lastSaveKeyValues.Value();
}
bool VrelServerArgs::IsInDownloadKeyValues() { return S().isInDownloadKeyValues; }
bool VrelServerArgs::IsEverDownloadKeyValueSuccess() { return S().isEverDownloadKeyValueSuccess; }
Vrel::ActionEvent<>& VrelServerArgs::OnFirstDownloadKeyValuesSuccessEvent() { return S().onFirstSuccess; }
Vrel::ActionEvent<>& VrelServerArgs::OnFirstDownloadKeyValuesFailedEvent() { return S().onFirstFailed; }
HttpSender& VrelServerArgs::httpSender() { return *S().httpSender; }

// The functions handed over are static and capture nothing, so the service object can be copied
// and kept freely; the state is looked up at each call.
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

// None means the key was not received in this run; a key received with an empty value returns an
// empty text.
std::optional<std::string> VrelServerArgs::RuntimeText(const std::string& queryKey) {
    const auto& values = S().lastRuntimeKeyValues;
    auto it = values.find(queryKey);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

// A value of this run wins even when it is empty: with "1" stored and "0" received, the result is
// "0". The store is read only for keys not received yet.
std::optional<std::string> VrelServerArgs::SavedOrRuntimeText(const std::string& queryKey) {
    if (auto runtime = RuntimeText(queryKey)) return runtime;
    const auto& saved = *S().lastSaveKeyValues.Value();
    auto it = saved.find(queryKey);
    if (it == saved.end()) return std::nullopt;
    return it->second;
}

// The header's Convert calls these two and casts the result to the requested number type, which
// keeps the parser's header out of VrelServerArgs.h.
int64_t VrelServerArgs::ToInteger(const std::string& text) { return Vrel::VrelExtend::TryParseTo<int64_t>(text); }
double VrelServerArgs::ToDouble(const std::string& text) { return Vrel::VrelExtend::TryParseTo<double>(text); }
