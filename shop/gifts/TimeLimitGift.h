#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "framework/tables/StaticInfo.h"
#include "player/RewardUnits.h"

// The kind of a limited-time gift, also the page of the gift panel that lists it.
enum class TimeGiftType : int32_t { Operation = 0, Activity = 1, Achievement = 2, Artifact = 3 };
// Where a gift is shown.
enum class TimeGiftShowSceneType : int32_t { Gift = 1, LimitedTime = 2, ProfessionUnlock = 3 };
// NotOpen is never produced; it keeps the stored numbers.
enum class TimeLimitGiftState : int32_t { NotOpen = 0, Open = 1, Bought = 2, TimedOut = 3 };
// How a gift card is paid.
enum class BuyGiftPayType : int32_t { Money = 0, Ads = 1, Resource = 2 };

// One unlock condition of a gift. Cell form "openType|minLimit".
struct TimeLimitGiftOpenType {
    int32_t timeLimitOpenType = 0;
    int32_t minLimit = 0;

    void Fields(engine::FieldVisitor& v);
};

// One row of "table/table_limitGift". A bought gift's product carries grant code 200 with the row
// id, whose delivery grants `boxInfo`.
class TimeLimitGiftStaticInfo : public Vrel::StaticInfo {
public:
    static constexpr const char* kIconFolder = "UI/LimitGiftIcon/";

    int32_t type = 0; // TimeGiftType
    std::vector<GiftRole> boxInfo;
    std::vector<TimeLimitGiftOpenType> limit;
    // Condition expressions, all of which must hold; "-" is none. Split by the row itself.
    std::vector<std::string> screen;
    int32_t isOff = 0;    // 1 = live
    int32_t duration = 0; // minutes; 0 or less shows no countdown
    int32_t sort = 0;
    std::string text;
    std::string icon;
    std::string payScenes;
    int32_t isRenovate = 0;
    int32_t type1 = 0; // TimeGiftShowSceneType
    // Place 3: the profession the gift unlocks; place 2: the card's colour kind.
    int32_t type2 = 0;
    float price = 0; // 0 = free

    bool IsDaily() const { return type == static_cast<int32_t>(TimeGiftType::Achievement) && isRenovate == 1; }
    std::string Icon() const { return kIconFolder + icon; }

    void Fields(engine::FieldVisitor& v);
    bool OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) override;
};

namespace TimeLimitGifts {
// The table row of a gift id, or null.
const TimeLimitGiftStaticInfo* Row(int32_t giftId);
// Whether one unlock condition holds now.
bool OpenTypeHolds(const TimeLimitGiftOpenType& condition);
// The clock name of a gift: "TimiLimitGift_" followed by the id.
std::string ClockName(int32_t giftId);
} // namespace TimeLimitGifts
