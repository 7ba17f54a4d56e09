#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/tables/MultiDynamicGroup.h"

class EquipData;
class EquipInfo;

// The equipment singleton: a component kept across scenes, reached through `instance`.
class EquipManager : public engine::Component {
public:
    static constexpr const char* kTableEquipment = "table/table_Equipment";

    // The first EquipManager created; null before and after it is destroyed.
    static EquipManager* instance();

    // The owned items, by uuid.
    static Vrel::MultiDynamicGroup<EquipData>& OwnedEquipment();

    // The owned item with that uuid, or null.
    std::shared_ptr<EquipData> GetEquipDataByUUID(int32_t uuid) const;

    // The equipment rows that match; -1 for any part, suit, profession or quality.
    static std::vector<std::shared_ptr<EquipInfo>> GetEquipmentInfoList(int32_t part, int32_t suit, int32_t profession,
                                                                        int32_t quality);
    // Adds one owned piece of that equipment row; its uuid, or 0 (logged) when the row is missing.
    static int32_t AddEquip(int32_t rowId);

    // The profession of the equipped weapon; 101 without a weapon.
    static int32_t GetCurProfession();
    // Which owned item is the equipped weapon (0: none). Held for this run of the process until
    // the equipped set is saved by its own feature.
    static void SetEquippedWeapon(int32_t uuid) { SetEquipped(kWeaponPart, uuid); }
    static std::shared_ptr<EquipData> EquippedWeapon();
    // The equipped item of a part 1 to 6 (0: none); other parts are refused with a logged message.
    static void SetEquipped(int32_t part, int32_t uuid);
    // The six parts in order 1 to 6; an empty part holds null.
    static std::map<int32_t, std::shared_ptr<EquipData>> EquippedEquipment();
    static constexpr int32_t kWeaponPart = 1;
    static constexpr int32_t kPartCount = 6;
    // The highest level and rank of owned equipment: owned records carry neither yet, so -1 and 0.
    static int32_t GetEquipMaxLv() { return -1; }
    static int32_t GetMaxEquipRank() { return 0; }

    // Becomes the instance when there is none, loads the equipment table, reloads the owned
    // items and gives the framework's records their lookup of owned items by uuid.
    void Awake() override;
    void OnDestroy() override;
};
