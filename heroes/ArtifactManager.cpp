#include "heroes/ArtifactManager.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "framework/VrelExtend.h"
#include "framework/tables/SingleDynamicGroup.h"
#include "framework/tables/StaticGroup.h"
#include "player/ItemTables.h"
#include "player/PlayerTips.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "services/EventTracker.h"

namespace {
using Records = Vrel::SingleDynamicGroup<ArtifactDynamicData>;

void EnsureLoaded() {
    if (!Vrel::StaticGroup<ArtifactTableInfo>::HasReloaded()) ArtifactManager::Reload();
}
} // namespace

void ArtifactManager::Reload() {
    Vrel::StaticGroup<ArtifactTableInfo>::ReloadFromJsonFile(kTableArtifact);
    Records::Instance().Reload();
}

std::shared_ptr<ArtifactDynamicData> ArtifactManager::GetArtifactData(int32_t type) {
    EnsureLoaded();
    return Records::Instance().GetInfoById(type);
}

std::shared_ptr<ArtifactTableInfo> ArtifactManager::GetArtifactInfo(int32_t type) {
    EnsureLoaded();
    return Vrel::StaticGroup<ArtifactTableInfo>::GetStaticInfoById(type);
}

bool ArtifactManager::GetArtifact(int32_t type, int32_t rank, int32_t lv) {
    auto data = GetArtifactData(type);
    auto row = GetArtifactInfo(type);
    if (!data || !row) {
        engine::Log::Error("ArtifactManager: artifact " + std::to_string(type) + " has no row in " + kTableArtifact +
                           "; nothing granted");
        return false;
    }
    if (data->have) {
        PlayerTips::ShowTip(Vrel::VrelExtend::ToText("飘分提示_神器重复获取"));
        const ResourceItem replace = row->replaceItem;
        if (auto* user = UserDataManager::instance(); user && replace.itemType != ItemType::None && replace.num > 0)
            user->AddUserItem(replace.itemType, replace.num, true);
        return false;
    }
    data->have = true;
    data->Rank = std::clamp(rank, 1, std::max(1, row->maxRank));
    data->lv = lv;
    data->Save();
    EventTracker::TrackEvent("GetArtifact", std::to_string(type));
    Vrel::VrelExtend::SendEvent(nullptr, "ArtifactItemChange");
    return true;
}

ResourceItem ArtifactManager::GetArtifactReplaceItem(int32_t type) {
    auto row = GetArtifactInfo(type);
    return row ? row->replaceItem : ResourceItem{};
}

bool ArtifactManager::IsArtifactMaxRank(int32_t type) {
    auto data = GetArtifactData(type);
    auto row = GetArtifactInfo(type);
    return data && row && data->have && data->Rank >= row->maxRank;
}

int64_t ArtifactManager::ShardsToChallengeCoins(int32_t type, int64_t shards) {
    auto row = GetArtifactInfo(type);
    const int32_t quality = row ? row->quality : 0;
    if (quality >= 1 && quality <= 4)
        if (auto misc = UIDataManager::GetMiscInfo(static_cast<MiscType>(1700 + quality))) return shards * misc->num;
    return shards;
}

std::vector<ResourceItem> ArtifactManager::GetArtifactFullItemNum(ItemType itemType, int32_t num) {
    const int32_t id = ItemIds::Id(itemType);
    if (id < ItemIds::kArtifactShardFirst || id > ItemIds::kArtifactShardLast || num <= 0) return {};
    const int32_t type = id - ItemIds::kArtifactShardBase;
    // Ranks have no per-rank shard cost yet: below the max rank every shard is still of use.
    if (!IsArtifactMaxRank(type)) return {ResourceItem(itemType, num)};
    const int64_t coins = std::min<int64_t>(ShardsToChallengeCoins(type, num), std::numeric_limits<int32_t>::max());
    return {ResourceItem(ItemType::ChallengeCoin, static_cast<int32_t>(coins))};
}

std::vector<int32_t> ArtifactManager::GetHaveArtifact() {
    EnsureLoaded();
    std::vector<int32_t> owned;
    for (const auto& [id, data] : Records::Instance().Infos())
        if (data->have) owned.push_back(id);
    return owned;
}

int32_t ArtifactManager::GetArtifactMaxLv() {
    EnsureLoaded();
    int32_t best = -1;
    for (const auto& [id, data] : Records::Instance().Infos())
        if (data->have) best = std::max(best, data->lv);
    return best;
}
