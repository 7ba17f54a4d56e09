/*
 * Gives the condition language its built-in variables, each with a function that yields a number,
 * one that yields a text, or both. Init guards Register, which builds one table of these functions
 * and adds its rows to VrelCondition. A number function serves both sides of a comparison: with
 * fromRight false it reads the current value and args is the text in brackets; with fromRight true
 * args is the right-hand text to convert. Makers such as Number, TimeNumber and SegmentNumber
 * settle how that right text is treated, so most rows only say what to read.
 */
#include "services/VrelPresetConditionInit.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/StateRegistry.h"
#include "framework/EnergyManager.h"
#include "framework/VrelExtend.h"
#include "framework/VrelUtils.h"
#include "framework/condition/ConditionNumber.h"
#include "framework/condition/ConditionUnitVariable.h"
#include "framework/condition/VrelCondition.h"
#include "framework/condition/VrelPresetCondition.h"
#include "services/cloud/CloudPackManager.h"
#include "services/net/DayImpression.h"
#include "services/login/GiftCodeManager.h"
#include "services/sdk/HotFix.h"
#include "services/cloud/NoticeGiftPackInfo.h"
#include "services/cloud/NoticeManager.h"
#include "services/cloud/NoticeUnit.h"
#include "services/net/PlayerImpression.h"
#include "services/sdk/SDKManager.h"
#include "services/analytics/VrelServerArgs.h"
#include "services/analytics/VrelUserInfo.h"
#include "services/net/WebTime.h"
#include "shop/ads/AdsManager.h"
#include "shop/purchase/PurchaseHelper.h"

namespace Vrel {
namespace {

using P = VrelPresetCondition;
using Args = std::optional<std::string>;
using Num = ConditionUnitVariable::DoubleMethod;
using Str = ConditionUnitVariable::StringMethod;

constexpr int64_t kSecondsPerDay = 86400;

// Ends a conversion by throwing, with the preset's name and the refused text in the message; an
// absent text shows as nothing. Because it is marked noreturn, a number function may end in this
// call without returning a value.
[[noreturn]] void Refuse(P preset, const Args& text) {
    throw std::runtime_error("VrelCondition: " + std::string(PresetConditionName(preset)) + " 的右值 " +
                             text.value_or("") + " 不能被转换为double");
}

// Missing brackets and empty ones give the same empty text. The result refers to the static string
// or into args itself, so it must not outlive args.
const std::string& Arg(const Args& args) {
    static const std::string empty;
    return args ? *args : empty;
}

// Codes in brackets: a text that is not an integer counts as 0.
int32_t CodeArg(const Args& args) { return VrelExtend::TryParseTo<int32_t>(Arg(args)); }

// Money is kept as float; its shortest decimal form keeps 6.99 paid equal to the 6.99 of a
// condition, which a plain widening (6.98999977...) would not.
double MoneyValue(float value) {
    // The shortest form of a float fits easily in 64 characters, so the plain cast at the end is
    // only a fallback. 6.99f is written as "6.99" and read back as the double nearest to 6.99.
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    double widened = 0;
    if (ec == std::errc() && std::from_chars(buffer, end, widened).ec == std::errc()) return widened;
    return static_cast<double>(value);
}

// C++ division truncates toward zero, so 1 is taken off when there is a remainder and the signs
// differ: -1 / 86400 gives 0, corrected to -1. FloorMod then gives 86399, so a moment before 1970
// lands in the day it belongs to. b must not be 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

// Rounds down and not toward zero, so half a second before 1970 is -1 and not 0.
int64_t UnixSeconds(WebTime::DateTime time) {
    return std::chrono::floor<std::chrono::seconds>(time.time_since_epoch()).count();
}

// ---- function makers ----

// A number that refuses any right text.
Num Number(P preset, std::function<double(const Args&)> read) {
    return [preset, read = std::move(read)](const Args& args, bool fromRight) -> double {
        // Checked before read is called; otherwise a right-hand text would be taken for the
        // bracket argument and looked up in the service.
        if (fromRight) Refuse(preset, args);
        return read(args);
    };
}

// Turns a yes/no reading into 1 or 0, so a condition compares it as a number; right texts are
// refused through Number.
Num Flag(P preset, std::function<bool(const Args&)> read) {
    return Number(preset, [read = std::move(read)](const Args& args) { return read(args) ? 1.0 : 0.0; });
}

Str Text(std::function<std::optional<std::string>(const Args&)> read) { return read; }

// ---- times ----

// Right texts of the time presets: the conversion, plus the zone offset when the text is a UTC time.
Num TimeNumber(std::function<int64_t()> read, bool rightTextIsUtc) {
    // ConvertTimeText reads a text as local time and subtracts the zone offset; for a UTC text
    // that offset is added back. With an offset of 28800, "1970-01-02_08:00" gives 86400 as local
    // time and 115200 as UTC time. The left side is plain Unix seconds for both, so only the right
    // text needs the distinction.
    return [read = std::move(read), rightTextIsUtc](const Args& args, bool fromRight) -> double {
        if (!fromRight) return static_cast<double>(read());
        const int64_t seconds = VrelPresetConditionInit::ConvertTimeText(Arg(args));
        return static_cast<double>(rightTextIsUtc ? seconds + VrelPresetConditionInit::TimeZoneOffsetSeconds()
                                                  : seconds);
    };
}

Str TimeText(std::function<int64_t()> read, bool local) {
    return [read = std::move(read), local](const Args&) -> std::optional<std::string> {
        // FormatTimeText knows no zone, so local time is made by shifting the seconds first: 86400
        // with an offset of 28800 prints "1970-01-02_08:00", and without the shift
        // "1970-01-02_00:00".
        const int64_t shift = local ? VrelPresetConditionInit::TimeZoneOffsetSeconds() : 0;
        return VrelPresetConditionInit::FormatTimeText(read() + shift);
    };
}

int64_t NowSeconds() { return WebTime::NowUnixSeconds(); }
int64_t InstallSeconds() { return UnixSeconds(VrelUserInfo::InstallTime()); }

// Seconds since local midnight, from 0 to 86399. At 20:00 UTC with an offset of 28800, 72000 +
// 28800 = 100800 wraps to 14400, which is 04:00 of the next local day.
int64_t LocalSecondsOfDay() {
    return FloorMod(WebTime::NowUnixSeconds() + VrelPresetConditionInit::TimeZoneOffsetSeconds(), kSecondsPerDay);
}

// ---- versions ----

Num VersionNumber(std::function<double()> read) {
    // The right text is taken as a version name and turned into a code, so versions compare as
    // numbers; compared as text, "1.10" would sort before "1.9".
    return [read = std::move(read)](const Args& args, bool fromRight) -> double {
        if (fromRight) return VrelUtils::ConvertVersionNameToVersionCode(Arg(args));
        return read();
    };
}

// ---- segments ----

Num SegmentNumber(P preset, std::function<int32_t()> read, std::initializer_list<int32_t> names) {
    // Copied into a vector because the array behind an initializer_list is gone after the call,
    // while the returned function lives on.
    std::vector<int32_t> allowed(names);
    return [preset, read = std::move(read), allowed](const Args& args, bool fromRight) -> double {
        if (!fromRight) return read();
        const std::string& text = Arg(args);
        // A name counts only if its value belongs to this preset. A name standing for 20 works for
        // PayUserType, but for AdsUserType it falls through to the number parse and is refused if
        // that fails too.
        if (auto value = VrelUserTypeFromText(text)) {
            for (int32_t a : allowed)
                if (a == *value) return *value;
        }
        // A plain number is not checked against the allowed values; one outside them just compares
        // as unequal to the segments.
        if (auto number = ParseConditionNumber(text)) return *number;
        Refuse(preset, args);
    };
}

// A value that has no name is given as its digits, so the text is never missing.
Str SegmentText(std::function<int32_t()> read) {
    return [read = std::move(read)](const Args&) -> std::optional<std::string> {
        const int32_t value = read();
        if (auto name = VrelUserTypeText(value)) return std::string(*name);
        return std::to_string(value);
    };
}

// ---- notices ----

std::optional<int32_t> NoticeStatusOf(const std::string& noticeId) {
    // None means that the notice is not stored, which callers must keep apart from a stored status
    // of 0.
    auto unit = NoticeManager::GetNoticeUnit(noticeId);
    if (!unit) return std::nullopt;
    return unit->StatusValue();
}

// The status is a bit set, so a status named on the right asks whether its bit is set. The right
// text reaches the variable only after the left operand (this variable) was read in the same
// phrase, so the notice of that read is the one the name is about: the phrase's own value stands
// for a set bit and NaN (equal to nothing) for a clear one. "==" and "!=" thus test the bit;
// "不存在" is -1, the value of a notice that is not stored.
Num NoticeStatusNumber() {
    // Copies of the returned function share this one memory through the pointer, so the id
    // survives when the preset is copied into the condition language. The pointer also lets the
    // lambda write the id without being mutable.
    auto lastNoticeId = std::make_shared<std::optional<std::string>>();
    return [lastNoticeId](const Args& args, bool fromRight) -> double {
        if (!fromRight) {
            *lastNoticeId = Arg(args);
            // The id is remembered even when the notice is not stored, and the value is then -1.
            return NoticeStatusOf(**lastNoticeId).value_or(-1);
        }
        const std::string& text = Arg(args);
        auto flag = ParseNoticeStatusFlag(text);
        if (!flag) {
            if (auto number = ParseConditionNumber(text)) return *number;
            Refuse(P::NoticeStatus, args);
        }
        // Answered before any lookup: the left side is already -1 for a notice that is not stored,
        // so the comparison comes out by itself.
        if (*flag == NoticeStatusFlag::Absent) return -1;
        const auto status = *lastNoticeId ? NoticeStatusOf(**lastNoticeId) : std::nullopt;
        // No left read yet, or a notice that is not stored, has no bits set; NaN makes "==" false
        // for every flag name except the absent one.
        if (!status) return std::numeric_limits<double>::quiet_NaN();
        IntBitSwitch bits;
        bits.nowFlagStatus = *status;
        // With a status of 5 and the named bit set, the right side becomes 5 and equals the left
        // 5. With the bit clear it becomes NaN, so "==" is false and "!=" true.
        return bits.IsSwitchEnabled(static_cast<int>(*flag)) ? *status : std::numeric_limits<double>::quiet_NaN();
    };
}

// The first pack with this notice id decides, and an unknown id counts as not available. The
// copied shared_ptr keeps the pack alive while its condition runs, even if that changes the pack
// list.
bool IsCloudPackAvailable(const std::string& noticeId) {
    std::shared_ptr<NoticeGiftPackInfo> found;
    for (const auto& pack : CloudPackManager::nowAllPacks()) {
        if (pack && pack->noticeId == noticeId) {
            found = pack;
            break;
        }
    }
    // Evaluated after the walk: the pack's condition may touch the notice store.
    return found && found->EvaluateShowCondition();
}

// The notice id the notice conditions pass as their environment; empty outside one.
std::string CurrentNoticeId() {
    const ConditionEnvironment environment = VrelCondition::NowEvaluateExpressionEnvironment();
    return environment.IsText() ? environment.Text() : std::string();
}

double CurrentPackCount(bool today) {
    const std::string id = CurrentNoticeId();
    // Outside a notice condition there is no pack to ask about, so the count is 0 and
    // CloudPackManager is not called.
    if (id.empty()) return 0;
    return today ? CloudPackManager::GetBuyPackCountByAllMethodToday(id)
                 : CloudPackManager::GetBuyPackCountByAllMethod(id);
}

// Uniform in [lo, hi] (at most 2^32 values) from the cosmetic stream: a condition must never shift
// a gameplay draw.
int64_t DrawBetween(int64_t lo, int64_t hi) {
    // Taking x % span over all 2^32 values would favour the low results whenever span does not
    // divide 2^32, so draws from limit upward are thrown away. For 0 to 2, span is 3 and limit
    // 4294967295: only that one value is redrawn, and a draw of 7 gives 7 % 3 = 1. hi must not be
    // below lo, or span could become 0.
    const uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
    const uint64_t range = uint64_t{1} << 32;
    const uint64_t limit = range - range % span;
    uint64_t x;
    do {
        x = engine::Random::Cosmetic().NextU32();
    } while (x >= limit);
    return lo + static_cast<int64_t>(x % span);
}

// The bound in brackets may have either sign: 5 draws from 0 to 5, -5 from -5 to 0. Without a
// usable number the bound is 0 and so is the result. The 64-bit type keeps the subtraction in
// DrawBetween from overflowing for the lowest int32_t.
double RandomNumber(const Args& args) {
    const int64_t n = CodeArg(args);
    return static_cast<double>(n >= 0 ? DrawBetween(0, n) : DrawBetween(n, 0));
}

// Day 0 gives 0, as a division would give infinity or NaN. The quotient stays a float until
// MoneyValue widens it, so 10 over 4 days is 2.5.
double DividedByDays(float money, int days) { return days == 0 ? 0.0 : MoneyValue(money / static_cast<float>(days)); }

// One row of the table. An empty function means that the preset has no value of that kind: UserId
// has only a text, PayCount only a number.
struct Preset {
    P member;
    Num number;
    Str text;
};

// The rows hold functions, not values, so nothing is read from the services here; each evaluation
// reads the state of that moment.
void Register() {
    using U = VrelUserInfo;
    const Preset presets[] = {
        {P::UserId, {}, Text([](const Args&) { return U::UserID(); })},
        {P::SaveId, {}, Text([](const Args&) { return U::SaveID(); })},
        {P::GameId, {}, Text([](const Args&) { return U::AppID(); })},
        {P::GameIdWithPlatform, {}, Text([](const Args&) { return U::AppIDWithPlatform(); })},
        {P::PackageName, {}, Text([](const Args&) { return engine::Application::identifier(); })},
        {P::IsLoggedIn, Flag(P::IsLoggedIn, [](const Args&) { return U::IsLogin(); }), {}},
        {P::HasRated, Flag(P::HasRated, [](const Args&) { return U::HasRateUs(); }), {}},
        {P::TotalStartCount, Number(P::TotalStartCount, [](const Args&) { return U::totalStartTimes(); }), {}},
        {P::PayMoney, Number(P::PayMoney, [](const Args&) { return MoneyValue(U::PayValue()); }), {}},
        {P::PayCount, Number(P::PayCount, [](const Args&) { return U::PayCount(); }), {}},
        {P::TodayFunctionPayCount,
         Number(P::TodayFunctionPayCount, [](const Args& a) { return U::GetTodayPayFunctionCount(CodeArg(a)); }),
         {}},
        {P::TodayScenePayCount,
         Number(P::TodayScenePayCount, [](const Args& a) { return U::GetTodayPaySceneCount(Arg(a)); }),
         {}},
        {P::DaysSinceFunctionPay,
         Number(P::DaysSinceFunctionPay, [](const Args& a) { return U::GetPayFunctionIntervalDays(CodeArg(a)); }),
         {}},
        {P::DaysSinceScenePay,
         Number(P::DaysSinceScenePay, [](const Args& a) { return U::GetPaySceneIntervalDays(Arg(a)); }),
         {}},
        {P::TodayPayMoney, Number(P::TodayPayMoney, [](const Args&) { return MoneyValue(U::TodayPayMoney()); }), {}},
        {P::TodayPayCount, Number(P::TodayPayCount, [](const Args&) { return U::TodayPayCount(); }), {}},
        {P::FunctionPayCount,
         Number(P::FunctionPayCount,
                [](const Args& a) { return PurchaseHelper::GetPurchaseSuccessFunctionCount(CodeArg(a)); }),
         {}},
        {P::ScenePayCount,
         Number(P::ScenePayCount, [](const Args& a) { return PurchaseHelper::GetPurchaseSuccessCount(Arg(a)); }),
         {}},
        {P::PayMoneyPerInstallDay,
         Number(P::PayMoneyPerInstallDay,
                [](const Args&) { return DividedByDays(U::PayValue(), U::TotalInstallDays()); }),
         {}},
        {P::PayMoneyPerActiveDay,
         Number(P::PayMoneyPerActiveDay,
                [](const Args&) { return DividedByDays(U::PayValue(), U::TotalActiveDays()); }),
         {}},
        {P::FirstPayActiveDay,
         Number(P::FirstPayActiveDay, [](const Args&) { return U::FirstPayDayByActiveDays(); }),
         {}},
        {P::FirstPayInstallDay,
         Number(P::FirstPayInstallDay, [](const Args&) { return U::FirstPayDaySinceInstall(); }),
         {}},
        {P::TodayAdsCount, Number(P::TodayAdsCount, [](const Args&) { return U::AdsCountToday(); }), {}},
        {P::AdsCount, Number(P::AdsCount, [](const Args&) { return U::AdsCount(); }), {}},
        {P::IsAdsSceneReady,
         Flag(P::IsAdsSceneReady, [](const Args& a) { return AdsManager::IsAdsSceneReady(Arg(a), 0); }),
         {}},
        {P::IsGiftCodeUsed,
         Flag(P::IsGiftCodeUsed, [](const Args& a) { return GiftCodeManager::IsGiftCodeUsed(Arg(a)); }),
         {}},
        {P::IsGiftCodeNameUsed,
         Flag(P::IsGiftCodeNameUsed, [](const Args& a) { return GiftCodeManager::IsGiftCodeNameUsed(Arg(a)); }),
         {}},
        {P::TodaySubImpressionCount,
         Number(P::TodaySubImpressionCount,
                [](const Args& a) { return DayImpression::GetTodaySubImpressions(Arg(a)); }),
         {}},
        {P::DayImpressionCount,
         Number(P::DayImpressionCount, [](const Args& a) { return DayImpression::GetDayImpressionsCount(Arg(a)); }),
         {}},
        {P::ClockEnergy,
         Number(P::ClockEnergy,
                [](const Args& a) {
                    auto clock = EnergyManager::GetClock(Arg(a));
                    // A clock that does not exist gives -1, so a condition can tell it from one
                    // whose energy is 0.
                    return clock ? clock->NowEnergy() : -1;
                }),
         {}},
        {P::CanImpressPlayerFlag,
         Flag(P::CanImpressPlayerFlag, [](const Args& a) { return PlayerImpression::CanImpressPlayerFlag(Arg(a)); }),
         {}},
        {P::IsNetworkAvailable,
         Flag(P::IsNetworkAvailable, [](const Args&) { return SDKManager::IsNetworkAvailable(); }),
         {}},
        {P::IsWebTimeAvailable,
         Flag(P::IsWebTimeAvailable, [](const Args&) { return WebTime::IsWebTimeAvailable(); }),
         {}},
        {P::ServerArgValue,
         Number(P::ServerArgValue,
                [](const Args& a) { return VrelServerArgs::QueryLastRuntimeKeyValue<double>(Arg(a)); }),
         Text([](const Args& a) {
             return VrelServerArgs::QueryLastRuntimeKeyValue<std::optional<std::string>>(Arg(a));
         })},
        {P::SavedServerArgValue,
         Number(P::SavedServerArgValue,
                [](const Args& a) { return VrelServerArgs::QueryLastSaveKeyValue<double>(Arg(a)); }),
         Text([](const Args& a) { return VrelServerArgs::QueryLastSaveKeyValue<std::optional<std::string>>(Arg(a)); })},
        {P::IsIosAuditMode,
         Flag(P::IsIosAuditMode, [](const Args&) { return VrelServerArgs::Preset_IsIOSAudit(); }),
         {}},
        {P::IsDebugMode, Flag(P::IsDebugMode, [](const Args&) { return VrelServerArgs::Preset_IsDebugMode(); }), {}},
        {P::LocalDayOfWeek,
         Number(P::LocalDayOfWeek,
                [](const Args&) {
                    // 1970-01-01 was a Thursday (4).
                    const int64_t days = FloorDiv(
                        WebTime::NowUnixSeconds() + VrelPresetConditionInit::TimeZoneOffsetSeconds(), kSecondsPerDay);
                    // Sunday is 0 and Saturday 6: day 3, 1970-01-04, gives (3 + 4) mod 7 = 0. The
                    // floored forms keep the result in that range for days before 1970 too.
                    return static_cast<double>(FloorMod(days + 4, 7));
                }),
         {}},
        {P::LocalTime, TimeNumber(NowSeconds, false), TimeText(NowSeconds, true)},
        {P::GmtTime, TimeNumber(NowSeconds, true), TimeText(NowSeconds, false)},
        {P::LocalHourMinute,
         [](const Args& args, bool fromRight) -> double {
             // The left side keeps its seconds: at 08:30:15 it is 30615, already greater than the
             // 30600 of "08:30" and no longer equal to it.
             if (!fromRight) return static_cast<double>(LocalSecondsOfDay());
             // ConvertTimeText refuses hour 24, so the end of the day is handled here. As the left
             // side stops at 86399, "less than 24:00" holds all day.
             if (Arg(args) == "24:00") return static_cast<double>(kSecondsPerDay);
             // The text is completed with the first Unix day, and the offset that ConvertTimeText
             // subtracts is added back, leaving pure seconds of the day: "08:30" gives 30600 in
             // every zone. The hour needs two digits, so "8:30" throws.
             return static_cast<double>(VrelPresetConditionInit::ConvertTimeText("1970-01-01_" + Arg(args)) +
                                        VrelPresetConditionInit::TimeZoneOffsetSeconds());
         },
         [](const Args&) -> std::optional<std::string> {
             // The seconds of the day are formatted as a moment of 1970-01-01; dropping the 11
             // characters "1970-01-01_" leaves "hh:mm".
             return VrelPresetConditionInit::FormatTimeText(LocalSecondsOfDay()).substr(11);
         }},
        {P::InstallLocalTime, TimeNumber(InstallSeconds, false), TimeText(InstallSeconds, true)},
        {P::InstallGmtTime, TimeNumber(InstallSeconds, true), TimeText(InstallSeconds, false)},
        {P::AppVersion, VersionNumber([] { return static_cast<double>(VrelUtils::ThisVersionNameIntValue()); }),
         Text([](const Args&) { return engine::Application::version(); })},
        {P::InstallAppVersion,
         VersionNumber([] { return VrelUtils::ConvertVersionNameToVersionCode(U::InstallVersion().value_or("")); }),
         Text([](const Args&) { return U::InstallVersion(); })},
        {P::TableVersion,
         Number(P::TableVersion, [](const Args&) { return HotFix::LocalVersion().LeftVersionNumber(); }),
         Text([](const Args&) { return HotFix::LocalVersion().VersionName(); })},
        {P::InstallTableVersion,
         Number(P::InstallTableVersion, [](const Args&) { return U::InstallTableVersion().LeftVersionNumber(); }),
         Text([](const Args&) { return U::InstallTableVersion().VersionName(); })},
        {P::DaysNotStarted, Number(P::DaysNotStarted, [](const Args&) { return U::LastNotActiveDays(); }), {}},
        {P::ActiveDays, Number(P::ActiveDays, [](const Args&) { return U::TotalActiveDays(); }), {}},
        {P::InstallDays, Number(P::InstallDays, [](const Args&) { return U::TotalInstallDays(); }), {}},
        {P::DaysNotPaid, Number(P::DaysNotPaid, [](const Args&) { return U::LastNotPayDays(); }), {}},
        {P::ChannelName, {}, Text([](const Args&) { return U::ChannelName(); })},
        {P::ChannelId, {}, Text([](const Args&) { return U::ChannelID(); })},
        {P::SinglePayMoney,
         Number(P::SinglePayMoney,
                [](const Args&) { return U::PayCount() == 0 ? 0.0 : MoneyValue(U::SinglePayValue()); }),
         {}},
        {P::TotalPlayMinutes, Number(P::TotalPlayMinutes, [](const Args&) { return U::TotalGameTime() / 60.0; }), {}},
        {P::TodayPlaySeconds, Number(P::TodayPlaySeconds, [](const Args&) { return U::TodayGameTime(); }), {}},
        {P::RandomNumber, Number(P::RandomNumber, RandomNumber), {}},
        {P::UserType,
         SegmentNumber(P::UserType, [] { return static_cast<int32_t>(U::UserType()); },
                       {0, 1, 10, 11, 12, 13, 20, 21, 22, 23}),
         SegmentText([] { return static_cast<int32_t>(U::UserType()); })},
        {P::AdsUserType,
         SegmentNumber(P::AdsUserType, [] { return static_cast<int32_t>(U::AdsUserType()); }, {0, 10, 11, 12, 13}),
         SegmentText([] { return static_cast<int32_t>(U::AdsUserType()); })},
        {P::PayUserType,
         SegmentNumber(P::PayUserType, [] { return static_cast<int32_t>(U::PayUserType()); }, {0, 20, 21, 22, 23}),
         SegmentText([] { return static_cast<int32_t>(U::PayUserType()); })},
        {P::CountryCode, {}, Text([](const Args&) { return U::CountryShortName(); })},
        {P::DeviceLanguage, {}, Text([](const Args&) { return U::AppSystemLanguage(); })},
        {P::IsIos, Flag(P::IsIos, [](const Args&) { return U::IsPlatformIOS(); }), {}},
        {P::IsAndroid, Flag(P::IsAndroid, [](const Args&) { return true; }), {}},
        {P::DeviceName, {}, Text([](const Args&) { return U::DeviceName(); })},
        {P::DeviceModel, {}, Text([](const Args&) { return U::DeviceModel(); })},
        {P::DeviceSystemName, {}, Text([](const Args&) { return U::DeviceSystemName(); })},
        {P::DeviceMemoryMb, Number(P::DeviceMemoryMb, [](const Args&) { return U::DeviceMemorySize(); }), {}},
        {P::DeviceCpuMhz, Number(P::DeviceCpuMhz, [](const Args&) { return U::DeviceCpuFrequency(); }), {}},
        {P::SystemVersion,
         Number(P::SystemVersion,
                [](const Args&) {
                    // The scale depends on the platform, an iOS version or an Android API level,
                    // so one threshold does not mean the same on both.
                    return SDKManager::IsPlatformIOS(true) ? static_cast<double>(SDKManager::GetIosSystemVersion())
                                                           : static_cast<double>(SDKManager::GetAndroidAPIVersion());
                }),
         {}},
        {P::IosDeviceVersion,
         Number(P::IosDeviceVersion, [](const Args&) { return SDKManager::GetIosDeviceVersion(); }),
         {}},
        {P::NoticeStatus, NoticeStatusNumber(), {}},
        {P::CloudPackBuyCount,
         Number(P::CloudPackBuyCount,
                [](const Args& a) { return CloudPackManager::GetBuyPackCountByAllMethod(Arg(a)); }),
         {}},
        {P::CloudPackBuyCountToday,
         Number(P::CloudPackBuyCountToday,
                [](const Args& a) { return CloudPackManager::GetBuyPackCountByAllMethodToday(Arg(a)); }),
         {}},
        {P::IsCloudPackAvailable,
         Flag(P::IsCloudPackAvailable, [](const Args& a) { return IsCloudPackAvailable(Arg(a)); }),
         {}},
        {P::CurrentCloudPackBuyCount,
         Number(P::CurrentCloudPackBuyCount, [](const Args&) { return CurrentPackCount(false); }),
         {}},
        {P::CurrentCloudPackBuyCountToday,
         Number(P::CurrentCloudPackBuyCountToday, [](const Args&) { return CurrentPackCount(true); }),
         {}},
        {P::CurrentCloudPackNoticeId, {}, Text([](const Args&) { return CurrentNoticeId(); })},
    };
    // None has to stay the last member of the enumeration, since its value serves as the number of
    // presets. A new preset needs its row above in the same change, or the build stops here.
    static_assert(std::size(presets) == static_cast<size_t>(P::None), "one entry per preset, None excluded");
    for (const Preset& preset : presets)
        VrelCondition::AddConditionVariableTemplate(
            ConditionUnitVariable(std::string(PresetConditionName(preset.member)), preset.number, preset.text));
}

// Reads exactly count digits, so signs and spaces fail: "07" gives 7, "+7" fails. The caller must
// have checked that the text is long enough. After a failure value holds a partial number and must
// not be used.
bool IsDigits(std::string_view text, size_t at, size_t count, int& value) {
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

void VrelPresetConditionInit::Init() {
    // A plain flag rather than a static initialiser: registering runs the condition language's
    // set-up, whose installer calls back in here.
    static bool registered = false;
    // The condition language forgets its variables on a reset, so they register again after one.
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Add(engine::StateLayer::Game, "VrelPresetConditionInit", [] { registered = false; });
    if (registered) return;
    // Raised before Register, so the nested call made by the condition language's set-up returns
    // at the check above and the presets are not added twice.
    registered = true;
    Register();
}

// Reads "YYYY-MM-DD_hh:mm" as local time and returns Unix seconds; other forms throw
// std::runtime_error. With an offset of 28800, "1970-01-02_08:00" is 1 * 86400 + 8 * 3600 - 28800
// = 86400.
int64_t VrelPresetConditionInit::ConvertTimeText(std::string_view text) {
    auto fail = [&]() -> int64_t {
        throw std::runtime_error("VrelCondition: 无法转换右值时间！待转换值为：" + std::string(text));
    };
    // The length is tested first, because the fixed positions read here and by IsDigits would
    // otherwise run past the end of a short text.
    if (text.size() != 16 || text[4] != '-' || text[7] != '-' || text[10] != '_' || text[13] != ':') return fail();
    int year, month, day, hour, minute;
    if (!IsDigits(text, 0, 4, year) || !IsDigits(text, 5, 2, month) || !IsDigits(text, 8, 2, day) ||
        !IsDigits(text, 11, 2, hour) || !IsDigits(text, 14, 2, minute))
        return fail();
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    // The digits alone do not make a date: ok() refuses month 13 or 2023-02-29, and hour 24 is
    // refused as well. This must precede the day count, which is only meaningful for a valid date.
    if (year < 1 || !date.ok() || hour > 23 || minute > 59) return fail();
    const int64_t days = std::chrono::sys_days(date).time_since_epoch().count();
    return days * kSecondsPerDay + hour * 3600 + minute * 60 - TimeZoneOffsetSeconds();
}

// Prints the seconds as they are, with no zone applied; callers add the offset first when they
// want local time. Seconds within the minute are dropped, so 86399 prints "1970-01-01_23:59".
std::string VrelPresetConditionInit::FormatTimeText(int64_t unixSeconds) {
    // Floored, so the seconds of the day stay between 0 and 86399 for times before 1970: -1
    // becomes day -1 and second 86399, printed as "1969-12-31_23:59".
    const int64_t days = FloorDiv(unixSeconds, kSecondsPerDay);
    const int64_t secondsOfDay = unixSeconds - days * kSecondsPerDay;
    const std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(days))};
    char buffer[48];
    // The zero-padded widths give the same 16-character form that ConvertTimeText accepts, and the
    // hour-minute preset relies on the time starting at position 11.
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u_%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(secondsOfDay / 3600), static_cast<int>(secondsOfDay % 3600 / 60));
    return buffer;
}

// Local time minus UTC, so it is positive east of Greenwich: add it to go from UTC to local time,
// subtract it to go back.
int64_t VrelPresetConditionInit::TimeZoneOffsetSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(WebTime::timeZoneSpan()).count();
}

} // namespace Vrel
