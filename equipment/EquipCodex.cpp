#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"

// The codex: what owned items have reached per equipment id, and the bonus slots that unlocks.

void EquipManager::ReloadCollectRecords() {}

void EquipManager::InitAllCollectEquipSdgInfo() {}

void EquipManager::CollectOneEquip(const EquipData& item) { ChangeOneCollectEquip(item.Id(), item.EquipRank()); }

void EquipManager::ChangeOneCollectEquip(int32_t, int32_t) {}

int32_t EquipManager::GetCollectRank(int32_t) { return -1; }

std::vector<std::vector<std::shared_ptr<DataStruct::SkillInfo>>> EquipManager::GetAllCollectEquipAttributes() {
    return {};
}
