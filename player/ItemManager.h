#pragma once
#include <map>
#include <memory>

#include "engine/core/Component.h"
#include "framework/save/AutoSaveHashSet.h"
#include "player/ItemType.h"

class ItemTaleData;

// The item table's owner: a component kept across scenes; the first one created is the instance.
class ItemManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "ItemManager";
    static constexpr const char* kTableItem = "table/table_item";
    // A shard is scarce while fewer than this many are held.
    static constexpr int32_t kScarceDebrisCount = 60;

    static ItemManager* Instance();

    // The item row of an id, or null.
    static std::shared_ptr<ItemTaleData> GetOneItem(ItemType type);
    static std::shared_ptr<ItemTaleData> GetOneItem(int32_t id);

    // Shards 201..299 only: fewer than 60 held, and the held count plus offsetNum reaches 60.
    static bool IsScarceDebris(ItemType itemType, int32_t offsetNum);
    // One weighted draw from each non-empty reward list of the item's row; the same id drawn
    // twice sums. A list whose weights add up to 0 adds nothing.
    static std::map<ItemType, int32_t> GetItemBoxReward(ItemType itemType);
    // The first id, in declaration order, for which a draw in -1..4 gives 1; the row of id 4
    // when none does.
    static std::shared_ptr<ItemTaleData> RandomGetItem();

    // The item types whose new mark the player has looked at in the backpack (saved
    // "AlreadyLookItemType"). One held set: the backpack's cells add to it and the badges read
    // it, so neither sees a copy left behind by the other.
    static Vrel::AutoSaveHashSet<ItemType>& AlreadyLookItemType();
    static bool IsItemTypeLooked(ItemType type);
    // Adds a type to the set and saves it; false when it was there already.
    static bool LookItemType(ItemType type);

    void Awake() override;
    void OnDestroy() override;
};
