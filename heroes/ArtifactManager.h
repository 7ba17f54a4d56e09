#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/skills/ArtifactKinds.h"
#include "engine/core/Math.h"
#include "framework/tables/DynamicInfo.h"
#include "framework/tables/StaticInfo.h"
#include "player/RewardUnits.h"

namespace engine {
struct Sprite;
}
// The member's name ("LonginusSpear"); the number for a value outside 1..8.
std::string ArtifactTypeName(int32_t type);

enum class ArtifactQuality : int32_t { Blue = 1, Purple = 2, Gold = 3, Platinum = 4 };

// One row of "table/table_ArtifactEquipment", keyed by artifact type. The base values and the growth are
// four numbers each, in the order attack, max HP, physical defence, magic defence.
class ArtifactTableInfo : public Vrel::StaticInfo {
public:
    static constexpr int kValueCount = 4;
    static constexpr int kRanks = 5;

    std::string icon;
    std::string describe;
    int32_t quality = 1;
    std::vector<int32_t> star1, star2, star3, star4, star5;
    std::vector<int32_t> lvup;
    ArtifactType skill = ArtifactType::None;
    std::string effect1, effect2, effect3, effect4, effect5;
    int32_t maxLv = 1;
    ResourceItem replaceItem; // given instead of a duplicate
    ResourceItem unlockNeedItem;
    // effect1..effect5 parsed when the row is read (records of level = rank).
    ArtifactEffects skillEffect1, skillEffect2, skillEffect3, skillEffect4, skillEffect5;

    void Fields(engine::FieldVisitor& v) {
        v("icon", icon);
        v("describe", describe);
        v("quality", quality);
        v("star1", star1);
        v("star2", star2);
        v("star3", star3);
        v("star4", star4);
        v("star5", star5);
        v("lvup", lvup);
        v("skill", skill);
        v("effect1", effect1);
        v("effect2", effect2);
        v("effect3", effect3);
        v("effect4", effect4);
        v("effect5", effect5);
        v("maxLv", maxLv);
        v("replaceItem", replaceItem);
        v("unlockNeedItem", unlockNeedItem);
        Vrel::StaticInfo::Fields(v);
    }
    // Checks the value lists (exactly four numbers each) and parses the effect lists once the row
    // is read; a bad one fails the table load, naming the row and the column.
    bool OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) override;

    // The icon sprite ("UI/Artifact/" + icon).
    std::shared_ptr<const engine::Sprite> Icon() const;
    std::string IconPath() const { return "UI/Artifact/" + icon; }
    std::string Name() const { return "artifact_name_" + IdStr(); }
    std::string RankName() const { return "artifact_quality_" + std::to_string(quality); }
    const std::string& Describe() const { return describe; }
    engine::Color GetArtifactColor() const;
    // The base values and the effect list of a rank (ranks outside 2..5 read rank 1).
    const std::vector<int32_t>& StarValues(int32_t rank) const;
    const ArtifactEffects& Effects(int32_t rank) const;
    // Parses one rank's effect text into its list (ranks 1..5); throws SkillEffectError. "", "-"
    // and "0" give no effects; an entry naming an unknown value is logged and left out.
    void SplitValue(int32_t rank, std::string_view value);
};

// One row of "table/table_ArtifactUpgrade": id = level L; cost[q - 1] is the price of going
// from L to L + 1 for an artifact of quality q.
class ArtifactUpgradeInfo : public Vrel::StaticInfo {
public:
    std::vector<ResourceItem> cost;
    void Fields(engine::FieldVisitor& v) {
        v("cost", cost);
        Vrel::StaticInfo::Fields(v);
    }
};

// One row of "table/table_ArtifactUpRank": id = artifact id; rankN is the price of going from
// rank N to N + 1.
class ArtifactUpRankInfo : public Vrel::StaticInfo {
public:
    ResourceItem rank1, rank2, rank3, rank4;
    void Fields(engine::FieldVisitor& v) {
        v("rank1", rank1);
        v("rank2", rank2);
        v("rank3", rank3);
        v("rank4", rank4);
        Vrel::StaticInfo::Fields(v);
    }
};

// The saved state of one artifact. `lv` and `rank` are what older versions saved; they move into
// lvNew and rankNew when the records load.
class ArtifactDynamicData : public Vrel::DynamicInfo<ArtifactTableInfo> {
public:
    static constexpr int32_t kMaxRank = 5;

    bool isHave = false;
    bool isEquip = false;
    int32_t lv = 0;
    int32_t lvNew = 0;
    int32_t rank = 0;
    int32_t rankNew = 0;
    int32_t MaxRank = kMaxRank;

    void Fields(engine::FieldVisitor& v) override {
        Vrel::DynamicInfo<>::Fields(v);
        v("isHave", isHave);
        v("isEquip", isEquip);
        v("lv", lv);
        v("lvNew", lvNew);
        v("rank", rank);
        v("rankNew", rankNew);
        v("MaxRank", MaxRank);
    }

    // The level, at least 1 (an unset level becomes 1).
    int32_t Lv();
    // Stores min(value, the row's maxLv), at least 1.
    void SetLv(int32_t value);
    // The rank, at least 1 (an unset rank becomes 1).
    int32_t Rank();
    // Stores min(value, MaxRank), at least 1.
    void SetRank(int32_t value);
    // Moves the older versions' level and rank into the current fields (not saved by itself).
    void Migrate();

    std::string Name() const { return "artifact_name_" + IdStr(); }
    std::string SkillDesc() { return "artifact_desc_" + IdStr() + "_" + std::to_string(Rank()); }
    // The four base values of the rank, the growth times the level, and their sum.
    std::array<int32_t, 4> BaseValue();
    std::array<int32_t, 4> ExtraValue();
    std::array<int32_t, 4> MainValue();
    // The effect list of the rank.
    const ArtifactEffects& Effect();

    bool CanUnlock();
    bool CanUpLv();
    bool CanUpRank();
    bool CanOperation() { return CanUnlock() || CanUpLv() || CanUpRank(); }
};

// Everything the game asks of the artifacts: granting, duplicates, levels and ranks, the two
// equip slots, fragment capping and the attribute sums. The tables and the saved records load on
// first use; upgrades and rank-ups neither check nor pay their costs, the paid changes below do.
// Main thread only.
class ArtifactManager {
public:
    static constexpr const char* kTableArtifact = "table/table_ArtifactEquipment";
    static constexpr const char* kTableUpgrade = "table/table_ArtifactUpgrade";
    static constexpr const char* kTableUpRank = "table/table_ArtifactUpRank";
    static constexpr const char* kEquipArtifactsKey = "equipArtifacts";
    static constexpr int kSlotCount = kArtifactSlotCount;

    // Loads the tables, the records (with the older versions' fields moved) and the slots again
    // (after a save replacement too).
    static void Reload();

    // ---- table costs and rows ----
    static ResourceItem GetUpRankCost(int32_t type, int32_t rank);
    static ResourceItem GetUpgradeCost(int32_t quality, int32_t lv);
    // The row, or null.
    static std::shared_ptr<ArtifactTableInfo> GetArtifactInfo(int32_t type);
    // Every row, in table order.
    static std::vector<std::shared_ptr<ArtifactTableInfo>> AllRows();
    static std::shared_ptr<ArtifactDynamicData> GetArtifactData(int32_t type);
    // The effect list of the artifact at a rank (2..5 their own, any other rank the first); empty
    // for an artifact without a row.
    static const ArtifactEffects& GetArtifactEffectByTypeLv(int32_t type, int32_t rank);

    // ---- owning and slots ----
    // The one way to grant an artifact. When it is owned already: the tip, the replacement item
    // (with its animation), "ArtifactItemChange" and false. An artifact without a row: logged, false.
    static bool GetArtifact(int32_t type, int32_t rank, int32_t lv);
    // Puts the artifact into the first empty slot; an equipped one or no free slot is logged.
    static void EquipArtifact(const std::shared_ptr<ArtifactDynamicData>& data);
    static void TakeDownArtifact(const std::shared_ptr<ArtifactDynamicData>& data);
    // One entry per slot: the record in it, or null for an empty slot; all null during a try-out.
    static std::vector<std::shared_ptr<ArtifactDynamicData>> EquippedArtifact();
    // The same without the try-out rule.
    static std::vector<std::shared_ptr<ArtifactDynamicData>> GetEquippedArtifact();
    static int32_t GetEquippedArtifactNum();
    // A slot is free (all are during a try-out) and some owned artifact is not equipped.
    static bool CanEquipArtifact();
    // The saved slot list: the artifact id per slot, 0 for an empty one.
    static std::vector<int32_t> EquipSlots();
    // Owned artifact types, in table order.
    static std::vector<int32_t> GetHaveArtifact();
    // Equipped first, then owned, then higher rank, level and quality.
    static std::vector<std::shared_ptr<ArtifactDynamicData>> GetAllArtifactBySort();
    static bool IsHaveUnlockArtifact();
    // The highest level of an owned artifact; -1 when none is owned.
    static int32_t GetArtifactMaxLv();

    // ---- upgrading (no payment) ----
    static void ArtifactUpgrade(const std::shared_ptr<ArtifactDynamicData>& data);
    static void ArtifactUpRank(const std::shared_ptr<ArtifactDynamicData>& data);

    // ---- paid changes: each checks its price is held, then pays and changes as one change ----
    // False, nothing paid, when the price is not held or the change is not open (not owned, at the
    // top level or rank, already owned).
    static bool PayAndUpgrade(const std::shared_ptr<ArtifactDynamicData>& data);
    static bool PayAndUpRank(const std::shared_ptr<ArtifactDynamicData>& data);
    static bool PayAndUnlock(const std::shared_ptr<ArtifactDynamicData>& data);

    // ---- fragments and unlocking ----
    static std::vector<std::shared_ptr<ArtifactDynamicData>> GetCanUnlockArtifactList();
    static bool IsHaveDebri();
    // The item given for a duplicate; none for an artifact without a row.
    static ResourceItem GetArtifactReplaceItem(int32_t type);
    static bool IsArtifactMaxRank(int32_t type);
    // Fragments still needed to reach the top rank (the unlock included while not owned).
    static int32_t ArtifactMaxRankNeedItemNum(int32_t type);
    // The challenge coins that `shards` surplus shards of an artifact turn into (the misc row of
    // its quality gives the rate; a quality outside 1..4 keeps the count).
    static int64_t ShardsToChallengeCoins(int32_t type, int64_t shards);
    // What `num` of an artifact shard item (513..599) amounts to when granted: the shards the
    // artifact can still use, then challenge coins for the surplus. Held shards beyond what the
    // artifact can use are taken away at once. Empty for other ids.
    static std::vector<ResourceItem> GetArtifactFullItemNum(ItemType itemType, int32_t num);

    // ---- attribute sums ----
    // Over owned artifacts: the base values (type 1), the growth (2) or their sum (3); else zeros.
    static std::array<int32_t, 4> GetAllArtifactEffect(int32_t type);
    static engine::Color GetArtifactColorByQuality(int32_t quality);
};
