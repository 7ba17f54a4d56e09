// The profession transform: an awakened purple item hands its rank and level to a random purple
// item of the same part made for another hero, and goes back to its start.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "framework/save/DataCoder.h"
#include "player/ItemType.h"
#include "player/UserDataManager.h"

EquipManager::ItemList EquipManager::GetCanTransformEquipByPart(int32_t part) {
    ItemList list;
    for (const auto& [uuid, item] : OwnedEquipment().Infos()) {
        auto row = item ? item->StaticInfo() : nullptr;
        if (!row || row->quality != static_cast<int32_t>(EquipQuality::Purple) || item->isLinkEquip) continue;
        if (item->EquipRank() <= static_cast<int32_t>(EquipRank::Purple)) continue;
        if (part == -1 || row->parts == part) list.push_back(item);
    }
    PackageSort(list, PackageSortType::ByLevel, SortType::Reset);
    return list;
}

std::vector<std::shared_ptr<EquipInfo>> EquipManager::GetTransformPool(const std::shared_ptr<EquipData>& item) {
    auto row = item ? item->StaticInfo() : nullptr;
    const RoleProfession target = EquipTransformSelectProfession();
    // Only a hero is a target: any other value would match every row of the table.
    if (!row || std::find(std::begin(RoleProfessions::All), std::end(RoleProfessions::All), target) ==
                    std::end(RoleProfessions::All))
        return {};
    // Rows of the target hero, then of its class in general; rows for every class never come.
    auto pool = GetEquipmentInfoList(row->parts, -1, target, row->quality);
    for (auto& general : GetEquipmentInfoList(row->parts, -1, target / 100 * 100, row->quality))
        pool.push_back(std::move(general));
    return pool;
}

std::shared_ptr<EquipData> EquipManager::TransformRequip(const std::shared_ptr<EquipData>& item) {
    auto row = item ? item->StaticInfo() : nullptr;
    if (!row) {
        engine::Log::Error("EquipManager: TransformRequip needs an owned item with an equipment row");
        return nullptr;
    }
    const auto pool = GetTransformPool(item);
    // Checked before anything changes; the panel asks the same pool before it takes the price.
    if (pool.empty()) {
        engine::Log::Error("EquipManager: no open equipment of part " + std::to_string(row->parts) + " and quality " +
                           std::to_string(row->quality) + " for profession " +
                           std::to_string(EquipTransformSelectProfession()) + "; item " + std::to_string(item->Id()) +
                           " is not transformed");
        return nullptr;
    }
    const auto& picked = pool[static_cast<size_t>(engine::Random::Gameplay().Range(0, static_cast<int>(pool.size())))];
    auto created = GetEquipByInfo(picked, item->EquipRank(), item->Lv());
    item->SetLv(1);
    item->SetEquipRank(GetInitEquipRank(row->quality));
    item->Save();
    Vrel::VrelExtend::SendEvent(nullptr, kChangeEvent, Vrel::MakeEventArgs(item));
    return created;
}

std::shared_ptr<EquipData> EquipManager::PayAndTransform(const std::shared_ptr<EquipData>& item, int32_t diamonds) {
    auto* user = UserDataManager::instance();
    if (!user || UserDataManager::GetItemCount(ItemType::Diamond) < diamonds) return nullptr;
    Vrel::DataCoder::Group together; // the diamonds, the emptied item and the new one land as one change
    auto created = TransformRequip(item);
    if (created) user->AddUserItem(ItemType::Diamond, -diamonds, true);
    return created;
}
