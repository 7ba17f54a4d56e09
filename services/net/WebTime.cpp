/*
 * Keeps a clock in ticks since 1970 UTC: a begin time plus what a stopwatch has counted since. The
 * begin is the device's clock at set-up until a time server answers. PerFrameUpdate asks every few
 * seconds while no answer has come, Request tries the main address and then the backup, and
 * HandleReply replaces the begin and restarts the stopwatch. Requests are refused until
 * NormalWebTimeSite has been called.
 */
#include "services/net/WebTime.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Strings.h"
#include "engine/core/Time.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/events/TrustedClock.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/tables/VrelInitArgs.h"
#include "framework/tools/VrelStopwatch.h"
#include "services/net/HttpResponse.h"
#include "services/net/HttpSender.h"

namespace {

constexpr int64_t kTicksPerMs = 10000;
constexpr int64_t kTicksPerSecond = 10000000;
constexpr float kAutoRequestInterval = 3.0f;
constexpr float kLastWebTimeSaveInterval = 10.0f;
// An answer closer than this to the device's clock is taken as the device's clock.
constexpr float kDeviceTrustSeconds = 10.0f;

struct State {
    std::string webTimeSite;
    std::string webTimeSiteBackup;
    Vrel::VrelStopwatch stopwatch;
    std::optional<int64_t> localBeginTime; // ticks since 1970 UTC
    std::optional<int64_t> webBeginTime;
    int64_t timeZoneSpan = 0; // ticks
    float autoRequestInterval = kAutoRequestInterval;
    float nextRequestTimer = 0.0f;
    bool timeRefreshDirty = false;
    int64_t now = 0;
    Vrel::AutoSaveValue<int64_t> lastWebTimeSave{WebTime::kLastWebTimeSaveKey, 0};
    float lastWebTimeSaveTimer = 0.0f;
    bool isWebTimeSiteNormal = false;
    bool isInRequest = false;
    // Whether each source's failure is logged; cleared when it answers. While the servers stay
    // away the clock asks every few seconds, and the log would fill with the same two lines.
    bool mainFailure = false, backupFailure = false;
};

// A warning the first time a source fails, a debug line on every retry until it answers, however
// the failures differ (a host that does not resolve may time out the next time).
void NoteFailure(bool& warned, const std::string& message) {
    if (warned) {
        engine::Log::Debug(message);
        return;
    }
    warned = true;
    engine::Log::Warning(message);
}

std::string FailureOf(const std::shared_ptr<HttpResponse>& response) {
    return response ? response->ErrorMessage() : std::string("no response");
}

void Setup(State& s);

State& S() {
    static engine::SetUpOnUse<State> st(engine::StateLayer::Game, "WebTime", Setup);
    return st.Get();
}

int64_t DeviceUtcTicks() { return engine::Clock::NowMs() * kTicksPerMs; }

void ComputeNow(State& s) {
    const int64_t begin = s.webBeginTime ? *s.webBeginTime : s.localBeginTime.value_or(0);
    s.now = begin + s.stopwatch.ElapsedTicks();
}

int64_t NowTicks(State& s) {
    // Computed on the first read after a frame update and then reused, so calls in the same frame
    // agree unless an answer arrives between them.
    if (s.timeRefreshDirty) {
        s.timeRefreshDirty = false;
        ComputeNow(s);
    }
    return s.now;
}

int64_t NowUnixMs(State& s) { return NowTicks(s) / kTicksPerMs; }

std::optional<int64_t> ParseInt64(std::string_view text) {
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so its end must be the end of the
    // text: "12a" gives none, and so does a number too large for 64 bits.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::string Excerpt(std::string_view text) {
    constexpr size_t kMax = 64;
    return text.size() <= kMax ? std::string(text) : std::string(text.substr(0, kMax)) + "...";
}

// Unix seconds and the fraction in 1/10,000 s, as ticks; none for a malformed answer.
std::optional<int64_t> ParseAnswer(std::string_view text) {
    // At most three parts, split at '.' and ' '; the third holds the rest.
    std::vector<std::string_view> parts;
    size_t start = 0;
    // "100.25 x" becomes "100", "25" and "x", and the last part is not used. Text with neither '.'
    // nor ' ' stays a single part and is refused below.
    while (parts.size() < 2) {
        const size_t cut = text.find_first_of(". ", start);
        if (cut == std::string_view::npos) break;
        parts.push_back(text.substr(start, cut - start));
        start = cut + 1;
    }
    parts.push_back(text.substr(start));
    if (parts.size() < 2) {
        engine::Log::Warning("WebTime: ignored the time answer '" + Excerpt(text) + "': no fraction of a second");
        return std::nullopt;
    }
    const auto seconds = ParseInt64(engine::TrimAsciiWhitespace(parts[0]));
    std::string fraction(engine::TrimAsciiWhitespace(parts[1]));
    // Beyond 1/10,000 s the digits are finer than the stopwatch needs; more would read as whole seconds.
    if (fraction.size() > 4) fraction.resize(4);
    // Padding on the right keeps the decimal place: "25" becomes "2500", which is 0.25 s, and an
    // empty fraction becomes 0.
    if (fraction.size() < 4) fraction.append(4 - fraction.size(), '0');
    const auto count = ParseInt64(fraction);
    // outside years 1 to 9999 the tick count would overflow or mean nothing
    constexpr int64_t kMinSeconds = -62135596800, kMaxSeconds = 253402300799;
    if (!seconds || !count || *count < 0 || *seconds < kMinSeconds || *seconds > kMaxSeconds) {
        engine::Log::Error("WebTime: the time answer '" + Excerpt(text) +
                           "' is not Unix seconds and a fraction; the clock is left as it was");
        return std::nullopt;
    }
    // One unit of count is 1/10,000 s, or 1000 ticks, so "100.25" gives 1,000,000,000 + 2,500,000
    // ticks.
    return *seconds * kTicksPerSecond + *count * 1000;
}

void HandleReply(const std::shared_ptr<HttpResponse>& response) {
    if (!response || response->IsAnyError()) return;
    auto text = response->Text();
    if (!text) return;
    auto candidate = ParseAnswer(*text);
    if (!candidate) return;
    auto& s = S();
    const bool wasAvailable = s.webBeginTime.has_value();
    const int64_t device = DeviceUtcTicks();
    const float offSeconds =
        static_cast<float>(std::fabs(static_cast<double>(*candidate - device)) / static_cast<double>(kTicksPerSecond));
    // An answer 4 s off leaves the device's clock in use; one 25 s off, or exactly 10 s, replaces
    // it.
    s.webBeginTime = offSeconds < kDeviceTrustSeconds ? device : *candidate;
    // The begin and the stopwatch change together: without the restart the time already counted
    // would be added to the new begin as well. The cached time is refreshed before the event so
    // that its listeners read the new one.
    s.stopwatch.Restart();
    ComputeNow(s);
    s.timeRefreshDirty = false;
    if (!wasAvailable) {
        engine::Log::Info("WebTime: trusted time is available");
        auto& event = WebTime::OnWebTimeFirstBeAvailableEvent();
        // Raised for the first answer only and then cleared; later answers just correct the clock.
        // A listener added after that is not called from here, so check IsWebTimeAvailable before
        // subscribing.
        event.Invoke("WebTime: OnWebTimeFirstBeAvailableEvent");
        event.Clear();
    }
}

void Request(State& s, int timeoutMain, int timeoutBackup) {
    if (s.isInRequest || !s.isWebTimeSiteNormal || !engine::Application::isPlaying()) return;
    s.isInRequest = true;
    HttpSender::DefaultInstance().HttpGet(
        nullptr, s.webTimeSite, {},
        [timeoutBackup](const std::shared_ptr<HttpResponse>& response) {
            auto& st = S();
            if (response && !response->IsAnyError()) {
                // Cleared before HandleReply, whose event listeners may want to ask again. An
                // answer without an error but in the wrong form does not go to the backup;
                // HandleReply ignores it, and PerFrameUpdate asks again while no time is
                // available.
                st.isInRequest = false;
                st.mainFailure = false;
                HandleReply(response);
                return;
            }
            const std::string failure = FailureOf(response);
            NoteFailure(st.mainFailure, "WebTime: the time source failed (" + failure + "); asking the backup");
            // isInRequest is left set: the backup request counts as part of the same round, and
            // Request starts no other in between.
            HttpSender::DefaultInstance().HttpGet(
                nullptr, st.webTimeSiteBackup, {},
                [](const std::shared_ptr<HttpResponse>& backup) {
                    auto& sb = S();
                    sb.isInRequest = false;
                    if (!backup || backup->IsAnyError()) {
                        const std::string failure = FailureOf(backup);
                        NoteFailure(sb.backupFailure, "WebTime: the backup time source failed (" + failure + ")");
                    } else {
                        sb.backupFailure = false;
                    }
                    HandleReply(backup);
                },
                timeoutBackup);
        },
        timeoutMain);
}

void PerFrameUpdate(State& s) {
    s.timeRefreshDirty = true;
    // Real frame time: the game's time scale does not slow the clock's upkeep.
    const float dt = engine::Time::unscaledDeltaTime();
    const bool available = s.webBeginTime.has_value();
    // The timer runs down without trusted time too, so the first frame that has it saves at once;
    // after that a save follows about every 10 s.
    s.lastWebTimeSaveTimer -= dt;
    if (available && s.lastWebTimeSaveTimer <= 0.0f) {
        s.lastWebTimeSaveTimer = kLastWebTimeSaveInterval;
        s.lastWebTimeSave.SetValue(NowUnixMs(s));
    }
    // The countdown stands still during a request, so a retry comes about 3 s after a failure, not
    // after the start. The timer is set again even when Request refused.
    if (!available && !s.isInRequest) {
        s.nextRequestTimer -= dt;
        if (s.nextRequestTimer <= 0.0f) {
            Request(s, WebTime::kRequestTimeoutMain, WebTime::kRequestTimeoutBackup);
            s.nextRequestTimer = s.autoRequestInterval;
        }
    }
}

void Setup(State& s) {
    Vrel::VrelInitArgs::Init();
    auto section = Vrel::VrelInitArgs::GetBase("WebTime");
    auto read = [&](const char* key) {
        std::string value = section[key].AsString();
        if (value.empty())
            engine::Log::Warning(std::string("WebTime: no address \"") + key +
                                 "\" in section WebTime of the init arguments");
        return value;
    };
    s.webTimeSite = read("webTimeSite");
    s.webTimeSiteBackup = read("webTimeSiteBackup");

    s.localBeginTime = DeviceUtcTicks();
    s.stopwatch.Start();
    s.timeZoneSpan = static_cast<int64_t>(engine::Clock::TimeZoneOffsetMinutes()) * 60 * kTicksPerSecond;
    ComputeNow(s);

    Vrel::PerFrameCallbacker::PerFrameEvent().Add([] { PerFrameUpdate(S()); });
    // On return from a pause the time is asked for even when it is already available, unlike in
    // PerFrameUpdate.
    Vrel::PerFrameCallbacker::OnApplicationPauseEvent().Add([](bool paused) {
        if (!paused) WebTime::RequestWebTime(WebTime::kRequestTimeoutMain, WebTime::kRequestTimeoutBackup);
    });
    PerFrameUpdate(s);

    // 0 stands for never saved. The value stored here comes from the device's clock, as no answer
    // has been handled yet.
    if (s.lastWebTimeSave.Value() == 0) s.lastWebTimeSave.SetValue(NowUnixMs(s));

    Vrel::TrustedClock::Install({
        [] { return WebTime::NowUnixMilliseconds(); },
        [] { return WebTime::IsWebTimeAvailable(); },
        [] { return WebTime::LastSavedWebTimestamp(); },
        [](bool check) { WebTime::RefreshAndSaveLastWebTimeSave(check); },
    });
}

} // namespace

void WebTime::Init() { S(); }

bool WebTime::IsWebTimeAvailable() { return S().webBeginTime.has_value(); }

WebTime::DateTime WebTime::Now() { return DateTime(Ticks(NowTicks(S()))); }

int64_t WebTime::NowUnixSeconds() { return NowTicks(S()) / kTicksPerSecond; }

int64_t WebTime::NowUnixMilliseconds() { return NowUnixMs(S()); }

int WebTime::NowUnixLocalDays() {
    auto& s = S();
    // The zone offset is added before the division so that days change at local midnight: 23:00
    // UTC with an offset of 2 hours is 82800 + 7200 = 90000 s, which is day 1 and not day 0. The
    // offset is the one read at set-up.
    return static_cast<int>((NowTicks(s) + s.timeZoneSpan) / kTicksPerSecond / 86400);
}

WebTime::DateTime WebTime::GetNowTimeByTimeZone(float timeZone) {
    // Hours may be fractional: 5.5 becomes 19800 s. The result is a shifted local time, not an
    // instant in UTC.
    const auto seconds = static_cast<int64_t>(static_cast<double>(timeZone) * 3600.0);
    return Now() + Ticks(seconds * kTicksPerSecond);
}

WebTime::DateTime WebTime::GetNowTimeByTimeZone(Ticks span) { return Now() + span; }

WebTime::DateTime WebTime::GetTimeFromTimestampSeconds(int64_t seconds) {
    return DateTime(Ticks(seconds * kTicksPerSecond));
}

WebTime::DateTime WebTime::GetTimeFromTimestampMilliseconds(int64_t milliseconds) {
    return DateTime(Ticks(milliseconds * kTicksPerMs));
}

WebTime::Ticks WebTime::timeZoneSpan() { return Ticks(S().timeZoneSpan); }

void WebTime::NormalWebTimeSite(bool isInland) {
    auto& s = S();
    // Only the first call has an effect; a second swap would undo the first. That call also opens
    // the gate for Request.
    if (s.isWebTimeSiteNormal) return;
    s.isWebTimeSiteNormal = true;
    if (isInland) std::swap(s.webTimeSite, s.webTimeSiteBackup);
}

void WebTime::RequestWebTime(int timeoutMain, int timeoutBackup) { Request(S(), timeoutMain, timeoutBackup); }

// The callback means that waiting is over, not that the time is known; ask IsWebTimeAvailable in
// it. It runs at once, inside this call, when time is available or when nothing is in flight and
// no new request is wanted. If Request refuses, the scheduled check calls back the first time it
// runs.
void WebTime::WaitWebTimeRequestFinished(std::function<void()> onFinishedCall, bool resendRequestWhenNeeded) {
    auto& s = S();
    if (s.webBeginTime) {
        if (onFinishedCall) onFinishedCall();
        return;
    }
    if (!s.isInRequest) {
        if (!resendRequestWhenNeeded) {
            if (onFinishedCall) onFinishedCall();
            return;
        }
        Request(s, kRequestTimeoutMain, kRequestTimeoutBackup);
    }
    Vrel::PerFrameCallbacker::Schedule(Vrel::PerFrameCallbacker::Instance(), "CheckWebTimeRequest",
                                       [onFinishedCall = std::move(onFinishedCall)](const Vrel::ScheduleArgs&) {
                                           if (S().isInRequest) return true;
                                           if (onFinishedCall) onFinishedCall();
                                           return false;
                                       });
}

// The framework's own event: its services (the energy clocks) subscribe there without reaching
// this class.
Vrel::ActionEvent<>& WebTime::OnWebTimeFirstBeAvailableEvent() {
    return Vrel::TrustedClock::OnWebTimeFirstBeAvailableEvent();
}

int64_t WebTime::LastSavedWebTimestamp() { return S().lastWebTimeSave.Value(); }

void WebTime::SaveLastWebTime() {
    auto& s = S();
    if (s.webBeginTime) s.lastWebTimeSave.SetValue(NowUnixMs(s));
}

void WebTime::RefreshAndSaveLastWebTimeSave(bool checkWebTimeAvailable) {
    auto& s = S();
    // Without this check the saved value may come from the device's clock.
    if (checkWebTimeAvailable && !s.webBeginTime) return;
    s.lastWebTimeSave.SetValue(NowUnixMs(s));
}

void WebTime::ResaveNeededSave() { S().lastWebTimeSave.Save(); }

bool WebTime::IsInRequest() { return S().isInRequest; }

// Changes the flag and nothing else: true holds back new requests, and false during a request lets
// a second one start beside it.
void WebTime::SetIsInRequest(bool value) { S().isInRequest = value; }

std::string& WebTime::webTimeSite() { return S().webTimeSite; }

std::string& WebTime::webTimeSiteBackup() { return S().webTimeSiteBackup; }
