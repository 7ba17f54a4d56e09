#pragma once
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "framework/IntBitSwitch.h"
#include "framework/tables/ToleranceJsonData.h"
#include "framework/text/I18NText.h"
#include "services/login/GiftItemInfo.h"

class NoticeGiftPackInfo;

enum class NoticeType : int32_t { Announcement = 0, Mail = 1, Compensation = 2, Welfare = 3, GiftPack = 4, Other = 5 };

// Bit numbers of a notice's status. The condition language names them by their Chinese texts.
enum class NoticeStatusFlag : int32_t {
    Absent = -1,         // "不存在"
    Received = 0,        // "已接收"
    Read = 1,            // "已阅读"
    Claimed = 2,         // "已领取"
    Expired = 3,         // "已过期"
    DeletedByPlayer = 4, // "玩家已删除"
    DeletedBySystem = 5, // "系统已删除"
    Other = 6,           // "其他"
};

// The member text of a flag, and the flag of a member text (none for any other text).
std::string_view NoticeStatusFlagText(NoticeStatusFlag flag);
std::optional<NoticeStatusFlag> ParseNoticeStatusFlag(std::string_view text);

enum class NoticeChangeEventType : int32_t { NewNotice = 0, RenewNotice = 1, ChangeStatus = 2, RefreshNotice = 3 };

class NoticeUnit;

// The single argument of the notice change event ("_NM_NCEN").
struct NoticeChangeEvent {
    NoticeChangeEventType type = NoticeChangeEventType::NewNotice;
    std::shared_ptr<NoticeUnit> noticeUnit;
};

// A window of trusted time in Unix seconds; an end of 0 has no end.
struct NoticeTimeCondition {
    int64_t startGmtTimeSeconds = 0;
    int64_t endGmtTimeSeconds = 0;

    NoticeTimeCondition() = default;
    // With fromDeviceWallClock the device's UTC offset (taken at start) is taken off both ends
    // (the end only when it is not 0): the server gives wall-clock times of the device's zone.
    NoticeTimeCondition(int64_t start, int64_t end, bool fromDeviceWallClock);

    bool IsNowTimeAvailable() const;

    void Fields(engine::FieldVisitor& v) {
        v("startGmtTimeSeconds", startGmtTimeSeconds);
        v("endGmtTimeSeconds", endGmtTimeSeconds);
    }
};

// What a server lists for one notice.
struct NoticeCloudUnitHeader {
    std::string receiverId;
    std::string id;
    int32_t version = 0;
    NoticeTimeCondition receiveTimeCondition;
    std::string receiveCondition;
    int32_t cycleTimeDuration = 0;
    int32_t systemStatus = 0; // 1 active, 2 withdrawn
    bool isRealtimeCloudMode = false;
    std::any HeaderExtraArgs; // not saved

    bool IsCycleNotice() const { return cycleTimeDuration > 0; }
    // Active, inside its window and its receive condition (about the notice id) holds.
    bool EvaluateReceiveConditon() const;

    void Fields(engine::FieldVisitor& v) {
        v("receiverId", receiverId);
        v("id", id);
        v("version", version);
        v("receiveTimeCondition", receiveTimeCondition);
        v("receiveCondition", receiveCondition);
        v("cycleTimeDuration", cycleTimeDuration);
        v("systemStatus", systemStatus);
        v("isRealtimeCloudMode", isRealtimeCloudMode);
    }
};

// The body of a notice as the server sent it.
struct NoticeCloudUnit {
    NoticeCloudUnitHeader header;
    NoticeType type = NoticeType::Announcement;
    std::string extraArgs; // bridge arguments (JSON text)
    std::string userExtraArgs;
    std::vector<Vrel::I18NText> content; // title at 0, content at 1
    int32_t expireDuration = 0;          // > 0: seconds from first impression (else from receipt)
    int64_t expireTime = 0;              // > 0: absolute end
    std::vector<GiftItemInfo> giftItems;
    std::vector<std::string> payItems;
    std::string refreshCondition;
    bool isTimeConditionCoverRefreshConditionWhenFirstRefresh = false;
    int32_t seasonBuyCountLimit = 0;
    int64_t seasonDuration = 0; // > 0: seasons of this length
    int64_t seasonUnit = 0;     // pause between two seasons

    // Not saved: rebuilt from extraArgs by BuildBridgeArgs.
    Vrel::ToleranceJsonData BridgeArgsAsJson;
    std::shared_ptr<NoticeGiftPackInfo> GiftPackInfo;

    bool HasExpireTime() const { return expireDuration > 0 || expireTime > 0 || seasonDuration > 0; }
    // The start of the first season: the receive window's start when the notice has seasons.
    int64_t SeasonBeginTime() const;
    // 0 without seasons (or before the first); else the season number from 1.
    int32_t CurSeason() const;
    bool IsSeasonOpen() const;

    // Takes the bridge arguments, parses them and lets the notice's receiver (when registered)
    // build the gift pack.
    void BuildBridgeArgs(const std::string& args);
    void ClearAdvancedArgs();
    const std::string& BridgeArgs() const { return extraArgs; }

    void Fields(engine::FieldVisitor& v) {
        v("header", header);
        v("type", type);
        v("extraArgs", extraArgs);
        v("userExtraArgs", userExtraArgs);
        v("content", content);
        v("expireDuration", expireDuration);
        v("expireTime", expireTime);
        v("giftItems", giftItems);
        v("payItems", payItems);
        v("refreshCondition", refreshCondition);
        v("isTimeConditionCoverRefreshConditionWhenFirstRefresh", isTimeConditionCoverRefreshConditionWhenFirstRefresh);
        v("seasonBuyCountLimit", seasonBuyCountLimit);
        v("seasonDuration", seasonDuration);
        v("seasonUnit", seasonUnit);
    }
};

// The player's state of a notice (saved).
struct NoticeDynamicUnit {
    std::string userArgs;
    int64_t receiveTime = 0;
    int64_t firstImpressionTime = 0; // 0: never shown
    int32_t receiveCount = 0;
    int32_t lastBuySeason = 0;
    int32_t lastBuySeasonBuyCount = 0;

    // A different season starts its count again.
    void SetLastBuySeason(int32_t season);
    int32_t GetSeasonBuyCount(int32_t season) const { return season == lastBuySeason ? lastBuySeasonBuyCount : 0; }

    void Fields(engine::FieldVisitor& v) {
        v("userArgs", userArgs);
        v("receiveTime", receiveTime);
        v("firstImpressionTime", firstImpressionTime);
        v("receiveCount", receiveCount);
        v("lastBuySeason", lastBuySeason);
        v("lastBuySeasonBuyCount", lastBuySeasonBuyCount);
    }
};

// Scratch state for the game; never saved.
struct NoticeTempUnit {
    std::string userArgsString;
    int32_t userArgsInt = 0;
    std::any userArgsObject;
    void Clear() {
        userArgsString.clear();
        userArgsInt = 0;
        userArgsObject.reset();
    }
};

// One stored cloud notice: the body, its status bits and the player's state. Saved whole under
// "NMU-" + id; a notice in realtime cloud mode saves only its player state, under "NMUR-" + id.
// Status changes and renewal join with the notice fetch.
class NoticeUnit {
public:
    static constexpr const char* kSaveKeyPrefix = "NMU-";
    static constexpr const char* kRealtimeSaveKeyPrefix = "NMUR-";

    NoticeCloudUnit cloudUnit;
    Vrel::IntBitSwitch status;
    NoticeDynamicUnit dynamicUnit;
    NoticeTempUnit UserTempUnit;

    // The unit saved under "NMU-" + id with its bridge arguments rebuilt; null when there is none
    // or it does not read (logged).
    static std::shared_ptr<NoticeUnit> LoadUnit(const std::string& id);

    const std::string& ID() const { return cloudUnit.header.id; }
    int32_t StatusValue() const { return status.nowFlagStatus; }
    bool IsStatus(NoticeStatusFlag flag) const { return status.IsSwitchEnabled(static_cast<int>(flag)); }
    bool IsCycleNotice() const { return cloudUnit.header.IsCycleNotice(); }
    bool HasExpireTime() const { return cloudUnit.HasExpireTime(); }
    bool IsRealtimeCloudMode() const { return cloudUnit.header.isRealtimeCloudMode; }
    bool IsDeleted() const {
        return IsStatus(NoticeStatusFlag::DeletedByPlayer) || IsStatus(NoticeStatusFlag::DeletedBySystem);
    }
    // Seconds left; 0 expired (also in the pause between two seasons), -1 never expires.
    int64_t LeftDurationToExpire() const;
    bool IsExpired() const { return LeftDurationToExpire() == 0; }
    NoticeDynamicUnit& DynamicUnit() { return dynamicUnit; }

    // Whether the notice may be shown now. The first time its refresh condition holds, the time of
    // that first impression is saved (an expiry duration counts from it).
    bool RefreshConditionToShow();

    // Writes "NMU-" + id; nothing in realtime cloud mode.
    bool Save();
    // In realtime cloud mode, writes the player state under "NMUR-" + id when the notice's
    // receiver allows it.
    bool RealtimeModeSave();
    bool AutoSave() { return IsRealtimeCloudMode() ? RealtimeModeSave() : Save(); }

    void Fields(engine::FieldVisitor& v) {
        v("cloudUnit", cloudUnit);
        v("status", status.nowFlagStatus);
        v("dynamicUnit", dynamicUnit);
    }
};
