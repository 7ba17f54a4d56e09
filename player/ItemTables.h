#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/tables/DynamicInfo.h"
#include "framework/tables/StaticInfo.h"
#include "player/RewardUnits.h"

namespace engine {
struct Sprite;
}

// One row of "table/table_item", keyed by item id.
class ItemTaleData : public Vrel::StaticInfo {
public:
    ItemType type = ItemType::None;
    std::string name;     // text id
    std::string describe; // text id; for the timed bundles a format with one amount placeholder
    bool canUse = false;
    static constexpr const char* kIconFolder = "UI/Item/";
    std::string icon; // sprite name under kIconFolder
    int32_t baggage = 0;
    int32_t useBase = 0;
    int32_t redPointShowType = 0;
    std::vector<RewardLibUnit> reward1, reward2, reward3;

    const std::string& Describe() const { return describe; }
    // "UI/Item/" + icon; null (logged by the sprite loader) when missing.
    std::shared_ptr<const engine::Sprite> Icon() const;

    bool OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) override;
    void Fields(engine::FieldVisitor& v) {
        v("type", type);
        v("name", name);
        v("describe", describe);
        v("canUse", canUse);
        v("icon", icon);
        v("baggage", baggage);
        v("useBase", useBase);
        v("redPointShowType", redPointShowType);
        v("reward1", reward1);
        v("reward2", reward2);
        v("reward3", reward3);
        Vrel::StaticInfo::Fields(v);
    }
};

// The named rows of the misc constants table; the table holds other ids as well (1700 + quality,
// 2501..2510, 2601..2610).
enum class MiscType : int32_t {
    None = 0,
    QuickEarningPrice1 = 1,
    QuickEarningPrice2,
    QuickEarningPrice3,
    QuickEarningPrice4,
    QuickEarningPrice5,
    QuickEarningPrice6,
    QuickEarningPrice7,
    QuickEarningPrice8,
    QuickEarningPrice9,
    QuickEarningPrice10,
    QuickEarningPrice11,
    QuickEarningPrice12,
    QuickEarningPrice13,
    RechargeAmount = 101,
    ExpGained = 102,
    RechargeAmount2 = 103,
    AdTicketsGained = 104,
    CnyUsdRate = 105,
    FirstPayRewardItems = 106,
    NormalMonsterAggression = 201,
    EliteMonsterAggression = 202,
    BossMonsterAggression = 203,
    FiftyDrawUnlock1 = 301,
    FiftyDrawUnlock2,
    FiftyDrawUnlock3,
    FiftyDrawUnlock4,
    FiftyDrawUnlock5,
    InitialEnhanceStone = 401,
    InitialCoin = 402,
    FirstSingleDrawEquip = 501,
    SecondSingleDrawEquip = 502,
    OfflineEarningUnlock = 701,
    FirstPayUnlock = 702,
    TimeLimitGiftUnlock = 703,
    FiftyDrawFeatureUnlock = 704,
    NewPlayerSignInUnlock = 705,
    CodexUnlock = 706,
    DailySignInUnlock = 707,
    DailyTaskUnlock = 708,
    GrowthChestUnlock = 709,
    VipChestUnlock = 710,
    ProfessionGiftUnlock = 711,
    StarUpUnlock = 712,
    TowerPassCard = 713,
    AdventurePassCard = 714,
    CampCostBase = 810,
    CampCostStep = 811,
    CampCostMax = 812,
    NewPlayerSignInDay1Diamonds = 901,
    TowerFirstFloorShopRoom = 999,
    DiamondToResonanceRate = 1001,
    GoldShardExchange = 1101,
    PurpleShardExchange = 1102,
    BlueShardExchange = 1103,
    ChallengeTicketPrice = 1201,
    ResetPrice = 1301,
    ChestReward1 = 1401,
    ChestReward2,
    ChestReward3,
    ChestReward4,
    PaidOpen = 1405,
    FreeOpen = 1406,
    CourtyardSweepReward = 1501,
    RiftDisplay = 1601,
    RiftResetTime = 1602,
    RiftCountRecoverTime = 1603,
    ShardToChallengeCoinQ1 = 1701,
    ShardToChallengeCoinQ2,
    ShardToChallengeCoinQ3,
    ShardToChallengeCoinQ4,
    DailyDiamondCap = 1801,
    ChallengeEffectWeight = 1901,
    RiftRerollCostStart = 1902,
    RiftRerollCostStep = 1903,
    RiftRerollCostMax = 1904,
    RiftFreeCount = 2101,
    SuitTrialScore = 2201,
    SkillCardPriceRate = 2301,
    RiftBuffRefresh = 2401,
};

// One attribute effect of a misc row's `effect` cell: a trigger kind with its numbers and one
// attribute modifier. The battle layer turns it into its skill effect when it applies the row.
struct MiscEffect {
    int32_t type = 0; // trigger kind
    int32_t id = 0;   // the row's type
    int32_t lv = 1;
    int32_t attributeSource = 5; // other
    int32_t conditionNum = 0;
    int32_t effectiveNum = 0;
    float triggerTime = 0.0f;
    // The modifier.
    int32_t attributeKey = 0;
    int32_t target = 0; // 0 self, 1 enemy
    int32_t valueType = 0;
    float value = 0.0f;
    int32_t roomNum = 0;
    bool atkCountLimit = false;
    int32_t atkCount = 0;

    void Fields(engine::FieldVisitor& v) {
        v("type", type);
        v("id", id);
        v("lv", lv);
        v("attributeSource", attributeSource);
        v("conditionNum", conditionNum);
        v("effectiveNum", effectiveNum);
        v("triggerTime", triggerTime);
        v("attributeKey", attributeKey);
        v("target", target);
        v("valueType", valueType);
        v("value", value);
        v("roomNum", roomNum);
        v("atkCountLimit", atkCountLimit);
        v("atkCount", atkCount);
    }
};

// One row of "table/table_varia", the misc constants.
class MiscTaleData : public Vrel::StaticInfo {
public:
    MiscType type = MiscType::None;
    int32_t num = 0;
    std::vector<MiscEffect> effect;
    std::vector<int32_t> skill;
    std::vector<int32_t> props;
    std::vector<int32_t> unlock;
    std::vector<int32_t> lvward;
    std::vector<ResourceItem> reward1, reward2, reward3, reward4;
    std::vector<ItemType> itemList;
    std::vector<BoxRoomLibUnit> boxRoomWeight;
    std::vector<WeightSkillLibUnit> skillGroup;
    std::vector<WeightItemLibUnit> prop;
    std::vector<int32_t> medal;

    // Parses an `effect` cell for the row of that type; throws with the logged text on a bad cell.
    static std::vector<MiscEffect> ParseEffect(std::string_view cell, int32_t rowType);

    bool OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) override;
    void Fields(engine::FieldVisitor& v) {
        v("type", type);
        v("num", num);
        v("effect", effect);
        v("skill", skill);
        v("props", props);
        v("unlock", unlock);
        v("lvward", lvward);
        v("reward1", reward1);
        v("reward2", reward2);
        v("reward3", reward3);
        v("reward4", reward4);
        v("itemList", itemList);
        v("boxRoomWeight", boxRoomWeight);
        v("skillGroup", skillGroup);
        v("prop", prop);
        v("medal", medal);
        Vrel::StaticInfo::Fields(v);
    }
};

// The saved state of one New Year reward row of the misc table (2501..2510 personal, 2601..2610
// all players): 0 inactive, 1 claimable, 2 claimed.
class DynamicNewYearRewardState : public Vrel::DynamicInfo<MiscTaleData> {
public:
    static constexpr int32_t kInactive = 0, kClaimable = 1, kClaimed = 2;
    int32_t newYearItemType = kInactive;

    void Fields(engine::FieldVisitor& v) override {
        Vrel::DynamicInfo<>::Fields(v);
        v("newYearItemType", newYearItemType);
    }
};
