/*
 * Keeps scheduled actions on clocks that run at different speeds, plus lists of callbacks run once
 * a frame. Update ticks a clock and at once fires what has become due on it, then goes on to the
 * next; the onUpdate callbacks follow after the last clock, and onLateUpdate runs separately from
 * LateUpdate. Clocks are made on demand by AddTimePot and looked up by their speed scale.
 */
#include "battle/ai/PersonalTimer.h"

#include "engine/core/Time.h"

// The reading in `timer` is kept; only the entries go.
void SingleTimer::Init() {
    timePots.clear();
    timeEvents.clear();
}

void SingleTimer::AddTimePot(float timePot, Callback timeEvent) {
    // The delay becomes an absolute reading: with the clock at 3, a delay of 2 is stored as 5.
    timePots.push_back(timer + timePot);
    timeEvents.push_back(std::move(timeEvent));
}

void SingleTimer::RemoveTimePot(int index) {
    if (index < 0 || static_cast<size_t>(index) >= timePots.size()) return;
    timePots.erase(timePots.begin() + index);
    timeEvents.erase(timeEvents.begin() + index);
}

// The argument type picks the overload: an int is an index, a float a stored due reading, not the
// delay once passed to AddTimePot.
bool SingleTimer::RemoveTimePot(float timePot) {
    bool found = false;
    // Walks from the back, so an erase shifts only entries that were already looked at.
    for (size_t i = timePots.size(); i-- > 0;) {
        if (timePots[i] == timePot) {
            RemoveTimePot(static_cast<int>(i));
            found = true;
        }
    }
    return found;
}

void SingleTimer::RemoveAllPot() {
    timePots.clear();
    timeEvents.clear();
}

void SingleTimer::CheckTimePot() {
    size_t i = 0;
    while (i < timePots.size()) {
        if (timer >= timePots[i]) {
            // The action is moved out and its entry removed before the call, so the callback can
            // change both lists freely. `i` stays put because the next entry has slid into its
            // place.
            Callback fn = std::move(timeEvents[i]);
            RemoveTimePot(static_cast<int>(i));
            if (fn) fn();
        } else {
            ++i;
        }
    }
}

void PersonalTimer::Awake() {
    personalTimers.Clear();
    onUpdate.clear();
    onLateUpdate.clear();
}

void PersonalTimer::Update() { RunTimerPass(); }

void PersonalTimer::LateUpdate() { RunCallbacks(onLateUpdate); }

void PersonalTimer::RunTimerPass() {
    // The count is fixed up front, so a clock added by a callback waits for the next frame; the
    // second bound covers keys removed meanwhile.
    const size_t n = personalTimers.keys.size();
    for (size_t i = 0; i < n && i < personalTimers.keys.size(); ++i) {
        const float key = personalTimers.keys[i];
        TimerTick(key);
        if (auto* t = GetTimer(key)) t->CheckTimePot();
    }
    RunCallbacks(onUpdate);
}

void PersonalTimer::RunCallbacks(std::vector<std::shared_ptr<const Callback>>& list) {
    // A callback added meanwhile runs from the next frame; one that clears the list stops the rest.
    const size_t n = list.size();
    for (size_t i = 0; i < n && i < list.size(); ++i) {
        std::shared_ptr<const Callback> fn = list[i];
        if (fn && *fn) (*fn)();
    }
}

SingleTimer* PersonalTimer::GetTimer(float key) {
    auto it = personalTimers.dic.find(key);
    return it == personalTimers.dic.end() ? nullptr : &it->second;
}

void PersonalTimer::AddTimePot(float timePot, Callback timeEvent, float timerSpeedScale) {
    if (!personalTimers.ContainsKey(timerSpeedScale)) {
        SingleTimer t;
        t.Init();
        personalTimers.Add(timerSpeedScale, std::move(t));
    }
    GetTimer(timerSpeedScale)->AddTimePot(timePot, std::move(timeEvent));
}

void PersonalTimer::RemoveTimePot(float timerSpeedScaleKeys, int index) {
    if (auto* t = GetTimer(timerSpeedScaleKeys)) t->RemoveTimePot(index);
}

bool PersonalTimer::RemoveTimePot(float timerSpeedScaleKeys, float timePot) {
    auto* t = GetTimer(timerSpeedScaleKeys);
    return t && t->RemoveTimePot(timePot);
}

bool PersonalTimer::RemoveSingleTimerByTimerKey(float timerKey) { return personalTimers.Remove(timerKey); }

void PersonalTimer::RemoveAllPot() {
    for (auto& [key, t] : personalTimers.dic) t.RemoveAllPot();
    ClearUpdateEvent();
    ClearLateUpdateEvent();
}

void PersonalTimer::AddOnUpdateEvent(Callback callback) {
    onUpdate.push_back(std::make_shared<const Callback>(std::move(callback)));
}

void PersonalTimer::AddOnLateUpdateEvent(Callback callback) {
    onLateUpdate.push_back(std::make_shared<const Callback>(std::move(callback)));
}

void PersonalTimer::TimerTick(float timerSpeedScaleKeys) {
    // With a key of 2 and a frame of 0.5 seconds the clock gains 1, so a delay of 4 is over after
    // 2 seconds. A clock with key 0 stands still.
    if (auto* t = GetTimer(timerSpeedScaleKeys)) t->TimerTick(engine::Time::deltaTime() * timerSpeedScaleKeys);
}
