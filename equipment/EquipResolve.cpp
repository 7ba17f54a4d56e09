// Turning items back into resources: resolve (removal with refunds), reset (level 1 and the start
// rank, with copies for the ranks gained) and the auto-resolve of chest drops. The manager only
// computes and removes; the callers grant what is returned.
#include <algorithm>
#include <string>
#include <vector>

#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "equipment/EquipTables.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/StaticGroup.h"
#include "framework/text/StaticText.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "player/ItemType.h"
#include "player/RewardUnits.h"
#include "player/UserDataManager.h"
#include "services/analytics/EventTracker.h"
#include "ui/mainscene/RedPointsManager.h"

namespace {

using ItemList = EquipManager::ItemList;

// Adds each entry into the sum, ids in order of first appearance.
void AddInto(std::vector<ItemResource>& sum, const std::vector<ItemResource>& entries) {
    // Entries of 5 A, 3 B and 2 A added to an empty sum give 7 A, 3 B.
    for (const auto& entry : entries) {
        auto it = std::find_if(sum.begin(), sum.end(), [&](const auto& s) { return s.itemType == entry.itemType; });
        if (it == sum.end())
            sum.push_back(entry);
        else
            it->num += entry.num;
    }
}

// A rank without a row gives an empty list, so callers can loop over the result unchecked.
std::vector<ItemResource> ResolveReward(int32_t rank) {
    auto row = Vrel::StaticGroup<EquipResolveInfo>::GetStaticInfoById(rank);
    return row ? row->reward : std::vector<ItemResource>{};
}

// An item without a static row counts as part 0, so InPart matches it only for part 0 or for -1,
// which means every part.
int32_t PartOf(const EquipData& item) {
    auto row = item.StaticInfo();
    return row ? row->parts : 0;
}
int32_t QualityOf(const EquipData& item) {
    auto row = item.StaticInfo();
    return row ? row->quality : 0;
}

void SendChange(Vrel::EventArgsPtr args = nullptr) {
    Vrel::VrelExtend::SendEvent(nullptr, EquipManager::kChangeEvent, std::move(args));
}

// Null entries are skipped before the predicate sees them. The result has the container's order,
// so the callers sort it themselves.
template <class Pred> ItemList Owned(Pred pred) {
    ItemList list;
    for (const auto& [uuid, item] : EquipManager::OwnedEquipment().Infos())
        if (item && pred(*item)) list.push_back(item);
    return list;
}

bool InPart(const EquipData& item, int32_t part) { return part == -1 || PartOf(item) == part; }

std::string ColouredRankName(int32_t rank) {
    return "<color=#" + Vrel::ExTools::GetHtmlColor(EquipManager::GetEquipColorByRank(rank)) + ">" +
           Vrel::StaticText::GetText(EquipManager::GetRankNameKey(rank)) + "</color>";
}

} // namespace

// The refund is worked out before the item is removed, and is returned rather than granted. With
// isSave false no change event is sent, so the caller has to save the indexes and send it, as the
// list overload does. A null item gives an empty result.
std::vector<ItemResource> EquipManager::RemoveEquip(const std::shared_ptr<EquipData>& item, bool returnRankMaterial,
                                                    bool isSave, bool isResolve) {
    if (!item) return {};
    TakeDownEquip(item);
    std::vector<ItemResource> refund = GetCostUpgradeItemByData(item);
    if (returnRankMaterial) {
        const auto reward = ResolveReward(item->EquipRank());
        refund.insert(refund.end(), reward.begin(), reward.end());
    }
    if (isResolve) EventTracker::TrackEvent("EquipBreakDown", std::to_string(item->Id()));
    // Upgrade costs and the rank reward can name the same resource, so they are merged into one
    // entry each.
    std::vector<ItemResource> result;
    AddInto(result, refund);
    if (auto* redPoints = RedPointsManager::instance.get()) redPoints->RemoveEquipRemoveRedpoint(item);
    OwnedEquipment().RemoveInfo(item, isSave);
    if (isSave) SendChange();
    RefreshLinkEquipMaterial();
    return result;
}

std::vector<ItemResource> EquipManager::RemoveEquip(const ItemList& items, bool returnRankMaterial, bool isResolve) {
    std::vector<ItemResource> sum;
    // Each item is removed unsaved; the index save and the change event then happen once for the
    // whole batch, instead of once per item.
    for (const auto& item : items) AddInto(sum, RemoveEquip(item, returnRankMaterial, false, isResolve));
    OwnedEquipment().SaveIndexes();
    SendChange();
    return sum;
}

std::vector<ItemResource> EquipManager::ResetRequipLv(const std::shared_ptr<EquipData>& item) {
    auto row = item ? item->StaticInfo() : nullptr;
    if (!row) return {};
    // The refund and the copy count are taken before the level and rank are set back, since the
    // count is looked up by the item's current rank.
    auto refund = GetCostUpgradeItemByData(item);
    // The table's number includes the item itself, which stays: 3 means two new copies. A result
    // of 0 gives -1, and the loop does not run.
    const int32_t copies = GetResetRequipNum(item) - 1;
    for (int32_t i = 0; i < copies; ++i) GetEquipByInfo(row, true);
    item->SetLv(1);
    item->SetEquipRank(GetInitEquipRank(row->quality));
    item->Save();
    EventTracker::TrackEvent("EquipReset", std::to_string(item->Id()));
    SendChange(Vrel::MakeEventArgs(item));
    return refund;
}

// An empty optional means nothing was paid or changed, as every check comes before the first
// write. An empty list inside it means the reset took place with nothing to refund.
std::optional<std::vector<ItemResource>> EquipManager::PayAndReset(const std::shared_ptr<EquipData>& item,
                                                                   int32_t diamonds) {
    auto* user = UserDataManager::instance();
    if (!user || !item || !item->StaticInfo() || UserDataManager::GetItemCount(ItemType::Diamond) < diamonds)
        return std::nullopt;
    Vrel::DataCoder::Group together; // the diamonds, the copies, the item and the refund land as one change
    user->AddUserItem(ItemType::Diamond, -diamonds, true);
    auto refund = ResetRequipLv(item);
    for (const auto& r : refund) user->AddUserItem(r.itemType, r.num, false);
    return refund;
}

// Only purple and blue items have a return count, each in its own column of the current rank's
// row. Other qualities, a missing rank row or a null item give 0, so a reset creates no copies.
int32_t EquipManager::GetResetRequipNum(const std::shared_ptr<EquipData>& item) {
    if (!item) return 0;
    auto rankRow = Vrel::StaticGroup<EquipRankInfo>::GetStaticInfoById(item->EquipRank());
    if (!rankRow) return 0;
    switch (static_cast<EquipQuality>(QualityOf(*item))) {
    case EquipQuality::Purple: return rankRow->returnNum1;
    case EquipQuality::Blue: return rankRow->returnNum2;
    default: return 0;
    }
}

// Picks by current rank, not by quality, and leaves out items that are worn or linked.
EquipManager::ItemList EquipManager::GetQuickResolveEquip() {
    auto list = Owned([](const EquipData& item) {
        return item.EquipRank() == static_cast<int32_t>(EquipRank::Green) && !item.isEquip && !item.isLinkEquip;
    });
    PackageSort(list, PackageSortType::ByLevel, SortType::Resolve);
    return list;
}

EquipManager::ItemList EquipManager::GetCanResolveEquipByPart(int32_t part) {
    auto list = Owned([&](const EquipData& item) { return InPart(item, part) && !item.isEquip && !item.isLinkEquip; });
    PackageSort(list, PackageSortType::ByPart, SortType::Resolve);
    return list;
}

EquipManager::ItemList EquipManager::GetCanResetEquipByPart(int32_t part) {
    auto list = Owned([&](EquipData& item) {
        // Fresh needs both conditions, so a level 1 item above its start rank can still be reset.
        // Worn items are listed too, unlike for resolving, because a reset keeps the item; linked
        // ones are not.
        const bool fresh = item.Lv() <= 1 && item.EquipRank() <= GetInitEquipRank(QualityOf(item));
        return InPart(item, part) && !item.isLinkEquip && !fresh;
    });
    PackageSort(list, PackageSortType::ByLevel, SortType::Reset);
    return list;
}

bool EquipManager::IsAutoResolveEquip(int32_t rank) {
    auto* user = UserDataManager::instance();
    if (!user) return false;
    const auto& ranks = user->AutoResolveList.Value();
    // The saved list may be absent, which counts as no rank chosen.
    return ranks && std::find(ranks->begin(), ranks->end(), rank) != ranks->end();
}

// Only ranks 0 and 1 are looked at. Both chosen use the text with two names, one chosen uses the
// text with a single name, and none gives an empty string.
std::string EquipManager::GetAutoResolveTip() {
    const bool green = IsAutoResolveEquip(0), blue = IsAutoResolveEquip(1);
    if (green && blue)
        return Vrel::TextFormat::Format(Vrel::StaticText::GetText("开启宝箱_分解提示2"), ColouredRankName(0),
                                        ColouredRankName(1));
    if (green || blue)
        return Vrel::TextFormat::Format(Vrel::StaticText::GetText("开启宝箱_分解提示1"),
                                        ColouredRankName(green ? 0 : 1));
    return {};
}

EquipManager::AutoResolveResult EquipManager::EquipAutoResolveFilter(const std::vector<DataStruct::BoxUnit>& units) {
    using Unit = DataStruct::BoxUnit;
    AutoResolveResult result;
    for (const auto& unit : units) {
        // Rank -1 marks a unit that is not equipment or has no static row; it passes through
        // unchanged. Equipment given by id is judged by the start rank of its quality.
        int32_t rank = -1;
        if (unit.type == Unit::EquipWithRank) {
            rank = unit.equipRank;
        } else if (unit.type == Unit::EquipById) {
            auto row = GetEquipInfo(unit.id);
            rank = row ? GetInitEquipRank(row->quality) : -1;
        }
        if (rank < 0 || !IsAutoResolveEquip(rank)) {
            result.units.push_back(unit);
            continue;
        }
        for (const auto& entry : ResolveReward(rank)) {
            const int32_t id = static_cast<int32_t>(entry.itemType);
            // Rewards join an item entry already in the result, whether it was dropped or came
            // from an earlier resolve. With 10 of an item listed and a reward of 5 of it, that
            // entry becomes 15; without one, a new entry is added.
            auto it = std::find_if(result.units.begin(), result.units.end(),
                                   [&](const Unit& u) { return u.type == Unit::Item && u.id == id; });
            if (it != result.units.end())
                it->num += entry.num;
            else
                result.units.emplace_back(Unit::Item, id, entry.num);
        }
        // Set for each resolved unit, even when its rank has no reward row and nothing was added.
        result.anyResolved = true;
    }
    return result;
}
