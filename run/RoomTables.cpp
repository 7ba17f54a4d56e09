#include "run/RoomTables.h"

#include <algorithm>

#include "battle/BattleDataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "framework/tables/StaticGroup.h"

int32_t RoomStaticInfo::GetEventSeriesForWeight() const {
    const auto drawn = Vrel::WeightInfo::GetRandomInfo(group);
    return drawn ? drawn->eventSeries : 0;
}

int32_t RoomStaticInfo::GetRoomSceneStageID() const {
    if (scene.empty()) return 0;
    std::vector<int32_t> fresh = scene;
    if (BattleDataManager* run = BattleDataManager::instance.get()) {
        const std::set<int32_t>& used = run->UsedStageID.Value();
        for (size_t i = fresh.size(); i-- > 0;)
            if (used.count(fresh[i])) fresh.erase(fresh.begin() + static_cast<std::ptrdiff_t>(i));
    }
    auto& random = engine::Random::Gameplay();
    if (!fresh.empty()) return fresh[static_cast<size_t>(random.Range(0, static_cast<int>(fresh.size())))];
    engine::Log::Error("房间ID为" + std::to_string(Id()) +
                       "选不出关卡，关卡数量不够，已经用完,请检查表！！！！！！！！！！！！！！！");
    return scene[static_cast<size_t>(random.Range(0, static_cast<int>(scene.size())))];
}

bool RoomStaticInfo::LoadTable() { return Vrel::StaticGroup<RoomStaticInfo>::ReloadFromJsonFile(kTablePath, false); }

std::shared_ptr<RoomStaticInfo> RoomStaticInfo::Find(int32_t roomID) {
    using Group = Vrel::StaticGroup<RoomStaticInfo>;
    if (!Group::HasReloaded()) LoadTable();
    return Group::GetStaticInfoById(roomID);
}
