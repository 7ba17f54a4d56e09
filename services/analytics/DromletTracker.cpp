/*
 * Queues analytics messages and sends them in signed batches once the server has given this
 * installation a user id. Messages go from the Post methods through SaveMessage into
 * DromletRequestSaver; SendSomeSavedData posts them from there and removes them when the server
 * has accepted them. The id comes from SendRegister, which needs the attribution data, so messages
 * can pile up before it. Update runs per frame and starts batches, online-time messages and pay
 * log resends, while reply callbacks set flags that the scheduled steps read. Pay logs and redeem
 * codes do not depend on the tracker being enabled.
 */
#include "services/analytics/DromletTracker.h"
#include "framework/tools/SetUpOnce.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/io/Json.h"
#include "engine/platform/DeviceInfo.h"
#include "framework/VrelUtils.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/AutoSaveList.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/VrelInitArgs.h"
#include "services/analytics/DromletAdsUnitInfo.h"
#include "services/analytics/DromletRequestSaver.h"
#include "services/analytics/DromletTrackerSign.h"
#include "services/analytics/EventTracker.h"
#include "services/cloud/VrelGameService.h"
#include "services/login/GameLoginManager.h"
#include "services/net/HttpResponse.h"
#include "services/net/HttpSender.h"
#include "services/net/WebTime.h"
#include "services/sdk/HotFix.h"
#include "services/sdk/SDKManager.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kArgsSection = "DromletTracker";
const std::string kLogPrefix = "DromletTracker: ";
constexpr const char* kRegisterSchedule = "DT_ContinueSendReg";
constexpr const char* kBatchSchedule = "DT_ContinueSendGroup";
constexpr int kServerTimeout = 60;
constexpr int kShortTimeout = 20;

struct State {
    std::recursive_mutex lock;
    bool initialised = false;

    bool enableTracker = false;
    std::string url;
    std::string payLogUrl;
    std::unique_ptr<HttpSender> httpSender;
    Vrel::AutoSaveValue<std::string> dromletId{DromletTracker::kDromletIdKey, std::string()};
    // The id as it was at set-up. ReloadNeededSave compares with it to tell an id from an earlier
    // run from one received during this run.
    std::string dromletIdOnStartGame;
    Vrel::AutoSaveList<std::string> bufferPayTrack{DromletTracker::kBufferPayTrackKey, {}};
    std::string appName;
    std::string shortAppName;
    std::string platformChannelTypeID;
    std::string conversionData;

    // Messages queued so far in this frame; it keeps their device times apart.
    int postIndex = 0;
    float lastOnlineTimestamp = 0.0f;
    float lastOnlineTimestampForOnlineMins = 0.0f;
    // How many texts from the front of the buffer the current batch covers.
    int lastSendCount = 0;
    // Batches still to follow in the current run of batches.
    int leftSendCount = 0;
    // Stays true between the batches of one run, whereas isInSingleSend covers one batch and its
    // retry. Update starts the next batch when the first is true and the second false.
    bool isInContinueSend = false;
    bool isInSingleSend = false;
    bool inSendExtraPayTrack = false;
    float autoSendExtraPayTrackTimer = 0.0f;

    // The batch in flight: answered well, failed attempts, a request out.
    bool batchDone = false;
    int batchFailures = 0;
    bool batchRequestOut = false;
    // The registration: attempts sent, the countdown to the next, a request out, done.
    int registerAttempts = 0;
    float registerCountdown = 0.0f;
    bool registerRequestOut = false;
    bool registerDone = false;

    int sentThisRun = 0;
    // Kinds of registration failure warned of this run; a repeat is a debug line.
    std::set<std::string> warnedKinds;
    int timeoutOverride = 0;
    Vrel::ActionEvent<>::HandlerId frameHandler = 0;
    Vrel::ActionEvent<std::string>::HandlerId conversionHandler = 0;

    std::vector<std::string>& PayBuffer() {
        if (!bufferPayTrack.Value()) bufferPayTrack.SetValue(std::vector<std::string>{});
        return *bufferPayTrack.Value();
    }
};

// Gives the state without running the set-up, for code that must not start it; the public methods
// mostly go through S(), which does.
State& Raw() {
    static State state;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "DromletTracker", state);
    return state;
}

void Update();

void QueueSoon(void (*call)()) {
    Vrel::PerFrameCallbacker::DelayCall(
        Vrel::WeakHolder(), 0.0f, [call] { call(); }, false);
}

void SetUp(State& s) {
    const SDKSettingsInfo& settings = SDKManager::SDKSettings();
    const std::string& channel = SDKManager::GetPlatformChannel();
    const Vrel::ToleranceJsonData args = Vrel::VrelInitArgs::GetBase(kArgsSection);
    s.url = args["url"].AsString();
    s.payLogUrl = args["payLogUrl"].AsString();
    s.httpSender = std::make_unique<HttpSender>(s.url);
    // Has to be taken here, before a registration in this run can fill in the id.
    s.dromletIdOnStartGame = s.dromletId.Value();
    s.shortAppName = settings.AppID + "-" + DromletTracker::kPlatformName;
    s.appName = s.shortAppName;
    // With the app id "A1" and the channel "Foo" the name ends in "-Foo"; with an empty or
    // "Default" channel it equals the short name.
    if (!channel.empty() && channel != "Default") s.appName += "-" + channel;
    s.platformChannelTypeID = settings.AppIDWithPlatformChannel;
    s.enableTracker = EventTracker::IsAFConversionDataAvailable();
    // Added before the check of enableTracker, because Update also resends pay logs when the
    // tracker is off.
    s.frameHandler = Vrel::PerFrameCallbacker::PerFrameEvent().Add([] { Update(); });
    if (!s.enableTracker) return;
    // PostLogin comes back through S() while this function is still running, so the fields it
    // reads, enableTracker above all, must be set by now.
    DromletTracker::PostLogin();
    // An installation with an id can send what earlier runs left behind; one without waits for the
    // attribution data below.
    if (!s.dromletId.Value().empty()) QueueSoon(&DromletTracker::SendSomeSavedData);
    s.conversionHandler = EventTracker::OnAFReceiveConversionDataEvent().Add([](const std::string& data) {
        State& st = Raw();
        st.conversionData = data;
        if (st.dromletId.Value().empty()) QueueSoon(&DromletTracker::SendRegister);
    });
}

State& S() { return Vrel::SetUpOnce(Raw(), SetUp); }

// A positive override replaces each caller's own limit: with an override of 5, both 60 and 20
// become 5.
int Timeout(int seconds) { return Raw().timeoutOverride > 0 ? Raw().timeoutOverride : seconds; }

std::string NowMsText() { return std::to_string(WebTime::NowUnixMilliseconds()); }

// The text of the first key whose value is neither empty nor "null".
std::string SmartJsonString(const Json& data, std::initializer_list<const char*> keys) {
    // The order of the keys is the order of preference, so "af_ad" is used before "adgroup" when
    // both have a text.
    for (const char* key : keys) {
        auto it = data.find(key);
        if (it == data.end() || it->is_null()) continue;
        // A string is taken without its quotes and anything else as its JSON text, so the number
        // 42 gives "42".
        const std::string text = it->is_string() ? it->get<std::string>() : it->dump();
        if (!text.empty() && text != "null") return text;
    }
    return {};
}

std::string Upper(std::string text) {
    // Changes just the ASCII letters, so the result does not depend on the locale.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

void TrackSendError(const std::string& function, const DromletHttpResponse& reply) {
    char text[512];
    // Joined by bars: country, failing function, buffered texts, overflow files, result code and
    // message. snprintf ends the text at 511 bytes if it would be longer.
    std::snprintf(text, sizeof text, "%s|功能%s|库存%d|库存文件%d|代码%d|信息%s",
                  SDKManager::countryShortName().c_str(), function.c_str(), DromletRequestSaver::BuffListCount(),
                  DromletRequestSaver::LeftExtraFilesCount(), reply.resultCode,
                  reply.errorMessage.substr(0, 200).c_str());
    // The callback owns a copy of the text, since the array is gone by the time a delayed call
    // runs.
    Vrel::PerFrameCallbacker::DelayCall(
        Vrel::WeakHolder(), 0.0f,
        [message = std::string(text)] { EventTracker::TrackEvent(DromletTracker::kErrorEvent, message); }, false);
}

// A failing registration is warned of once per kind of failure in a run.
void LogRegisterError(const std::string& kind, const std::string& line) {
    // The kind is the key, not the whole line, so a server message that varies under the same code
    // does not raise a second warning.
    if (Raw().warnedKinds.insert(kind).second)
        engine::Log::Warning(kLogPrefix + line);
    else
        engine::Log::Debug(kLogPrefix + line);
}

void Update() {
    State& s = Raw();
    if (!s.initialised) return;
    // 1. The pay logs: one resend every 15 s while some wait and none is out.
    if (!s.inSendExtraPayTrack && !s.PayBuffer().empty()) {
        // The timer stands still while a pay log is out, so time spent waiting for a reply does
        // not count towards the gap.
        s.autoSendExtraPayTrackTimer += Vrel::VrelUtils::PerFrameDeltaTime();
        if (s.autoSendExtraPayTrackTimer > DromletTracker::kPayLogResendSeconds) {
            s.autoSendExtraPayTrackTimer = 0.0f;
            // The entry stays in the buffer during the attempt. Passing false keeps a failure from
            // adding it a second time, and success removes it.
            DromletTracker::SendPayExtraTrack(s.PayBuffer().front(), false);
        }
    }
    if (!s.enableTracker) return;
    // A new frame starts the offsets over; SaveMessage adds 0, 1, 2 and so on to the device time
    // of the messages queued within it.
    s.postIndex = 0;
    const float elapsed = Vrel::VrelUtils::ThisGameElapsed();
    if (elapsed - s.lastOnlineTimestampForOnlineMins >= DromletTracker::kOnlineTimeSeconds) {
        s.lastOnlineTimestampForOnlineMins = elapsed;
        DromletTracker::PostOnlineTime();
    }
    // Without an id the server cannot assign the messages, and a batch that is still out has to
    // finish before another one starts.
    if (s.dromletId.Value().empty() || s.isInSingleSend) return;
    if (s.isInContinueSend && s.leftSendCount > 0) {
        // SendSomeSavedData refuses to start while this flag is set, so it is cleared first.
        // leftSendCount stays above 0, which makes the call carry on the run instead of counting a
        // new one.
        s.isInContinueSend = false;
        DromletTracker::SendSomeSavedData();
    } else if (elapsed - s.lastOnlineTimestamp >= static_cast<float>(DromletTracker::autoSendDuration)) {
        // Marks timed sends; batches that continue a run leave it alone, so the next timed send is
        // measured from the start of the last one.
        s.lastOnlineTimestamp = elapsed;
        DromletTracker::SendSomeSavedData();
    }
}

// One message object: the interface's fields, then queued.
class Message {
public:
    Message& Set(const char* name, Json value) {
        // The ordered JSON type writes the fields in the order they were first set; setting a name
        // again replaces its value.
        body_[name] = std::move(value);
        return *this;
    }
    void Save(const char* switcher) { DromletTracker::SaveMessage(switcher, body_.dump()); }

private:
    Json body_ = Json::object();
};

void PostAdsUnit(const char* switcher, const DromletAdsUnitInfo& info, const std::string& scene, int adEcpm) {
    // The figure sent as AdEcpm is the argument, not info.adEcpm.
    if (!S().enableTracker) return;
    Message()
        .Set("ButtonName", scene)
        .Set("AdPositionId", info.adPlacement)
        .Set("CountryCode", SDKManager::countryShortName())
        .Set("AdType", info.adType)
        .Set("AdSource", info.adSource)
        .Set("AdValue", info.adValue)
        .Set("AdEcpm", adEcpm)
        .Save(switcher);
}

std::string LocalTimeText() {
    // The time is already shifted to the device's zone, so it can be split into day and seconds
    // without any further zone rule. 45296 seconds into the day become 12:34:56.
    const auto now = WebTime::GetNowTimeByTimeZone(WebTime::timeZoneSpan());
    const auto day = std::chrono::floor<std::chrono::days>(now);
    const std::chrono::year_month_day ymd{day};
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - day).count();
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                  static_cast<int>(seconds % 60));
    return text;
}

} // namespace

// The first S() call does the whole set-up, so any public method that goes through S() would start
// it as well.
void DromletTracker::Init() { S(); }

void DromletTracker::ReloadNeededSave() {
    State& s = S();
    std::string stored;
    // Read straight from the new save, because s.dromletId still holds the value from before the
    // replacement and the last branch needs it.
    Vrel::DataCoder::LoadValue(kDromletIdKey, stored);
    if (!stored.empty()) {
        // The new save brings its own id, which replaces the one in memory.
        s.dromletId.Reload(std::string());
        QueueSoon(&DromletTracker::SendSomeSavedData);
    } else if (!s.dromletIdOnStartGame.empty()) {
        // This installation was registered with the old save: the new one registers afresh.
        s.dromletId.Reload(std::string());
        // Without attribution data nothing is queued here; the conversion handler registers when
        // the data arrives, as the id is empty now.
        if (!s.conversionData.empty()) QueueSoon(&DromletTracker::SendRegister);
    } else if (!s.dromletId.Value().empty()) {
        // Registered during this run: the new save keeps that registration.
        s.dromletId.Save();
    }
    // The waiting pay logs belong to the save, so they are read again from the new one.
    s.bufferPayTrack.Reload();
    // The counters describe a run of batches over the old queue, which is emptied below.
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
const std::string& DromletTracker::payLogUrl() { return S().payLogUrl; }
const std::string& DromletTracker::conversionData() { return S().conversionData; }
HttpSender& DromletTracker::httpSender() { return *S().httpSender; }
int DromletTracker::BufferPayTrackCount() { return static_cast<int>(S().PayBuffer().size()); }
int DromletTracker::SentThisRun() { return S().sentThisRun; }
int DromletTracker::RegisterAttempts() { return S().registerAttempts; }
// Goes through Raw(), so the override can be set before the set-up without starting it. Negative
// values become 0, which means no override.
void DromletTracker::SetRequestTimeoutOverride(int seconds) { Raw().timeoutOverride = std::max(seconds, 0); }

float DromletTracker::GetNextSendDuration() {
    // Seconds until the next timed send: with the last one at 100, the game at 130 and a duration
    // of 60 this gives 30. An overdue send gives 0.
    return std::max(S().lastOnlineTimestamp - Vrel::VrelUtils::ThisGameElapsed() + autoSendDuration, 0.0f);
}

// ---- messages -----------------------------------------------------------------------------------

void DromletTracker::SaveMessage(const std::string& switcher, const std::string& messageJsonObject) {
    State& s = S();
    if (!s.enableTracker) return;
    // Parsing without exceptions gives a discarded value for bad text. That is no object, so the
    // message still goes out, with just its name and time.
    Json message = Json::parse(messageJsonObject, nullptr, false);
    if (!message.is_object()) message = Json::object();
    // Set after parsing, so these two fields replace any of the same name in the caller's object.
    message["InterfaceName"] = switcher;
    // Two messages queued in one frame at the same millisecond 1000 get 1000 and 1001, which keeps
    // their order visible to the server.
    message["DeviceTime"] = WebTime::NowUnixMilliseconds() + s.postIndex++;
    DromletRequestSaver::PostText(message.dump());
}

void DromletTracker::PostLogin() {
    if (S().enableTracker) Message().Set("AppVersion", engine::Application::version()).Save("login");
}

void DromletTracker::PostOtherLogin(const std::string& type, const std::string& email,
                                    const std::optional<std::string>& tel) {
    if (!S().enableTracker) return;
    Message m;
    m.Set("ThreeType", type).Set("ThreeEmail", email);
    // The field is left out when no number is given, not sent empty.
    if (tel) m.Set("ThreeTel", *tel);
    m.Save("three_login");
}

void DromletTracker::PostOnlineTime() {
    if (S().enableTracker) Message().Save("game_time");
}

void DromletTracker::PostEvent(const std::string& eventName, const std::vector<std::string>& args) {
    if (!S().enableTracker) return;
    Message m;
    // The game time is the played time divided by 60 and cut to a whole number, so 359 gives 5.
    m.Set("InstallDay", EventTracker::DaysSinceFirstActive())
        .Set("LoginDay", EventTracker::TotalActiveDays())
        .Set("GameTime", static_cast<int>(Vrel::VrelUtils::TotalPlayedTime() / 60))
        .Set("EventName", eventName);
    // The interface has the fields Value1 to Value5; a sixth argument and later ones are ignored.
    for (size_t i = 0; i < args.size() && i < 5; ++i) {
        const std::string name = "Value" + std::to_string(i + 1);
        m.Set(name.c_str(), args[i]);
    }
    m.Save("custom_event");
}

void DromletTracker::PostRequestAds(AdsType adsType, const std::string& adsScene, bool isSuccess) {
    if (!S().enableTracker) return;
    Message()
        .Set("ButtonName", adsScene)
        .Set("AdType", DromletAdsUnitInfo::GetAdsTypeStr(adsType))
        .Set("IsPlay", isSuccess ? 1 : 0)
        .Save("ad_request");
}

void DromletTracker::PostShowAds(const DromletAdsUnitInfo& adsUnit, const std::string& adsScene, int adEcpm) {
    PostAdsUnit("ad_over", adsUnit, adsScene, adEcpm);
}
void DromletTracker::PostClickAds(const DromletAdsUnitInfo& adsUnit, const std::string& adsScene, int adEcpm) {
    PostAdsUnit("ad_click", adsUnit, adsScene, adEcpm);
}
void DromletTracker::PostCloseAds(const DromletAdsUnitInfo& adsUnit, const std::string& adsScene, int adEcpm) {
    PostAdsUnit("ad_close", adsUnit, adsScene, adEcpm);
}

void DromletTracker::PostPurchase(const DromletPurchaseFacts& product, const std::string& buttonName,
                                  const std::string& orderId) {
    if (!S().enableTracker) return;
    Message()
        .Set("ButtonName", buttonName)
        .Set("TopupType", product.payScene)
        .Set("TopupMoney", product.fee)
        .Set("TopupNum", product.number)
        .Set("TopupItem", product.item)
        .Set("OrderNumber", orderId)
        .Save("topup");
}

void DromletTracker::PostPurchaseWanna(const std::string& buttonName) {
    if (S().enableTracker) Message().Set("ButtonName", buttonName).Save("topup_jump");
}

// ---- batches ------------------------------------------------------------------------------------

void DromletTracker::SendSomeSavedData() {
    State& s = S();
    // Makes the call harmless at any moment: it returns while a run or a batch is active, before
    // registration and with the tracker off.
    if (s.isInContinueSend || s.isInSingleSend || s.dromletId.Value().empty() || !s.enableTracker) return;
    // Has to come before the count, so that texts waiting in an overflow file can be part of this
    // run.
    DromletRequestSaver::TryToInjectionFileToBuffer();
    s.lastSendCount = DromletRequestSaver::BuffListCount();
    if (s.lastSendCount == 0 || !SDKManager::IsNetworkAvailable()) {
        // Ends the run; the messages stay queued for a later timed send.
        s.leftSendCount = 0;
        return;
    }
    s.isInContinueSend = true;
    // Rounds up, and only at the start of a run: 45 texts at 20 a batch give 44 / 20 + 1 = 3. The
    // first batch is taken off at once, which leaves 2 to follow.
    if (s.leftSendCount == 0) s.leftSendCount = (s.lastSendCount - 1) / onceSendCount + 1;
    s.leftSendCount -= 1;
    // From here on this is the size of the batch, which is also the number removed on success.
    s.lastSendCount = std::min(s.lastSendCount, onceSendCount);

    const std::string deviceTime = NowMsText();
    const std::string& id = s.dromletId.Value();
    std::string jsonData = "[";
    const auto& buffer = DromletRequestSaver::LastBufferList();
    bool first = true;
    for (int i = 0; i < s.lastSendCount; ++i) {
        // An empty text would break the JSON array. It is skipped here but still counted, so it
        // leaves the queue with the batch.
        if (buffer[static_cast<size_t>(i)].empty()) continue;
        // Each text is already a complete JSON object, so joining them with commas is enough.
        jsonData += (first ? "" : ",") + buffer[static_cast<size_t>(i)];
        first = false;
    }
    jsonData += "]";
    // The signature covers the app name, device time and id, so the form must carry the very same
    // values.
    HttpSender::Form form = {{"uId", id},
                             {"AppName", s.appName},
                             {"DeviceTime", deviceTime},
                             {"sign", DromletTrackerSign::Sign(s.appName + deviceTime + id, deviceTime, s.appName)},
                             {"JsonData", jsonData}};

    s.isInSingleSend = true;
    s.batchDone = false;
    s.batchFailures = 0;
    s.batchRequestOut = false;
    Vrel::PerFrameCallbacker::Schedule(
        Vrel::PerFrameCallbacker::Instance(), kBatchSchedule, [form = std::move(form)](const Vrel::ScheduleArgs&) {
            // The schedule calls this again until it returns false: it posts, waits for the reply,
            // then either ends or posts the same form once more.
            State& st = Raw();
            // Ends on success or after the second failure, so a batch gets at most two attempts.
            if (st.batchDone || st.batchFailures > 1) {
                st.isInSingleSend = false;
                // One failure ends the run even if the retry got through; the remaining texts wait
                // for the next timed send. After a clean batch with more to follow the flags stay,
                // and Update goes on.
                if (st.batchFailures > 0 || st.leftSendCount == 0) {
                    st.leftSendCount = 0;
                    st.isInContinueSend = false;
                }
                return false;
            }
            if (st.batchRequestOut) return true;
            st.batchRequestOut = true;
            // The callback takes its own copy, so it removes the number of texts that were posted
            // whatever happens to the state meanwhile.
            const int count = st.lastSendCount;
            st.httpSender->HttpPost(
                nullptr, kBatchPath, form,
                [count](const std::shared_ptr<HttpResponse>& response) {
                    State& r = Raw();
                    r.batchRequestOut = false;
                    const DromletHttpResponse reply = ConvertToDromletHttpResponse(response, 0);
                    if (!reply.IsAnyError()) {
                        // Texts queued while the request was out joined at the back, so the front
                        // of the buffer is still what was posted.
                        DromletRequestSaver::RemoveFrontRange(count);
                        r.sentThisRun += count;
                        r.batchDone = true;
                    } else {
                        ++r.batchFailures;
                        engine::Log::Debug(std::string(kLogPrefix) + "batch refused by code " +
                                           std::to_string(reply.resultCode) + ", " + reply.errorMessage);
                        TrackSendError("Interfaces", reply);
                    }
                },
                Timeout(kServerTimeout));
            return true;
        });
}

// ---- registration -------------------------------------------------------------------------------

void DromletTracker::SendRegister() {
    State& s = S();
    if (!s.enableTracker || !s.dromletId.Value().empty()) return;
    // Attribution data may arrive again while attempts are running; the schedule's name keeps a
    // second registration from starting beside the first.
    if (Vrel::PerFrameCallbacker::IsScheduled(Vrel::PerFrameCallbacker::Instance(), kRegisterSchedule)) return;
    const Json data = Json::parse(s.conversionData, nullptr, false);
    if (data.is_discarded() || !data.is_object()) {
        engine::Log::Warning(std::string(kLogPrefix) + "the attribution data is not a JSON object; not registered");
        return;
    }
    const std::string deviceTime = NowMsText();
    // An organic installation is identified by the saved device id, any other by the attribution
    // platform's id.
    const bool organic = Upper(SmartJsonString(data, {"af_status"})) == "ORGANIC";
    HttpSender::Form form = {
        {"Ad", SmartJsonString(data, {"af_ad", "adgroup"})},
        {"AdID", SmartJsonString(data, {"ad_id", "adgroup_id"})},
        {"Adset", SmartJsonString(data, {"adset"})},
        {"AdsetID", SmartJsonString(data, {"adset_id"})},
        {"AppName", s.appName},
        {"AppVersion", engine::Application::version()},
        {"Campaign", SmartJsonString(data, {"campaign"})},
        {"CampaignID", SmartJsonString(data, {"campaign_id"})},
        {"Channel", SmartJsonString(data, {"af_channel"})},
        {"CountryCode", SDKManager::countryShortName()},
        {"DeviceTime", deviceTime},
        {"DeviceType", engine::DeviceInfo::deviceModel()},
        {"InstallTime", SmartJsonString(data, {"install_time"})},
        {"Language", engine::DeviceInfo::systemLanguage()},
        {"MediaSource", SmartJsonString(data, {"media_source"})},
        {"OSVersion", engine::DeviceInfo::operatingSystem()},
        {"Platform", kPlatformName},
        {"WIFI", engine::DeviceInfo::internetReachability() == engine::NetworkReachability::ReachableViaLocalAreaNetwork
                     ? "1"
                     : "0"},
        {"eId", organic ? SDKManager::GetSavedDeviceID() : SDKManager::GetSavedAFID()},
    };
    // Added last, because the signature is made from the fields already in the form.
    form.emplace_back("sign", DromletTrackerSign::SignForm(form, deviceTime, s.appName));

    s.registerAttempts = 0;
    s.registerCountdown = 0.0f;
    s.registerRequestOut = false;
    s.registerDone = false;
    Vrel::PerFrameCallbacker::Schedule(
        Vrel::PerFrameCallbacker::Instance(), kRegisterSchedule, [form = std::move(form)](const Vrel::ScheduleArgs&) {
            State& st = Raw();
            if (st.registerDone) return false;
            if (st.registerRequestOut) return true;
            // Giving up ends the schedule without an id; attribution data that arrives later can
            // start a new round of attempts.
            if (st.registerAttempts >= kRegisterAttempts) return false;
            // The countdown starts at 0, so the first attempt goes out at once. After that it runs
            // only while no request is out, so a retry waits the full time after a failed reply.
            if (st.registerCountdown > 0.0f) {
                st.registerCountdown -= Vrel::VrelUtils::PerFrameDeltaTime();
                return true;
            }
            st.registerRequestOut = true;
            ++st.registerAttempts;
            st.registerCountdown = kRegisterRetrySeconds;
            st.httpSender->HttpPost(
                nullptr, kRegisterPath, form,
                [](const std::shared_ptr<HttpResponse>& response) {
                    State& r = Raw();
                    r.registerRequestOut = false;
                    const DromletHttpResponse reply = ConvertToDromletHttpResponse(response, 0);
                    if (reply.IsAnyError()) {
                        LogRegisterError("code " + std::to_string(reply.resultCode),
                                         "Register error by code " + std::to_string(reply.resultCode) + ", " +
                                             reply.errorMessage);
                        TrackSendError("Register", reply);
                        // registerDone stays false here, so the schedule tries again as long as
                        // attempts are left.
                        return;
                    }
                    const std::string uId = reply.data["uId"].AsString();
                    // A reply without an id counts as a failed attempt even though the server
                    // reported success.
                    if (uId.empty()) {
                        LogRegisterError("no user id", "Register error by response no user id!");
                        TrackSendError("Register", reply);
                        return;
                    }
                    // An id that came in while the request was out, for instance with a replaced
                    // save, is kept.
                    if (r.dromletId.Value().empty()) r.dromletId.SetValue(uId);
                    r.registerDone = true;
                    // The saved messages are sent right below, so the wait for the next timed send
                    // starts now.
                    r.lastOnlineTimestamp = Vrel::VrelUtils::ThisGameElapsed();
                    engine::Log::Debug(std::string(kLogPrefix) + "registered");
                    SendSomeSavedData();
                },
                Timeout(kServerTimeout));
            return true;
        });
}

// ---- pay logs -----------------------------------------------------------------------------------

void DromletTracker::SendPayExtraTrack(const std::string& orderId, const DromletPurchaseFacts& product,
                                       bool isFromRestored) {
    State& s = S();
    std::string source, id;
    const auto localUser = GameLoginManager::LocalUser();
    // The id is taken from the first source that has one: game login, this tracker, game service,
    // device. The source is put before the id in "deviceId", as in "GameLogin-7", so ids from
    // different sources cannot be mixed up.
    if (GameLoginManager::IsLogin() && localUser) {
        id = localUser->userID;
        source = "GameLogin";
    } else if (!s.dromletId.Value().empty()) {
        id = s.dromletId.Value();
        // Tests for a missing service id, so the device is used in this branch and the service id
        // in the last one.
        source = "DromletTracker";
    } else if (const auto serviceId = VrelGameService::GetUserID(); !serviceId || serviceId->empty()) {
        id = SDKManager::GetDeviceID();
        if (id.empty()) id = SDKManager::GetSavedDeviceID();
        source = "DeviceID";
    } else {
        id = *serviceId;
        source = "GameService";
    }
    const std::string& channel = SDKManager::platformChannel();
    std::string channelText = channel;
    // Outside the inland version the country comes first: "US" with the channel "Foo" gives
    // "US-Foo", with "Default" just "US". The inland version sends the channel as it is.
    if (!Vrel::VrelInitArgs::IsInlandVersion())
        channelText = SDKManager::countryShortName() + (channel == "Default" ? "" : "-" + channel);
    const std::string& scene = product.payScene;
    const std::string& fee = product.fee;
    char remarks[512];
    // Joined by bars: scene with a mark for a restored purchase, app version, price, number of
    // payments, total paid, active days and days since installation. Longer text is cut at 511
    // bytes.
    std::snprintf(remarks, sizeof remarks, "%s%s|%s版本|%s元|第%d笔|总%.2f元|启动%d天|安装%d天", scene.c_str(),
                  isFromRestored ? "-恢复" : "", engine::Application::version().c_str(), fee.c_str(),
                  EventTracker::PayCount(), static_cast<double>(EventTracker::PayMoney()),
                  EventTracker::TotalActiveDays(), EventTracker::DaysSinceFirstActive());
    const HttpSender::Form form = {{"gameid", s.shortAppName},
                                   {"channel", channelText},
                                   {"payType", scene},
                                   {"orderNumber", orderId},
                                   {"rmb", fee},
                                   {"deviceId", source + "-" + id},
                                   {"dataTime", LocalTimeText()},
                                   {"remarks", remarks}};
    // The log is new and not yet in the buffer, so true asks for it to be kept if it cannot be
    // delivered now.
    SendPayExtraTrack(HttpSender::HttpArgsJoin(form), true);
}

void DromletTracker::SendPayExtraTrack(const std::string& args, bool failToAddBuffer) {
    State& s = S();
    // One pay log is out at a time. A new one that meets a busy sender goes into the saved buffer,
    // while a resend is there already and is simply left.
    if (s.inSendExtraPayTrack) {
        if (failToAddBuffer) {
            s.PayBuffer().push_back(args);
            s.bufferPayTrack.Save();
        }
        return;
    }
    s.inSendExtraPayTrack = true;
    HttpSender::DefaultInstance().HttpPost(
        nullptr, s.payLogUrl + kPayLogPath, args,
        [args, failToAddBuffer](const std::shared_ptr<HttpResponse>& response) {
            State& r = Raw();
            r.inSendExtraPayTrack = false;
            bool failed = !response || response->IsAnyError();
            std::string text = failed ? std::string() : response->Text().value_or("");
            if (!failed) {
                // The pay log server reports success with an integer resultCode of 1, unlike the
                // batch interface, where 0 is passed as the success code. Any other answer, an
                // empty one included, counts as failed.
                const Json reply = Json::parse(text, nullptr, false);
                failed = text.empty() || !reply.is_object() || !reply.contains("resultCode") ||
                         !reply["resultCode"].is_number_integer() || reply["resultCode"].get<int>() != 1;
            }
            if (failed) {
                engine::Log::Debug(std::string(kLogPrefix) + "a pay log was not taken; it is sent again later");
                // A resend that failed keeps its place in the buffer and is tried again after the
                // next wait.
                if (failToAddBuffer) {
                    r.PayBuffer().push_back(args);
                    r.bufferPayTrack.Save();
                }
                return;
            }
            // New logs join at the back, so they do not move the entry at the front that a resend
            // took.
            if (!failToAddBuffer && !r.PayBuffer().empty()) {
                r.PayBuffer().erase(r.PayBuffer().begin());
                r.bufferPayTrack.Save();
            }
        },
        Timeout(kShortTimeout));
}

// ---- redeem codes and ad rules ------------------------------------------------------------------

void DromletTracker::SendActiveCode(const std::string& activeCode,
                                    std::function<void(const ActiveCodeResult&)> onResponse) {
    State& s = S();
    const std::string deviceTime = NowMsText();
    const std::string version = std::to_string(Vrel::HotFix::LocalVersion().LeftVersionNumber());
    // The signed text joins the app name, time, code, version and the user id "None" in this
    // order, and the query carries the same values. No registration is needed, since the user id
    // is a fixed word.
    const std::string sign =
        DromletTrackerSign::Sign(s.appName + deviceTime + activeCode + version + "None", deviceTime, s.appName);
    const std::string query = HttpSender::HttpArgsJoin({{"uId", "None"},
                                                        {"AppName", s.appName},
                                                        {"channel", s.platformChannelTypeID},
                                                        {"DeviceTime", deviceTime},
                                                        {"OrderNumber", activeCode},
                                                        {"Version", version},
                                                        {"sign", sign}});
    s.httpSender->HttpPost(
        nullptr, kActiveCodePath, query,
        [deviceTime, onResponse = std::move(onResponse)](const std::shared_ptr<HttpResponse>& response) {
            const DromletHttpResponse reply = ConvertToDromletHttpResponse(response, 0);
            ActiveCodeResult result;
            if (reply.IsHttpError) {
                // -1 means that no usable HTTP answer came; the codes below it are chosen from the
                // server's reply.
                result.resultCode = -1;
                result.message = reply.errorMessage;
            } else {
                const Vrel::ToleranceJsonData rulesData = reply.data["rulesData"];
                // The rules are JSON text inside the JSON reply. They stay a string here, because
                // the signature is checked against the exact text; a parsed copy goes into
                // jsonData if it can be read.
                const std::string rules = rulesData.HasError() ? std::string() : rulesData.AsString();
                if (auto parsed = engine::Json::Parse(rules))
                    result.jsonData =
                        Vrel::ToleranceJsonData(std::make_shared<const engine::OrderedJson>(std::move(*parsed)));
                if (reply.resultCode == 0 && !rules.empty()) {
                    // The reply is signed with the device time of this request, so an answer made
                    // for another time does not match.
                    const std::string expected =
                        DromletTrackerSign::Sign(Raw().appName + deviceTime + rules, deviceTime, Raw().appName);
                    if (expected == reply.data["sign"].AsString()) {
                        result.resultCode = 0;
                        result.message = rules;
                        result.timestamp = deviceTime;
                    } else {
                        // The code was accepted but the signature differs, so the rules are not
                        // put into the message.
                        result.resultCode = 2;
                    }
                } else if (reply.errorMessage.find("已被领取") != std::string::npos) {
                    // Recognised by the server's wording, "already claimed", and tested before the
                    // numeric codes.
                    result.resultCode = 4;
                } else {
                    // Whatever has no result of its own becomes 1, such as a reply that is not
                    // JSON (-3) or a success without rules.
                    result.resultCode = reply.resultCode == 10131 ? 3 : reply.resultCode == 10132 ? 5 : 1;
                }
                if (result.resultCode != 0) result.message = reply.errorMessage;
            }
            if (onResponse) onResponse(result);
        },
        Timeout(kShortTimeout));
}

void DromletTracker::SendToGetAdsRules(std::function<void(const std::optional<std::string>&)> onResultMessage) {
    State& s = S();
    if (!s.enableTracker || s.dromletId.Value().empty()) {
        // The caller gets its answer at once, before this method returns, and no request is made.
        if (onResultMessage) onResultMessage(std::nullopt);
        return;
    }
    const std::string deviceTime = NowMsText();
    const std::string& id = s.dromletId.Value();
    const std::string query = HttpSender::HttpArgsJoin(
        {{"uId", id},
         {"AppName", s.appName},
         {"DeviceTime", deviceTime},
         {"sign", DromletTrackerSign::Sign(s.appName + deviceTime + id, deviceTime, s.appName)}});
    s.httpSender->HttpPost(
        nullptr, kAdsRulesPath, query,
        [onResultMessage = std::move(onResultMessage)](const std::shared_ptr<HttpResponse>& response) {
            const DromletHttpResponse reply = ConvertToDromletHttpResponse(response, 0);
            // Stays empty on any error, so the caller can tell a failed request from one that was
            // answered.
            std::optional<std::string> rules;
            if (!reply.IsAnyError()) rules = reply.data["RulesM"].AsString();
            if (onResultMessage) onResultMessage(rules);
        },
        Timeout(0));
}

DromletHttpResponse DromletTracker::ConvertToDromletHttpResponse(const std::shared_ptr<HttpResponse>& response,
                                                                 int specSuccessCode) {
    DromletHttpResponse out;
    out.specSuccessCode = specSuccessCode;
    if (!response || response->IsAnyError()) {
        const int64_t code = response ? response->ResponseCode() : 0;
        // An HTTP status is kept as the result, so 404 stays 404; without one, or without a
        // response, the result is -2.
        out.resultCode = code == 0 ? -2 : static_cast<int>(code);
        out.errorMessage = response ? response->ErrorMessage() : "No response";
        out.IsHttpError = true;
        return out;
    }
    const std::string text = response->Text().value_or("");
    auto parsed = engine::Json::Parse(text);
    if (!parsed) {
        // The request itself worked, so IsHttpError is not set in this branch; -3 marks a body
        // that is not JSON.
        out.resultCode = -3;
        out.errorMessage = "Can not parse json from " + text;
        return out;
    }
    Vrel::ToleranceJsonData reply(std::make_shared<const engine::OrderedJson>(std::move(*parsed)));
    const Vrel::ToleranceJsonData code = reply["resultCode"];
    // -4 marks a reply whose resultCode is missing or unreadable, which keeps it apart from a real
    // 0.
    out.resultCode = code.HasError() ? -4 : code.AsInt();
    out.data = reply["data"];
    out.errorMessage = reply["resultMessage"].AsString();
    return out;
}
