#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "battle/units/EquipTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "framework/tables/MultiDynamicGroup.h"

enum class WeaponType : int32_t;
enum class ItemType : int32_t;
class EquipData;
class EquipInfo;
struct ItemResource;

class EquipActivatedAttribute;
class DynamicEquipLinkFrameState;
namespace DataStruct {
struct BoxUnit;
}
struct SkillAttributeDic;
enum class SkillAttribute : int32_t;
namespace DataStruct {
class SkillInfo;
}
namespace engine {
struct Sprite;
}

// The equipment singleton: a component kept across scenes, reached through `instance`.
// Its saved values and the owned group are class-wide, so every operation below works on them
// whether or not the component exists; the component runs the start-up (Awake) and the
// migrations (Start).
class EquipManager : public engine::Component {
public:
    static constexpr const char* kTableEquipment = "table/table_Equipment";
    static constexpr const char* kChangeEvent = "EquipItemChange";
    // The weapon every new player starts with.
    static constexpr int32_t kFirstWeapon = 100000;
    // Seconds a link frame cools after its item is taken out.
    static constexpr int32_t takeDownLinkEquipCd = 86400;

    // The first EquipManager created; null before and after it is destroyed.
    static EquipManager* instance();

    // The owned items, by uuid, in the order they were added.
    static Vrel::MultiDynamicGroup<EquipData>& OwnedEquipment();

    // ---- saved values ----
    // The hero whose set is worn (saved "curProfession").
    static RoleProfession curProfession();
    // When not 0, the hero whose set is shown instead (the star-up screen sets it; 0 at start).
    static int32_t RoleStarSwitchProfession();
    static void SetRoleStarSwitchProfession(int32_t profession);
    // Every equipment id ever owned.
    static std::set<int32_t> HaveEquipID();
    // Highest level ever reached per part.
    static std::map<int32_t, int32_t> EquipPartMaxLvDic();
    static RoleProfession EquipTransformSelectProfession();
    static void SetEquipTransformSelectProfession(RoleProfession profession);
    // The single set of old saves (part -> uuid); empty after the start-up migration.
    static std::map<int32_t, int32_t> equipPartItems();
    static void SetEquipPartItems(std::map<int32_t, int32_t> parts);
    // The six uuids of a hero's set (index part - 1, 0 empty); empty when the hero has no set.
    static std::vector<int32_t> ProfessionParts(RoleProfession profession);

    // ---- set views ----
    // The shown set (RoleStarSwitchProfession when not 0, else curProfession) as part -> uuid.
    static std::map<EquipPart, int32_t> CurEquipPartItems();
    // The shown set's owned items; null for an empty part or a uuid no longer owned.
    static EquippedMap GetEquippedEquipment();
    // The set the hero wears now: the try-out set in a trial, the challenge set in a challenge run,
    // otherwise GetEquippedEquipment(). Every reader of the worn items reads this.
    static EquippedMap EquippedEquipment();
    // What the hero's display wears of EquippedEquipment(): parts 1 to 6, an empty piece for an
    // empty part.
    static WornLook EquippedLook();
    // Non-empty parts of the shown set.
    static int32_t EquipedCount();

    // ---- creation and lookup ----
    // The equipment row, or null.
    static std::shared_ptr<EquipInfo> GetEquipInfo(int32_t id);
    // Open rows whose part, suit, profession and quality equal the arguments, in table order; a
    // value that names no member of its enum (-1; 0 for part and quality) matches every row.
    static std::vector<std::shared_ptr<EquipInfo>> GetEquipmentInfoList(int32_t part, int32_t suit, int32_t profession,
                                                                        int32_t quality);
    // GetEquipByInfo(row of id, isSave); null (logged) for an id without a row.
    static std::shared_ptr<EquipData> GetEquipmentById(int32_t id, bool isSave);
    // Creates an owned item: the only way items come to exist. The record is always saved; the
    // group's index only with isSave, so a caller that passes false saves the index
    // (SaveOwnedIndex) once its batch is created. First ownership of an id feeds the codex, the
    // profession unlocks and the achievements of owned blue and purple ids.
    static std::shared_ptr<EquipData> GetEquipByInfo(const std::shared_ptr<EquipInfo>& info, bool isSave);
    // A saved item raised to the rank and level (each within its caps); the codex takes its rank.
    static std::shared_ptr<EquipData> GetEquipByInfo(const std::shared_ptr<EquipInfo>& info, int32_t equipRank,
                                                     int32_t lv);
    // Saves the owned group's index and announces the change, after a batch created with isSave
    // false.
    static void SaveOwnedIndex();
    // A preview item, neither owned nor saved: level 1 at its quality's start rank.
    static std::shared_ptr<EquipData> GetEquipData(const std::shared_ptr<EquipInfo>& info);
    // Raises a preview in place, not saved: rank within the quality's cap, then level within the
    // quality's ceiling. Null gives null.
    static std::shared_ptr<EquipData> GetUpEquipData(const std::shared_ptr<EquipData>& item, int32_t equipRank,
                                                     int32_t lv);
    // The owned item with that uuid, or null.
    static std::shared_ptr<EquipData> GetEquipDataByUUID(int32_t uuid);
    // Owned items of that equipment id.
    static int32_t GetOneEquipCount(int32_t id);
    // Creates and equips the profession's initial items into its own set; a missing id is logged
    // and skipped.
    static void GetInitEquipByProfession(RoleProfession profession);

    // ---- equipping ----
    // A weapon goes into its own hero's set, any other part into curProfession's. True when a
    // slot changed.
    static bool EquipEquipment(const std::shared_ptr<EquipData>& item, bool isSave, bool refreshPlayerShow);
    static bool EquipEquipmentProfession(RoleProfession profession, EquipPart part,
                                         const std::shared_ptr<EquipData>& item);
    static void TakeDownEquipProfession(RoleProfession profession, EquipPart part);
    // Out of every hero's set (before the item is removed).
    static void TakeDownEquip(const std::shared_ptr<EquipData>& item);
    // That part of curProfession's set.
    static void TakeDownEquip(EquipPart part);

    // ---- professions ----
    static void SwitchProfession(RoleProfession profession);
    // The EquipProfession of the worn weapon; 101 without one.
    static int32_t GetCurProfession();
    // The open heroes in their order, then each one's class general value, then 0.
    static std::vector<int32_t> GetOpenProfession();
    static bool IsProfessionOpen(int32_t profession);
    // The equipment professions hero p may use: its class general value, 0, p.
    static std::vector<int32_t> GetEquipProfession(int32_t profession);
    // 101 Sword, 102 Hammer, 202 Bomb, 303 Staff, anything else Bow.
    static WeaponType GetWeaponTypeByEnumType(int32_t profession);
    // The kind of the worn weapon (Bow without one).
    static WeaponType GetWeaponTypeByCurEquipProfession();

    // ---- analytics and refresh ----
    // "|id_rank_level" per worn part in part order, "|0" for an empty part.
    static std::string GetEquipmentStr();
    // Re-assigns each worn item's level (refreshing its break count and the link materials).
    static void RefreshEquipmentEquip();

    // Highest value of EquipPartMaxLvDic over the six parts (a part without an entry counts 0).
    static int32_t GetEquipMaxLv();
    // Highest rank among owned items; 0 when none.
    static int32_t GetMaxEquipRank();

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

    // ---- upgrade and break-through (equipment/EquipUpgrade.cpp) ---------------------------------
    // Levels 20, 40, ... are break points: leaving one is a break-through, which only a single
    // upgrade performs (the detail panel asks first); quick upgrade stops at them.
    static constexpr int32_t kBreakStep = 20;
    static constexpr const char* kMaxLvError = "装备已经是最大强化等级";
    static constexpr const char* kNoUpgradeBubble = "装备信息_气泡_无法强化";
    // Sent with the item after each upgrade that asks for it.
    static constexpr const char* kUpgradeEvent = "EquipUpgrade";
    // The player holds every cost of one level from the item's level (caps are not looked at).
    static bool IsEquipUpgrade(const std::shared_ptr<EquipData>& item);
    // The first cost item other than coins that the player lacks for one level; 0 for none.
    static int32_t EquipUpgradeScarceResource(const std::shared_ptr<EquipData>& item);
    // Some owned item below its cap cannot be paid now and lacks exactly that item first.
    static bool ScarceUpgradeItem(int32_t itemType);
    // The first part 1..6 whose worn item can be paid now; -1 for none.
    static int32_t IsEquipmentUpgrade();
    // What levels 1 .. Lv - 1 cost together, per item id in order of first appearance.
    static std::vector<ItemResource> GetCostUpgradeItemByData(const std::shared_ptr<EquipData>& item);
    // Raises an owned item by lv levels; the caller has paid. False (logged) at the cap.
    static bool EquipUpgrade(const std::shared_ptr<EquipData>& item, int32_t lv, bool sendChangeEvent,
                             bool sendUpgradeEvent);
    // Pays the cost of one level from the item's level and upgrades it by one; false, nothing paid,
    // when a cost is not held or the item is at its cap.
    static bool PayAndUpgradeOne(const std::shared_ptr<EquipData>& item);
    // One-key upgrade of the worn set up to each item's next break point or cap, lowest planned
    // level first; pays everything at once. False, nothing paid, when no step is affordable.
    static bool QuickUpgrade();
    // Lowest value of EquipPartMaxLvDic over the six parts (a part without an entry counts 0).
    static int32_t GetEquipMinLv();
    static void SetEquipPartMaxLvDic(std::map<int32_t, int32_t> dic);

    // ---- awakening (equipment/EquipAwaken.cpp) --------------------------------------------------
    static constexpr const char* kMaxRankError = "已达到该装备的最大品阶，不能继续提升";
    // The material rule of the item's current rank: materialType 1 same equipment id (key = id),
    // 2 same part (key = part).
    struct AwakenRule {
        int32_t materialType = 0;
        int32_t key = 0;
        int32_t materialRank = 0;
        int32_t materialNum = 0;
    };
    static AwakenRule GetRankLevelUpMaterial(const std::shared_ptr<EquipData>& item);
    static bool IsConformAwakenMaterial(const std::shared_ptr<EquipData>& main,
                                        const std::shared_ptr<EquipData>& candidate);
    // The first materialNum fitting candidates in order, skipping excluded uuids; empty when fewer
    // fit or the main item is at its rank cap.
    static std::vector<std::shared_ptr<EquipData>>
    GetEquipMaterials(const std::shared_ptr<EquipData>& main, const std::vector<int32_t>& excludedUuids,
                      const std::vector<std::shared_ptr<EquipData>>& candidates);
    // Materials for the item exist among the owned items in no set.
    static bool IsEquipCanAwanke(const std::shared_ptr<EquipData>& item);
    // One awakening: rank + 1, awakeNum + 1, the codex and the achievement follow. The caller has
    // removed the materials.
    static void EquipRankLevelUp(const std::shared_ptr<EquipData>& item);
    // The quick awakening's batch: each item rank + 1 (awakeNum unchanged), one change event.
    static void EquipRankLevelUp(const std::vector<std::shared_ptr<EquipData>>& items);
    // Groups [main, materials...]: worn items first, then the items in no set (only the first of
    // those with isJumpRedPoint). A material serves one group only.
    static std::vector<std::vector<std::shared_ptr<EquipData>>> GetQuickEquipRankData(bool isJumpRedPoint);

    // ---- pack lists, sorting and quick equip (equipment/EquipPackLists.cpp) ----------------------
    using ItemList = std::vector<std::shared_ptr<EquipData>>;
    using SortWeights = std::array<float, 8>;
    static constexpr const char* kBestEquipBubble = "装备信息_气泡_最强装备";
    // Weights by property: can awaken, level, rank, part, profession, id, quality, in a set.
    static SortWeights PackageSortWeights(PackageSortType packageSortType, SortType sortType);
    static SortWeights FrameSortWeights(PackageSortType packageSortType);
    static void PackageSort(ItemList& list, PackageSortType packageSortType, SortType sortType);
    // Highest score first; equal scores keep their input order.
    static ItemList AutoSort(const ItemList& list, const SortWeights& weights);
    // Linked, cooling, open, not open, big-locked; linked frames by their items and the weights.
    static void PackageSort(std::vector<std::shared_ptr<DynamicEquipLinkFrameState>>& frames,
                            PackageSortType packageSortType);
    // Items in no set the hero may use (reverse: those it may not).
    static ItemList GetEquipPackageInfo(RoleProfession profession, PackageSortType sortType, bool reverse,
                                        SortType sort);
    static ItemList GetEquipPackageInfo(EquipSuit suit, int32_t part);
    static ItemList GetEquipPackageInfo(EquipSuit suit);
    // Items of the part (-1 every part); see the awakening and noEquip filters in the .cpp.
    static ItemList GetEquipPackageInfo(int32_t part, SortType sortType, bool noEquip);
    static ItemList GetEquipPackageInfo(bool haveSort);
    // Wears the best item of each part the hero may use; false (with a bubble) when nothing changed.
    static bool QuickEquip(RoleProfession profession);
    static void EquipSort(ItemList& list);
    static void AwakenEquipSort(ItemList& list);
    static bool GetBagHaveShowEquip();
    static bool GetAllEquippedEquipMoreLv(int32_t lv);
    // The floating bubble of a refused button at the selected UI object (none selected: nothing).
    static void ShowBubbleAtSelected(const char* key);

    // ---- resolve, reset and auto-resolve (equipment/EquipResolve.cpp) ---------------------------
    // Removes an owned item and returns what its levels cost (and its rank's resolve reward);
    // granting is the caller's.
    static std::vector<ItemResource> RemoveEquip(const std::shared_ptr<EquipData>& item, bool returnRankMaterial,
                                                 bool isSave, bool isResolve);
    // A batch: the index is saved and the change announced once.
    static std::vector<ItemResource> RemoveEquip(const ItemList& items, bool returnRankMaterial, bool isResolve);
    // Back to level 1 and the start rank; the copies for the ranks gained are created here, the
    // returned level refund is the caller's to grant.
    static std::vector<ItemResource> ResetRequipLv(const std::shared_ptr<EquipData>& item);
    static int32_t GetResetRequipNum(const std::shared_ptr<EquipData>& item);
    static ItemList GetQuickResolveEquip();
    static ItemList GetCanResolveEquipByPart(int32_t part);
    static ItemList GetCanResetEquipByPart(int32_t part);
    static bool IsAutoResolveEquip(int32_t rank);
    static std::string GetAutoResolveTip();
    struct AutoResolveResult {
        bool anyResolved = false;
        std::vector<DataStruct::BoxUnit> units;
    };
    static AutoResolveResult EquipAutoResolveFilter(const std::vector<DataStruct::BoxUnit>& units);

    // ---- link and link frames (equipment/EquipLink.cpp) -----------------------------------------
    // The saved frame records, one per row of "table/table_EquipLinkFrame", in table order.
    static std::vector<std::shared_ptr<DynamicEquipLinkFrameState>> LinkFrames();
    static void ReloadLinkFrames();
    static void RefreshLinkEquip();
    static void RefreshLinkEquip(const std::shared_ptr<EquipData>& item);
    static ItemList GetCanLinkEquip(int32_t part, PackageSortType sortType, bool sort);
    static void LinkEquip(const std::shared_ptr<EquipData>& item,
                          const std::shared_ptr<DynamicEquipLinkFrameState>& frame);
    static void TakeDownLinkEquip(const std::shared_ptr<DynamicEquipLinkFrameState>& frame);
    // The frames' paid offers, each paid and applied as one change; false, nothing paid, when the
    // frame is not in the state the offer is for or the price is not held. Ending a cooldown takes
    // `diamonds` and makes the frame's cooldown end at `now`.
    static bool PayAndEndLinkCooldown(const std::shared_ptr<DynamicEquipLinkFrameState>& frame, int32_t diamonds,
                                      int64_t now);
    // Opening a frame of cost kind 1 takes its `count` items, or, with `diamonds` above 0 standing in
    // for a shortfall, those diamonds and every item of the kind held.
    static bool PayAndOpenLinkFrame(const std::shared_ptr<DynamicEquipLinkFrameState>& frame, ItemType item,
                                    int32_t count, int32_t diamonds);
    static void RefreshEquipLinkFrameState();
    static std::vector<std::shared_ptr<DynamicEquipLinkFrameState>>
    GetDynamicEquipLinkFrameStates(PackageSortType packageSort);

    // ---- profession transform (equipment/EquipTransform.cpp) ------------------------------------
    static ItemList GetCanTransformEquipByPart(int32_t part);
    // The rows a transform of the item toward EquipTransformSelectProfession draws from; empty
    // when the target is not a hero.
    static std::vector<std::shared_ptr<EquipInfo>> GetTransformPool(const std::shared_ptr<EquipData>& item);
    // The item's rank and level move to a random item of the same part and quality made for
    // EquipTransformSelectProfession (or its class); null, nothing changed, when there is none.
    static std::shared_ptr<EquipData> TransformRequip(const std::shared_ptr<EquipData>& item);
    // The paid reset and transform: `diamonds` taken with the change as one change (the reset's
    // refund granted in it too). Null or empty, nothing paid, when the diamonds are short or the
    // change is refused. The reset gives its refund, the transform the item it made.
    static std::optional<std::vector<ItemResource>> PayAndReset(const std::shared_ptr<EquipData>& item,
                                                                int32_t diamonds);
    static std::shared_ptr<EquipData> PayAndTransform(const std::shared_ptr<EquipData>& item, int32_t diamonds);

    // Becomes the instance when there is none, loads the tables, reloads the owned items (moving
    // old-save levels) and the codex, and gives the framework's records their lookup of owned
    // items by uuid.
    void Awake() override;
    // Before the first frame: every hero gets a set, a new player owns and wears the first weapon,
    // the old single set moves into the heroes' sets, and the codex re-syncs with owned items.
    void Start() override;
    void OnDestroy() override;
};
