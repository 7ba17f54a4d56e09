#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "framework/tables/MultiDynamicGroup.h"

class EquipData;
class EquipInfo;
struct ItemResource;

class EquipActivatedAttribute;
struct SkillAttributeDic;
enum class SkillAttribute : int32_t;
namespace DataStruct {
class SkillInfo;
}
namespace engine {
struct Sprite;
}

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

    // Rank rules by EquipQuality: the start rank, the rank cap (purple 3 and 14, blue 1 and 6,
    // anything else 0 and 0).
    static int32_t GetInitEquipRank(int32_t quality);
    static int32_t GetMaxEquipRank(int32_t quality);
    // The rank's colour; white outside 0..14.
    static engine::Color GetEquipColorByRank(int32_t rank);
    // "equip_rank_" + rank.
    static std::string GetRankNameKey(int32_t rank);
    // The rank's member name as the analytics text writes it ("紫加"); empty outside 0..14.
    static std::string GetEquipRankName(int32_t rank);
    // The class or weapon picture of an EquipProfession; empty for a profession without one.
    static std::string GetProfessionSprite(int32_t equipProfession);
    // The ranks at which a deputy slot 1..3 of an item of that quality gains its levels, in table
    // order.
    static std::vector<int32_t> GetUnlockEffectRank(int32_t quality, int32_t slot);
    // The deputy slots that an item of that quality gains a level in on reaching the rank; empty
    // when the table has no row for them.
    static std::vector<int32_t> GetUnlockEfectByQualityAndRank(int32_t quality, int32_t rank);
    // The cost of one level from lv; a missing row is logged and replaced by the row whose id is
    // the number of rows minus 1.
    static std::vector<ItemResource> GetUpgradeItem(int32_t lv);

    // Link level: the owned items that are not link items, the six of highest level being the link
    // materials; the link level is the sixth's level (1 with fewer than six).
    static std::vector<std::shared_ptr<EquipData>> GetLinkMaterialList();
    static int32_t GetLinkLv();
    static void RefreshLinkEquipMaterial();
    static void RefreshAllLinkEquip();

    // Loads the equipment tables (every one is needed before owned items are read).
    static bool LoadTables();

    // ---- the codex (equipment/EquipCodex.cpp) ---------------------------------------------------
    // Reloads the saved codex: "CollectEquipMaxRankDic" and the records of codex slots.
    static void ReloadCollectRecords();
    // Gives every open equipment row without slots its slots, one per non-empty bonus list.
    static void InitAllCollectEquipSdgInfo();
    // ChangeOneCollectEquip(item's equipment id, item's rank).
    static void CollectOneEquip(const EquipData& item);
    // Raises the codex rank of the id (never lowers it) and unlocks the slots it reaches; always
    // sends "RefreshCardViewRedPoint".
    static void ChangeOneCollectEquip(int32_t equipID, int32_t equipRank);
    // The id's codex rank; -1 when the id was never owned.
    static int32_t GetCollectRank(int32_t equipID);
    static constexpr const char* kCollectRankKey = "CollectEquipMaxRankDic";
    static constexpr const char* kActivationEvent = "ActivationEquipAttribute";
    static constexpr const char* kCodexRedPointEvent = "RefreshCardViewRedPoint";
    // The codex record of an equipment row; null for an id without a row.
    static std::shared_ptr<EquipActivatedAttribute> GetCollectRecord(int32_t equipID);
    // Slot `index` of the id becomes Activated and is saved; sends "ActivationEquipAttribute" (the
    // id) and "RefreshCardViewRedPoint". Callers offer only slots that CanActivate; any other slot
    // is refused with a logged message.
    static void ActivationOneAttribute(int32_t equipID, int32_t index);
    // Some slot of the id CanActivate.
    static bool IsEquipCanActive(int32_t equipId);
    // Some open row (of that EquipQuality) has a slot that CanActivate.
    static bool IsAllEquipHaveCanActive();
    static bool IsHaveEquipQualityCanActive(int32_t quality);
    // The effect list of every Activated slot: rows in table order, slots in order.
    static std::vector<std::vector<std::shared_ptr<DataStruct::SkillInfo>>> GetAllCollectEquipAttributes();
    // Every attribute entry of every effect, summed per attribute in order of first appearance.
    static SkillAttributeDic
    GetAttributesBySkillInfosList(const std::vector<std::vector<std::shared_ptr<DataStruct::SkillInfo>>>& lists);
    // The codex's total bonus.
    static SkillAttributeDic GetAllCollectEquipAttributeDic();
    // Every attribute of the id's slots, with its value where the slot is Activated and 0 elsewhere.
    // `type` is not read.
    static SkillAttributeDic GetOneCollectEquipAttributesDic(int32_t equipID, int32_t type = 0);
    // The pictures of bonus kinds, set on the scene object; GetAdditionEffectSprite picks one by
    // attribute (null, logged, when the list is too short).
    std::vector<std::shared_ptr<const engine::Sprite>> additionEffectSprList;
    static int32_t AdditionEffectSpriteIndex(SkillAttribute attribute);
    std::shared_ptr<const engine::Sprite> GetAdditionEffectSprite(SkillAttribute attribute) const;
    // Points the codex hub's equipment badge (RedPointsManager) at IsAllEquipHaveCanActive.
    static void InstallCodexRedPoint();

    // Becomes the instance when there is none, loads the equipment table, reloads the owned
    // items and gives the framework's records their lookup of owned items by uuid.
    void Awake() override;
    void OnDestroy() override;
};
