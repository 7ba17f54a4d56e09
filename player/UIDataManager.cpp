/*
 * Pays offline earnings, renews daily gifts, works out the pay level from pay experience and runs
 * rewarded ads. Awake claims the single instance and loads the tables before it builds the award
 * stores, because their starting amounts come from table rows. Start then creates the clocks,
 * attaches the listeners and makes a first accrual. Accrual compares the clock's energy with a
 * saved count of ticks already paid, so its three triggers can overlap without paying a tick
 * twice. The rates come from the bracket of the account level, which the user manager holds.
 */
#include "player/UIDataManager.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "equipment/EquipManager.h"
#include "framework/EnergyClock.h"
#include "framework/EnergyManager.h"
#include "framework/VrelExtend.h"
#include "framework/events/TrustedClock.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/SingleDynamicGroup.h"
#include "framework/tables/StaticGroup.h"
#include "player/ItemTables.h"
#include "player/UserDataManager.h"
#include "services/net/DayImpression.h"
#include "shop/ads/AdsManager.h"
#include "shop/gifts/TimeLimitGift.h"
#include "ui/framework/UIManager.h"

namespace {
// The instance holder is a function-local static, built on first use, so it does not depend on the
// construction order of other globals.
engine::Single<UIDataManager>& InstanceRef() {
    static engine::Single<UIDataManager> instance;
    return instance;
}

// The items the offline clock pays, in the order they are added.
constexpr ItemType kOfflineItems[] = {ItemType::AdventureExp, ItemType::ResonanceCoin, ItemType::Coin,
                                      ItemType::IntensifyStone, ItemType::BreakthroughStone};

// Picks the table column that backs an item. Items outside the five columns give 0, so a caller
// may ask about any item without checking first.
float OutputOf(const OffLineTaleData& row, ItemType type) {
    switch (type) {
    case ItemType::Coin: return row.coin;
    case ItemType::IntensifyStone: return row.enhanceStone;
    case ItemType::BreakthroughStone: return row.breakStone;
    case ItemType::AdventureExp: return row.exp;
    case ItemType::ResonanceCoin: return row.resonance;
    default: return 0.0f;
    }
}

// A missing row counts as 0, so a gap in the table gives a zero starting award instead of a null
// access in Awake.
int32_t MiscNum(MiscType type) {
    auto row = UIDataManager::GetMiscInfo(type);
    return row ? row->num : 0;
}
} // namespace

UIDataManager* UIDataManager::Instance() { return InstanceRef().get(); }

std::shared_ptr<MiscTaleData> UIDataManager::GetMiscInfo(MiscType type) {
    return GetMiscInfo(static_cast<int32_t>(type));
}

std::shared_ptr<MiscTaleData> UIDataManager::GetMiscInfo(int32_t id) {
    return Vrel::StaticGroup<MiscTaleData>::GetStaticInfoById(id);
}

ItemType UIDataManager::GetCurEquipItem(ItemType type) {
    if (type != ItemType::SpecialPurpleFragmentIdentified) return type;
    // A profession without its own case, an unknown code included, takes the sword shard. For
    // example, 203 gives BoomerangFragment and 999 gives SwordFragment.
    switch (EquipManager::GetCurProfession()) {
    case 102: return ItemType::HammerFragment;
    case 103: return ItemType::DaggerFragment;
    case 201: return ItemType::BowFragment;
    case 202: return ItemType::BombFragment;
    case 203: return ItemType::BoomerangFragment;
    case 301: return ItemType::SummonBookFragment;
    case 302: return ItemType::WrenchFragment;
    case 303: return ItemType::StaffFragment;
    default: return ItemType::SwordFragment;
    }
}

void UIDataManager::JumpHaveLookMoveCard(const std::function<void()>& haveCallBack,
                                         const std::function<void()>& notCallBack) {
    // One ticket is enough, and it is counted here but not spent; spending it is left to the
    // chosen callback.
    const auto& chosen = UserDataManager::GetItemCount(ItemType::AdTicket) >= 1 ? haveCallBack : notCallBack;
    if (chosen) chosen();
}

// Both outcomes arrive through callbacks: failed may run before this returns, when no unit is
// ready, while succeed waits for the close event. The unit obtained here is what ties that event
// back to this request.
void UIDataManager::ShowAds(const std::string& adsScene, std::function<void()> succeed, std::function<void()> failed,
                            const std::string& /*position*/) {
    auto tipThenFail = [](const char* tipId, const std::function<void()>& fail) {
        // Without a UI manager the tip is dropped, but the failure callback still runs.
        if (UIManager* ui = UIManager::GetInstance()) ui->ShowTip(Vrel::VrelExtend::ToText(tipId), 1, 300, false);
        if (fail) fail();
    };
    auto queue = AdsManager::GetAdsQueue(adsScene);
    // The queue is tested first, so an unknown scene skips the readiness check and ends in the
    // same failure path as an empty queue.
    auto unit = queue && AdsManager::IsAdsSceneReady(adsScene) ? queue->GetReadyUnit(0, false) : nullptr;
    if (!unit) {
        engine::Log::Warning("UIDataManager: no ad ready for the scene \"" + adsScene + "\"; nothing granted");
        tipThenFail("飘分提示_广告_无法加载", failed);
        return;
    }
    // One listener per show, removed by its own first matching close.
    auto id = std::make_shared<uint64_t>(0);
    *id = AdsManager::OnAdsClosedEvent().Add([id, unit, queue, succeed = std::move(succeed), failed = std::move(failed),
                                              tipThenFail](const AdsManager::UnitPtr& closed, bool played) {
        // The event reports closes of other units too. Those are ignored, and the listener stays
        // until its own unit closes.
        if (closed != unit) return;
        // The id is known only after Add returns, when the lambda already exists, so it is shared
        // through a pointer. Removal comes before the callbacks, so one that shows another ad does
        // not meet this listener again.
        AdsManager::OnAdsClosedEvent().Remove(*id);
        if (!played) {
            tipThenFail("飘分提示_广告_播放未完成", failed);
            return;
        }
        // Counted and saved before succeed runs, so a reward callback that reads the show count
        // sees this ad included.
        ++queue->showCount;
        Vrel::DataCoder::SaveValue(queue->_saveName, queue->showCount);
        if (succeed) succeed();
    });
    // Started last, once the listener is in place, so even an immediate close is caught.
    AdsManager::DelegateAdsStarted(unit);
}

// Finds the two highest brackets not above the account level in one pass, whatever order the rows
// come in. With rows for levels 1, 10 and 20 and an account level of 15, current is the row of 10
// and previous the row of 1. Level 1 is assumed without a user manager.
float UIDataManager::GetCountWithType(ItemType type, bool isLastInfo) {
    const int32_t level = UserDataManager::instance() ? UserDataManager::instance()->UserAccountLv.Value() : 1;
    std::shared_ptr<OffLineTaleData> current, previous;
    for (const auto& [id, row] : Vrel::StaticGroup<OffLineTaleData>::StrIdInfos()) {
        if (row->lv > level) continue;
        if (!current || row->lv > current->lv) {
            // The displaced row outranks the old runner-up, so it becomes the new one.
            previous = current;
            current = row;
        } else if (!previous || row->lv > previous->lv) {
            previous = row;
        }
    }
    const auto& bracket = isLastInfo ? previous : current;
    // There is no earlier bracket while only one row is reached, so isLastInfo then gives 0.
    return bracket ? OutputOf(*bracket, type) : 0.0f;
}

// Just the total changes here; GetCurrentPayLv derives the level from it on the next query.
void UIDataManager::AddPayExp(int32_t num) { currentPayExp.SetValue(currentPayExp.Value() + num); }

// With unLock values of 10, 50 and 100 and a pay experience of 60, rows 1 and 2 pass, row 3 stops
// the walk and the payLv of row 2 is returned.
int32_t UIDataManager::GetCurrentPayLv() {
    int32_t level = 0;
    const auto count = static_cast<int32_t>(Vrel::StaticGroup<PayLvTaleData>::Infos().size());
    for (int32_t id = 1; id <= count; ++id) {
        auto row = GetPayLvTaleData(id);
        // A missing id ends the walk just like an unreached row. The ids must therefore run from 1
        // without gaps and unLock must rise with them, or later levels cannot be reached.
        if (!row || currentPayExp.Value() < row->unLock) break;
        level = row->payLv;
    }
    return level;
}

std::shared_ptr<PayLvTaleData> UIDataManager::GetPayLvTaleData(int32_t id) {
    return Vrel::StaticGroup<PayLvTaleData>::GetStaticInfoById(id);
}

std::shared_ptr<PayLvTaleData> UIDataManager::GetCurrentPayLvTableData() {
    UIDataManager* self = Instance();
    if (auto row = self ? GetPayLvTaleData(self->GetCurrentPayLv()) : nullptr) return row;
    // A new object on each call, so callers can read privileges without a null test and do not
    // share the default row.
    return std::make_shared<PayLvTaleData>();
}

int32_t UIDataManager::MonthCardVipDays() { return Vrel::DataCoder::LoadValue<int32_t>(kMonthCardDaysKey); }

int32_t UIDataManager::MonthCardRemainingDay() {
    // With 31 card days, a day counter of 1 leaves 30; at 31 the result is 0 and IsMonthCardVip
    // turns false.
    return MonthCardVipDays() - DayImpression::GetDaysSinceFirstImpression(kFirstBuyMonthCardDayKey);
}

// Handles the two fractional columns itself and returns true for them; other cells get false. Read
// as a plain float, "50" would become 50 instead of 0.05.
bool PayLvTaleData::OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) {
    if (progressInfo.IsFinished) return false;
    const std::string_view key = progressInfo.TableKey;
    float* target = key == "offlineOutputAdd"      ? &offlineOutputAdd
                    : key == "magicCourtOutputAdd" ? &magicCourtOutputAdd
                                                   : nullptr;
    if (!target) return false;
    const std::string_view cell = progressInfo.TableValue;
    int32_t thousandths = 0;
    // An empty cell or "-" keeps thousandths at 0, so the privilege adds nothing.
    if (!cell.empty() && cell != "-") {
        // The end pointer is compared as well, because from_chars accepts a valid prefix: "50x" or
        // "5.5" would otherwise pass as 50 or 5. Overflow is reported through ec.
        auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), thousandths);
        if (ec != std::errc{} || end != cell.data() + cell.size())
            throw Vrel::ConvertError("pay level " + IdStr() + ": " + std::string(key) + " \"" + std::string(cell) +
                                     "\" is not a whole number of thousandths");
    }
    *target = static_cast<float>(thousandths) / 1000.0f;
    return true;
}

void UIDataManager::AccrueOfflineEarnings() {
    // Returning here leaves the paid count as it was, so waiting ticks are paid by a later call.
    if (!clock_ || !Vrel::TrustedClock::IsWebTimeAvailable()) return;
    auto& awards = *awardDictNew.Value();
    const int32_t energy = clock_->NowEnergy();
    const int32_t counted = lastSaveEarningsCount.Value();
    if (energy > counted) {
        // For a clock at 130 and a count of 125, five ticks are due. Moving the count to 130 makes
        // a repeated call find nothing new.
        lastSaveEarningsCount.SetValue(energy);
        awards.try_emplace(ItemType::AdventureExp, 0.0f);
        awards.try_emplace(ItemType::ResonanceCoin, 0.0f);
        // All waiting ticks are paid at the rate of the present account level, including those
        // that passed at a lower one.
        for (int32_t tick = counted; tick < energy; ++tick)
            for (ItemType item : kOfflineItems) awards[item] += GetCountWithType(item, false);
        awardDictNew.Save();
    }
    // A clock with ticks and no award at all (awards lost or never counted): pay the clock again.
    if (energy > 0 && std::ranges::none_of(awards, [](const auto& entry) { return entry.second > 0.0f; })) {
        awards.try_emplace(ItemType::AdventureExp, 0.0f);
        awards.try_emplace(ItemType::ResonanceCoin, 0.0f);
        // The whole clock is paid in one product here: 200 ticks at a rate of 1.5 add 300. The
        // paid count needs no change, as it already covers these ticks.
        for (ItemType item : kOfflineItems) awards[item] += GetCountWithType(item, false) * static_cast<float>(energy);
    }
}

void UIDataManager::ClearClock() {
    // Both numbers must restart together. If the count stayed at 400 while the clock went to 0,
    // nothing would accrue until the clock passed 400. The award amounts are not touched here.
    lastSaveEarningsCount.SetValue(0);
    if (clock_) clock_->ClearEnergy();
}

void UIDataManager::TurnLookADCountForEncode() {
    auto& earlier = *TimeCloudPackLookADCount.Value();
    const auto snapshot = earlier;
    bool moved = false;
    for (const auto& [scene, count] : snapshot) {
        // A zero marks a count already moved; copying it would wipe the encoded one.
        if (count <= 0) continue;
        (*TimeCloudPackLookEncodeADCount.Value())[scene] = count;
        moved = true;
    }
    // The new store is saved before the old one is zeroed, so stopping in between leaves counts
    // that can be moved again with the same result.
    if (moved) TimeCloudPackLookEncodeADCount.Save();
    for (auto& [scene, count] : earlier) count = 0;
    if (!snapshot.empty()) TimeCloudPackLookADCount.Save();
}

std::shared_ptr<Vrel::EnergyClock> UIDataManager::InitEveryDayTimeGift(int32_t giftId) {
    // emplace leaves an existing entry alone, so the bought count survives a restart, and a save
    // is needed only for a new gift.
    if (EveryDayTimeLimitCanBuyCount.Value()->emplace(giftId, 0).second) EveryDayTimeLimitCanBuyCount.Save();
    auto giftClock = Vrel::EnergyManager::AddClock(
        Vrel::EnergyClockSettings(kGiftClockPrefix + std::to_string(giftId), 1, 86400, true), true);
    if (!giftClock) return nullptr;
    // The clock holds its listener, so a strong pointer captured there would form a cycle and keep
    // the clock alive.
    std::weak_ptr<Vrel::EnergyClock> weak = giftClock;
    giftClock->AddEventListenerTo(this, [this, giftId, weak](const std::shared_ptr<Vrel::EnergyClock>&) {
        if (auto c = weak.lock(); c && c->IsEnergyFull()) ResetDailyGift(giftId, c);
    });
    // A clock that was already full before the listener was attached is handled directly.
    if (giftClock->IsEnergyFull()) ResetDailyGift(giftId, giftClock);
    return giftClock;
}

void UIDataManager::ResetDailyGift(int32_t giftId, const std::shared_ptr<Vrel::EnergyClock>& giftClock) {
    giftClock->ClearEnergy();
    const int64_t offset = int64_t{engine::Clock::TimeZoneOffsetMinutes()} * 60;
    int64_t sinceMidnight = (Vrel::TrustedClock::NowUnixMilliseconds() / 1000 + offset) % 86400;
    // The remainder keeps the sign of a negative local time, so it is moved into the range 0 to
    // 86399.
    if (sinceMidnight < 0) sinceMidnight += 86400;
    engine::Log::Info("overTime:" + std::to_string(sinceMidnight - kDailyResetSecond));
    (*EveryDayTimeLimitCanBuyCount.Value())[giftId] = 0;
    EveryDayTimeLimitCanBuyCount.Save();
    // The timer is set back by the time since the last 05:00, so it fills at the next one.
    giftClock->TimeBoost(static_cast<float>(sinceMidnight >= kDailyResetSecond
                                                ? sinceMidnight - kDailyResetSecond
                                                : sinceMidnight + 86400 - kDailyResetSecond));
}

void UIDataManager::Awake() {
    // A second component stops here, before it reloads tables or replaces stores.
    if (!InstanceRef().Claim(this)) return;
    std::map<int32_t, EquipList> wishes{
        {1, EquipList({110123, 210014, 310014, 410014, 510014, 610014})},
        {2, EquipList({120216, 220211, 320211, 420211, 520211, 620211})},
        {3, EquipList()},
        {4, EquipList({200002, 300002, 400002, 500002, 600004, 600003})},
    };
    wishListDict = Vrel::AutoSaveSortedDict<int32_t, EquipList>("wishListDict", std::move(wishes));
    Vrel::StaticGroup<OffLineTaleData>::ReloadFromJsonFile(kTableOfflineEarnings, true);
    auto& states = *FifityBoxItemState.Value();
    // Short lists are padded with the locked state; states already saved keep their places.
    if (states.size() < static_cast<size_t>(kFiftyBoxCount)) {
        while (states.size() < static_cast<size_t>(kFiftyBoxCount)) states.push_back(kFiftyBoxLocked);
        FifityBoxItemState.Save();
    }
    // Must come before the award defaults below, because MiscNum reads these rows.
    Vrel::StaticGroup<MiscTaleData>::ReloadFromJsonFile(kTableVaria);
    Vrel::SingleDynamicGroup<DynamicNewYearRewardState>::Instance().Reload();
    Vrel::StaticGroup<PayLvTaleData>::ReloadFromJsonFile(kTablePayLv);
    Vrel::StaticGroup<TimeLimitGiftStaticInfo>::ReloadFromJsonFile(kTableLimitGift);

    const std::map<ItemType, float> defaults{
        {ItemType::AdventureExp, 0.0f},
        {ItemType::Coin, static_cast<float>(MiscNum(MiscType::InitialCoin))},
        {ItemType::IntensifyStone, static_cast<float>(MiscNum(MiscType::InitialEnhanceStone))},
        {ItemType::BreakthroughStone, 0.0f},
        {ItemType::ResonanceCoin, 0.0f}};
    awardDictNew = Vrel::AutoSaveSortedDict<ItemType, float>("OffLineAwardsNew", defaults);
    awardDict = Vrel::AutoSaveSortedDict<ItemType, float>("OffLineAwards", defaults);
    // The earlier award store is copied over once per save.
    if (!haveReplaceAward.Value()) {
        haveReplaceAward.SetValue(true);
        auto& fresh = *awardDictNew.Value();
        // Old amounts overwrite the new ones. On a new save both stores hold the same defaults, so
        // the copy changes nothing.
        for (const auto& [item, amount] : *awardDict.Value()) fresh[item] = amount;
        awardDictNew.Save();
    }
}

void UIDataManager::Start() {
    if (InstanceRef().get() != this) return;
    // Asked before AddClock, since afterwards the clock exists either way.
    const bool existed = Vrel::EnergyManager::GetClock(kOfflineClock) != nullptr;
    // 720 ticks of 60 seconds fill the clock in 12 hours, which caps what one absence can earn.
    clock_ = Vrel::EnergyManager::AddClock(
        Vrel::EnergyClockSettings(kOfflineClock, kOfflineMax, kOfflineUnitSeconds, true), true);
    // A clock created just now starts from zero ticks, so a new save is not paid for time before
    // it existed.
    if (clock_ && !existed) clock_->ClearEnergy();
    Vrel::TrustedClock::OnWebTimeFirstBeAvailableEvent().Add(
        [this] {
            Vrel::VrelExtend::DelayCall(
                this, 0.0f, [this] { AccrueOfflineEarnings(); }, false);
        },
        this);
    if (clock_)
        clock_->AddEventListenerTo(this,
                                   [this](const std::shared_ptr<Vrel::EnergyClock>&) { AccrueOfflineEarnings(); });
    AccrueOfflineEarnings();
    freeBoxClock_ =
        Vrel::EnergyManager::AddClock(Vrel::EnergyClockSettings(kFreeBoxClock, 1, kFreeBoxUnitSeconds, true), true);
    TurnLookADCountForEncode();
}

void UIDataManager::OnDestroy() { InstanceRef().Release(this); }
