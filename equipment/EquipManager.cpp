#include "equipment/EquipManager.h"

#include "engine/core/Log.h"
#include "equipment/EquipData.h"
#include "framework/tables/DynamicInfoLinks.h"
#include "framework/tables/StaticGroup.h"

namespace {
engine::Ref<EquipManager>& Instance() {
    static engine::Ref<EquipManager> instance;
    return instance;
}
int32_t& EquippedWeaponUuid() {
    static int32_t uuid = 0;
    return uuid;
}

} // namespace

EquipManager* EquipManager::instance() { return Instance().get(); }

Vrel::MultiDynamicGroup<EquipData>& EquipManager::OwnedEquipment() {
    return Vrel::MultiDynamicGroup<EquipData>::Instance();
}

std::shared_ptr<EquipData> EquipManager::GetEquipDataByUUID(int32_t uuid) const {
    return OwnedEquipment().GetInfoByUuid(uuid);
}

void EquipManager::Awake() {
    if (!Instance().get()) Instance() = engine::Ref<EquipManager>(this);
    if (Instance().get() != this) return;
    Vrel::StaticGroup<EquipInfo>::ReloadFromJsonFile(kTableEquipment);
    OwnedEquipment().Reload();
    Vrel::DynamicInfoLinks::SetEquipDataByUuid([](int32_t uuid) -> std::shared_ptr<Vrel::DynamicInfo<>> {
        auto* manager = EquipManager::instance();
        return manager ? manager->GetEquipDataByUUID(uuid) : nullptr;
    });
}

void EquipManager::OnDestroy() {
    if (Instance().get() == this) Instance() = engine::Ref<EquipManager>();
}

void EquipManager::SetEquippedWeapon(int32_t uuid) { EquippedWeaponUuid() = uuid; }

std::shared_ptr<EquipData> EquipManager::EquippedWeapon() {
    const int32_t uuid = EquippedWeaponUuid();
    return uuid ? OwnedEquipment().GetInfoByUuid(uuid) : nullptr;
}

int32_t EquipManager::GetCurProfession() {
    auto weapon = EquippedWeapon();
    auto row = weapon ? weapon->StaticInfo() : nullptr;
    return row ? row->profession : 101;
}

std::vector<std::shared_ptr<EquipInfo>> EquipManager::GetEquipmentInfoList(int32_t part, int32_t suit,
                                                                           int32_t profession, int32_t quality) {
    std::vector<std::shared_ptr<EquipInfo>> rows;
    for (const auto& [id, row] : Vrel::StaticGroup<EquipInfo>::Infos()) {
        if (!row) continue;
        if ((part == -1 || row->parts == part) && (suit == -1 || row->suit == suit) &&
            (profession == -1 || row->profession == profession) && (quality == -1 || row->quality == quality))
            rows.push_back(row);
    }
    return rows;
}

int32_t EquipManager::AddEquip(int32_t rowId) {
    if (!Vrel::StaticGroup<EquipInfo>::GetStaticInfoById(rowId)) {
        engine::Log::Error("EquipManager: equipment row " + std::to_string(rowId) + " does not exist; nothing added");
        return 0;
    }
    const auto uuids = OwnedEquipment().AddDefaultInfo(rowId, 1);
    return uuids.empty() ? 0 : uuids.front();
}
