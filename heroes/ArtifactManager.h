#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/tables/DynamicInfo.h"
#include "framework/tables/StaticInfo.h"
#include "player/RewardUnits.h"

// One row of "table/table_artifact", keyed by artifact type.
class ArtifactTableInfo : public Vrel::StaticInfo {
public:
    std::string name; // text id
    std::string icon;
    int32_t quality = 1; // 1..4
    int32_t maxRank = 1;
    ResourceItem replaceItem; // given instead of a duplicate

    void Fields(engine::FieldVisitor& v) {
        v("name", name);
        v("icon", icon);
        v("quality", quality);
        v("maxRank", maxRank);
        v("replaceItem", replaceItem);
        Vrel::StaticInfo::Fields(v);
    }
};

// The saved state of one artifact kind.
class ArtifactDynamicData : public Vrel::DynamicInfo<ArtifactTableInfo> {
public:
    bool have = false;
    int32_t Rank = 0;
    int32_t lv = 0;

    void Fields(engine::FieldVisitor& v) override {
        Vrel::DynamicInfo<>::Fields(v);
        v("have", have);
        v("Rank", Rank);
        v("lv", lv);
    }
};

// What the rest of the game asks of the artifacts: granting, duplicates and ranks. The table and
// the saved records load on first use.
class ArtifactManager {
public:
    static constexpr const char* kTableArtifact = "table/table_artifact";

    // Loads the table and the records again (after a save replacement too).
    static void Reload();

    // Grants an artifact (rank kept in 1..max). When it is owned already: the tip, the
    // replacement item (with its animation) and false. An artifact without a row: logged, false.
    static bool GetArtifact(int32_t type, int32_t rank, int32_t lv);
    // The item given for a duplicate; none for an artifact without a row.
    static ResourceItem GetArtifactReplaceItem(int32_t type);
    static bool IsArtifactMaxRank(int32_t type);
    // The challenge coins that `shards` surplus shards of an artifact turn into (the misc row of
    // its quality gives the rate; 1 without one).
    static int64_t ShardsToChallengeCoins(int32_t type, int64_t shards);
    // What `num` of an artifact shard item (513..599) amounts to when granted: the shards the
    // artifact can still use, then challenge coins for the surplus. Empty for other ids.
    static std::vector<ResourceItem> GetArtifactFullItemNum(ItemType itemType, int32_t num);
    // The row, or null.
    static std::shared_ptr<ArtifactTableInfo> GetArtifactInfo(int32_t type);
    // Owned artifact types, in table order.
    static std::vector<int32_t> GetHaveArtifact();
    // The highest level of an owned artifact; -1 when none is owned.
    static int32_t GetArtifactMaxLv();
    static std::shared_ptr<ArtifactDynamicData> GetArtifactData(int32_t type);
};
