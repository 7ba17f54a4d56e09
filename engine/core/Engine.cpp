#include "engine/core/Engine.h"

#include <algorithm>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/EngineState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StateRegistry.h"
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

void LogEscaped(const GuardPlace& place, std::exception_ptr error) noexcept {
    try {
        std::string where(place.what);
        if (const Component* c = place.component)
            where += " of " + (c->typeInfo() ? c->typeInfo()->name : std::string("component")) + " on '" +
                     (c->gameObject() ? c->gameObject()->name() : std::string()) + "'";
        if (!place.name.empty()) where += " '" + std::string(place.name) + "'";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Log::Exception(where + " threw: " + e.what());
        } catch (...) {
            Log::Exception(where + " threw an unknown exception");
        }
    } catch (...) {
        // out of memory while logging: nothing more to do
    }
}

void EngineState::CheckMainThread(const char* call) {
    if (std::this_thread::get_id() == Get().mainThread) return;
    Log::Error(std::string(call) + " called off the main thread: engine objects belong to the main thread");
}

void EngineState::List(Component& c, Component::FrameList list) {
    if (c.frameSlots_[list] >= 0) return;
    auto& l = Get().lists[list];
    c.frameSlots_[list] = static_cast<int32_t>(l.items.size());
    l.items.push_back(&c);
}

void EngineState::Unlist(Component& c, Component::FrameList list) {
    int32_t slot = c.frameSlots_[list];
    if (slot < 0) return;
    auto& l = Get().lists[list];
    l.items[static_cast<size_t>(slot)] = nullptr;
    ++l.gaps;
    c.frameSlots_[list] = -1;
}

void EngineState::UnlistAll(Component& c) {
    for (int i = 0; i < Component::kFrameListCount; ++i) Unlist(c, static_cast<Component::FrameList>(i));
}

void EngineState::Retire(Component& c) {
    c.MarkDestroyed();
    c.objectActive_ = c.updates_ = false;
    if (c.gameObject_) ++c.gameObject_->componentsVersion_;
    UnlistAll(c);
}

void EngineState::CloseListGaps() {
    // Only a list with gaps is touched, and in it only the members behind its first gap move: a
    // frame in which nothing left costs no walk over the components.
    for (int i = 0; i < Component::kFrameListCount; ++i) {
        auto& l = lists[i];
        if (l.gaps == 0) continue;
        size_t to = 0;
        while (to < l.items.size() && l.items[to]) ++to;
        for (size_t from = to; from < l.items.size(); ++from)
            if (Component* c = l.items[from]) {
                c->frameSlots_[i] = static_cast<int32_t>(to);
                l.items[to++] = c;
            }
        l.items.resize(to);
        l.gaps = 0;
    }
}

namespace {
// Where a newly woken component goes: Start first, then the lists of what its type overrides.
void ListWoken(Component& c, const ComponentTypeInfo* info) {
    const uint8_t phases = info ? info->phases : static_cast<uint8_t>(kOverridesAllPhases);
    EngineState::ListStart(c);
    if (phases & kOverridesFixedUpdate) EngineState::List(c, Component::kFixedList);
    if (phases & kOverridesUpdate) EngineState::List(c, Component::kUpdateList);
    if (phases & kOverridesLateUpdate) EngineState::List(c, Component::kLateList);
}
} // namespace

void EngineState::RefreshComponent(Component& c) {
    GameObject* go = c.gameObject_;
    if (!go || go->isTemplate() || !go->scene_ || c.destroying_ || c.IsDestroyed()) return;
    bool goActive = go->activeInHierarchy();
    if (goActive && !c.awoken_) {
        c.awoken_ = true;
        c.wakeOrder_ = Get().nextWakeOrder++;
        ListWoken(c, c.typeInfo_);
        Call("Awake", &c, [&] { c.Awake(); });
        if (c.IsDestroyed() || c.destroying_) return;
        // Awake may have deactivated the object (its own refresh already ran)
        goActive = go->activeInHierarchy();
    }
    bool want = goActive && c.enabled_ && c.awoken_;
    // Only what can start waits in the start pass: a pooled or switched-off object would otherwise
    // be checked there every frame until it comes back.
    if (!c.started_) {
        if (want)
            EngineState::ListStart(c);
        else
            EngineState::Unlist(c, Component::kStartList);
    }
    if (want && !c.enableCalled_) {
        c.enableCalled_ = true;
        Call("OnEnable", &c, [&] { c.OnEnable(); });
    } else if (!want && c.enableCalled_) {
        c.enableCalled_ = false;
        Call("OnDisable", &c, [&] { c.OnDisable(); });
    }
    if (!goActive) c.routines_.clear();
}

void EngineState::UpdateHierarchyActive(GameObject& go) {
    GameObject* parent = go.parentObject();
    bool active = go.activeSelf_ && !go.IsDestroyed() && (!parent || parent->activeInHierarchy_);
    go.activeInHierarchy_ = active;
    for (auto& c : go.components_) {
        c->objectActive_ = active && !go.template_;
        c->RefreshUpdates();
    }
    if (!go.transform_) return;
    for (auto& child : go.transform_->Children())
        if (child) UpdateHierarchyActive(*child);
}

namespace {
void RefreshSubtree(GameObject& go, std::vector<std::shared_ptr<Component>>& comps) {
    // Components of an object, then its children: copies guard against callbacks that change
    // the lists while we walk them.
    size_t mark = comps.size();
    comps.insert(comps.end(), go.components().begin(), go.components().end());
    for (size_t i = mark; i < comps.size(); ++i) EngineState::RefreshComponent(*comps[i]);
    comps.resize(mark);
    Transform* t = go.transform();
    if (!t) return;
    std::vector<GameObject*> children;
    children.reserve(static_cast<size_t>(t->childCount()));
    for (int i = 0; i < t->childCount(); ++i) children.push_back(t->GetChild(i)->gameObject());
    std::vector<std::shared_ptr<Object>> keep;
    keep.reserve(children.size());
    for (GameObject* child : children) keep.push_back(child->shared_from_this());
    for (GameObject* child : children) RefreshSubtree(*child, comps);
}
} // namespace

void EngineState::RefreshTree(GameObject& go) {
    UpdateHierarchyActive(go);
    std::vector<std::shared_ptr<Component>> comps;
    RefreshSubtree(go, comps);
}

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
        Call("OnDisable", c, [&] { c->OnDisable(); });
    }
    c->routines_.clear();
    if (c->awoken_) Call("OnDestroy", c, [&] { c->OnDestroy(); });
    Retire(*c);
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
        auto children = go->transform_->Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) DestroyGameObjectNow(it->get());
    }
    // Components, like objects, go in reverse of their creation: each still sees those made before it.
    auto comps = go->components_;
    std::reverse(comps.begin(), comps.end());
    for (auto& c : comps) {
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            Call("OnDisable", c.get(), [&] { c->OnDisable(); });
        }
        c->routines_.clear();
    }
    for (auto& c : comps)
        if (c->awoken_ && !c->IsDestroyed()) {
            c->destroying_ = true;
            Call("OnDestroy", c.get(), [&] { c->OnDestroy(); });
        }
    for (auto& c : comps) {
        Retire(*c);
        if (c->gameObject_ == go) c->gameObject_ = nullptr;
    }
    go->MarkDestroyed();
    go->activeInHierarchy_ = false;
    // A child still being destroyed further up the stack (it destroyed us from its OnDestroy)
    // is left in our list; it must not keep pointing at us once we are gone.
    if (go->transform_)
        for (auto& child : go->transform_->children_)
            if (child && child->transform_) child->transform_->Detached();
    // Drop the owning reference: from the parent or from the scene's roots.
    if (go->transform_ && go->transform_->parent_) {
        go->transform_->parent_->ReleaseChild(*go);
        go->transform_->parent_ = nullptr;
    } else if (go->scene_) {
        go->scene_->ReleaseRoot(*go);
    }
    go->scene_ = nullptr;
}

void EngineState::DestroyObjectNow(Object* obj) {
    ENGINE_MAIN_THREAD_ONLY("DestroyImmediate");
    if (auto* go = dynamic_cast<GameObject*>(obj))
        DestroyGameObjectNow(go);
    else if (auto* c = dynamic_cast<Component*>(obj))
        DestroyComponentNow(c);
}

void EngineState::RunPhaseHooks(FramePhase phase) {
    // A copy: hooks may add or remove hooks. Those removed by an earlier one this frame do not run.
    std::vector<Hook> now = std::move(runningHooks);
    now.clear();
    for (auto& h : hooks)
        if (h.phase == phase) now.push_back(h);
    for (auto& h : now) {
        bool stillThere = std::any_of(hooks.begin(), hooks.end(), [&](const Hook& x) { return x.id == h.id; });
        if (stillThere) Guard(GuardPlace{"frame hook"}, h.fn);
    }
    now.clear();
    runningHooks = std::move(now);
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

// Walks one per-frame list as it was when the pass began: components that join meanwhile wait
// for the next frame, those that leave are skipped.
template <class Fn> void ForEachListed(EngineState& s, Component::FrameList list, Fn&& fn) {
    auto& items = s.lists[list].items;
    const size_t n = items.size();
    // The components lie all over the heap: asking for those a few places ahead lets their loads
    // overlap instead of stalling one after another.
    // A prefetch of a gap (null) is harmless, so the body asks nothing of the entry ahead.
    constexpr size_t kAhead = 8;
    const size_t ahead = n > kAhead ? n - kAhead : 0;
    size_t i = 0;
    for (; i < ahead; ++i) {
        __builtin_prefetch(items[i + kAhead]);
        if (Component* c = items[i]) fn(*c);
    }
    for (; i < n; ++i)
        if (Component* c = items[i]) fn(*c);
}

// One of the passes that call a life-cycle method of every listed component. A run of components
// of one type whose record can walk it goes to that record (direct calls); the rest are called
// through the virtual table.
template <ComponentPass P, class Fn> void RunPass(EngineState& s, Component::FrameList list, Fn&& call) {
    auto& items = s.lists[list].items;
    const size_t n = items.size();
    size_t i = 0;
    while (i < n) {
        Component* c = items[i];
        if (!c) {
            ++i;
            continue;
        }
        if (const ComponentTypeInfo* info = c->typeInfo(); info && info->passRuns[P]) {
            i = info->passRuns[P](items, i, n, info);
            continue;
        }
        if (i + 8 < n) __builtin_prefetch(items[i + 8]);
        if (EngineState::Updates(*c)) call(*c);
        ++i;
    }
}

} // namespace

void Engine::Tick(float dt) {
    ENGINE_MAIN_THREAD_ONLY("Engine::Tick");
    auto& s = EngineState::Get();
    if (s.inTick) {
        Log::Error("Engine::Tick called from inside a frame; ignored");
        return;
    }
    s.inTick = true;
    if (!(dt >= 0)) dt = 0; // negative or not a number
    ++s.frameCount;
    s.unscaledDeltaTime = dt;
    s.unscaledTime += dt;
    s.realtime += dt;
    s.deltaTime = std::min(dt, s.maximumDeltaTime) * s.timeScale;
    s.time += s.deltaTime;
    if (!s.activeScene) s.EnsureActiveScene();

    // input and platform
    Input::BeginFrame();
    // A plain read first: the exchange is a locked instruction, and most frames have nothing posted.
    if (s.anyPosted.load(std::memory_order_relaxed) && s.anyPosted.exchange(false, std::memory_order_acquire)) {
        std::vector<std::function<void()>> posted;
        {
            std::lock_guard lock(s.postMutex);
            posted.swap(s.posted);
        }
        for (auto& fn : posted) Guard(GuardPlace{"main-thread action"}, fn);
    }
    s.RunHooks(FramePhase::Input);

    // Start runs before a component's first fixed step or update, in wake order.
    if (!s.lists[Component::kStartList].items.empty()) {
        if (s.startsOutOfOrder) s.SortByWakeOrder(Component::kStartList);
        ForEachListed(s, Component::kStartList, [](Component& c) {
            if (!c.isActiveAndEnabled()) return;
            EngineState::Unlist(c, Component::kStartList);
            c.started_ = true;
            c.RefreshUpdates();
            EngineState::Call("Start", &c, [&] { c.Start(); });
        });
    }
    s.startsOutOfOrder = false;

    // fixed steps
    float frameDelta = s.deltaTime;
    s.inFixedStep = true;
    const double fixedStep = s.fixedDeltaTime;
    while (fixedStep > 0 && s.fixedTime + fixedStep <= s.time + 1e-9) {
        s.fixedTime += fixedStep;
        s.deltaTime = s.fixedDeltaTime;
        RunPass<kFixedPass>(s, Component::kFixedList,
                            [](Component& c) { EngineState::Call("FixedUpdate", &c, [&] { c.FixedUpdate(); }); });
        s.RunHooks(FramePhase::FixedStep);
    }
    s.inFixedStep = false;
    s.deltaTime = frameDelta;

    RunPass<kUpdatePass>(s, Component::kUpdateList,
                         [](Component& c) { EngineState::Call("Update", &c, [&] { c.Update(); }); });
    if (!s.lists[Component::kRoutineList].items.empty()) s.RunRoutines();
    s.RunHooks(FramePhase::PostUpdate);
    RunPass<kLatePass>(s, Component::kLateList,
                       [](Component& c) { EngineState::Call("LateUpdate", &c, [&] { c.LateUpdate(); }); });
    s.RunHooks(FramePhase::EndOfFrame);

    if (s.EndOfFrameWork()) {
        s.RunPendingLoads();
        s.AdvanceAsyncLoads();
        s.RunPendingDestroys(false);
        s.CloseListGaps();
    }
    s.inTick = false;
    s.RunHooks(FramePhase::Render);
}

void EngineState::SortByWakeOrder(Component::FrameList list) {
    auto& items = lists[list].items;
    std::erase(items, nullptr);
    lists[list].gaps = 0;
    std::stable_sort(items.begin(), items.end(),
                     [](const Component* a, const Component* b) { return a->wakeOrder_ < b->wakeOrder_; });
    for (size_t k = 0; k < items.size(); ++k) items[k]->frameSlots_[list] = static_cast<int32_t>(k);
}

void EngineState::ListStart(Component& c) {
    if (c.frameSlots_[Component::kStartList] >= 0) return;
    const ComponentTypeInfo* info = c.typeInfo_;
    if (info && !info->overridesStart && !(info->phases & kOverridesAllPhases)) return;
    auto& items = Get().lists[Component::kStartList].items;
    if (!items.empty() && items.back() && items.back()->wakeOrder_ > c.wakeOrder_) Get().startsOutOfOrder = true;
    List(c, Component::kStartList);
}

void EngineState::ListRoutines(Component& c) {
    auto& items = Get().lists[Component::kRoutineList].items;
    if (c.frameSlots_[Component::kRoutineList] >= 0) return;
    if (!items.empty() && items.back() && items.back()->wakeOrder_ > c.wakeOrder_) Get().routinesOutOfOrder = true;
    List(c, Component::kRoutineList);
}

void EngineState::RunRoutines() {
    if (routinesOutOfOrder) {
        // the pass runs in wake order, as every other pass does
        routinesOutOfOrder = false;
        SortByWakeOrder(Component::kRoutineList);
    }
    ForEachListed(*this, Component::kRoutineList, [](Component& c) {
        if (!c.routines_.empty() && c.gameObject() && c.gameObject()->activeInHierarchy()) c.StepRoutines();
        if (c.routines_.empty()) Unlist(c, Component::kRoutineList);
    });
}

HookId Engine::AddHook(FramePhase phase, std::function<void()> fn, int order) {
    ENGINE_MAIN_THREAD_ONLY("Engine::AddHook");
    auto& s = EngineState::Get();
    HookId id = s.nextHookId++;
    EngineState::Hook h{id, phase, order, std::move(fn)};
    auto pos =
        std::upper_bound(s.hooks.begin(), s.hooks.end(), h,
                         [](const EngineState::Hook& a, const EngineState::Hook& b) { return a.order < b.order; });
    s.hooks.insert(pos, std::move(h));
    s.hookPhases |= EngineState::PhaseBit(phase);
    return id;
}

void Engine::RemoveHook(HookId id) {
    ENGINE_MAIN_THREAD_ONLY("Engine::RemoveHook");
    auto& s = EngineState::Get();
    std::erase_if(s.hooks, [id](auto& h) { return h.id == id; });
    s.hookPhases = 0;
    for (const auto& h : s.hooks) s.hookPhases |= EngineState::PhaseBit(h.phase);
}

bool Engine::HasHook(HookId id) {
    auto& s = EngineState::Get();
    return std::any_of(s.hooks.begin(), s.hooks.end(), [id](auto& h) { return h.id == id; });
}

void FrameHook::Ensure(FramePhase phase, std::function<void()> fn, int order) {
    if (id_ > 0 && Engine::HasHook(id_)) return;
    id_ = Engine::AddHook(phase, std::move(fn), order);
}

void FrameHook::Remove() {
    if (id_ > 0) Engine::RemoveHook(id_);
    id_ = 0;
}

void Engine::PostToMainThread(std::function<void()> fn) {
    auto& s = EngineState::Get();
    std::lock_guard lock(s.postMutex);
    s.posted.push_back(std::move(fn));
    s.anyPosted.store(true, std::memory_order_release);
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
        [&](Component& c) { EngineState::Call("OnApplicationPause", &c, [&] { c.OnApplicationPause(paused); }); });
}

void Engine::NotifyApplicationQuit() {
    ForEachComponentInScenes(
        [](Component& c) { EngineState::Call("OnApplicationQuit", &c, [&] { c.OnApplicationQuit(); }); });
}

void EngineState::ResetAll() {
    // Destroy scenes' objects with their callbacks, in reverse of their creation (the kept scene,
    // the first, last), then forget everything else.
    std::vector<Scene*> all;
    for (auto& scene : scenes) all.push_back(scene.get());
    for (auto sc = all.rbegin(); sc != all.rend(); ++sc) {
        if (!IsLoaded(*sc)) continue; // a callback unloaded it
        auto roots = (*sc)->Roots();
        for (auto r = roots.rbegin(); r != roots.rend(); ++r) DestroyGameObjectNow(r->get());
    }
    for (auto& scene : scenes) ForgetScene(*scene);
    scenes.clear();
    activeScene = nullptr;
    // With the objects gone, every layer's kept state goes back to its start, the engine's last.
    StateRegistry::ResetAll();
    pendingLoads.clear();
    asyncLoads.clear();
    pendingDestroys.clear();
    for (int i = 0; i < Component::kFrameListCount; ++i) {
        for (Component* c : lists[i].items)
            if (c) c->frameSlots_[i] = -1;
        lists[i] = {};
    }
    routinesOutOfOrder = false;
    mainThread = std::this_thread::get_id();
    hooks.clear();
    hookPhases = 0;
    {
        std::lock_guard lock(postMutex);
        posted.clear();
        anyPosted = false;
    }
    deltaTime = unscaledDeltaTime = 0;
    time = unscaledTime = fixedTime = 0;
    realtime = 0;
    timeScale = 1.0f;
    fixedDeltaTime = 0.02f;
    maximumDeltaTime = 1.0f / 3.0f;
    inFixedStep = false;
    frameCount = 0;
    inTick = false;
    Input::Reset();
    Resources::UnloadAll();
}

void Engine::Reset() { EngineState::Get().ResetAll(); }

// ---- Time ----------------------------------------------------------------------------------
namespace {
double GameTime() { return EngineState::Get().inFixedStep ? EngineState::Get().fixedTime : EngineState::Get().time; }
} // namespace
float Time::deltaTime() { return EngineState::Get().deltaTime; }
float Time::unscaledDeltaTime() {
    return EngineState::Get().inFixedStep ? EngineState::Get().fixedDeltaTime : EngineState::Get().unscaledDeltaTime;
}
float Time::time() { return static_cast<float>(GameTime()); }
double Time::timeAsDouble() { return GameTime(); }
float Time::unscaledTime() { return static_cast<float>(EngineState::Get().unscaledTime); }
float Time::fixedTime() { return static_cast<float>(EngineState::Get().fixedTime); }
double Time::fixedTimeAsDouble() { return EngineState::Get().fixedTime; }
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
