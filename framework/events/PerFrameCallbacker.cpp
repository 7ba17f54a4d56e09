#include "framework/events/PerFrameCallbacker.h"

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Time.h"
#include "framework/events/EventSender.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/save/DataCoder.h"
#include "framework/tools/VrelStopwatch.h"

namespace Vrel {
namespace {

constexpr int kAppPauseBit = 1;
constexpr int kGamePauseBit = 2;
constexpr float kSchedulePurgeInterval = 10.0f;
constexpr float kPlayedTimeSaveInterval = 15.0f;

struct NamedCallback {
    std::string name;
    std::shared_ptr<PerFrameCallbackerArgs> args;
    // Removed at once while the table was being walked: no longer in the table, though its slot
    // is closed only after the walk.
    bool erased = false;
};

// What a running schedule shares with its record: gone (or ended) once the routine has ended.
struct ScheduleRunState {
    bool ended = false;
};

struct ScheduleRecord {
    std::weak_ptr<ScheduleRunState> routine;
    engine::RoutineId routineId = 0;

    bool IsAlive() const {
        auto state = routine.lock();
        return state && !state->ended;
    }
};

// Class-wide state, set up on first use.
struct SchedulerState {
    std::vector<NamedCallback> perFrameCallbacks;
    bool walkingPerFrameCallbacks = false;
    ActionEvent<> perFrameEvent;
    std::vector<DelayCallbackerArgs> delayCallbacks;
    int isStopWatchPause = 0;
    std::unordered_map<std::string, ScheduleRecord> scheduleMap;
    float refreshScheduleMapTimer = 0.0f;
    engine::Ref<PerFrameCallbacker> instance;
    AutoSaveValue<double> totalPlayedTime{PerFrameCallbacker::kTotalPlayedTimeKey, 0.0};
    int64_t lastStopwatchElapse = 0;
    float stopwatchRefreshTimer = 0.0f;
    VrelStopwatch stopwatch;
    float perFrameDeltaTime = 0.0f;
    std::function<void()> playedTimeRefreshHook;
    ActionEvent<bool> onApplicationPauseEvent;
    ActionEvent<> onApplicationExitEvent;
};

SchedulerState& S() {
    static SchedulerState state;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Framework, "Vrel::PerFrameCallbacker", state);
    return state;
}

// Actions handed over from other threads. Apart from the rest of the state, since producers on any
// thread touch it.
struct ThreadQueue {
    std::mutex threadLock;
    std::vector<std::function<void()>> threadSyncCallbacks;
    // Read by the pass without the lock: whether anything is queued.
    std::atomic<size_t> queued{0};
    // The batch being run; kept to reuse its storage.
    std::vector<std::function<void()>> running;
};

ThreadQueue& Q() {
    // Never destroyed: a worker still ending while the process exits may hand its result over.
    static ThreadQueue& queue = *new ThreadQueue();
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Add(engine::StateLayer::Framework, "Vrel::PerFrameCallbacker thread queue", [] {
            std::lock_guard lock(queue.threadLock);
            queue.threadSyncCallbacks.clear();
            queue.queued = 0;
        });
    return queue;
}

NamedCallback* FindCallback(const std::string& name) {
    for (auto& entry : S().perFrameCallbacks)
        if (!entry.erased && entry.name == name) return &entry;
    return nullptr;
}

void RunPerFrameCallbacks() {
    auto& s = S();
    auto& table = s.perFrameCallbacks;
    if (table.empty()) return;
    // Entries added during the walk lie beyond it and are first called in the next pass.
    const size_t count = table.size();
    bool anyDead = false;
    s.walkingPerFrameCallbacks = true;
    for (size_t i = 0; i < count; ++i) {
        // Held by value: a callback may add entries and so move the table.
        std::shared_ptr<PerFrameCallbackerArgs> args = table[i].args;
        if (args->weakObject.HasHolder() && !args->weakObject.IsAlive()) args->isAlive = false;
        if (args->isAlive)
            engine::Guard({"PerFrameCallbacker: the per-frame callback", nullptr, table[i].name},
                          [&] { args->callback(); });
        if (!args->isAlive) anyDead = true;
    }
    s.walkingPerFrameCallbacks = false;
    if (anyDead || table.size() != count)
        std::erase_if(table, [](const NamedCallback& e) { return e.erased || !e.args->isAlive; });
}

void RunThreadSyncCallbacks() {
    auto& q = Q();
    if (q.queued.load(std::memory_order_acquire) == 0) return;
    {
        // Swap the batch out: producers are held up only for the swap, and what they queue while
        // the batch runs waits for the next pass.
        std::lock_guard lock(q.threadLock);
        q.running.swap(q.threadSyncCallbacks);
        q.queued.store(0, std::memory_order_release);
    }
    for (auto& action : q.running) engine::Guard({"PerFrameCallbacker: a handed-over action"}, action);
    q.running.clear();
}

void RefreshScheduleMap(float d) {
    auto& s = S();
    if (s.scheduleMap.empty()) return;
    s.refreshScheduleMapTimer += d;
    if (s.refreshScheduleMapTimer < kSchedulePurgeInterval) return;
    s.refreshScheduleMapTimer = 0.0f;
    std::erase_if(s.scheduleMap, [](const auto& pair) { return !pair.second.IsAlive(); });
}

// One schedule: the predicate once per frame while it answers true.
engine::Routine ScheduleHelper(SchedulePredicate predicate, ScheduleArgs args, std::string key,
                               std::shared_ptr<ScheduleRunState> state) {
    for (;;) {
        bool again = false;
        const bool threw = !engine::Guard({"PerFrameCallbacker: the schedule", nullptr, key},
                                          [&] { again = predicate && predicate(args); });
        if (threw) {
            // Ended; its record is dropped by IsScheduled or the next purge.
            state->ended = true;
            co_return;
        }
        if (!again) {
            state->ended = true;
            auto& map = S().scheduleMap;
            auto it = map.find(key);
            if (it != map.end() && it->second.routine.lock() == state) map.erase(it);
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

void UnscheduleHelper(engine::Component* owner, const std::string& key) {
    auto& map = S().scheduleMap;
    auto it = map.find(key);
    if (it == map.end()) return;
    ScheduleRecord record = it->second;
    map.erase(it);
    if (auto state = record.routine.lock(); state && !state->ended) {
        state->ended = true;
        if (owner) owner->StopRoutine(record.routineId);
    }
}

} // namespace

// ---- component ---------------------------------------------------------------------------------

// Main thread only, like every engine object: no lock could make creating a scene object safe
// from another thread (the engine's developer-build check names the call).
PerFrameCallbacker* PerFrameCallbacker::Instance() {
    auto& s = S();
    if (auto* existing = s.instance.get()) return existing;
    auto* go = engine::GameObject::Create(kInstanceName);
    engine::Object::DontDestroyOnLoad(go);
    auto* component = go->AddComponent<PerFrameCallbacker>();
    s.instance = engine::Ref<PerFrameCallbacker>(component);
    return component;
}

void PerFrameCallbacker::Describe(engine::ComponentTypeInfo& info) {
    info.Message("OnPlatformMessage", &PerFrameCallbacker::OnPlatformMessage);
}

void PerFrameCallbacker::Start() {
    engine::Object::DontDestroyOnLoad(gameObject());
    RefreshGameStopWatchPauseStatus();
    // The played time grows every pass; it is written on its own schedule, not on each change.
    S().totalPlayedTime.isAutoSave = false;
    engine::Ref<PerFrameCallbacker> self(this);
    hook_.Ensure(engine::FramePhase::EndOfFrame, [self] {
        if (auto* callbacker = self.get(); callbacker && callbacker->isActiveAndEnabled()) callbacker->EndOfFramePass();
    });
}

void PerFrameCallbacker::OnDestroy() {
    hook_.Remove();
    S().onApplicationExitEvent.Invoke("PerFrameCallbacker: OnApplicationExitEvent");
}

void PerFrameCallbacker::OnApplicationPause(bool paused) {
    engine::Log::Info(paused ? "App Pause" : "App Resume");
    auto& s = S();
    if (paused)
        s.isStopWatchPause |= kAppPauseBit;
    else
        s.isStopWatchPause &= ~kAppPauseBit;
    RefreshGameStopWatchPauseStatus();
    s.onApplicationPauseEvent.Invoke("PerFrameCallbacker: OnApplicationPauseEvent", paused);
}

void PerFrameCallbacker::OnApplicationQuit() {
    engine::Guard({"PerFrameCallbacker: the save store's last sync"}, [] { DataCoder::Flush(); });
}

void PerFrameCallbacker::EndOfFramePass() {
    auto& s = S();
    // 1. The delta measured by the previous pass.
    const float d = PerFrameDeltaTime();

    // 2. The per-frame event.
    if (s.perFrameEvent.HasHandlers()) s.perFrameEvent.Invoke("PerFrameCallbacker: PerFrameEvent");

    // 3. Named callbacks.
    RunPerFrameCallbacks();

    // 4. Actions handed over from other threads.
    RunThreadSyncCallbacks();

    // 5. Delayed calls.
    RunDelayCallbacks(d);

    // 6. Ended schedules leave every 10 s.
    RefreshScheduleMap(d);

    // 7. Frame time, in whole stopwatch milliseconds.
    const int64_t now = s.stopwatch.ElapsedMilliseconds();
    s.perFrameDeltaTime = static_cast<float>(now - s.lastStopwatchElapse) / 1000.0f;
    s.lastStopwatchElapse = now;

    // 8. Played time, held in memory until the next save.
    s.totalPlayedTime.SetValue(s.totalPlayedTime.Value() + static_cast<double>(s.perFrameDeltaTime));

    // 9. Every 15 s of played time: the activity refresh, then the played time is written.
    s.stopwatchRefreshTimer += s.perFrameDeltaTime;
    if (s.stopwatchRefreshTimer > kPlayedTimeSaveInterval) {
        if (s.playedTimeRefreshHook) {
            auto hook = s.playedTimeRefreshHook; // the hook may replace itself
            engine::Guard({"PerFrameCallbacker: the played-time refresh"}, hook);
        }
        s.stopwatchRefreshTimer = 0.0f;
        s.totalPlayedTime.Save();
    }

    // 10. The save store's key index, when its set of keys changed.
    engine::Guard({"PerFrameCallbacker: the key index rewrite"}, [] { DataCoder::CheckDirtyToSaveKeys(); });
}

// ---- per-frame event and named callbacks -------------------------------------------------------

ActionEvent<>& PerFrameCallbacker::PerFrameEvent() { return S().perFrameEvent; }

bool PerFrameCallbacker::AddPerFrameCallback(const std::string& name, std::function<void()> callback,
                                             const WeakHolder& observer) {
    if (!callback) {
        engine::Log::Error("PerFrameCallbacker: the per-frame callback '" + name + "' has no callback; not added");
        return false;
    }
    if (FindCallback(name)) {
        engine::Log::Error("PerFrameCallbacker: a per-frame callback named '" + name +
                           "' is already registered; the new one is refused");
        return false;
    }
    S().perFrameCallbacks.push_back(
        NamedCallback{name, std::make_shared<PerFrameCallbackerArgs>(std::move(callback), observer)});
    return true;
}

void PerFrameCallbacker::RemovePerFrameCallback(const std::string& name, bool immediate) {
    auto& s = S();
    NamedCallback* entry = FindCallback(name);
    if (!entry) return;
    entry->args->isAlive = false;
    if (!immediate) return;
    if (s.walkingPerFrameCallbacks) {
        // The walk closes the slot when it ends; the name is free at once.
        entry->erased = true;
        return;
    }
    s.perFrameCallbacks.erase(s.perFrameCallbacks.begin() + (entry - s.perFrameCallbacks.data()));
}

bool PerFrameCallbacker::HasPerFrameCallback(const std::string& name) { return FindCallback(name) != nullptr; }

// ---- hand-over -----------------------------------------------------------------------------------

void PerFrameCallbacker::RunOnEngineThread(std::function<void()> action) {
    if (!action) return;
    auto& q = Q();
    std::lock_guard lock(q.threadLock);
    q.threadSyncCallbacks.push_back(std::move(action));
    q.queued.store(q.threadSyncCallbacks.size(), std::memory_order_release);
}

// ---- delayed calls -------------------------------------------------------------------------------

void PerFrameCallbacker::DelayCall(const WeakHolder& holder, float delaySeconds, std::function<void()> callback,
                                   bool isAffectOnTimeScale) {
    DelayCallbackerArgs args;
    args.leftLifeDuration = delaySeconds;
    args.weakObject = holder;
    args.callback = std::move(callback);
    args.isAffectOnTimeScale = isAffectOnTimeScale;
    S().delayCallbacks.push_back(std::move(args));
}

void PerFrameCallbacker::RunDelayCallbacks(float deltaTime) {
    auto& list = S().delayCallbacks;
    // Newest first; entries added by callbacks lie beyond the walked range and wait for the next pass.
    for (size_t i = list.size(); i-- > 0;) {
        DelayCallbackerArgs& entry = list[i];
        if (entry.weakObject.HasHolder() && !entry.weakObject.IsAlive()) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        entry.leftLifeDuration -= entry.isAffectOnTimeScale ? deltaTime * engine::Time::timeScale() : deltaTime;
        if (entry.isFirstUpdate) {
            entry.isFirstUpdate = false;
            continue;
        }
        if (entry.leftLifeDuration > 0.0f) continue;
        // Take the callback out before erasing: it may add entries (and so move the list).
        std::function<void()> callback = std::move(entry.callback);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        if (!callback) continue;
        try {
            callback();
        } catch (const std::exception& e) {
            engine::Log::Exception(e.what());
        } catch (...) {
            engine::Log::Exception("unknown exception");
        }
    }
}

// ---- schedules -----------------------------------------------------------------------------------

std::string PerFrameCallbacker::ScheduleKey(const engine::Component* owner, std::string_view scheduleName) {
    std::string key = owner ? std::to_string(owner->GetInstanceID()) : std::string("0");
    key += '|';
    key += scheduleName;
    return key;
}

void PerFrameCallbacker::Schedule(engine::Component* owner, const std::string& scheduleName,
                                  SchedulePredicate predicate, ScheduleArgs args) {
    if (!owner) {
        engine::Log::Error("PerFrameCallbacker: the schedule '" + scheduleName + "' has no owner; not started");
        return;
    }
    std::string key = ScheduleKey(owner, scheduleName);
    UnscheduleHelper(owner, key);
    auto state = std::make_shared<ScheduleRunState>();
    std::weak_ptr<ScheduleRunState> weak = state;
    // The first call runs here, before the key is recorded.
    const engine::RoutineId id =
        owner->StartRoutine(ScheduleHelper(std::move(predicate), std::move(args), key, std::move(state)));
    S().scheduleMap[std::move(key)] = ScheduleRecord{std::move(weak), id};
}

bool PerFrameCallbacker::IsScheduled(const engine::Component* owner, const std::string& scheduleName) {
    auto& map = S().scheduleMap;
    auto it = map.find(ScheduleKey(owner, scheduleName));
    if (it == map.end()) return false;
    if (it->second.IsAlive()) return true;
    map.erase(it);
    return false;
}

void PerFrameCallbacker::Unschedule(engine::Component* owner, const std::string& scheduleName) {
    UnscheduleHelper(owner, ScheduleKey(owner, scheduleName));
}

void PerFrameCallbacker::UnscheduleAll(engine::Component* owner) {
    if (!owner) return;
    const std::string prefix = std::to_string(owner->GetInstanceID()) + "|";
    std::vector<std::string> keys;
    for (const auto& [key, record] : S().scheduleMap)
        if (key.compare(0, prefix.size(), prefix) == 0) keys.push_back(key);
    for (const auto& key : keys) UnscheduleHelper(owner, key);
}

size_t PerFrameCallbacker::ScheduledKeyCount() { return S().scheduleMap.size(); }

// ---- frame time and played time ----------------------------------------------------------------

float PerFrameCallbacker::PerFrameDeltaTime() {
    auto& s = S();
    if (s.isStopWatchPause == kGamePauseBit) return engine::Time::unscaledDeltaTime();
    return s.perFrameDeltaTime;
}

void PerFrameCallbacker::SetPerFrameDeltaTime(float value) { S().perFrameDeltaTime = value; }

float PerFrameCallbacker::ThisGameElapsed() {
    return static_cast<float>(S().stopwatch.ElapsedMilliseconds()) / 1000.0f;
}

double PerFrameCallbacker::TotalPlayedTime() { return S().totalPlayedTime.Value(); }

bool PerFrameCallbacker::TotalPlayedTimeBoost(double seconds) {
    auto& played = S().totalPlayedTime;
    played.SetValue(played.Value() + seconds);
    return played.Save();
}

bool PerFrameCallbacker::SaveTotalPlayedTime() { return S().totalPlayedTime.Save(); }

void PerFrameCallbacker::ReloadNeededSave() { S().totalPlayedTime.Reload(0.0); }

void PerFrameCallbacker::SetPlayedTimeRefreshHook(std::function<void()> hook) {
    S().playedTimeRefreshHook = std::move(hook);
}

// ---- application -------------------------------------------------------------------------------

ActionEvent<bool>& PerFrameCallbacker::OnApplicationPauseEvent() { return S().onApplicationPauseEvent; }

ActionEvent<>& PerFrameCallbacker::OnApplicationExitEvent() { return S().onApplicationExitEvent; }

void PerFrameCallbacker::SetGameStopWatchPause(bool paused) {
    auto& s = S();
    if (paused)
        s.isStopWatchPause |= kGamePauseBit;
    else
        s.isStopWatchPause &= ~kGamePauseBit;
    RefreshGameStopWatchPauseStatus();
}

void PerFrameCallbacker::RefreshGameStopWatchPauseStatus() {
    auto& s = S();
    if (s.isStopWatchPause <= 0)
        s.stopwatch.Start();
    else
        s.stopwatch.Stop();
}

// ---- native messages ---------------------------------------------------------------------------

void PerFrameCallbacker::OnPlatformMessage(const std::string& message) {
    auto& bus = EventSender::DefaultInstance();
    const size_t p = message.find(PlatformEventDelims);
    if (p == std::string::npos) {
        bus.Send(message, std::make_shared<EventArgs>());
        return;
    }
    auto args = std::make_shared<EventArgs>();
    // The rest is split keeping empty pieces: an empty rest is one empty argument.
    size_t begin = p + PlatformEventDelims.size();
    for (;;) {
        const size_t next = message.find(PlatformEventDelims, begin);
        if (next == std::string::npos) {
            args->emplace_back(message.substr(begin));
            break;
        }
        args->emplace_back(message.substr(begin, next - begin));
        begin = next + PlatformEventDelims.size();
    }
    bus.Send(std::string_view(message).substr(0, p), std::move(args));
}

} // namespace Vrel
