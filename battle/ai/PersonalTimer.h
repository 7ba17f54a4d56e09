#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "framework/tools/ExTools.h"

// One clock and its pending actions. The reading only grows; an entry is due once the reading has
// reached its due reading. Entries fire in the order they were added, not by due reading.
class SingleTimer {
public:
    using Callback = std::function<void()>;

    float timer = 0.0f;
    // Absolute due readings and their actions, parallel lists (entry i of one belongs to entry i of
    // the other).
    std::vector<float> timePots;
    std::vector<Callback> timeEvents;

    void Init();
    void AddTimePot(float timePot, Callback timeEvent);
    void RemoveTimePot(int index);
    // Removes every entry due exactly at `timePot`; false when none matched.
    bool RemoveTimePot(float timePot);
    // Drops every pending entry; the reading stays.
    void RemoveAllPot();
    // Fires the due entries. A callback may add entries (a delay of 0 fires in the same pass) or
    // clear the clock (the rest do not fire).
    void CheckTimePot();
    void TimerTick(float tick) { timer += tick; }
    size_t Count() const { return timePots.size(); }
};

// The per-object clock of battle objects: actions scheduled seconds ahead on the object's own
// clock (one clock per speed-scale key), plus callbacks run every frame and after every frame's
// updates. Everything dies with the component, so destroying the object cancels its timers.
class PersonalTimer : public engine::Component {
public:
    using Callback = std::function<void()>;
    static constexpr const char* kTypeName = "PersonalTimer";

    Vrel::ExTools::DicPlus<float, SingleTimer> personalTimers;
    // Shared handles, so a callback that clears or extends the list never destroys the function
    // that is running, and the frame pass copies no function.
    std::vector<std::shared_ptr<const Callback>> onUpdate;
    std::vector<std::shared_ptr<const Callback>> onLateUpdate;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    void AddTimePot(float timePot, Callback timeEvent, float timerSpeedScale = 1.0f);
    void RemoveTimePot(float timerSpeedScaleKeys, int index);
    bool RemoveTimePot(float timerSpeedScaleKeys, float timePot);
    bool RemoveSingleTimerByTimerKey(float timerKey);
    // Clears every clock's pending entries and both callback lists; clocks and readings stay.
    void RemoveAllPot();
    void AddOnUpdateEvent(Callback callback);
    void AddOnLateUpdateEvent(Callback callback);
    void ClearUpdateEvent() { onUpdate.clear(); }
    void ClearLateUpdateEvent() { onLateUpdate.clear(); }

    // Advances the clock of that key; the base advances by scaled frame time x key.
    virtual void TimerTick(float timerSpeedScaleKeys);

    // The clock of a key, or null when none was made.
    SingleTimer* GetTimer(float key);

protected:
    // The frame pass: every clock as it stood when the pass began is ticked and checked, then the
    // per-frame callbacks run.
    void RunTimerPass();
    static void RunCallbacks(std::vector<std::shared_ptr<const Callback>>& list);
};
