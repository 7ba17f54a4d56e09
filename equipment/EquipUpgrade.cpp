// Levels of owned items: the cost of a level, single and one-key upgrades, and the checks the
// badges and the shop read.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "framework/save/DataCoder.h"
#include "meta/daily/AchievementManager.h"
#include "player/ItemType.h"
#include "player/RewardUnits.h"
#include "player/UserDataManager.h"
#include "services/analytics/EventTracker.h"

namespace {

int64_t Held(ItemType type) { return UserDataManager::GetItemCount(type); }

bool CanPay(const std::vector<ItemResource>& costs) {
    for (const auto& cost : costs)
        if (Held(cost.itemType) < cost.num) return false;
    return true;
}

// Spends every cost; false, nothing spent, when one is not held.
bool Pay(const std::vector<ItemResource>& costs) {
    auto* user = UserDataManager::instance();
    if (!user || !CanPay(costs)) return false;
    for (const auto& cost : costs) user->AddUserItem(cost.itemType, -cost.num, true);
    return true;
}

// An item without a table row gives part 0. GetEquipMinLv counts parts from 1, so a level stored
// under 0 does not touch its result.
int32_t PartOf(const EquipData& item) {
    auto row = item.StaticInfo();
    return row ? row->parts : 0;
}

// Keeps the analytics line of an upgrade: a step onto 21, 41, ... is a break-through.
void TrackUpgrade(const std::shared_ptr<EquipData>& item) {
    const int32_t lv = item->Lv();
    const std::string id = std::to_string(item->Id());
    // Level 1 also leaves remainder 1, so the first test keeps it out. With a step of 20, going
    // from 20 to 21 gives 21 % 20 = 1 and is sent as a break-through; 22 is sent as a plain
    // upgrade.
    if (lv > EquipManager::kBreakStep && lv % EquipManager::kBreakStep == 1)
        EventTracker::TrackEvent("EquipBreakThrough", id + "|" + std::to_string(item->breakNum));
    else
        EventTracker::TrackEvent("EquipUpgrade", id + "|" + std::to_string(lv));
}

void ShowNoUpgradeBubble() { EquipManager::ShowBubbleAtSelected(EquipManager::kNoUpgradeBubble); }

} // namespace

// Asks only whether the next level can be paid from what is held. The level cap is a separate
// test, which ScarceUpgradeItem and PayAndUpgradeOne make themselves.
bool EquipManager::IsEquipUpgrade(const std::shared_ptr<EquipData>& item) {
    return item && CanPay(GetUpgradeItem(item->Lv()));
}

// Returns the id of the first cost, in row order, that is short, passing over coins. Zero
// therefore means no item, nothing short, or a shortage of coins alone.
int32_t EquipManager::EquipUpgradeScarceResource(const std::shared_ptr<EquipData>& item) {
    if (!item) return 0;
    for (const auto& cost : GetUpgradeItem(item->Lv()))
        if (cost.itemType != ItemType::Coin && Held(cost.itemType) < cost.num) return ItemIds::Id(cost.itemType);
    return 0;
}

bool EquipManager::ScarceUpgradeItem(int32_t itemType) {
    for (const auto& [uuid, item] : OwnedEquipment().Infos())
        if (item && !item->isMaxLv() && !IsEquipUpgrade(item) && EquipUpgradeScarceResource(item) == itemType)
            return true;
    return false;
}

int32_t EquipManager::IsEquipmentUpgrade() {
    const auto set = EquippedEquipment();
    for (int32_t part = 1; part <= static_cast<int32_t>(set.size()); ++part) {
        const auto it = set.find(static_cast<EquipPart>(part));
        if (it != set.end() && IsEquipUpgrade(it->second)) return part;
    }
    return -1;
}

// Adds up the cost rows of the levels already climbed, one entry per item type: a level 4 item
// sums rows 1, 2 and 3, and a level 1 item gives an empty list.
std::vector<ItemResource> EquipManager::GetCostUpgradeItemByData(const std::shared_ptr<EquipData>& item) {
    std::vector<ItemResource> sum;
    if (!item) return sum;
    const int32_t lv = item->Lv();
    for (int32_t step = 1; step < lv; ++step) {
        for (const auto& cost : GetUpgradeItem(step)) {
            auto it = std::find_if(sum.begin(), sum.end(), [&](const auto& s) { return s.itemType == cost.itemType; });
            if (it == sum.end())
                sum.push_back(cost);
            else
                it->num += cost.num;
        }
    }
    return sum;
}

// lv is the number of levels to add, not the level to reach. Nothing is charged here:
// PayAndUpgradeOne and QuickUpgrade take the price first and keep lv within the cap.
bool EquipManager::EquipUpgrade(const std::shared_ptr<EquipData>& item, int32_t lv, bool sendChangeEvent,
                                bool sendUpgradeEvent) {
    if (!item) {
        engine::Log::Error("EquipManager: EquipUpgrade without an item; nothing upgraded");
        return false;
    }
    if (item->Lv() >= item->MaxLv()) {
        engine::Log::Error(kMaxLvError);
        return false;
    }
    item->SetLv(item->Lv() + lv);
    item->Save();

    const int32_t part = PartOf(*item);
    auto dic = EquipPartMaxLvDic();
    auto entry = dic.find(part);
    // The stored value is the best level reached for the part and only goes up here, so a weaker
    // item in the same part leaves it alone.
    if (entry == dic.end() || entry->second < item->Lv()) {
        dic[part] = item->Lv();
        SetEquipPartMaxLvDic(std::move(dic));
    }

    // Read when the call runs, so a batch of upgrades reports the levels reached.
    Vrel::VrelExtend::DelayCall(
        Vrel::WeakHolder(instance()), 0.0f, [item] { TrackUpgrade(item); }, false);

    AchievementManager::AddEveryDayTaskProgerss(EveryDayTaskType::EquipUpgrade, lv);
    // These come after the table is written, because GetEquipMinLv reads the stored best levels;
    // asked earlier it would report the state before this upgrade.
    AchievementManager::EqualAchievementValue(AchievementType::UpgradeOneEquip, GetEquipMaxLv());
    AchievementManager::EqualAchievementValue(AchievementType::UpgradeSixParts, GetEquipMinLv());

    if (sendChangeEvent) Vrel::VrelExtend::SendEvent(nullptr, kChangeEvent, Vrel::MakeEventArgs(item));
    if (sendUpgradeEvent) Vrel::VrelExtend::SendEvent(nullptr, kUpgradeEvent, Vrel::MakeEventArgs(item));
    return true;
}

bool EquipManager::PayAndUpgradeOne(const std::shared_ptr<EquipData>& item) {
    if (!item) return false;
    // Refused before Pay, because EquipUpgrade would turn the item down only after its price was
    // gone.
    if (item->isMaxLv()) {
        engine::Log::Error(kMaxLvError);
        return false;
    }
    Vrel::DataCoder::Group together; // the price and the level land as one change
    if (!Pay(GetUpgradeItem(item->Lv()))) return false;
    return EquipUpgrade(item, 1, true, true);
}

bool EquipManager::QuickUpgrade() {
    // One entry per worn item, in part order; every planned step of an item costs the row of the
    // level it started from.
    struct Plan {
        std::shared_ptr<EquipData> item;
        std::vector<ItemResource> cost;
        int32_t steps = 0;
        int32_t order = -1; // when it was first planned
    };
    std::vector<Plan> plans;
    for (const auto& [part, item] : EquippedEquipment())
        if (item) plans.push_back({item, GetUpgradeItem(item->Lv())});

    // In order of first reservation.
    std::vector<std::pair<ItemType, int64_t>> reserved;
    // The returned reference points into the vector and is good only until a new type is added, so
    // it is used at once.
    auto reservedOf = [&](ItemType type) -> int64_t& {
        for (auto& [t, n] : reserved)
            if (t == type) return n;
        return reserved.emplace_back(type, 0).second;
    };
    auto reservedAmount = [&](ItemType type) -> int64_t {
        for (const auto& [t, n] : reserved)
            if (t == type) return n;
        return 0;
    };

    int32_t nextOrder = 0;
    while (true) {
        // Each round gives one step to the item with the lowest planned level; the strict < lets
        // the earlier part win a tie. With levels 3 and 5 in part order and plenty of materials,
        // the first item goes to 4, 5 and 6, and only then does the second move to 6.
        Plan* choice = nullptr;
        for (auto& plan : plans) {
            const int32_t at = plan.item->Lv() + plan.steps;
            // A multiple of kBreakStep ends an item's batch, so a break-through is left to the
            // single upgrade. Either limit bounds the steps, so the loop ends even for items that
            // cost nothing.
            if (at % kBreakStep == 0 || at >= plan.item->MaxLv()) continue;
            bool affordable = true;
            for (const auto& cost : plan.cost)
                affordable = affordable && Held(cost.itemType) - reservedAmount(cost.itemType) >= cost.num;
            if (affordable && (!choice || at < choice->item->Lv() + choice->steps)) choice = &plan;
        }
        if (!choice) break;
        for (const auto& cost : choice->cost) reservedOf(cost.itemType) += cost.num;
        // Only the first step sets the order, so the upgrades later run in the order the items
        // were first chosen, each with all its steps at once.
        if (choice->steps++ == 0) choice->order = nextOrder++;
    }

    Vrel::DataCoder::Group together; // every price and every level land as one change
    if (auto* user = UserDataManager::instance())
        for (const auto& [type, amount] : reserved) user->AddUserItem(type, static_cast<int32_t>(-amount), true);

    std::vector<const Plan*> planned;
    for (const auto& plan : plans)
        if (plan.steps > 0) planned.push_back(&plan);
    std::sort(planned.begin(), planned.end(), [](const Plan* a, const Plan* b) { return a->order < b->order; });
    int32_t successes = 0;
    for (const Plan* plan : planned) successes += EquipUpgrade(plan->item, plan->steps, false, true) ? 1 : 0;
    if (successes == 0) {
        ShowNoUpgradeBubble();
        return false;
    }
    Vrel::VrelExtend::SendEvent(nullptr, kChangeEvent);
    return true;
}

int32_t EquipManager::GetEquipMinLv() {
    const auto dic = EquipPartMaxLvDic();
    int32_t lowest = 0;
    for (int32_t part = 1; part <= kEquipPartCount; ++part) {
        auto it = dic.find(part);
        // A part with no entry counts as 0, so the result stays 0 until every part has a stored
        // level: best levels 12 and 9 with the rest missing give 0.
        const int32_t lv = it == dic.end() ? 0 : it->second;
        lowest = part == 1 ? lv : std::min(lowest, lv);
    }
    return lowest;
}
