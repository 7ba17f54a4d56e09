/*
 * Answers whether a badge shows, and for the hero page which kind, by asking the managers that own
 * the data. Page-level queries such as RolePanelCutPageRedPoint and BuildingPanelRedPoint combine
 * smaller ones, and the order of their checks decides where several apply. The per-item equipment
 * queries also update three lists through Keep, and the hero page later reads the new-item list,
 * so an item nobody has queried does not count there. Gift badges compare what is open now with
 * saved sets of ids already seen; for server packs that means the copy made by RefreshCloudPacks.
 * GreenPointItem draws a count such as the one from IsOnceUpgradeGreenPoint.
 */
#include "ui/mainscene/RedPointsManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "framework/EnergyClock.h"
#include "framework/VrelExtend.h"
#include "framework/tables/StaticGroup.h"
#include "heroes/ArtifactManager.h"
#include "heroes/ProfessionManager.h"
#include "heroes/RoleManager.h"
#include "meta/daily/AchievementManager.h"
#include "meta/daily/GuideManager.h"
#include "meta/modes/ChallengeModeManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "player/ItemManager.h"
#include "player/ItemTables.h"
#include "player/ItemType.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "services/cloud/CloudPackManager.h"
#include "services/cloud/NoticeGiftPackInfo.h"
#include "services/net/DayImpression.h"
#include "services/net/WebTime.h"
#include "shop/ads/AdsManager.h"
#include "shop/gifts/TimeLimitGift.h"
#include "ui/framework/CloudPackPicture.h"

namespace {

constexpr int32_t kFreeBoxDailyUses = 4;
// SetOneKeyBoxShowCount stops counting here.
constexpr int32_t kOneKeyBoxCountMax = 3;
// Above this star level a hero is not raised any further.
constexpr int32_t kTopStarToRaise = 9;

void SendRefresh(const char* eventName) { Vrel::VrelExtend::SendEvent(nullptr, eventName); }

} // namespace

void RedPointsManager::Awake() { instance.Claim(this); }

// Both mode badges start switched on with each new manager, and the first copy of the server packs
// is taken. Until that copy exists, HaveNewTimeLimitGift(0) answers false.
void RedPointsManager::Start() {
    showChallengeModeRedPoint = true;
    showSpecialModeRedPoint = true;
    RefreshCloudPacks();
}

void RedPointsManager::OnDestroy() { instance.Release(this); }

Vrel::AutoSaveHashSet<ItemType>& RedPointsManager::AlreadyLookItemType() { return ItemManager::AlreadyLookItemType(); }

// Makes membership of `record` in `list` equal to `present` and tells whether the list changed.
// Adding the same record twice gives true, then false, so the list never gets a duplicate from
// here. Records match by pointer, so two objects with equal contents count as different items. A
// null record changes nothing.
bool RedPointsManager::Keep(std::vector<std::shared_ptr<EquipData>>& list, const std::shared_ptr<EquipData>& record,
                            bool present) {
    if (!record) return false;
    auto it = std::find(list.begin(), list.end(), record);
    if (present && it == list.end()) {
        list.push_back(record);
        return true;
    }
    if (!present && it != list.end()) {
        list.erase(it);
        return true;
    }
    return false;
}

// ---- hero page and equipment ----

int32_t RedPointsManager::RolePanelCutPageRedPoint() {
    // The first rule that applies wins, so an unseen hero hides a waiting upgrade count. The fixed
    // codes are 0 and below, which leaves positive results free for the green count: 3 means three
    // worn items can be upgraded, while kRedBadge is 0.
    if (IsHaveNewRoleRedPoint()) return kNewBadge;
    if (IsHaveArtifactRedPoint()) return kRedBadge;
    // kRedBadge is 0, so the result has to be compared with the codes; a plain truth test would
    // lose the red badge.
    if (int32_t consume = IsHaveConsumeRedPoint(); consume == kRedBadge || consume == kNewBadge) return consume;
    if (int32_t green = IsOnceUpgradeGreenPoint(); green > 0) return green;
    if (IsHaveEquipAwakenRedPoint() || IsHaveRoleUpLvRedPoint()) return kRedBadge;
    if (IsHvaeEquipItemNewRedPoint()) return kNewBadge;
    return kNoBadge;
}

bool RedPointsManager::IsHaveNewRoleRedPoint() { return ProfessionManager::GetNewProfession() > 0; }

bool RedPointsManager::IsHaveArtifactRedPoint() {
    return IsHaveArtifactCanOperationRedPoint() || ArtifactManager::CanEquipArtifact();
}

bool RedPointsManager::IsHaveArtifactRedPoint(int32_t artifactType) {
    auto data = ArtifactManager::GetArtifactData(artifactType);
    return data && data->CanOperation();
}

bool RedPointsManager::IsHaveArtifactCanOperationRedPoint() {
    for (const auto& data : ArtifactManager::GetAllArtifactBySort())
        if (data->CanOperation()) return true;
    return false;
}

// The first owned type that earns a badge decides, so the order of GetAllItemTypes matters when
// one item would give red and another new.
int32_t RedPointsManager::IsHaveConsumeRedPoint() {
    UserDataManager* user = UserDataManager::instance();
    if (!user) return kNoBadge;
    for (ItemType type : user->GetAllItemTypes()) {
        auto row = ItemManager::GetOneItem(type);
        if (!row) continue; // an owned type without a row has no badge
        // With useBase 10, owning 10 gives the red badge. Owning 9 gives none, because the next
        // test wants redPointShowType 1.
        if (row->redPointShowType == 2 && row->canUse && user->GetItemNum(type) >= row->useBase) return kRedBadge;
        if (row->redPointShowType == 1 && !ItemManager::IsItemTypeLooked(type)) return kNewBadge;
    }
    return kNoBadge;
}

// Counts worn items, not possible levels: an item that could rise several levels still adds 1.
// Empty slots are skipped.
int32_t RedPointsManager::IsOnceUpgradeGreenPoint() {
    int32_t count = 0;
    for (const auto& [part, item] : EquipManager::EquippedEquipment())
        if (item && item->CanUpgradeNoBreak()) ++count;
    return count;
}

bool RedPointsManager::IsHaveEquipAwakenRedPoint() {
    // The guide gate comes first, so no ranking is asked for while awakening is still closed.
    return GuideManager::IsOpenEquipAwaken() && !EquipManager::GetQuickEquipRankData(true).empty();
}

// Two independent reasons give this badge: a claimable layer reward, or a worn weapon whose hero
// can pay for the next star. Layer 0 means there is no reward to ask about.
bool RedPointsManager::IsHaveRoleUpLvRedPoint() {
    const int32_t layer = EndLessDeepManager::GetWaitGetLayerRoleUpReward();
    if (layer != 0 && EndLessDeepManager::IsLayerRoleUpRewardClaimable(layer)) return true;
    // The worn weapon's hero; no weapon, no hero to raise.
    const EquippedMap worn = EquipManager::EquippedEquipment();
    auto weapon = worn.find(EquipPart::Weapon);
    auto row = weapon != worn.end() && weapon->second ? weapon->second->StaticInfo() : nullptr;
    if (!row) return false;
    const int32_t star = RoleManager::GetRoleStarLv(row->profession);
    // Star 9 still goes on to the cost check; star 10 ends here.
    if (star > kTopStarToRaise) return false;
    auto next = RoleManager::GetRoleStarLvInfo(row->profession, star);
    if (!next) return false;
    // One short item is enough to refuse: a cost of 20 with 19 owned gives no badge, even if the
    // other costs are covered.
    for (const auto& cost : next->require)
        if (UserDataManager::GetItemCount(cost.itemType) < cost.num) return false;
    return true;
}

// Besides answering, this brings equipUpgradeRedPoints in line with the answer. With isSender the
// refresh event goes out even when nothing changed, so a handler of that event should pass false
// or it would send the event again.
bool RedPointsManager::IsEquipUpgrade(const std::shared_ptr<EquipData>& equipData, bool isSender) {
    // The costs are asked for even at the top level; a link item is never upgraded by itself.
    const bool can = EquipManager::IsEquipUpgrade(equipData) && equipData && !equipData->isMaxLv();
    const bool result = can && !equipData->isLinkEquip;
    Keep(equipUpgradeRedPoints, equipData, result);
    if (isSender) SendRefresh(kEquipRefreshEvent);
    return result;
}

// Keeps equipAwakenRedPoints in step with the answer and sends no event; RedPointEquipItem is the
// variant that can.
bool RedPointsManager::IsEquipAwaken(const std::shared_ptr<EquipData>& equipData) {
    const bool result = EquipManager::IsEquipCanAwanke(equipData);
    Keep(equipAwakenRedPoints, equipData, result);
    return result;
}

bool RedPointsManager::RedPointEquipItem(const std::shared_ptr<EquipData>& equipData, bool isSender) {
    bool result = IsEquipAwaken(equipData);
    if (isSender) SendRefresh(kEquipRefreshEvent);
    return result;
}

// The flag on the record is the source and the list follows it. Unlike IsEquipUpgrade, the event
// is sent only when the list really changed, so repeated queries stay quiet.
bool RedPointsManager::NewRedPointEquip(const std::shared_ptr<EquipData>& equipData, bool isSender) {
    const bool result = equipData && equipData->isNewEquipID;
    bool changed = Keep(equipItemNewRedPoints, equipData, result);
    if (isSender && changed) SendRefresh(kEquipRefreshEvent);
    return result;
}

// Takes the item out of all three lists. No refresh event is sent from here.
void RedPointsManager::RemoveEquipRemoveRedpoint(const std::shared_ptr<EquipData>& equipData) {
    Keep(equipUpgradeRedPoints, equipData, false);
    Keep(equipAwakenRedPoints, equipData, false);
    // A removed item is no longer new anywhere: its saved mark goes with the badge.
    if (Keep(equipItemNewRedPoints, equipData, false)) {
        // Keep returns true only for a non-null record that was in the list, so the pointer needs
        // no second test. An item that was not listed as new is not saved again.
        equipData->isNewEquipID = false;
        equipData->Save();
    }
}

// ---- chest page ----

bool RedPointsManager::BoxPanelCutPageRedPoint() { return BoxPanelShopBigType(1) || PayLvGiftRedPoint(); }

bool RedPointsManager::BoxPanelShopBigType(int32_t shopBigType) {
    // The numbers differ from BoxPanelShopBigTypePay: the pay-level gifts are type 2 here and type
    // 1 there. An unknown type has no badge.
    switch (shopBigType) {
    case 1: return FreeBoxRedPoint() || IsShowTenBoxRedPonit() || IsShowOneKeyBoxRedPoint() || AmassBoxAwrdRedPoint();
    case 2: return PayLvGiftRedPoint();
    default: return false;
    }
}

bool RedPointsManager::BoxPanelShopBigTypePay(int32_t type) { return type == 1 && PayLvGiftRedPoint(); }

// All conditions must hold: stock on the clock, today's count within the limit, web time available
// and an ad ready to play.
bool RedPointsManager::FreeBoxRedPoint() {
    UIDataManager* data = UIDataManager::Instance();
    auto clock = data ? data->FreeBoxClock() : nullptr;
    if (!clock || clock->NowEnergy() <= 0) return false;
    if (DayImpression::GetTodaySubImpressions("FreeBoxScript") > kFreeBoxDailyUses) return false;
    return WebTime::IsWebTimeAvailable() && AdsManager::IsAdsSceneReady("Free Box");
}

// The ten-chest and one-key badges wait on the profession chests (their carousel and prices), not
// built yet: neither shows.
bool RedPointsManager::IsShowTenBoxRedPonit() { return false; }

void RedPointsManager::SetTenBoxShowStatus() { canTenBoxRedPonitShow.SetValue(false); }

bool RedPointsManager::IsShowOneKeyBoxRedPoint() { return false; }

// Counts 0, 1, 2, 3 and then stays at 3, so later calls write nothing to the save.
void RedPointsManager::SetOneKeyBoxShowCount() {
    int32_t count = ShowOneKeyBoxRedPointCount.Value();
    if (count < kOneKeyBoxCountMax) ShowOneKeyBoxRedPointCount.SetValue(count + 1);
}

// The accumulated-chest rewards and the pay-level rewards are not built yet.
bool RedPointsManager::AmassBoxAwrdRedPoint() { return false; }
bool RedPointsManager::PayLvGiftRedPoint() { return false; }

// ---- side buttons and gifts ----

bool RedPointsManager::OfflineEarningsRedPoint() {
    // A full clock shows the badge whatever the rest says. A missing clock does not end the query;
    // the quick-collect rule below still decides.
    UIDataManager* data = UIDataManager::Instance();
    auto clock = data ? data->OfflineClock() : nullptr;
    if (clock && clock->IsEnergyFull()) return true;
    // With 0 quick collects today the badge shows at once, with 1 or 2 it needs a ready ad, and
    // from 3 on it is gone.
    int32_t quick = DayImpression::GetTodaySubImpressions("Quick_OffLine");
    if (quick <= 0) return true;
    if (quick <= 2) return AdsManager::IsAdsSceneReady("Offline Reward");
    return false;
}

void RedPointsManager::TellOfflineEarningsBtnRedPoint() { SendRefresh(kOfflineRefreshEvent); }

bool RedPointsManager::IsGetEveryDaySigningRedPoint() {
    return DayImpression::GetTodayNextImpressionIndex("Every_Day_SignIn") != 0;
}

bool RedPointsManager::IsGetNewHandSigningRedPoint() {
    // Indexes 1 to 7 give the badge; 0 and anything from 8 up do not.
    int32_t next = DayImpression::GetTodayNextImpressionIndex("Seven_Day_SignIn");
    return next != 0 && next < 8;
}

bool RedPointsManager::IsGetFiftyBoxRedPoint() {
    UIDataManager* data = UIDataManager::Instance();
    if (!data) return false;
    const auto& states = data->FifityBoxItemState.Value();
    if (!states) return false;
    // States 1 and 2 both count, and one such box is enough.
    return std::any_of(states->begin(), states->end(), [](int32_t s) { return s == 1 || s == 2; });
}

bool RedPointsManager::IsHaveTaskRedPoint() {
    return IsHaveEveryDayTaskComplete() || IsHaveEveryDayTaskBoxReward() || IsHaveAchievementComplete();
}

bool RedPointsManager::IsHaveEveryDayTaskComplete() {
    // The tables must be there before the rows are looked up, since a missing row is passed over
    // silently and its task would have no badge.
    AchievementManager::EnsureTables();
    for (int32_t n = 1; n <= kEveryDayTaskKinds; ++n) {
        auto row = Vrel::StaticGroup<EveryDayTaskStaticinfo>::GetStaticInfoById(n);
        if (row && row->isOpen == 1 &&
            AchievementManager::GetTaskState(static_cast<EveryDayTaskType>(n)) == TaskState::DoneUnclaimed)
            return true;
    }
    return false;
}
bool RedPointsManager::IsHaveEveryDayTaskBoxReward() {
    // Chest ids start at 1 and the last one equals ChestCount, hence the inclusive bound. With no
    // chests the loop does not run.
    for (int32_t id = 1; id <= AchievementManager::ChestCount(); ++id)
        if (AchievementManager::GetChestState(id) == TaskState::DoneUnclaimed) return true;
    return false;
}
bool RedPointsManager::IsHaveAchievementComplete() {
    AchievementManager::EnsureTables();
    for (int32_t n = 1; n <= kAchievementKinds; ++n) {
        auto row = Vrel::StaticGroup<AchievementStaticInfo>::GetStaticInfoById(n);
        if (row && row->isOpen == 1 &&
            AchievementManager::GetAchievementState(static_cast<AchievementType>(n)) == TaskState::DoneUnclaimed)
            return true;
    }
    return false;
}

bool RedPointsManager::HaveNewTimeLimitGift() {
    // Type 0 is the server packs; 1 to 3 are the time-limited gifts from the tables.
    for (int32_t t = 0; t <= 3; ++t)
        if (HaveNewTimeLimitGift(t)) return true;
    return false;
}

bool RedPointsManager::HaveNewTimeLimitGift(int32_t giftType) {
    if (giftType == 0) {
        // An empty optional means no copy was taken yet. Once there is one, a pack is new when its
        // noticeId is not in the saved dictionary; without a dictionary every non-null pack is
        // new.
        if (!nowCloudPacksClone) return false;
        const auto& seen = AlreadyAppearCloudPackGift.Value();
        return std::any_of(nowCloudPacksClone->begin(), nowCloudPacksClone->end(),
                           [&](const auto& pack) { return pack && (!seen || !seen->contains(pack->noticeId)); });
    }
    UIDataManager* data = UIDataManager::Instance();
    if (!data) return false;
    const auto& seen = AlreadyAppearTimeGift.Value();
    // A free gift stays badged while it is open: it is there to be taken.
    for (int32_t id : data->GetTimeLimitOpeningGift(giftType, static_cast<int32_t>(TimeGiftShowSceneType::Gift))) {
        const TimeLimitGiftStaticInfo* row = TimeLimitGifts::Row(id);
        // An id without a row is skipped. A priced gift counts until its id is in the seen set.
        if (row && (row->price == 0 || !seen || !seen->contains(id))) return true;
    }
    return false;
}

// Replaces the whole copy. Packs that become available later are not badged until this runs again.
void RedPointsManager::RefreshCloudPacks() {
    nowCloudPacksClone = CloudPackPicture::GiftPanelPacks(CloudPackManager::NowAvailableOriginPacks());
}

// The new-player gift's availability is not built yet.
bool RedPointsManager::NewPlayerGiftRedPoint() { return false; }

bool RedPointsManager::IsShowRiskLimitedPackRedPoint() { return EveryTimeLoaingShowRiskLimit.Value(); }

bool RedPointsManager::IsShowUnLockHeroPackRedPoint() {
    // Shows until the first look of the day is counted, then stays off for that day.
    return DayImpression::GetTodaySubImpressions("LookUnLockHeroPack") <= 0;
}

// The month card's daily reward is not built yet.
bool RedPointsManager::MonthCardRedPoint() { return false; }

// The redeem shops' free goods are not built yet.
bool RedPointsManager::HaveRedeemShopRedPoint() { return false; }

// ---- building page and handbook ----

bool RedPointsManager::BuildingPanelRedPoint() {
    return HaveChallengeCountModeRedPoint() || HaveSpecialModeCountRedPoint() || HaveRedeemShopRedPoint();
}

bool RedPointsManager::HaveChallengeCountModeRedPoint() {
    auto clock = ChallengeModeManager::challengeModeCountClock();
    // Needs both an attempt left on the clock and the switch; clearing showChallengeModeRedPoint
    // hides the badge even while attempts remain.
    return clock && clock->NowEnergy() > 0 && showChallengeModeRedPoint;
}

// The special modes are not built yet.
bool RedPointsManager::HaveSpecialModeCountRedPoint() { return false; }

// The handbook's attributes are not built yet.
bool RedPointsManager::CardViewEquipHaveRedPoint() {
    // Calling an empty std::function throws, so the hook is tested before use.
    return sources.equipHandbookActivatable && sources.equipHandbookActivatable();
}
bool RedPointsManager::EquipQualityCanActiveRedPoint(int32_t equipQuality) {
    return EquipManager::IsHaveEquipQualityCanActive(equipQuality);
}

// ---- green badge ----

void GreenPointItem::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("num", num);
}

// The text is written only for a new number, but visibility is set on every call. A fresh badge
// already holds 0, so a first call with 0 writes no text yet still hides the object.
void GreenPointItem::RefreshGreenPointNum(int32_t value) {
    if (value != num) {
        num = value;
        if (auto* text = txt_num.get()) text->setText(std::to_string(num));
    }
    gameObject()->SetActive(num > 0);
}

KIT_WIDGET_TYPE_OPS(GreenPointItem)
