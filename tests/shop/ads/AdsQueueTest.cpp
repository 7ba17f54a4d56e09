#include "shop/ads/AdsQueue.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "framework/save/DataCoder.h"
#include "tests/support/TestEnv.h"

namespace {

// A queue of n ready units with ids 1..n.
AdsQueue Queue(AdsQueueType type, int n, int perSubQueue, int showCount) {
    AdsQueue queue;
    queue.type = type;
    queue.subQueueMembersCountInPriority = perSubQueue;
    queue.showCount = showCount;
    for (int i = 0; i < n; ++i) {
        auto unit = std::make_shared<AdsUnit>();
        unit->id = i + 1;
        unit->_isReady = true;
        queue.adsUnitsInfos.push_back(unit);
    }
    return queue;
}

// The positions in the order the ready search tries them: each found unit is taken out of the
// running until none is left.
std::vector<int> SearchOrder(AdsQueue& queue) {
    std::vector<int> order;
    while (auto unit = queue.GetReadyUnit(0, false)) {
        order.push_back(unit->id - 1);
        unit->_isReady = false;
    }
    return order;
}

} // namespace

TEST(AdsQueueTest, ReadySearchOrderByQueueType) {
    struct Case {
        AdsQueueType type;
        int n, perSubQueue, showCount;
        std::vector<int> expected;
    } cases[] = {
        {AdsQueueType::AbsolutePriority, 5, 2, 3, {0, 1, 2, 3, 4}},
        {AdsQueueType::Turns, 6, 2, 1, {2, 3, 4, 5, 0, 1}},
        {AdsQueueType::TurnsPriority, 6, 3, 4, {1, 2, 0, 4, 5, 3}},
        {AdsQueueType::Invalid, 3, 1, 0, {}},
    };
    for (auto& c : cases) {
        auto queue = Queue(c.type, c.n, c.perSubQueue, c.showCount);
        EXPECT_EQ(SearchOrder(queue), c.expected) << static_cast<int>(c.type);
    }
}

TEST(AdsQueueTest, InvisibleUnitsBeyondTheAskedSubQueuesAreLeftOut) {
    auto queue = Queue(AdsQueueType::AbsolutePriority, 6, 2, 0);
    for (auto& unit : queue.adsUnitsInfos) unit->_isReady = false;
    queue.adsUnitsInfos[0]->invisibleMode = true;
    queue.adsUnitsInfos[4]->invisibleMode = true;
    queue.adsUnitsInfos[4]->_isReady = true;
    EXPECT_EQ(queue.GetReadyUnit(1, false), nullptr);
    EXPECT_EQ(queue.GetReadyUnit(0, false), queue.adsUnitsInfos[4]);
    queue.adsUnitsInfos[0]->_isReady = true;
    EXPECT_EQ(queue.GetReadyUnit(1, false), queue.adsUnitsInfos[0]);
    EXPECT_EQ(queue.GetReadyUnit(3, false), queue.adsUnitsInfos[0]);
}

TEST(AdsQueueTest, ThePlaceholderAndDestroyedUnitsAreNeverReady) {
    auto queue = Queue(AdsQueueType::AbsolutePriority, 2, 1, 0);
    queue.adsUnitsInfos[0]->id = 0;
    queue.adsUnitsInfos[1]->_isDestroy = true;
    EXPECT_FALSE(queue.IsReady(0, false));
}

TEST(AdsQueueTest, ShowCountIsReadWhenTheIdIsSet) {
    Vrel::DataCoder::SaveValue("AQ3", int32_t{12});
    AdsQueue queue;
    queue.InitWithID(3);
    EXPECT_EQ(queue._saveName, "AQ3");
    EXPECT_EQ(queue.showCount, 12);
    EXPECT_EQ(queue.GetSubQueueCount(), 0);
    AdsType first = AdsType::Banner;
    EXPECT_FALSE(queue.GetFirstUnitType(first));
    EXPECT_EQ(first, AdsType::Video);
}
