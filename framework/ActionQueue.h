#pragma once
#include <cstdint>
#include <functional>
#include <memory>

namespace Vrel {

// A chain of numbered steps started one after another: each step does its work, now or later,
// and calls RunNext to start the next one. A step that never calls RunNext ends the chain.
class ActionQueue {
public:
    int32_t maxCount = 0;
    int32_t nowRunIndex = 0;
    // (step index, whether it is the last step)
    std::function<void(int32_t, bool)> onOneAction;

    void Start(int32_t runCount, std::function<void(int32_t, bool)> onOneActionCallback);
    void RunNext();
    // The running step; -1 before the first.
    int32_t GetNowActionIndex() const { return nowRunIndex - 1; }
    int32_t GetMaxActionCount() const { return maxCount; }
    bool IsNowLastAction() const { return nowRunIndex >= maxCount; }

    // Makes a queue whose steps call onStep with the queue, and starts its first step. The queue
    // lives as long as anyone (a step's pending work) holds it.
    static std::shared_ptr<ActionQueue> RunActionQueue(int32_t runCount,
                                                       std::function<void(const std::shared_ptr<ActionQueue>&)> onStep);
};

} // namespace Vrel
