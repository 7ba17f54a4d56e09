/*
 * Holds the time, season, expiry, display and save logic of a single cloud notice. Loading reads
 * the saved unit, then parses its bridge arguments and asks the receiver for the gift pack,
 * because neither result is saved. The display check joins the black list, purchases left, refresh
 * condition and expiry, and it writes the first impression time that the expiry then counts from.
 * The season number is computed from the clock on each call and not stored in the body.
 */
#include "services/cloud/NoticeUnit.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>

#include "engine/io/Json.h"
#include "framework/condition/VrelCondition.h"
#include "framework/save/DataCoder.h"
#include "services/cloud/NoticeGiftPackInfo.h"
#include "services/cloud/NoticeManager.h"
#include "services/cloud/NoticeReceiver.h"
#include "services/net/WebTime.h"

namespace {

// Indexed by the flag's value, so the order must match NoticeStatusFlag from 0 to 6. Absent is -1
// and is handled apart.
constexpr std::string_view kFlagTexts[] = {"已接收", "已阅读", "已领取", "已过期", "玩家已删除", "系统已删除", "其他"};

int64_t Now() { return WebTime::NowUnixSeconds(); }

bool IsBlank(const std::string& text) {
    // Empty text counts as blank. The unsigned char matters because isspace is undefined for
    // negative values.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

} // namespace

std::string_view NoticeStatusFlagText(NoticeStatusFlag flag) {
    const int value = static_cast<int>(flag);
    if (value >= 0 && value <= 6) return kFlagTexts[value];
    // Any value outside 0 to 6 gets the Absent text, so such a value parses back as Absent.
    return "不存在";
}

std::optional<NoticeStatusFlag> ParseNoticeStatusFlag(std::string_view text) {
    if (text == "不存在") return NoticeStatusFlag::Absent;
    for (int i = 0; i <= 6; ++i)
        if (text == kFlagTexts[i]) return static_cast<NoticeStatusFlag>(i);
    return std::nullopt;
}

// ---- NoticeTimeCondition ------------------------------------------------------------------------

NoticeTimeCondition::NoticeTimeCondition(int64_t start, int64_t end, bool fromDeviceWallClock)
    : startGmtTimeSeconds(start), endGmtTimeSeconds(end) {
    if (!fromDeviceWallClock) return;
    const int64_t offset = std::chrono::duration_cast<std::chrono::seconds>(WebTime::timeZoneSpan()).count();
    startGmtTimeSeconds -= offset;
    // At UTC+8 the offset is 28800, so a start of 100000 becomes 71200. An end of 0 must stay 0:
    // as -28800 it would be a real end, long past.
    if (endGmtTimeSeconds != 0) endGmtTimeSeconds -= offset;
}

bool NoticeTimeCondition::IsNowTimeAvailable() const {
    const int64_t now = Now();
    // The start is inside the window and the end is not: for 100 to 200, second 100 counts and
    // second 200 does not.
    return now >= startGmtTimeSeconds && (endGmtTimeSeconds == 0 || now < endGmtTimeSeconds);
}

bool NoticeCloudUnitHeader::EvaluateReceiveConditon() const {
    return systemStatus == 1 && receiveTimeCondition.IsNowTimeAvailable() &&
           Vrel::VrelCondition::EvaluateWithNoError(receiveCondition, Vrel::ConditionEnvironment(id));
}

// ---- NoticeCloudUnit ----------------------------------------------------------------------------

int64_t NoticeCloudUnit::SeasonBeginTime() const {
    // A start below 0, which the zone offset can produce, counts as 0.
    return seasonDuration > 0 ? std::max<int64_t>(0, header.receiveTimeCondition.startGmtTimeSeconds) : 0;
}

int32_t NoticeCloudUnit::CurSeason() const {
    const int64_t period = seasonDuration + seasonUnit;
    if (period <= 0) return 0;
    const float seasons = static_cast<float>(Now() - SeasonBeginTime()) / static_cast<float>(period);
    // With begin 1000, length 100 and pause 20, time 1130 gives 130 / 120, floored to 1, so season
    // 2. Time 990 floors to -1 and gives 0; plain truncation would give season 1 before the start.
    return static_cast<int32_t>(std::floor(seasons)) + 1;
}

bool NoticeCloudUnit::IsSeasonOpen() const {
    const int32_t season = CurSeason();
    if (season <= 0) return false;
    const int64_t intoSeason =
        (Now() - SeasonBeginTime()) - static_cast<int64_t>(season - 1) * (seasonDuration + seasonUnit);
    // In the same example, time 1130 is 10 seconds into season 2 and open, while time 1110 is 110
    // seconds into season 1 and falls in the pause.
    return intoSeason <= seasonDuration;
}

void NoticeCloudUnit::ClearAdvancedArgs() {
    BridgeArgsAsJson = Vrel::ToleranceJsonData();
    GiftPackInfo.reset();
}

void NoticeCloudUnit::BuildBridgeArgs(const std::string& args) {
    // Must leave extraArgs alone, because LoadUnit passes that very string as args.
    ClearAdvancedArgs();
    extraArgs = args;
    if (!IsBlank(args)) {
        auto json = std::make_shared<engine::OrderedJson>();
        if (Vrel::DataCoder::GetJsonFromString(args, *json)) BridgeArgsAsJson = Vrel::ToleranceJsonData(json);
    }
    // Runs after parsing because the receiver is given this whole body. It is asked even when the
    // text is blank or does not parse; without a receiver the pack stays null.
    if (auto receiver = NoticeManager::GetNoticeReceiver(header.receiverId))
        GiftPackInfo = receiver->MethodConvertGiftPackInfoOrSetOtherSecondaryArgs(*this);
}

// ---- NoticeDynamicUnit --------------------------------------------------------------------------

void NoticeDynamicUnit::SetLastBuySeason(int32_t season) {
    // Compares with the old season, so it must come before the assignment.
    if (season != lastBuySeason) lastBuySeasonBuyCount = 0;
    lastBuySeason = season;
}

// ---- NoticeUnit ---------------------------------------------------------------------------------

std::shared_ptr<NoticeUnit> NoticeUnit::LoadUnit(const std::string& id) {
    auto unit = std::make_shared<NoticeUnit>();
    if (!Vrel::DataCoder::LoadValue(kSaveKeyPrefix + id, *unit)) return nullptr;
    unit->cloudUnit.BuildBridgeArgs(unit->cloudUnit.extraArgs);
    return unit;
}

int64_t NoticeUnit::LeftDurationToExpire() const {
    const auto& body = cloudUnit;
    const int64_t now = Now();
    int64_t result = -1;
    int64_t left = 0;
    if (body.expireDuration > 0) {
        // Counts from receipt until the notice has been shown once, then from that first showing.
        const int64_t base =
            dynamicUnit.firstImpressionTime >= 1 ? dynamicUnit.firstImpressionTime : dynamicUnit.receiveTime;
        left = base + body.expireDuration - now;
        result = std::max<int64_t>(0, left);
    }
    // Skipped when the duration has already run out, which leaves the result at 0.
    if (body.expireDuration <= 0 || left >= 1) {
        if (body.expireTime > 0) {
            const int64_t e = std::max<int64_t>(0, body.expireTime - now);
            // The earliest end wins: 2600 seconds left by duration and 2000 by absolute time give
            // 2000. The -1 test comes first because no time left is below -1.
            if (result == -1 || e <= result) result = e;
        }
    }
    if (result == 0 || body.seasonDuration <= 0) return result;
    int64_t b = 0;
    if (body.IsSeasonOpen()) {
        // The end of the current season without its pause: begin 1000, length 100, pause 20 and
        // season 2 give 1000 + 240 - 20 = 1220. Outside an open season b stays 0, which reads as
        // expired.
        const int64_t seasonEnd = body.SeasonBeginTime() +
                                  static_cast<int64_t>(body.CurSeason()) * (body.seasonDuration + body.seasonUnit) -
                                  body.seasonUnit;
        b = std::max<int64_t>(0, seasonEnd - now);
    }
    return (result == -1 || b <= result) ? b : result;
}

bool NoticeUnit::RefreshConditionToShow() {
    if (NoticeManager::IsNoticeIdInBlackList(ID())) return false;
    // Just 0 blocks the notice; -1 means no limit and passes.
    if (cloudUnit.GiftPackInfo && cloudUnit.GiftPackInfo->GetLeftBuyCount() == 0) return false;
    if (dynamicUnit.firstImpressionTime != 0) {
        if (IsExpired()) return false;
        if (cloudUnit.isTimeConditionCoverRefreshConditionWhenFirstRefresh) return true;
        return Vrel::VrelCondition::EvaluateWithNoError(cloudUnit.refreshCondition, Vrel::ConditionEnvironment(ID()));
    }
    const bool show =
        Vrel::VrelCondition::EvaluateWithNoError(cloudUnit.refreshCondition, Vrel::ConditionEnvironment(ID()));
    if (show) {
        // Set before the expiry test below, so a notice received long ago still gets its full
        // expireDuration from now. It is saved even if an absolute end has passed and the result
        // is false.
        dynamicUnit.firstImpressionTime = Now();
        AutoSave();
    }
    return show && !IsExpired();
}

bool NoticeUnit::Save() {
    if (IsRealtimeCloudMode()) return false;
    return Vrel::DataCoder::SaveValue(kSaveKeyPrefix + ID(), *this);
}

bool NoticeUnit::RealtimeModeSave() {
    if (!IsRealtimeCloudMode()) return false;
    auto receiver = NoticeManager::GetNoticeReceiver(cloudUnit.header.receiverId);
    // False can mean a missing receiver or one that forbids saving, as well as a failed write.
    if (!receiver || !receiver->IsRealtimeCloudModeSaveEnabled()) return false;
    return Vrel::DataCoder::SaveValue(kRealtimeSaveKeyPrefix + ID(), dynamicUnit);
}
