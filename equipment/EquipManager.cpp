#include "equipment/EquipManager.h"

#include <array>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "equipment/EquipData.h"
#include "framework/tables/DynamicInfoLinks.h"
#include "framework/tables/StaticGroup.h"

namespace {
engine::Ref<EquipManager>& Instance() {
    static engine::Ref<EquipManager> instance;
    return instance;
}
// Equipped uuid per part 1 to 6.
std::array<int32_t, EquipManager::kPartCount>& EquippedUuids() {
    static std::array<int32_t, EquipManager::kPartCount> uuids{};
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "EquipManager equipped uuids", uuids);
    return uuids;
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

void EquipManager::SetEquipped(int32_t part, int32_t uuid) {
    if (part < 1 || part > kPartCount) {
        engine::Log::Error("EquipManager: no equipment part " + std::to_string(part) + " (parts are 1 to 6)");
        return;
    }
    EquippedUuids()[static_cast<size_t>(part - 1)] = uuid;
}

std::shared_ptr<EquipData> EquipManager::EquippedWeapon() {
    const int32_t uuid = EquippedUuids()[kWeaponPart - 1];
    return uuid ? OwnedEquipment().GetInfoByUuid(uuid) : nullptr;
}

std::map<int32_t, std::shared_ptr<EquipData>> EquipManager::EquippedEquipment() {
    std::map<int32_t, std::shared_ptr<EquipData>> set;
    for (int32_t part = 1; part <= kPartCount; ++part) {
        const int32_t uuid = EquippedUuids()[static_cast<size_t>(part - 1)];
        set[part] = uuid ? OwnedEquipment().GetInfoByUuid(uuid) : nullptr;
    }
    return set;
}

bool EquipData::IsSkillTakeEffect() const {
    auto row = StaticInfo();
    if (!row) return false;
    if (row->parts == EquipManager::kWeaponPart) return true;
    // A row of a whole profession family (100, 200, 300) goes with each of its professions.
    const int32_t weapon = EquipManager::GetCurProfession();
    const int32_t p = row->profession;
    return p == 0 || p == weapon || (p % 100 == 0 && p / 100 == weapon / 100);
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
