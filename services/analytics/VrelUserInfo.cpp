/*
 * Keeps the player's profile in one process-wide state, part saved and part rebuilt at start-up,
 * and answers questions about identity, play time, payments and segment from it. Public methods
 * reach the state through S(), which runs the set-up first: settings, save id, then the count of
 * this start. Dated records store a local day number beside their value, so a new day needs no
 * reset: a record of another day simply reads as 0. CalPay writes the payment records, while
 * lifetime pay and ad totals come from EventTracker. The segment is worked out anew on each
 * request from those totals and the thresholds read at set-up.
 */
#include "services/analytics/VrelUserInfo.h"
#include "framework/tools/SetUpOnce.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/StateRegistry.h"
#include "engine/platform/DeviceInfo.h"
#include "framework/VrelExtend.h"
#include "framework/VrelUtils.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/AutoSaveDict.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/save/IntIntTwoValues.h"
#include "framework/tables/DynamicGroup.h"
#include "framework/tables/VrelInitArgs.h"
#include "services/analytics/EventTracker.h"
#include "services/login/GameLoginManager.h"
#include "services/sdk/SDKManager.h"
#include "services/cloud/VrelGameService.h"
#include "shop/purchase/PurchaseInfo.h"

namespace {

using Vrel::AutoSaveDict;
using Vrel::AutoSaveValue;
using Vrel::IntFloatTwoValues;
using Vrel::IntIntTwoValues;

// One row of the table that links a segment's number to its name. The pay and ads types cast 20 +
// i and 10 + i into these numbers, so the rows and the enums must change together.
struct Segment {
    int32_t value;
    const char* text;
};
constexpr std::array<Segment, 10> kSegments{{{0, "未定义"},
                                             {1, "白嫖"},
                                             {10, "小A"},
                                             {11, "中A"},
                                             {12, "大A"},
                                             {13, "巨A"},
                                             {20, "小R"},
                                             {21, "中R"},
                                             {22, "大R"},
                                             {23, "巨R"}}};

// The single state behind the static methods. AutoSaveValue and AutoSaveDict members belong to the
// save and are read again in ReloadNeededSave; the plain members are settings or values derived
// from saved ones.
struct State {
    // A recursive mutex can be taken again by the thread that already holds it. That matters here
    // because SetUp calls CalStartGame, which enters S() once more before the set-up has ended.
    std::recursive_mutex lock;
    bool initialised = false;

    // Segment settings; the thresholds are set only when both lists hold four numbers.
    std::optional<std::array<float, 4>> payUserDefine;
    std::optional<std::array<int, 4>> adsUserDefine;
    int noAdsPayUserWatchDays = 0;
    int smallPayUserSinglePayDefine = 0;
    VrelUserLoginType userLoginType = VrelUserLoginType::SaveId;

    AutoSaveValue<std::optional<std::string>> saveId{VrelUserInfo::kSaveIdKey};
    // Local day number of the latest payment. A save without one gets yesterday's number in
    // CalStartGame, so a non-zero value alone doesn't prove that a payment was made.
    AutoSaveValue<int> lastPayDayPoint{VrelUserInfo::kLastPayDayPointKey, 0};
    // This and the next field are the two latest distinct start days, moved along by
    // MoveStartDays. The gap between them gives LastNotActiveDays.
    AutoSaveValue<int> lastStartDayPoint{VrelUserInfo::kLastStartDayPointKey, 0};
    AutoSaveValue<int> lastLastStartDayPoint{VrelUserInfo::kLastLastStartDayPointKey, 0};
    AutoSaveValue<int> firstPayDaySinceInstall{VrelUserInfo::kFirstPayDaySinceInstallKey, 0};
    AutoSaveValue<int> firstPayDayByActiveDays{VrelUserInfo::kFirstPayDayByActiveDaysKey, 0};
    AutoSaveValue<int> totalStartTimes{VrelUserInfo::kTotalStartTimesKey, 0};
    AutoSaveValue<int> lastDayForTodayGameTime{VrelUserInfo::kLastDayForTodayGameTimeKey, 0};
    // Total played time as it stood when the current day was first noticed. Today's time is the
    // total minus this mark.
    AutoSaveValue<double> lastTimePointForTodayGameTime{VrelUserInfo::kLastTimePointForTodayGameTimeKey, 0.0};
    AutoSaveValue<int64_t> installTimestamp{VrelUserInfo::kInstallTimestampKey, 0};
    AutoSaveValue<std::optional<std::string>> installVersion{VrelUserInfo::kInstallVersionKey};
    AutoSaveValue<std::optional<std::string>> installTableVersion{VrelUserInfo::kInstallTableVersionKey};
    // For each pay scene, item1 is the day of its latest payment and item2 the number of payments
    // on that day. Older days are overwritten, so no history is kept.
    AutoSaveDict<std::string, IntIntTwoValues> lastPayDayCountInfos{VrelUserInfo::kLastPayDayCountInfosKey, {}};
    AutoSaveDict<int32_t, IntIntTwoValues> lastPayFunctionDayCountInfos{VrelUserInfo::kLastPayFunctionDayCountInfosKey,
                                                                        {}};
    AutoSaveValue<IntIntTwoValues> todayPayCount{VrelUserInfo::kTodayPayCountKey};
    AutoSaveValue<IntFloatTwoValues> todayPayMoney{VrelUserInfo::kTodayPayMoneyKey};

    // This and installTime are parsed forms of the saved install values. They aren't saved
    // themselves and must be rebuilt whenever those values change, which CalStartGame does.
    Vrel::HotVersion installTableVersionInstance;
    WebTime::DateTime installTime{};
};

// Gives the state without starting the set-up, for code that must look at it first, as
// ReloadNeededSave does. The static initialiser makes the Keep call run once, on the first use.
State& Raw() {
    static State state;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "VrelUserInfo", state);
    return state;
}

int Today() { return WebTime::NowUnixLocalDays(); }

// Pieces between vertical bars, empty ones dropped.
std::vector<std::string> SplitBars(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The bound includes text.size(), so the last piece is handled by the same code as the others.
    // For "6||30" the pieces are "6", an empty one that is dropped, and "30"; then start becomes
    // 6, past the size of 5, and the loop ends. Empty text gives an empty list.
    while (start <= text.size()) {
        size_t end = text.find('|', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

void ReadSettings(State& s) {
    const Vrel::ToleranceJsonData section = Vrel::VrelInitArgs::GetBase(VrelUserInfo::kArgsSection);
    // Read before the map check, so the log-in type is assigned even when the section isn't a map;
    // the other settings then keep their defaults.
    s.userLoginType = static_cast<VrelUserLoginType>(section["用户登录类型"].AsInt());
    if (!section.IsMap()) return;
    const auto pay = SplitBars(section["付费金额玩家定义"].AsString());
    const auto ads = SplitBars(section["广告次数玩家定义"].AsString());
    // Both lists are taken or neither is. With three pay pieces and four ad pieces both stay
    // unset, and PayUserType and AdsUserType answer Undefined.
    if (pay.size() == 4 && ads.size() == 4) {
        std::array<float, 4> payValues{};
        std::array<int, 4> adsValues{};
        for (size_t i = 0; i < 4; ++i) {
            payValues[i] = Vrel::VrelExtend::TryParseTo<float>(pay[i]);
            adsValues[i] = Vrel::VrelExtend::TryParseTo<int>(ads[i]);
        }
        s.payUserDefine = payValues;
        s.adsUserDefine = adsValues;
    }
    s.noAdsPayUserWatchDays = section["白嫖玩家观察天数"].AsInt();
    s.smallPayUserSinglePayDefine = section["小额付费玩家单笔金额"].AsInt();
}

// Shifts the start days when a new day has come. With last = 100 and today = 103 the pair becomes
// 100 and 103; another start on day 103 changes nothing, nor does a clock set back.
void MoveStartDays() {
    State& s = Raw();
    const int today = Today();
    // On a save with no start day both fields become today, so the first day shows no gap.
    if (s.lastStartDayPoint.Value() == 0) s.lastStartDayPoint.SetValue(today);
    if (s.lastLastStartDayPoint.Value() == 0) s.lastLastStartDayPoint.SetValue(today);
    if (s.lastStartDayPoint.Value() < today) {
        // The old day must be copied before the next line overwrites it, or both fields would hold
        // today and the gap would be lost.
        s.lastLastStartDayPoint.SetValue(s.lastStartDayPoint.Value());
        s.lastStartDayPoint.SetValue(today);
    }
}

// Runs once through S(). CalStartGame comes last because it reads and fills the saved values and
// enters S() again from inside this set-up.
void SetUp(State& s) {
    ReadSettings(s);
    // The id is made only when the save has none, so it stays the same over later starts. It joins
    // "S", the channel id, a random number and the hash of a fresh GUID; a negative hash brings
    // its minus sign along.
    if (!s.saveId.Value()) {
        const int32_t hash = Vrel::DynamicGroup::StringHash(SDKManager::NewGuidText());
        s.saveId.SetValue("S" + SDKManager::GetPlatformChannelID() +
                          std::to_string(engine::Random::Cosmetic().Range(1000, 10000)) + std::to_string(hash));
    }
    // The start days move when this event fires, not in CalStartGame. Until then LastNotActiveDays
    // works on the days stored by earlier starts.
    WebTime::OnWebTimeFirstBeAvailableEvent().Add([] { MoveStartDays(); });
    VrelUserInfo::CalStartGame();
}

State& S() { return Vrel::SetUpOnce(Raw(), SetUp); }

// The record's count when it is of today, else 0.
int TodayCount(const IntIntTwoValues* record) { return record && record->item1 == Today() ? record->item2 : 0; }

// Days since the recorded day: 0 for today, 3 for day 100 seen on day 103, and -1 when there is no
// usable record. Callers must test for -1 before comparing, as it is smaller than any real
// interval. A clock set back gives 0.
int IntervalDays(const IntIntTwoValues* record) {
    if (!record || record->item1 == 0 || record->item2 == 0) return -1;
    return std::max(0, Today() - record->item1);
}

// Returns null for a missing map or key, which TodayCount and IntervalDays both accept. The
// pointer looks into the stored map, so use it at once and don't hold it across a change of the
// map.
template <class Map, class K> const IntIntTwoValues* Find(const Map& map, const K& key) {
    if (!map) return nullptr;
    auto it = map->find(key);
    return it == map->end() ? nullptr : &it->second;
}

} // namespace

std::optional<std::string_view> VrelUserTypeText(int32_t value) {
    for (const auto& segment : kSegments)
        if (segment.value == value) return std::string_view(segment.text);
    return std::nullopt;
}

std::optional<int32_t> VrelUserTypeFromText(std::string_view text) {
    for (const auto& segment : kSegments)
        if (text == segment.text) return segment.value;
    return std::nullopt;
}

void VrelUserInfo::Init() { S(); }

void VrelUserInfo::ReloadNeededSave() {
    // Used for the first time only now: the set-up has just read the new save and counted its start.
    if (!Raw().initialised) {
        S();
        return;
    }
    // Settings and the log-in type aren't read again here; only saved values are. CalStartGame has
    // to come after all the reloads, or it would count the start and fill install values on the
    // old save's data.
    State& s = S();
    s.saveId.Reload(std::nullopt);
    s.lastPayDayPoint.Reload(0);
    s.lastStartDayPoint.Reload(0);
    s.lastLastStartDayPoint.Reload(0);
    s.firstPayDaySinceInstall.Reload(0);
    s.firstPayDayByActiveDays.Reload(0);
    s.totalStartTimes.Reload(0);
    s.lastDayForTodayGameTime.Reload(0);
    s.lastTimePointForTodayGameTime.Reload(0.0);
    s.installTimestamp.Reload(0);
    s.installVersion.Reload(std::nullopt);
    s.installTableVersion.Reload(std::nullopt);
    s.todayPayCount.Reload(IntIntTwoValues());
    s.todayPayMoney.Reload(IntFloatTwoValues());
    s.lastPayDayCountInfos.Reload();
    s.lastPayFunctionDayCountInfos.Reload();
    CalStartGame();
}

void VrelUserInfo::CalStartGame() {
    State& s = S();
    s.totalStartTimes.SetValue(s.totalStartTimes.Value() + 1);
    // Yesterday stands in for a missing pay day so that LastNotPayDays starts at 0: today - (today
    // - 1) - 1. A save begun on day 100 without paying gives 3 on day 103.
    if (s.lastPayDayPoint.Value() == 0) s.lastPayDayPoint.SetValue(Today() - 1);
    if (s.installTimestamp.Value() == 0) s.installTimestamp.SetValue(WebTime::NowUnixSeconds());
    if (!s.installVersion.Value()) s.installVersion.SetValue(engine::Application::version());
    const Vrel::HotVersion& local = Vrel::HotFix::LocalVersion();
    // The install table version is stored only once a local version with a left number above 0
    // exists. Until then it stays missing and later starts try again.
    if (!s.installTableVersion.Value() && local.LeftVersionNumber() > 0)
        s.installTableVersion.SetValue(local.VersionName());
    // Rebuilt on each call, so after a save replace the parsed version and the install time below
    // follow the new save.
    s.installTableVersionInstance =
        s.installTableVersion.Value() ? Vrel::HotVersion(*s.installTableVersion.Value()) : Vrel::HotVersion();
    s.installTime = WebTime::GetTimeFromTimestampSeconds(s.installTimestamp.Value());
    RefreshTodayGameTime(true);
}

// Sets a new mark when the day has changed; the stored day never moves backwards. With inStart it
// also makes up for played time lost at the last shutdown.
void VrelUserInfo::RefreshTodayGameTime(bool inStart) {
    State& s = S();
    const int today = Today();
    if (s.lastDayForTodayGameTime.Value() < today) {
        s.lastDayForTodayGameTime.SetValue(today);
        s.lastTimePointForTodayGameTime.SetValue(Vrel::PerFrameCallbacker::TotalPlayedTime());
    }
    if (inStart) {
        // The played time is written only every 15 s, so after a restart it may lag behind the mark.
        const double boost = s.lastTimePointForTodayGameTime.Value() - Vrel::PerFrameCallbacker::TotalPlayedTime();
        // With a mark of 1000 and a restored total of 990, the boost is 10 and closes the gap. A
        // gap above 15 can't come from the write interval alone and is left as it is.
        if (boost > 0 && boost <= 15) Vrel::PerFrameCallbacker::TotalPlayedTimeBoost(boost);
    }
}

// ---- identity ---------------------------------------------------------------------------------------

std::string VrelUserInfo::SaveID() { return S().saveId.Value().value_or(std::string()); }
VrelUserLoginType VrelUserInfo::UserLoginType() { return S().userLoginType; }
// Changes the type in memory only; the next run takes it from the settings again. UserID, UserName
// and IsLogin follow the new type at once.
void VrelUserInfo::SetUserLoginType(VrelUserLoginType type) { S().userLoginType = type; }

std::string VrelUserInfo::UserID() {
    switch (UserLoginType()) {
    case VrelUserLoginType::OwnLogin:
        if (auto user = GameLoginManager::LocalUser(); user && !user->userID.empty()) return user->userID;
        break;
    case VrelUserLoginType::ChannelNative:
        if (auto id = VrelGameService::GetUserID(); id && !id->empty()) return *id;
        break;
    default: break;
    }
    return SaveID();
}

// Chooses its source like UserID. The fallback is the first 7 bytes of the save id, or the whole
// id when it is shorter.
std::string VrelUserInfo::UserName() {
    switch (UserLoginType()) {
    case VrelUserLoginType::OwnLogin:
        if (auto user = GameLoginManager::LocalUser(); user && !user->nickName.empty()) return user->nickName;
        break;
    case VrelUserLoginType::ChannelNative:
        if (auto name = VrelGameService::GetUserName(); name && !name->empty()) return *name;
        break;
    default: break;
    }
    return SaveID().substr(0, 7);
}

// Joins the two ids with a hyphen, but gives the save id once when UserID has fallen back to it.
std::string VrelUserInfo::SaveIDWithUserID() {
    const std::string saveId = SaveID(), userId = UserID();
    return saveId == userId ? saveId : saveId + "-" + userId;
}

std::string VrelUserInfo::ChannelIDWithUserID() { return ChannelID() + "-" + UserID(); }

// A log-in type without an account service counts as logged in, since the save id needs no log-in.
bool VrelUserInfo::IsLogin() {
    switch (UserLoginType()) {
    case VrelUserLoginType::OwnLogin: return GameLoginManager::IsLogin();
    case VrelUserLoginType::ChannelNative: return VrelGameService::IsSignIn();
    default: return true;
    }
}

std::string VrelUserInfo::ChannelID() { return SDKManager::GetPlatformChannelID(); }
std::string VrelUserInfo::ChannelName() { return SDKManager::GetPlatformChannel(); }
std::string VrelUserInfo::AppID() { return SDKManager::SDKSettings().AppID; }
std::string VrelUserInfo::AppIDWithPlatform() { return SDKManager::SDKSettings().AppIDWithPlatform; }
std::string VrelUserInfo::AppIDWithPlatformChannel() { return SDKManager::SDKSettings().AppIDWithPlatformChannel; }
std::string VrelUserInfo::DeviceID() { return SDKManager::GetDeviceID(); }

// ---- build and device -------------------------------------------------------------------------------

std::string VrelUserInfo::AppVersion() { return engine::Application::version(); }
int32_t VrelUserInfo::AppVersionNameCode() { return Vrel::VrelUtils::ThisVersionNameIntValue(); }
const Vrel::HotVersion& VrelUserInfo::TableVersion() { return Vrel::HotFix::LocalVersion(); }
int32_t VrelUserInfo::TableVersionMain() { return TableVersion().LeftVersionNumber(); }
int32_t VrelUserInfo::TableVersionSecondary() { return TableVersion().RightVersionNumber(); }
std::optional<std::string> VrelUserInfo::InstallVersion() { return S().installVersion.Value(); }
// The reference points into the shared state, and CalStartGame assigns a new value there. Copy it
// if the old version must outlast a reload.
const Vrel::HotVersion& VrelUserInfo::InstallTableVersion() { return S().installTableVersionInstance; }
WebTime::DateTime VrelUserInfo::InstallTime() { return S().installTime; }
std::string VrelUserInfo::CountryShortName() { return SDKManager::GetCountryShortName(); }
std::string VrelUserInfo::AppSystemLanguage() { return engine::Application::systemLanguage(); }
bool VrelUserInfo::IsNetworkAvailable() { return SDKManager::IsNetworkAvailable(); }
bool VrelUserInfo::IsPlatformIOS() { return SDKManager::IsPlatformIOS(true); }
bool VrelUserInfo::HasRateUs() { return SDKManager::HasRateUs(); }
std::string VrelUserInfo::DeviceName() { return engine::DeviceInfo::deviceName(); }
std::string VrelUserInfo::DeviceModel() { return engine::DeviceInfo::deviceModel(); }
std::string VrelUserInfo::DeviceSystemName() { return engine::DeviceInfo::operatingSystem(); }
int VrelUserInfo::DeviceMemorySize() { return engine::DeviceInfo::systemMemorySize(); }
int VrelUserInfo::DeviceCpuFrequency() { return engine::DeviceInfo::processorFrequency(); }

// ---- activity and time ------------------------------------------------------------------------------

int VrelUserInfo::totalStartTimes() { return S().totalStartTimes.Value(); }
int VrelUserInfo::TotalActiveDays() { return EventTracker::TotalActiveDays(); }
int VrelUserInfo::TotalInstallDays() { return EventTracker::DaysSinceFirstActive(); }

// Whole days missed between the two latest start days: 100 and 103 give 2, neighbouring days give
// 0.
int VrelUserInfo::LastNotActiveDays() {
    State& s = S();
    const int last = s.lastStartDayPoint.Value(), before = s.lastLastStartDayPoint.Value();
    return before < last ? last - before - 1 : 0;
}

double VrelUserInfo::ThisGameTime() { return Vrel::PerFrameCallbacker::ThisGameElapsed(); }
double VrelUserInfo::TotalGameTime() { return Vrel::PerFrameCallbacker::TotalPlayedTime(); }

double VrelUserInfo::TodayGameTime() {
    // The day must be checked before the subtraction. The first call after midnight sets the mark
    // to the current total, so it returns 0 and the new day's time grows from there.
    RefreshTodayGameTime(false);
    // The clamp covers a total that is still behind the mark after a restart.
    return std::max(0.0, Vrel::PerFrameCallbacker::TotalPlayedTime() - S().lastTimePointForTodayGameTime.Value());
}

// ---- pay and ads ------------------------------------------------------------------------------------

float VrelUserInfo::PayValue() { return EventTracker::PayMoney(); }
int VrelUserInfo::PayCount() { return EventTracker::PayCount(); }

float VrelUserInfo::SinglePayValue() {
    const int count = PayCount();
    return count == 0 ? 0.0f : PayValue() / static_cast<float>(count);
}

// Both day counts are at least 1 once the start day is logged, which start-up does.
// No days yet (or a clock set back) gives 0, never inf or NaN.
float VrelUserInfo::PerActivedDaysPayValue() {
    const int days = TotalActiveDays();
    return days <= 0 ? 0.0f : PayValue() / static_cast<float>(days);
}
float VrelUserInfo::PerInstalledDaysPayValue() {
    const int days = TotalInstallDays();
    return days <= 0 ? 0.0f : PayValue() / static_cast<float>(days);
}

// Judges by the average payment, not the largest: payments of 6 and 30 average 18. An average
// equal to the setting still counts as small, and a player without payments is never small.
bool VrelUserInfo::IsSmallPayUser() {
    return PayCount() != 0 && SinglePayValue() <= static_cast<float>(S().smallPayUserSinglePayDefine);
}

int VrelUserInfo::FirstPayDaySinceInstall() { return S().firstPayDaySinceInstall.Value(); }
int VrelUserInfo::FirstPayDayByActiveDays() { return S().firstPayDayByActiveDays.Value(); }

// Counts the full days between the last payment and today, so paying yesterday gives 0 and paying
// on day 100 gives 2 on day 103. GetPaySceneIntervalDays would give 3 for the same days.
int VrelUserInfo::LastNotPayDays() {
    const int today = Today(), last = S().lastPayDayPoint.Value();
    return last < today ? std::max(0, today - last - 1) : 0;
}

int VrelUserInfo::TodayPayCount() { return TodayCount(&S().todayPayCount.Value()); }
// Replaces the count and stamps it with today. To add to it, read TodayPayCount first, as CalPay
// does; that read drops a count left from an earlier day.
void VrelUserInfo::SetTodayPayCount(int value) { S().todayPayCount.SetValue(IntIntTwoValues(Today(), value)); }

float VrelUserInfo::TodayPayMoney() {
    const IntFloatTwoValues& record = S().todayPayMoney.Value();
    return record.item1 == Today() ? record.item2 : 0.0f;
}
void VrelUserInfo::SetTodayPayMoney(float value) { S().todayPayMoney.SetValue(IntFloatTwoValues(Today(), value)); }

int VrelUserInfo::GetTodayPaySceneCount(const std::string& payScene) {
    return TodayCount(Find(S().lastPayDayCountInfos.Value(), payScene));
}
int VrelUserInfo::GetTodayPayFunctionCount(int32_t payFunction) {
    return TodayCount(Find(S().lastPayFunctionDayCountInfos.Value(), payFunction));
}
int VrelUserInfo::GetPaySceneIntervalDays(const std::string& payScene) {
    return IntervalDays(Find(S().lastPayDayCountInfos.Value(), payScene));
}
int VrelUserInfo::GetPayFunctionIntervalDays(int32_t payFunction) {
    return IntervalDays(Find(S().lastPayFunctionDayCountInfos.Value(), payFunction));
}

// Updates this class's own records only; PayValue and PayCount come from EventTracker and aren't
// changed here.
void VrelUserInfo::CalPay(const PurchaseInfo& purchaseInfo) {
    State& s = S();
    const int today = Today();
    s.lastPayDayPoint.SetValue(today);
    // Zero means not recorded yet, so the first payment fixes this value and the next one, and
    // later payments leave them alone.
    if (s.firstPayDaySinceInstall.Value() == 0) s.firstPayDaySinceInstall.SetValue(TotalInstallDays());
    if (s.firstPayDayByActiveDays.Value() == 0) s.firstPayDayByActiveDays.SetValue(TotalActiveDays());
    SetTodayPayMoney(TodayPayMoney() + Vrel::VrelExtend::TryParseTo<float>(purchaseInfo.Fee()));
    SetTodayPayCount(TodayPayCount() + 1);

    // The old record must be read before it is replaced. A scene record of day 100 with count 2
    // becomes count 3 on day 100, but starts again at 1 on day 101.
    const int sceneCount = GetTodayPaySceneCount(purchaseInfo.scene) + 1;
    (*s.lastPayDayCountInfos.Value())[purchaseInfo.scene] = IntIntTwoValues(today, sceneCount);
    // The entry was changed in place inside the map, without SetValue, so the dictionary is saved
    // explicitly.
    s.lastPayDayCountInfos.Save();
    const int functionCount = GetTodayPayFunctionCount(purchaseInfo.function) + 1;
    (*s.lastPayFunctionDayCountInfos.Value())[purchaseInfo.function] = IntIntTwoValues(today, functionCount);
    s.lastPayFunctionDayCountInfos.Save();
}

int VrelUserInfo::AdsCount() { return EventTracker::TotalAdsVideoShow(); }
int VrelUserInfo::AdsCountToday() { return EventTracker::AdsVideoShowCountToday(); }

// ---- segment ----------------------------------------------------------------------------------------

VrelPayUserType VrelUserInfo::PayUserType() {
    const auto& thresholds = S().payUserDefine;
    if (!thresholds) return VrelPayUserType::Undefined;
    const float pay = PayValue();
    // Tests from the highest threshold down, so the first match is the top level reached; the four
    // numbers must therefore rise. With 6, 30, 100 and 500, a total of 120 fails at 500 and passes
    // at 100 with i = 2, giving 22, LargePay. A total below 6 gives Undefined.
    for (int i = 3; i >= 0; --i)
        if (pay >= (*thresholds)[i]) return static_cast<VrelPayUserType>(20 + i);
    return VrelPayUserType::Undefined;
}

VrelAdsUserType VrelUserInfo::AdsUserType() {
    const auto& thresholds = S().adsUserDefine;
    if (!thresholds) return VrelAdsUserType::Undefined;
    const int ads = AdsCount();
    // The same search as for payments, on the count of video ads shown and with base 10: reaching
    // only the first threshold gives 10, SmallAds.
    for (int i = 3; i >= 0; --i)
        if (ads >= (*thresholds)[i]) return static_cast<VrelAdsUserType>(10 + i);
    return VrelAdsUserType::Undefined;
}

// Payment outranks ads: a player at both LargePay and HugeAds is LargePay. The casts work because
// the three enums share their numbers.
VrelUserType VrelUserInfo::UserType() {
    if (auto pay = PayUserType(); pay != VrelPayUserType::Undefined) return static_cast<VrelUserType>(pay);
    if (auto ads = AdsUserType(); ads != VrelAdsUserType::Undefined) return static_cast<VrelUserType>(ads);
    const int watchDays = S().noAdsPayUserWatchDays;
    // Reached only when neither threshold list gave a level. With a setting of 3, the player stays
    // Undefined through active day 3 and becomes NoPayNoAds on day 4; a setting of 0 or less turns
    // this segment off.
    if (watchDays > 0 && TotalActiveDays() > watchDays) return VrelUserType::NoPayNoAds;
    return VrelUserType::Undefined;
}
