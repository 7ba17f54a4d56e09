#include "framework/events/PerFrameCallbacker.h"

#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/save/DataCoder.h"
#include "framework/tools/VrelStopwatch.h"

namespace Vrel {
namespace {

constexpr int kAppPauseBit = 1;
constexpr int kGamePauseBit = 2;

// Class-wide state, set up on first use.
struct SchedulerState {
    std::vector<DelayCallbackerArgs> delayCallbacks;
    int isStopWatchPause = 0;
    engine::Ref<PerFrameCallbacker> instance;
    std::mutex instanceLock;
    AutoSaveValue<double> totalPlayedTime{"P_P-T", 0.0};
    int64_t lastStopwatchElapse = 0;
    VrelStopwatch stopwatch;
    float perFrameDeltaTime = 0.0f;
};

SchedulerState& S() {
    static SchedulerState state;
    return state;
}

} // namespace

PerFrameCallbacker* PerFrameCallbacker::Instance() {
    auto& s = S();
    if (auto* existing = s.instance.get()) return existing;
    std::lock_guard lock(s.instanceLock);
    if (auto* existing = s.instance.get()) return existing;
    auto* go = engine::GameObject::Create(kInstanceName);
    engine::Object::DontDestroyOnLoad(go);
    auto* component = go->AddComponent<PerFrameCallbacker>();
    s.instance = engine::Ref<PerFrameCallbacker>(component);
    return component;
}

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

void PerFrameCallbacker::SetGameStopWatchPause(bool paused) {
    auto& s = S();
    if (paused) s.isStopWatchPause |= kGamePauseBit;
    else s.isStopWatchPause &= ~kGamePauseBit;
    RefreshGameStopWatchPauseStatus();
}

void PerFrameCallbacker::RefreshGameStopWatchPauseStatus() {
    auto& s = S();
    if (s.isStopWatchPause <= 0) s.stopwatch.Start();
    else s.stopwatch.Stop();
}

void PerFrameCallbacker::Start() {
    engine::Object::DontDestroyOnLoad(gameObject());
    RefreshGameStopWatchPauseStatus();
    // The played time grows every pass; it is written on its own schedule, not on each change.
    S().totalPlayedTime.isAutoSave = false;
    if (hookId_ < 0) {
        engine::Ref<PerFrameCallbacker> self(this);
        hookId_ = engine::Engine::AddHook(engine::FramePhase::EndOfFrame, [self] {
            if (auto* callbacker = self.get(); callbacker && callbacker->isActiveAndEnabled())
                callbacker->EndOfFramePass();
        });
    }
}

void PerFrameCallbacker::OnDestroy() {
    if (hookId_ >= 0) engine::Engine::RemoveHook(hookId_);
    hookId_ = -1;
}

void PerFrameCallbacker::OnApplicationPause(bool paused) {
    engine::Log::Info(paused ? "App Pause" : "App Resume");
    auto& s = S();
    if (paused) s.isStopWatchPause |= kAppPauseBit;
    else s.isStopWatchPause &= ~kAppPauseBit;
    RefreshGameStopWatchPauseStatus();
}

void PerFrameCallbacker::EndOfFramePass() {
    auto& s = S();
    const float d = PerFrameDeltaTime();

    RunDelayCallbacks(d);

    // Frame time, in whole stopwatch milliseconds.
    const int64_t now = s.stopwatch.ElapsedMilliseconds();
    s.perFrameDeltaTime = static_cast<float>(now - s.lastStopwatchElapse) / 1000.0f;
    s.lastStopwatchElapse = now;

    // Played time, held in memory until the next save.
    s.totalPlayedTime.SetValue(s.totalPlayedTime.Value() + static_cast<double>(s.perFrameDeltaTime));

    DataCoder::CheckDirtyToSaveKeys();
}

} // namespace Vrel
