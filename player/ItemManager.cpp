/*
 * Loads the item table and answers lookups, reward draws and shard checks from it. Awake claims
 * the single instance and then fills the table group; the static lookups read that group, not the
 * instance. The set of looked-at item types is held apart from the table, in a saved set shared by
 * its readers and its writer.
 */
#include "player/ItemManager.h"

#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "engine/core/StateRegistry.h"
#include "framework/WeightInfo.h"
#include "framework/tables/StaticGroup.h"
#include "player/ItemTables.h"
#include "player/UserDataManager.h"

namespace {
engine::Single<ItemManager>& InstanceRef() {
    static engine::Single<ItemManager> instance;
    return instance;
}
} // namespace

ItemManager* ItemManager::Instance() { return InstanceRef().get(); }

std::shared_ptr<ItemTaleData> ItemManager::GetOneItem(ItemType type) { return GetOneItem(static_cast<int32_t>(type)); }

std::shared_ptr<ItemTaleData> ItemManager::GetOneItem(int32_t id) {
    return Vrel::StaticGroup<ItemTaleData>::GetStaticInfoById(id);
}

// Tests for crossing the threshold: with 55 held, an offset of 5 gives true and 4 gives false,
// while 60 already held is false for every offset.
bool ItemManager::IsScarceDebris(ItemType itemType, int32_t offsetNum) {
    if (!ItemIds::InRange(itemType, ItemIds::kShardFirst, ItemIds::kShardLast)) return false;
    const int64_t held = UserDataManager::GetItemCount(itemType);
    return held < kScarceDebrisCount && held + offsetNum >= kScarceDebrisCount;
}

std::map<ItemType, int32_t> ItemManager::GetItemBoxReward(ItemType itemType) {
    std::map<ItemType, int32_t> result;
    auto row = GetOneItem(itemType);
    if (!row) return result;
    for (const auto* list : {&row->reward1, &row->reward2, &row->reward3}) {
        if (list->empty()) continue;
        if (auto drawn = Vrel::WeightInfo::GetRandomInfo(*list)) result[drawn->itemType] += drawn->num;
    }
    return result;
}

std::shared_ptr<ItemTaleData> ItemManager::RandomGetItem() {
    int count = 0;
    const ItemType* all = ItemIds::All(count);
    // The draw has six outcomes, so the first id wins 1 time in 6 and the second 5 in 36: earlier
    // ids are likelier. The loop stops at the first hit, so the number of gameplay draws used
    // varies.
    for (int i = 0; i < count; ++i)
        if (engine::Random::Gameplay().Range(-1, 5) == 1) return GetOneItem(all[i]);
    return GetOneItem(ItemType::Energy);
}

void ItemManager::Awake() {
    // A component whose claim fails leaves here, before the table would be loaded again.
    if (!InstanceRef().Claim(this)) return;
    Vrel::StaticGroup<ItemTaleData>::ReloadFromJsonFile(kTableItem);
}

void ItemManager::OnDestroy() { InstanceRef().Release(this); }

Vrel::AutoSaveHashSet<ItemType>& ItemManager::AlreadyLookItemType() {
    auto make = [] { return Vrel::AutoSaveHashSet<ItemType>{"AlreadyLookItemType", {}}; };
    static auto looked = make();
    // Read from the save: starts over with the save too.
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::KeepAs(engine::StateLayer::Game, "ItemManager looked item types", looked, make, true);
    return looked;
}

bool ItemManager::IsItemTypeLooked(ItemType type) {
    const auto& looked = AlreadyLookItemType().Value();
    return looked && looked->contains(type);
}

bool ItemManager::LookItemType(ItemType type) {
    auto& looked = AlreadyLookItemType();
    if (!looked.Value()) looked.SetValue(std::unordered_set<ItemType>{});
    // The insert changes the held set in place, so Save must follow; a repeat returns before any
    // write.
    if (!looked.Value()->insert(type).second) return false;
    looked.Save();
    return true;
}
