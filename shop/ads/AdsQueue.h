#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shop/ads/AdsUnit.h"

// How a queue picks its ready unit.
enum class AdsQueueType : uint8_t { Invalid = 0, AbsolutePriority = 1, Turns = 2, TurnsPriority = 3 };

// The ordered units of an ad scene, cut into sub-queues of subQueueMembersCountInPriority units,
// which decides which loaded unit is shown. Its show count is saved under "AQ" + id. The loading
// routine and showing join with the network adapters.
class AdsQueue {
public:
    int32_t id = 0;
    int32_t duration = 0;
    int32_t subQueueMembersCountInPriority = 0;
    bool loadOnInit = false;
    bool loadOnShow = false;
    bool loadOnClose = false;
    bool loadMethod = false;
    int32_t subQueueLoadTimeout = 0;
    std::vector<std::shared_ptr<AdsUnit>> adsUnitsInfos;
    std::vector<int32_t> adsUnitsIDs;
    AdsQueueType type = AdsQueueType::Invalid;

    int32_t showCount = 0;
    std::string _saveName;
    bool _isShown = false;
    std::string _lastAdsScene;
    std::string _lastExtraMessage;

    // Sets the id and reads the show count saved under "AQ" + id.
    void InitWithID(int32_t queueId);

    int32_t GetUnitsCount() const { return static_cast<int32_t>(adsUnitsInfos.size()); }
    int32_t GetSubQueueCount() const;
    // False (type Video) for an empty queue.
    bool GetFirstUnitType(AdsType& type) const;

    // The unit to show: the first ready one in the queue type's order. With
    // subQueueIndexForInvisibleMode k > 0, invisible units beyond the first k sub-queues are left
    // out; changeAllUnitsToInvisible counts every unit as invisible.
    std::shared_ptr<AdsUnit> GetReadyUnit(int32_t subQueueIndexForInvisibleMode, bool changeAllUnitsToInvisible) const;
    bool IsReady(int32_t subQueueIndexForInvisibleMode, bool changeAllUnitsToInvisible) const {
        return type != AdsQueueType::Invalid &&
               GetReadyUnit(subQueueIndexForInvisibleMode, changeAllUnitsToInvisible) != nullptr;
    }
};
