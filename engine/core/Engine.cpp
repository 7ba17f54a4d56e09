#include "engine/core/Engine.h"

#include <algorithm>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/EngineState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

EngineState& EngineState::Get() {
    // Never destroyed: objects held by other statics may outlive any destruction order.
    static EngineState* state = new EngineState;
    return *state;
}

int32_t EngineState::AllocateId() {
    // 32-bit ids, unique among live objects; the counter wraps and skips ids still in use.
    for (;;) {
        int32_t id = nextId;
        nextId = nextId == INT32_MAX ? 1 : nextId + 1;
        if (liveIds.insert(id).second) return id;
    }
}

void EngineState::ReleaseId(int32_t id) { liveIds.erase(id); }

Scene* EngineState::KeptScene() {
    if (scenes.empty()) scenes.push_back(std::make_unique<Scene>("DontDestroyOnLoad", 0));
    return scenes.front().get();
}

Scene* EngineState::EnsureActiveScene() {
    if (!activeScene) {
        KeptScene();
        scenes.push_back(std::make_unique<Scene>("Untitled", nextSceneHandle++));
        activeScene = scenes.back().get();
    }
    return activeScene;
}

void EngineState::Guard(const char* what, const Component* c, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Exception(std::string(what) + " of " + (c && c->typeInfo() ? c->typeInfo()->name : "component") + " on '" +
                       (c && c->gameObject() ? c->gameObject()->name() : "") + "': " + e.what());
    } catch (...) {
        Log::Exception(std::string(what) + " threw an unknown exception");
    }
}

void EngineState::RefreshComponent(Component& c) {
    GameObject* go = c.gameObject_;
    if (!go || go->isTemplate() || !go->scene_ || c.destroying_ || c.IsDestroyed()) return;
    bool goActive = go->activeInHierarchy();
    if (goActive && !c.awoken_) {
        c.awoken_ = true;
        Get().live.push_back(std::static_pointer_cast<Component>(c.shared_from_this()));
        Guard("Awake", &c, [&] { c.Awake(); });
        if (c.IsDestroyed() || c.destroying_) return;
        // Awake may have deactivated the object (its own refresh already ran)
        goActive = go->activeInHierarchy();
    }
    bool want = goActive && c.enabled_ && c.awoken_;
    if (want && !c.enableCalled_) {
        c.enableCalled_ = true;
        Guard("OnEnable", &c, [&] { c.OnEnable(); });
    } else if (!want && c.enableCalled_) {
        c.enableCalled_ = false;
        Guard("OnDisable", &c, [&] { c.OnDisable(); });
    }
    if (!goActive) c.routines_.clear();
}

void EngineState::RefreshTree(GameObject& go) {
    // Components of an object, then its children: copies guard against callbacks that change
    // the lists while we walk them.
    auto comps = go.components_;
    for (auto& c : comps) RefreshComponent(*c);
    if (!go.transform_) return;
    auto children = go.transform_->children_;
    for (auto& child : children) RefreshTree(*child);
}

void EngineState::DeactivateTree(GameObject& go) { RefreshTree(go); }

void EngineState::DestroyComponentNow(Component* c) {
    if (!c || c->IsDestroyed() || c->destroying_) return;
    GameObject* go = c->gameObject_;
    if (go && c == go->transform_) {
        Log::Error("A Transform cannot be removed from its object; destroy the object instead");
        return;
    }
    c->destroying_ = true;
    auto keep = std::static_pointer_cast<Component>(c->shared_from_this());
    if (c->enableCalled_) {
        c->enableCalled_ = false;
        Guard("OnDisable", c, [&] { c->OnDisable(); });
    }
    c->routines_.clear();
    if (c->awoken_) Guard("OnDestroy", c, [&] { c->OnDestroy(); });
    c->MarkDestroyed();
    ++Get().deadInLive;
    if (go) std::erase_if(go->components_, [c](auto& p) { return p.get() == c; });
    // the object may go before whoever still holds the component
    c->gameObject_ = nullptr;
}

void EngineState::DestroyGameObjectNow(GameObject* go) {
    if (!go || go->IsDestroyed() || go->destroying_) return;
    go->destroying_ = true;
    auto keep = std::static_pointer_cast<GameObject>(go->shared_from_this());
    // Children first, so that every OnDestroy still sees its parent.
    if (go->transform_) {
        auto children = go->transform_->children_;
        for (auto it = children.rbegin(); it != children.rend(); ++it) DestroyGameObjectNow(it->get());
    }
    auto comps = go->components_;
    for (auto& c : comps) {
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            Guard("OnDisable", c.get(), [&] { c->OnDisable(); });
        }
        c->routines_.clear();
    }
    for (auto& c : comps)
        if (c->awoken_ && !c->IsDestroyed()) {
            c->destroying_ = true;
            Guard("OnDestroy", c.get(), [&] { c->OnDestroy(); });
        }
    for (auto& c : comps) {
        if (!c->IsDestroyed()) ++Get().deadInLive;
        c->MarkDestroyed();
        if (c->gameObject_ == go) c->gameObject_ = nullptr;
    }
    go->MarkDestroyed();
    // A child still being destroyed further up the stack (it destroyed us from its OnDestroy)
    // is left in our list; it must not keep pointing at us once we are gone.
    if (go->transform_)
        for (auto& child : go->transform_->children_)
            if (child->transform_) child->transform_->parent_ = nullptr;
    // Drop the owning reference: from the parent or from the scene's roots.
    if (go->transform_ && go->transform_->parent_) {
        auto& siblings = go->transform_->parent_->children_;
        std::erase_if(siblings, [go](auto& p) { return p.get() == go; });
        go->transform_->parent_ = nullptr;
    } else if (go->scene_) {
        std::erase_if(go->scene_->roots_, [go](auto& p) { return p.get() == go; });
    }
    go->scene_ = nullptr;
}

void EngineState::DestroyObjectNow(Object* obj) {
    if (auto* go = dynamic_cast<GameObject*>(obj))
        DestroyGameObjectNow(go);
    else if (auto* c = dynamic_cast<Component*>(obj))
        DestroyComponentNow(c);
}

void EngineState::RunHooks(FramePhase phase) {
    std::vector<Hook> now;
    for (auto& h : hooks)
        if (h.phase == phase) now.push_back(h);
    for (auto& h : now) {
        // a hook removed by an earlier one this frame does not run
        bool stillThere = std::any_of(hooks.begin(), hooks.end(), [&](const Hook& x) { return x.id == h.id; });
        if (!stillThere) continue;
        try {
            h.fn();
        } catch (const std::exception& e) {
            Log::Exception(std::string("frame hook threw: ") + e.what());
        } catch (...) {
            Log::Exception("frame hook threw an unknown exception");
        }
    }
}

void EngineState::RunPendingDestroys(bool all) {
    if (pendingDestroys.empty()) return;
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (auto& p : pendingDestroys) (all || p.dueTime <= time ? due : later).push_back(p);
    pendingDestroys = std::move(later);
    for (auto& p : due)
        if (auto o = p.obj.lock()) DestroyObjectNow(o.get());
}

namespace {

template <class Fn> void ForEachLive(EngineState& s, Fn&& fn) {
    // Only what had woken when the pass began; newcomers join next frame.
    size_t n = s.live.size();
    for (size_t i = 0; i < n && i < s.live.size(); ++i) {
        auto c = s.live[i].lock();
        if (!c || c->IsDestroyed()) continue;
        fn(*c);
    }
}

void CompactLive(EngineState& s) {
    if (s.deadInLive < 64 || s.deadInLive * 2 < s.live.size()) return;
    std::erase_if(s.live, [](auto& w) {
        auto c = w.lock();
        return !c || c->IsDestroyed();
    });
    s.deadInLive = 0;
}

} // namespace

void Engine::Tick(float dt) {
    auto& s = EngineState::Get();
    if (s.inTick) {
        Log::Error("Engine::Tick called from inside a frame; ignored");
        return;
    }
    s.inTick = true;
    if (dt < 0) dt = 0;
    ++s.frameCount;
    s.unscaledDeltaTime = dt;
    s.unscaledTime += dt;
    s.realtime += dt;
    s.deltaTime = std::min(dt, s.maximumDeltaTime) * s.timeScale;
    s.time += s.deltaTime;
    s.EnsureActiveScene();

    // input and platform
    Input::BeginFrame();
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard lock(s.postMutex);
        posted.swap(s.posted);
    }
    for (auto& fn : posted) {
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Exception(std::string("main-thread action threw: ") + e.what());
        }
    }
    s.RunHooks(FramePhase::Input);

    // Start runs before a component's first fixed step or update.
    ForEachLive(s, [](Component& c) {
        if (!c.started_ && c.isActiveAndEnabled()) {
            c.started_ = true;
            EngineState::Guard("Start", &c, [&] { c.Start(); });
        }
    });

    // fixed steps
    float frameDelta = s.deltaTime;
    s.inFixedStep = true;
    while (s.fixedTime + s.fixedDeltaTime <= s.time + 1e-6f && s.fixedDeltaTime > 0) {
        s.fixedTime += s.fixedDeltaTime;
        s.deltaTime = s.fixedDeltaTime;
        ForEachLive(s, [](Component& c) {
            if (c.started_ && c.isActiveAndEnabled()) EngineState::Guard("FixedUpdate", &c, [&] { c.FixedUpdate(); });
        });
        s.RunHooks(FramePhase::FixedStep);
    }
    s.inFixedStep = false;
    s.deltaTime = frameDelta;

    ForEachLive(s, [](Component& c) {
        if (c.started_ && c.isActiveAndEnabled()) EngineState::Guard("Update", &c, [&] { c.Update(); });
    });
    ForEachLive(s, [](Component& c) {
        if (!c.routines_.empty() && c.gameObject() && c.gameObject()->activeInHierarchy()) c.StepRoutines();
    });
    s.RunHooks(FramePhase::PostUpdate);
    ForEachLive(s, [](Component& c) {
        if (c.started_ && c.isActiveAndEnabled()) EngineState::Guard("LateUpdate", &c, [&] { c.LateUpdate(); });
    });
    s.RunHooks(FramePhase::EndOfFrame);

    s.RunPendingLoads();
    s.AdvanceAsyncLoads();
    s.RunPendingDestroys(false);
    CompactLive(s);
    s.inTick = false;
    s.RunHooks(FramePhase::Render);
}

HookId Engine::AddHook(FramePhase phase, std::function<void()> fn, int order) {
    auto& s = EngineState::Get();
    HookId id = s.nextHookId++;
    EngineState::Hook h{id, phase, order, std::move(fn)};
    auto pos =
        std::upper_bound(s.hooks.begin(), s.hooks.end(), h,
                         [](const EngineState::Hook& a, const EngineState::Hook& b) { return a.order < b.order; });
    s.hooks.insert(pos, std::move(h));
    return id;
}

void Engine::RemoveHook(HookId id) {
    auto& s = EngineState::Get();
    std::erase_if(s.hooks, [id](auto& h) { return h.id == id; });
}

void Engine::PostToMainThread(std::function<void()> fn) {
    auto& s = EngineState::Get();
    std::lock_guard lock(s.postMutex);
    s.posted.push_back(std::move(fn));
}

bool Engine::InTick() { return EngineState::Get().inTick; }

namespace {
template <class Fn> void ForEachComponentInScenes(Fn&& fn) {
    auto& s = EngineState::Get();
    std::vector<std::shared_ptr<Component>> all;
    for (auto& scene : s.scenes)
        for (auto* root : scene->GetRootGameObjects())
            root->WalkTree(false, [&](const GameObject& go) {
                for (auto& c : go.components()) all.push_back(c);
                return true;
            });
    for (auto& c : all)
        if (!c->IsDestroyed() && c->isActiveAndEnabled()) fn(*c);
}
} // namespace

void Engine::NotifyApplicationPause(bool paused) {
    ForEachComponentInScenes(
        [&](Component& c) { EngineState::Guard("OnApplicationPause", &c, [&] { c.OnApplicationPause(paused); }); });
}

void Engine::NotifyApplicationQuit() {
    ForEachComponentInScenes(
        [](Component& c) { EngineState::Guard("OnApplicationQuit", &c, [&] { c.OnApplicationQuit(); }); });
}

void EngineState::ResetAll() {
    // Destroy scenes' objects with their callbacks, then forget everything else.
    std::vector<Scene*> all;
    for (auto& scene : scenes) all.push_back(scene.get());
    for (Scene* scene : all) {
        if (!IsLoaded(scene)) continue; // a callback unloaded it
        auto roots = scene->roots_;
        for (auto& r : roots) DestroyGameObjectNow(r.get());
    }
    for (auto& scene : scenes) ForgetScene(*scene);
    scenes.clear();
    activeScene = nullptr;
    pendingLoads.clear();
    asyncLoads.clear();
    pendingDestroys.clear();
    live.clear();
    deadInLive = 0;
    hooks.clear();
    {
        std::lock_guard lock(postMutex);
        posted.clear();
    }
    deltaTime = unscaledDeltaTime = time = unscaledTime = fixedTime = 0;
    realtime = 0;
    timeScale = 1.0f;
    frameCount = 0;
    inTick = false;
    Input::Reset();
    Resources::UnloadAll();
}

void Engine::Reset() { EngineState::Get().ResetAll(); }

// ---- Time -------------------------------------------------------------------------------------
float Time::deltaTime() { return EngineState::Get().deltaTime; }
float Time::unscaledDeltaTime() {
    return EngineState::Get().inFixedStep ? EngineState::Get().fixedDeltaTime : EngineState::Get().unscaledDeltaTime;
}
float Time::time() { return EngineState::Get().inFixedStep ? EngineState::Get().fixedTime : EngineState::Get().time; }
float Time::unscaledTime() { return EngineState::Get().unscaledTime; }
float Time::fixedTime() { return EngineState::Get().fixedTime; }
float Time::realtimeSinceStartup() { return static_cast<float>(EngineState::Get().realtime); }
double Time::realtimeSinceStartupAsDouble() { return EngineState::Get().realtime; }
float Time::fixedDeltaTime() { return EngineState::Get().fixedDeltaTime; }
void Time::setFixedDeltaTime(float dt) { EngineState::Get().fixedDeltaTime = dt > 0 ? dt : 0.02f; }
float Time::timeScale() { return EngineState::Get().timeScale; }
void Time::setTimeScale(float scale) { EngineState::Get().timeScale = scale < 0 ? 0 : scale; }
int Time::frameCount() { return EngineState::Get().frameCount; }
float Time::maximumDeltaTime() { return EngineState::Get().maximumDeltaTime; }
void Time::setMaximumDeltaTime(float dt) { EngineState::Get().maximumDeltaTime = dt > 0 ? dt : 1.0f / 3.0f; }
bool Time::inFixedTimeStep() { return EngineState::Get().inFixedStep; }

} // namespace engine
