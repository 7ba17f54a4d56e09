// Awakening: an owned item's rank rises by one, consuming other owned items as materials.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "equipment/EquipTables.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "framework/tables/StaticGroup.h"
#include "meta/daily/AchievementManager.h"
#include "services/analytics/EventTracker.h"
#include "ui/mainscene/RedPointsManager.h"

namespace {

using ItemPtr = std::shared_ptr<EquipData>;

// The owned items in no hero's set, in group order.
std::vector<ItemPtr> FreeOwnedItems() {
    std::vector<ItemPtr> items;
    // A group entry can be null, so the pointer is tested before its flag.
    for (const auto& [uuid, item] : EquipManager::OwnedEquipment().Infos())
        if (item && !item->isEquip) items.push_back(item);
    return items;
}

bool Contains(const std::vector<int32_t>& uuids, int32_t uuid) {
    return std::find(uuids.begin(), uuids.end(), uuid) != uuids.end();
}

// The rank step every awakening shares: the new rank is saved, the codex and the achievement
// follow it.
void RaiseRank(const ItemPtr& item) {
    // Doesn't check for the maximum rank, so callers must do that first. An item at rank 2 goes to
    // 3 and the achievement is lifted to 4, but only if its value is below 4; raising a low item
    // therefore never pulls the record down.
    const int32_t rank = item->EquipRank() + 1;
    item->SetEquipRank(rank);
    item->Save();
    EquipManager::ChangeOneCollectEquip(item->Id(), rank);
    // The achievement's numbers count from 1 where ranks count from 0.
    if (AchievementManager::GetAchievementValue(AchievementType::AwakenRank) < rank + 1)
        AchievementManager::EqualAchievementValue(AchievementType::AwakenRank, rank + 1);
}

void RefreshAwakenBadge(const ItemPtr& item) {
    if (RedPointsManager* badges = RedPointsManager::instance.get()) badges->IsEquipAwaken(item);
}

} // namespace

// Looks up the rule by the rank the item has now, not the one it will reach. A null item or a
// missing row returns the rule with its default values.
EquipManager::AwakenRule EquipManager::GetRankLevelUpMaterial(const std::shared_ptr<EquipData>& item) {
    AwakenRule rule;
    if (!item) return rule;
    // The table is loaded on first use, so callers need no set-up step.
    if (!Vrel::StaticGroup<EquipRankInfo>::HasReloaded())
        Vrel::StaticGroup<EquipRankInfo>::ReloadFromJsonFile(EquipRankInfo::kTablePath);
    auto row = Vrel::StaticGroup<EquipRankInfo>::GetStaticInfoById(item->EquipRank());
    if (!row) {
        engine::Log::Error("EquipManager: no row " + std::to_string(item->EquipRank()) + " in \"" +
                           EquipRankInfo::kTablePath + "\" for the awakening of equipment " +
                           std::to_string(item->Id()) + "; it has no materials");
        return rule;
    }
    rule.materialType = row->materialType;
    rule.materialRank = row->materialRank;
    rule.materialNum = row->materialNum;
    auto info = item->StaticInfo();
    // The key says what a material must match: the item's own id for SameKind, otherwise its parts
    // value, or 0 when it has no static info.
    rule.key =
        rule.materialType == static_cast<int32_t>(MaterialType::SameKind) ? item->Id() : (info ? info->parts : 0);
    return rule;
}

// Decides whether one candidate may be spent on main. It doesn't look at isEquip, so keeping worn
// items out is up to whoever builds the candidate list, as FreeOwnedItems does.
bool EquipManager::IsConformAwakenMaterial(const std::shared_ptr<EquipData>& main,
                                           const std::shared_ptr<EquipData>& candidate) {
    // An item can't be its own material, even through a second object with the same uuid. A uuid
    // of 0 is not used as identity, so two different objects that both have 0 don't count as the
    // same item.
    if (!main || !candidate || candidate == main || (main->uuid != 0 && candidate->uuid == main->uuid) ||
        candidate->isLinkEquip)
        return false;
    const AwakenRule rule = GetRankLevelUpMaterial(main);
    // The rank must match exactly; a higher-ranked candidate is refused too.
    if (candidate->EquipRank() != rule.materialRank) return false;
    switch (static_cast<MaterialType>(rule.materialType)) {
    case MaterialType::SameClass: {
        auto a = main->StaticInfo(), b = candidate->StaticInfo();
        return a && b && a->parts == b->parts;
    }
    case MaterialType::SameKind: return candidate->Id() == main->Id();
    default: return false;
    }
}

// Returns either exactly materialNum items or none, never a partial set. Candidates are taken in
// list order, so the caller's order decides which ones are spent.
std::vector<std::shared_ptr<EquipData>>
EquipManager::GetEquipMaterials(const std::shared_ptr<EquipData>& main, const std::vector<int32_t>& excludedUuids,
                                const std::vector<std::shared_ptr<EquipData>>& candidates) {
    std::vector<ItemPtr> materials;
    if (!main || main->IsMaxEquipRank()) return materials;
    const AwakenRule rule = GetRankLevelUpMaterial(main);
    if (rule.materialNum <= 0) return materials;
    for (const auto& candidate : candidates) {
        if (!candidate || Contains(excludedUuids, candidate->uuid)) continue;
        if (!IsConformAwakenMaterial(main, candidate)) continue;
        materials.push_back(candidate);
        if (static_cast<int32_t>(materials.size()) == rule.materialNum) break;
    }
    // If two are needed and only one was found, that one is dropped, so callers can read "not
    // empty" as "can awaken".
    if (static_cast<int32_t>(materials.size()) < rule.materialNum) materials.clear();
    return materials;
}

// The item itself may be worn, but its materials are drawn only from unworn ones.
bool EquipManager::IsEquipCanAwanke(const std::shared_ptr<EquipData>& item) {
    return !GetEquipMaterials(item, {}, FreeOwnedItems()).empty();
}

// Performs the rank step alone and picks no materials; the caller must have settled those.
void EquipManager::EquipRankLevelUp(const std::shared_ptr<EquipData>& item) {
    if (!item) return;
    if (item->IsMaxEquipRank()) {
        engine::Log::Error(kMaxRankError);
        return;
    }
    // Counted before RaiseRank, so the item already carries the new count when it is saved.
    ++item->awakeNum;
    RaiseRank(item);
    RefreshAwakenBadge(item);
    EventTracker::TrackEvent("EquipAwake", std::to_string(item->Id()) + "|" + std::to_string(item->awakeNum));
    Vrel::VrelExtend::SendEvent(nullptr, kChangeEvent, Vrel::MakeEventArgs(item));
}

// Items at the maximum rank are skipped without stopping the batch. An item listed twice rises
// twice, with the limit tested again each time.
void EquipManager::EquipRankLevelUp(const std::vector<std::shared_ptr<EquipData>>& items) {
    for (const auto& item : items) {
        if (!item) continue;
        if (item->IsMaxEquipRank()) {
            engine::Log::Error(kMaxRankError);
            continue;
        }
        RaiseRank(item);
    }
    // The badges wait for their own loop because whether an item has materials depends on the
    // ranks of the others. A single event without an item then covers the whole batch.
    OwnedEquipment().SaveIndexes();
    for (const auto& item : items)
        if (item) RefreshAwakenBadge(item);
    Vrel::VrelExtend::SendEvent(nullptr, kChangeEvent);
}

// Each group holds the item to raise first, followed by its materials. If free items A, B, C and D
// are of the same kind and rank and each needs one such material, the result is {A, B} and {C, D}.
std::vector<std::vector<std::shared_ptr<EquipData>>> EquipManager::GetQuickEquipRankData(bool isJumpRedPoint) {
    std::vector<std::vector<ItemPtr>> groups;
    const auto candidates = FreeOwnedItems();
    std::vector<int32_t> used;
    auto tryGroup = [&](const ItemPtr& main) {
        // An item already spent as a material can't be raised as well, nor can one item lead two
        // groups.
        if (!main || Contains(used, main->uuid) || main->IsMaxEquipRank()) return false;
        auto materials = GetEquipMaterials(main, used, candidates);
        if (materials.empty()) return false;
        used.push_back(main->uuid);
        std::vector<ItemPtr> group{main};
        for (const auto& m : materials) {
            used.push_back(m->uuid);
            group.push_back(m);
        }
        groups.push_back(std::move(group));
        return true;
    };
    // Worn items go first, so they get first pick of the shared candidates.
    for (const auto& [part, item] : EquippedEquipment()) tryGroup(item);
    // tryGroup stands before the flag in the condition because it does the work of adding the
    // group. With isJumpRedPoint set, the loop ends after the first group led by a free item,
    // while the groups of worn items are all kept.
    for (const auto& candidate : candidates)
        if (tryGroup(candidate) && isJumpRedPoint) break;
    return groups;
}
