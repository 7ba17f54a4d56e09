/*
 * Chooses which unit of a queue to show. InitWithID loads the saved show count, and GetReadyUnit
 * uses it to rotate the order in which units are tried. The unit list is filled from outside, and
 * its positions decide the sub-queues.
 */
#include "shop/ads/AdsQueue.h"

#include <algorithm>
#include <unordered_set>

#include "framework/save/DataCoder.h"

void AdsQueue::InitWithID(int32_t queueId) {
    id = queueId;
    _saveName = "AQ" + std::to_string(queueId);
    showCount = Vrel::DataCoder::LoadValue<int32_t>(_saveName);
}

int32_t AdsQueue::GetSubQueueCount() const {
    const int32_t s = subQueueMembersCountInPriority;
    if (s <= 0) return 0;
    const int32_t n = GetUnitsCount();
    // Rounds up, so 7 units in sub-queues of 3 make 3 sub-queues.
    return n / s + (n % s != 0 ? 1 : 0);
}

bool AdsQueue::GetFirstUnitType(AdsType& firstType) const {
    if (adsUnitsInfos.empty()) {
        firstType = AdsType::Video;
        return false;
    }
    // The first entry may be the placeholder with id 0, whose type is the default Video.
    firstType = adsUnitsInfos.front()->type;
    return true;
}

std::shared_ptr<AdsUnit> AdsQueue::GetReadyUnit(int32_t k, bool changeAll) const {
    const int32_t n = GetUnitsCount();
    const int32_t s = subQueueMembersCountInPriority;
    // A sub-queue size of zero or less would keep the loop below from advancing.
    if (type == AdsQueueType::Invalid || n == 0 || s <= 0) return nullptr;
    auto invisible = [changeAll](const AdsUnit& unit) { return changeAll || unit.invisibleMode; };

    std::unordered_set<const AdsUnit*> excluded;
    if (k > 0) {
        std::unordered_set<const AdsUnit*> allowed;
        for (int32_t i = 0; i < n; ++i) {
            const AdsUnit* unit = adsUnitsInfos[i].get();
            if (!invisible(*unit)) continue;
            // With 5 units, sub-queues of 2 and k = 1, positions 0 and 1 are allowed and invisible
            // units at 2 to 4 are excluded. A unit also listed at an allowed position stays
            // allowed.
            if (i < k * s || allowed.count(unit)) {
                allowed.insert(unit);
                excluded.erase(unit);
            } else {
                excluded.insert(unit);
            }
        }
    }

    for (int32_t a = 0; a < n; a += s) {
        const int32_t b = std::min(a + s, n);
        for (int32_t j = 0; j < b - a; ++j) {
            int32_t p = a + j;
            // For 5 units, sub-queues of 2 and showCount 1, Turns starts one whole sub-queue later
            // and tries 2, 3, 4, 0, 1. TurnsPriority keeps the sub-queue order but rotates inside
            // each, trying 1, 0, 3, 2, 4; the shorter last one rotates by its own length.
            if (type == AdsQueueType::Turns)
                p = (a + j + showCount * s) % n;
            else if (type == AdsQueueType::TurnsPriority)
                p = a + (j + showCount) % (b - a);
            const auto& unit = adsUnitsInfos[p];
            if (!unit->IsReady()) continue;
            if (invisible(*unit) && !excluded.empty() && excluded.count(unit.get())) continue;
            return unit;
        }
    }
    return nullptr;
}
