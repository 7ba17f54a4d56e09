#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "equipment/EquipList.h"
#include "framework/save/AutoSaveDict.h"
#include "framework/save/AutoSaveHashSet.h"
#include "framework/save/AutoSaveList.h"
#include "framework/save/AutoSaveSortedDict.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/tables/StaticInfo.h"
#include "player/ItemType.h"
#include "player/RewardUnits.h"

namespace Vrel {
class EnergyClock;
}
namespace engine {
struct Sprite;
}
class NoticeGiftPackInfo;
enum class TimeLimitGiftState : int32_t;
class MiscTaleData;
enum class MiscType : int32_t;

// One bracket of "table/table_offlineEarnings" (text ids): the output per offline tick from an
// account level on.
class OffLineTaleData : public Vrel::StaticInfo {
public:
    int32_t lv = 1;
    float coin = 0, enhanceStone = 0, breakStone = 0, exp = 0, resonance = 0;

    void Fields(engine::FieldVisitor& v) {
        v("lv", lv);
        v("coin", coin);
        v("enhanceStone", enhanceStone);
        v("breakStone", breakStone);
        v("exp", exp);
        v("resonance", resonance);
        Vrel::StaticInfo::Fields(v);
    }
};

// One row of "table/table_PayLvRewards": a pay level, the pay experience that reaches it, its
// one-time gift and its standing privileges. Row n is level n.
class PayLvTaleData : public Vrel::StaticInfo {
public:
    int32_t payLv = 0;
    int32_t unLock = 0;
    std::vector<GiftRole> giftInfo;
    // Cells in thousandths ("50" is 0.05), converted by the row.
    float offlineOutputAdd = 0;
    int32_t offlineCountAdd = 0;
    int32_t reviveAdd = 0;
    int32_t resonanceAdd = 0;
    // Added to the run's skill-card slots.
    int32_t cardAdd = 0;
    float magicCourtOutputAdd = 0;
    int32_t magicCourtCountAdd = 0;
    int32_t magicCourtCountCanAdd = 0;
    int32_t tavernAdd = 0;
    // Extra free re-deals of the challenge equipment choice.
    int32_t crackAdd = 0;
    int32_t challengeBuyAdd = 0;
    int32_t challengeEffectOpen = 0;

    bool OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) override;
    void Fields(engine::FieldVisitor& v) {
        v("payLv", payLv);
        v("unLock", unLock);
        v("giftInfo", giftInfo);
        v("offlineOutputAdd", offlineOutputAdd);
        v("offlineCountAdd", offlineCountAdd);
        v("reviveAdd", reviveAdd);
        v("resonanceAdd", resonanceAdd);
        v("cardAdd", cardAdd);
        v("magicCourtOutputAdd", magicCourtOutputAdd);
        v("magicCourtCountAdd", magicCourtCountAdd);
        v("magicCourtCountCanAdd", magicCourtCountCanAdd);
        v("tavernAdd", tavernAdd);
        v("crackAdd", crackAdd);
        v("challengeBuyAdd", challengeBuyAdd);
        v("challengeEffectOpen", challengeEffectOpen);
        Vrel::StaticInfo::Fields(v);
    }
};

// The meta-progression hub of the main scene: misc constants, the offline-earning, free-chest
// and daily gift clocks, and the saved counters of chests, first pay, month card, pay level, gift
// pop-ups and the wish list. A component kept across scenes; the first one created is the
// instance. The clocks count on trusted time only.
class UIDataManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "UIDataManager";
    static constexpr const char* kTableVaria = "table/table_varia";
    static constexpr const char* kTableOfflineEarnings = "table/table_offlineEarnings";
    static constexpr const char* kTablePayLv = "table/table_PayLvRewards";
    static constexpr const char* kOfflineClock = "OfflineEarning";
    static constexpr const char* kFreeBoxClock = "FreeBox";
    static constexpr const char* kGiftClockPrefix = "TimiLimitGift_";
    static constexpr int32_t kOfflineMax = 720, kOfflineUnitSeconds = 60;
    static constexpr int32_t kFreeBoxUnitSeconds = 300;
    // Daily gifts renew at 05:00 local time.
    static constexpr int64_t kDailyResetSecond = 5 * 3600;

    static UIDataManager* Instance();

    // The misc row of any id (also ids outside the enumeration), or null.
    static std::shared_ptr<MiscTaleData> GetMiscInfo(MiscType type);
    static std::shared_ptr<MiscTaleData> GetMiscInfo(int32_t id);
    // Item 223 becomes the current profession's shard; any other id stays.
    static ItemType GetCurEquipItem(ItemType type);
    // The first action when an ad-skip ticket is held, else the second; a missing one is skipped.
    static void JumpHaveLookMoveCard(const std::function<void()>& haveCallBack,
                                     const std::function<void()>& notCallBack);
    // Shows a rewarded ad of the scene: the scene's ready unit starts, and when the network closes it
    // having played to the end the queue's show count goes up (saved) and succeed runs. A scene without
    // a ready unit, or an ad closed early, shows its tip and runs failed; nothing is granted.
    static void ShowAds(const std::string& adsScene, std::function<void()> succeed, std::function<void()> failed,
                        const std::string& position);
    // Offline output per tick of items 1, 2, 3, 7 and 20 in the current bracket, or the one
    // before it with isLastInfo; 0 for other items.
    static float GetCountWithType(ItemType type, bool isLastInfo);

    void AddPayExp(int32_t num);
    // The pay level reached: rows are walked from 1 while the pay experience reaches their unLock;
    // 0 below row 1. Never stored, so a table update moves it at once.
    int32_t GetCurrentPayLv();
    static std::shared_ptr<PayLvTaleData> GetPayLvTaleData(int32_t id);
    // The row of the current pay level; a default row (all 0) below the first level or without
    // an instance. Every privilege reader goes through it.
    static std::shared_ptr<PayLvTaleData> GetCurrentPayLvTableData();

    // ---- month card ----
    // Total card days from the first purchase day (day 1); written by the card's purchase only.
    static constexpr const char* kMonthCardDaysKey = "VipMonthCardDays";
    // The day counter whose first day is the first purchase day.
    static constexpr const char* kFirstBuyMonthCardDayKey = "FirstBuyMonthCardVip";
    static int32_t MonthCardVipDays();
    // Card days minus local days since the first purchase (that day counting 1); may be 0 or less.
    static int32_t MonthCardRemainingDay();
    static bool IsMonthCardVip() { return MonthCardRemainingDay() > 0; }

    std::shared_ptr<Vrel::EnergyClock> OfflineClock() const { return clock_; }
    std::shared_ptr<Vrel::EnergyClock> FreeBoxClock() const { return freeBoxClock_; }
    // Turns new offline ticks into awards (trusted time only).
    void AccrueOfflineEarnings();
    // Collected: the clock and the counted ticks start again.
    void ClearClock();
    // Moves the earlier per-scene ad counts into the encoded dictionary, once each.
    void TurnLookADCountForEncode();
    // Gives a daily-renewing gift its clock, which resets the gift's bought count at 05:00 local.
    std::shared_ptr<Vrel::EnergyClock> InitEveryDayTimeGift(int32_t giftId);

    // ---- limited-time gifts (defined with the gift rules, shop/gifts/TimeLimitGift.cpp) ----
    static constexpr const char* kTableLimitGift = "table/table_limitGift";
    // Ids of the gifts listed for a kind and a place, in table order; newly listed ids are saved.
    std::vector<int32_t> GetTimeLimitGift(int32_t giftType, int32_t timeGiftShowSceneType);
    // In place, by state × 100 + the row's sort, ascending.
    std::vector<int32_t>& SortGift(std::vector<int32_t>& giftList);
    // The listed gifts still open; in review mode all of them.
    std::vector<int32_t> GetTimeLimitOpeningGift(int32_t giftType, int32_t timeGiftShowSceneType);
    TimeLimitGiftState GetOpenTimeGiftState(int32_t giftID);
    // The gift's countdown, created (and started) on first request; none for a gift without a
    // duration, which never times out.
    std::shared_ptr<Vrel::EnergyClock> GetTimeLimitGiftClock(int32_t giftID);
    void InitAllOpenEveryDayTimeGift();
    static bool HaveTimeLimitGift() { return true; }
    std::vector<std::shared_ptr<NoticeGiftPackInfo>> GetPopUpCloudPackInfos();
    // Seconds until the pack expires; -1 when it shows no countdown.
    static int64_t GetPackLeftDuration(NoticeGiftPackInfo& pack);
    static std::shared_ptr<const engine::Sprite> GetCloudPackSprite(const std::string& icon);
    void AddCloudPackLookADCount(const std::string& payScene, int32_t count);
    int32_t GetCloudPackLookADCount(const std::string& payScene);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Saved state, in declaration order.
    Vrel::AutoSaveValue<bool> freeReviveOne{"freeReviveOne", true};
    Vrel::AutoSaveValue<int32_t> lastSaveEarningsCount{"lastSaveEarningsCount", 0};
    Vrel::AutoSaveSortedDict<ItemType, float> awardDict{"OffLineAwards"};
    Vrel::AutoSaveSortedDict<ItemType, float> awardDictNew{"OffLineAwardsNew"};
    Vrel::AutoSaveValue<bool> haveReplaceAward{"haveReplaceAward", false};
    Vrel::AutoSaveValue<int32_t> curBoxType{"QualifyBox", 1000003};
    Vrel::AutoSaveDict<int32_t, int32_t> TenBoxGetCountDic{"TenBoxGetCountDic", {}};
    Vrel::AutoSaveDict<int32_t, int32_t> OneBoxGetCountDic{"OneBoxGetCountDic", {}};
    Vrel::AutoSaveValue<bool> firstPayBuyDiamondDouble{"firstPayBuyDiamondDouble", true};
    Vrel::AutoSaveValue<bool> firstPayGift{"firstPayGift", false};
    Vrel::AutoSaveValue<int32_t> firstPayGiftType{"firstPayGiftType", 0};
    Vrel::AutoSaveValue<bool> autoPopupFirstPayPanel{"autoPopupFirstPayPanel", true};
    Vrel::AutoSaveValue<bool> isBuyNewPlayerGift{"isBuyNewPlayerGift", false};
    int32_t canGetEveryDayAwardCount = 1;
    Vrel::AutoSaveValue<int32_t> vipBuyCount{"vipBuyCount", 0};
    Vrel::AutoSaveValue<int32_t> continuationVipBuyCount{"continuationVipBuyCount", 0};
    Vrel::AutoSaveValue<int32_t> vipAwardGetCount{"vipAwardGetCount", 0};
    Vrel::AutoSaveList<int32_t> FifityBoxItemState{"FifityBoxItemState", {}};
    Vrel::AutoSaveSortedDict<int32_t, EquipList> wishListDict{"wishListDict"};
    Vrel::AutoSaveValue<int32_t> addUpOpenBoxCount{"addUpOpenBoxCount", 0};
    Vrel::AutoSaveValue<int32_t> currentPayExp{"currentPayExp", 0};
    Vrel::AutoSaveDict<std::string, int32_t> TimeCloudPackLookADCount{"TimeCloudPackLookADCount", {}};
    Vrel::AutoSaveDict<std::string, int32_t> TimeCloudPackLookEncodeADCount{"TimeCloudPackLookEncodeADCount", {}};
    Vrel::AutoSaveValue<bool> IsAutoOpenUnLockGift{"IsAutoOpenUnLockGift", true};
    Vrel::AutoSaveDict<int32_t, int32_t> EveryDayTimeLimitCanBuyCount{"EveryDayTimeLimitState", {}};
    Vrel::AutoSaveValue<bool> IsOpenUnLockPack{"IsOpenUnLockPack", false};
    Vrel::AutoSaveList<int32_t> AutoOpenGiftIDList{"AutoOpenGiftIDList", {}};
    Vrel::AutoSaveValue<bool> IsCanAutoOpenGift{"IsCanAutoOpenGift", false};
    Vrel::AutoSaveValue<bool> IsOpenRiskGift{"IsOpenRiskGift", false};
    Vrel::AutoSaveHashSet<int32_t> AlreadyOpenTimeGift{"AlreadyOpenTimeGift", {}};

    // The fifty-draw chest states: 3 locked.
    static constexpr int32_t kFiftyBoxCount = 5, kFiftyBoxLocked = 3;

private:
    void ResetDailyGift(int32_t giftId, const std::shared_ptr<Vrel::EnergyClock>& giftClock);

    std::shared_ptr<Vrel::EnergyClock> clock_;
    std::shared_ptr<Vrel::EnergyClock> freeBoxClock_;
};
