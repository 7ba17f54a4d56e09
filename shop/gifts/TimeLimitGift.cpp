// The limited-time gift rules: which gifts are listed for a kind and a place, their states and
// countdown clocks, and the cloud packs' pop-up, expiry, icon and watched-ads answers.
#include "shop/gifts/TimeLimitGift.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/io/Json.h"
#include "engine/ui/Sprite.h"
#include "framework/EnergyClock.h"
#include "framework/EnergyManager.h"
#include "framework/condition/VrelCondition.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tables/ToleranceJsonData.h"
#include "heroes/ArtifactManager.h"
#include "heroes/ProfessionManager.h"
#include "heroes/RoleManager.h"
#include "meta/daily/GuideManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "services/cloud/CloudPackManager.h"
#include "services/cloud/NoticeGiftPackInfo.h"
#include "services/cloud/NoticeUnit.h"
#include "services/analytics/VrelServerArgs.h"
#include "shop/purchase/PurchaseHelper.h"

// The ordinals fix the order of the parts in a cell: "1|20" reads as open type 1 with minLimit 20.
void TimeLimitGiftOpenType::Fields(engine::FieldVisitor& v) {
    v("timeLimitOpenType", timeLimitOpenType, Vrel::OrdinalAttribute(0));
    v("minLimit", minLimit, Vrel::OrdinalAttribute(1));
}

void TimeLimitGiftStaticInfo::Fields(engine::FieldVisitor& v) {
    v("type", type);
    v("boxInfo", boxInfo);
    v("limit", limit);
    v("screen", screen);
    v("isOff", isOff);
    v("duration", duration);
    v("sort", sort);
    v("text", text);
    v("icon", icon);
    v("payScenes", payScenes);
    v("isRenovate", isRenovate);
    v("type1", type1);
    v("type2", type2);
    v("price", price);
    Vrel::StaticInfo::Fields(v);
}

// Takes over the "screen" column only; for other columns, and for the call that reports the row
// finished, it answers false.
bool TimeLimitGiftStaticInfo::OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) {
    if (progressInfo.IsFinished || progressInfo.TableKey != "screen") return false;
    // Expressions hold "|" and "," of their own, so the cell is only split on ";".
    screen.clear();
    const std::string_view cell = progressInfo.TableValue;
    // An empty list puts no condition on the gift, since std::all_of over no elements is true.
    if (cell.empty() || cell == "-") return true;
    size_t from = 0;
    // "a|1;b,2" gives the two expressions "a|1" and "b,2". A cell without ";" gives one, and a ";"
    // at the end adds an empty expression after it.
    while (true) {
        const size_t at = cell.find(';', from);
        screen.emplace_back(cell.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) break;
        from = at + 1;
    }
    return true;
}

namespace {

using Row = TimeLimitGiftStaticInfo;
using Group = Vrel::StaticGroup<Row>;

int32_t Place(TimeGiftShowSceneType t) { return static_cast<int32_t>(t); }

bool IsProfessionOpen(int32_t profession) {
    const auto open = ProfessionManager::GetOpenProfession();
    return std::find(open.begin(), open.end(), profession) != open.end();
}

bool IsArtifactGift(const Row& row) { return row.type == static_cast<int32_t>(TimeGiftType::Artifact); }

} // namespace

namespace TimeLimitGifts {

// The pointer is borrowed from the table, so callers must not delete it and should look it up
// again instead of storing it.
const TimeLimitGiftStaticInfo* Row(int32_t giftId) { return Group::GetStaticInfoById(giftId).get(); }

// Clock creation and the timed-out check both go through this name. If they differed, a gift with
// a finished countdown would still count as open.
std::string ClockName(int32_t giftId) { return UIDataManager::kGiftClockPrefix + std::to_string(giftId); }

// minLimit changes its meaning with the type: a least account level, fight value or difficulty for
// 1, 2 and 4, a gift id for 5 and a profession for 6.
bool OpenTypeHolds(const TimeLimitGiftOpenType& c) {
    switch (c.timeLimitOpenType) {
    case 1: {
        UserDataManager* user = UserDataManager::instance();
        return user && user->UserAccountLv.Value() >= c.minLimit;
    }
    case 2: return RoleManager::Instance().GetFight() >= c.minLimit;
    // The difficulty must exceed the limit: with minLimit 3 the condition holds from difficulty 4
    // on.
    case 4: return EndLessDeepManager::EndLessDeepdifficulty() >= c.minLimit + 1;
    case 5: {
        // Holds once the other gift's pay scene has at least one successful purchase.
        const ::TimeLimitGiftStaticInfo* bought = Row(c.minLimit);
        if (!bought) {
            engine::Log::Error("table_limitGift: open type 5 names the gift " + std::to_string(c.minLimit) +
                               ", which has no row; the condition does not hold");
            return false;
        }
        return PurchaseHelper::GetPurchaseSuccessCount(bought->payScenes) >= 1;
    }
    case 6: return IsProfessionOpen(c.minLimit);
    default: return true; // 3, and any other type
    }
}

} // namespace TimeLimitGifts

// More than a query: each id it lists for the first time is added to the saved
// AlreadyOpenTimeGift. From then on the gift's limit and screen conditions are not asked again, so
// it stays listed even if they stop holding. Results come in table order; SortGift orders them for
// display.
std::vector<int32_t> UIDataManager::GetTimeLimitGift(int32_t giftType, int32_t timeGiftShowSceneType) {
    std::vector<int32_t> result;
    auto& opened = *AlreadyOpenTimeGift.Value();
    const bool review = VrelServerArgs::Preset_IsIOSAudit();
    bool added = false;
    for (const auto& [id, row] : Group::Infos()) {
        if (!row) continue;
        // giftType only filters the Gift place; for the other places it is ignored.
        if (timeGiftShowSceneType == Place(TimeGiftShowSceneType::Gift) && row->type != giftType) continue;
        if (row->isOff != 1) continue;
        const bool wasOpened = opened.count(id) > 0;
        bool ok = wasOpened || std::all_of(row->limit.begin(), row->limit.end(), TimeLimitGifts::OpenTypeHolds);
        // For artifact gifts the guide's answer replaces both the limits and the memory of having
        // been open, so such a gift can leave the list again.
        if (IsArtifactGift(*row)) ok = GuideManager::IsOpenArtifact();
        if (!wasOpened && ok)
            ok = std::all_of(row->screen.begin(), row->screen.end(),
                             [](const std::string& e) { return Vrel::VrelCondition::EvaluateWithNoError(e); });
        bool pass = ok || review;
        // A gift that unlocks a profession disappears once that profession is open, even if it was
        // listed before or the iOS audit preset lets the other conditions pass.
        if (row->type1 == Place(TimeGiftShowSceneType::ProfessionUnlock)) pass = pass && !IsProfessionOpen(row->type2);
        // The place is checked before the id is remembered, so asking for one place does not mark
        // another place's gifts as opened.
        if (!pass || row->type1 != timeGiftShowSceneType) continue;
        result.push_back(id);
        if (!wasOpened) {
            opened.insert(id);
            added = true;
        }
    }
    // The set was changed in place; one save after the loop covers all new ids, and nothing is
    // written when there are none.
    if (added) AlreadyOpenTimeGift.Save();
    return result;
}

// Reorders the caller's list in place and returns that same list. Open gifts come first, then
// bought, then timed out, each group by its sort value.
std::vector<int32_t>& UIDataManager::SortGift(std::vector<int32_t>& giftList) {
    std::vector<std::pair<int32_t, int32_t>> keyed; // (state × 100 + sort, id)
    keyed.reserve(giftList.size());
    for (int32_t id : giftList) {
        const Row* row = TimeLimitGifts::Row(id);
        // An open gift with sort 5 gets 105 and a bought one with sort 1 gets 201. The groups stay
        // apart only while sort lies between 0 and 99. An id without a row counts as timed out
        // with sort 0, so 300.
        keyed.emplace_back(static_cast<int32_t>(GetOpenTimeGiftState(id)) * 100 + (row ? row->sort : 0), id);
    }
    // Stable, so gifts with equal keys keep the order they came in.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) giftList[i] = keyed[i].second;
    return giftList;
}

std::vector<int32_t> UIDataManager::GetTimeLimitOpeningGift(int32_t giftType, int32_t timeGiftShowSceneType) {
    std::vector<int32_t> gifts = GetTimeLimitGift(giftType, timeGiftShowSceneType);
    // Under the iOS audit preset the state filter is skipped, so bought and timed-out gifts stay
    // in the list too.
    if (VrelServerArgs::Preset_IsIOSAudit()) return gifts;
    std::erase_if(gifts, [this](int32_t id) { return GetOpenTimeGiftState(id) != TimeLimitGiftState::Open; });
    return gifts;
}

// Purchases are checked before the clock, so a bought gift stays Bought after its countdown ends.
TimeLimitGiftState UIDataManager::GetOpenTimeGiftState(int32_t giftID) {
    const Row* row = TimeLimitGifts::Row(giftID);
    if (!row) {
        engine::Log::Error("UIDataManager: the limited-time gift " + std::to_string(giftID) +
                           " has no row; it counts as timed out");
        return TimeLimitGiftState::TimedOut;
    }
    int32_t count = 0;
    if (row->IsDaily()) {
        auto& counts = *EveryDayTimeLimitCanBuyCount.Value();
        // A daily gift without an entry yet is set up here and counts as not bought for this call,
        // so asking for the state can change saved data.
        if (auto it = counts.find(giftID); it != counts.end())
            count = it->second;
        else
            InitEveryDayTimeGift(giftID);
    } else {
        count = PurchaseHelper::GetPurchaseSuccessCount(row->payScenes);
    }
    if (count > 0) return TimeLimitGiftState::Bought;
    // A full clock means the countdown is over. A gift without a clock has no countdown running
    // and is open.
    auto clock = Vrel::EnergyManager::GetClock(TimeLimitGifts::ClockName(giftID));
    if (clock && clock->IsEnergyFull()) return TimeLimitGiftState::TimedOut;
    return TimeLimitGiftState::Open;
}

std::shared_ptr<Vrel::EnergyClock> UIDataManager::GetTimeLimitGiftClock(int32_t giftID) {
    const std::string name = TimeLimitGifts::ClockName(giftID);
    const Row* row = TimeLimitGifts::Row(giftID);
    if (!row) {
        engine::Log::Error("UIDataManager: no clock for the limited-time gift " + std::to_string(giftID) +
                           ", which has no row");
        return nullptr;
    }
    // Has to be asked before AddClock, which would make the answer true every time.
    const bool existed = Vrel::EnergyManager::GetClock(name) != nullptr;
    if (row->isRenovate != 0) {
        // Renewing gifts get their clock from InitEveryDayTimeGift, so it is looked up by name
        // again afterwards.
        if (!existed) InitEveryDayTimeGift(giftID);
        return Vrel::EnergyManager::GetClock(name);
    }
    // No duration is no countdown: a clock of no length would time the gift out at once.
    if (row->duration <= 0) return nullptr;
    // Minutes to seconds: a duration of 90 gives 5400, the time the clock's single unit takes to
    // fill.
    const double unit = static_cast<double>(row->duration) * 60.0;
    auto clock = Vrel::EnergyManager::AddClock(Vrel::EnergyClockSettings(name, 1, unit, true), true);
    // A new clock starts full; emptied, its countdown starts now.
    if (clock && !existed) clock->ClearEnergy();
    return clock;
}

void UIDataManager::InitAllOpenEveryDayTimeGift() {
    for (int32_t id :
         GetTimeLimitGift(static_cast<int32_t>(TimeGiftType::Achievement), Place(TimeGiftShowSceneType::Gift)))
        if (const Row* row = TimeLimitGifts::Row(id); row && row->isRenovate == 1) InitEveryDayTimeGift(id);
}

std::vector<std::shared_ptr<NoticeGiftPackInfo>> UIDataManager::GetPopUpCloudPackInfos() {
    std::vector<std::shared_ptr<NoticeGiftPackInfo>> result;
    for (const auto& pack : CloudPackManager::NowAvailableOriginPacks()) {
        if (!pack || pack->imageInfo.empty()) continue;
        const std::string& info = pack->imageInfo;
        // Only the part before the first "|" counts: "1|x" and a plain "1" pass, "10|x" does not.
        if (info.substr(0, info.find('|')) == "1") result.push_back(pack);
    }
    return result;
}

// Returns -1 when there is no countdown to show: no linked notice, no expiry time, or a pack that
// hides it.
int64_t UIDataManager::GetPackLeftDuration(NoticeGiftPackInfo& pack) {
    auto unit = pack.TryGetLinkedNoticeUnit();
    if (!unit || !unit->HasExpireTime()) return -1;
    // 0 is not read yet, 1 shows the countdown, 2 hides it. The reference writes into the notice
    // unit, so the JSON is parsed once and not on every call. Arguments that do not parse count as
    // shown.
    int32_t& cached = unit->UserTempUnit.userArgsInt;
    if (cached == 0) {
        engine::OrderedJson json;
        bool hidden = false;
        if (Vrel::DataCoder::GetJsonFromString(pack.extraArgs, json))
            hidden = Vrel::ToleranceJsonData(json)["不显倒计时"].AsBool();
        cached = hidden ? 2 : 1;
    }
    return cached == 2 ? -1 : unit->LeftDurationToExpire();
}

std::shared_ptr<const engine::Sprite> UIDataManager::GetCloudPackSprite(const std::string& icon) {
    return engine::Sprite::Load(std::string(TimeLimitGiftStaticInfo::kIconFolder) + icon);
}

void UIDataManager::AddCloudPackLookADCount(const std::string& payScene, int32_t count) {
    (*TimeCloudPackLookEncodeADCount.Value())[payScene] += count;
    // The map was changed in place, so it has to be saved explicitly. A scene seen for the first
    // time starts from 0.
    TimeCloudPackLookEncodeADCount.Save();
}

int32_t UIDataManager::GetCloudPackLookADCount(const std::string& payScene) {
    const auto& counts = *TimeCloudPackLookEncodeADCount.Value();
    // Looks up with find, because operator[] would add an entry just by reading.
    auto it = counts.find(payScene);
    return it == counts.end() ? 0 : it->second;
}
