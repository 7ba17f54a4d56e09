/*
 * Runs numbered steps one at a time: Start launches step 0, and each further RunNext launches one
 * more until maxCount is reached.
 */
#include "framework/ActionQueue.h"

namespace Vrel {

void ActionQueue::Start(int32_t runCount, std::function<void(int32_t, bool)> onOneActionCallback) {
    maxCount = runCount;
    nowRunIndex = 0;
    onOneAction = std::move(onOneActionCallback);
    RunNext();
}

void ActionQueue::RunNext() {
    if (nowRunIndex >= maxCount) return;
    const int32_t i = nowRunIndex;
    // The index moves on before the call, so a step that calls RunNext at once starts its
    // successor, not itself.
    nowRunIndex = i + 1;
    if (onOneAction) onOneAction(i, i + 1 == maxCount);
}

std::shared_ptr<ActionQueue>
ActionQueue::RunActionQueue(int32_t runCount, std::function<void(const std::shared_ptr<ActionQueue>&)> onStep) {
    auto queue = std::make_shared<ActionQueue>();
    // Held weakly by its own steps, so the queue does not keep itself alive.
    std::weak_ptr<ActionQueue> weak = queue;
    queue->Start(runCount, [weak, onStep = std::move(onStep)](int32_t, bool) {
        if (auto q = weak.lock(); q && onStep) onStep(q);
    });
    return queue;
}

} // namespace Vrel
