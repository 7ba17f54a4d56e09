#pragma once
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"

namespace Vrel {

// Runs queued actions a number of milliseconds later on an integer clock that advances one physics
// step at every physics step while the component is enabled.
class FixedMainLoop : public engine::Component {
public:
    static constexpr const char* kTypeName = "FixedMainLoop";
    using Action = std::function<void()>;
    using OnFixedUpdate = std::function<void()>;

    FixedMainLoop();

    // delay < 0: ignored; 0: runs now; otherwise due at timer + delay.
    void Push(int32_t delayMs, Action action);
    // Sorts the due times ascending.
    void Refresh();
    // Drops everything queued and the step hook; the clock keeps its value.
    void ClearAll();
    // Adds a callee to the step hook (they run in the order added).
    void AddFixedUpdate(OnFixedUpdate fn);

    int32_t fixedDeltaTime() const { return fixedDeltaTime_; }
    int32_t timer() const { return timer_; }
    const std::vector<int32_t>& keys() const { return keys_; }

    Action onDisable;
    Action onDestroy;

    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The step in whole milliseconds for a fixed step in seconds (0.02 s gives 20, 1/60 s gives 16).
    static int32_t StepMilliseconds(float fixedDeltaSeconds);

protected:
    virtual void Init();

private:
    std::unordered_map<int32_t, std::vector<Action>> eventDic_;
    std::vector<int32_t> keys_;
    int32_t fixedDeltaTime_ = 20;
    int32_t timer_ = 0;
    std::vector<OnFixedUpdate> onFixedUpdate_;
};

} // namespace Vrel
