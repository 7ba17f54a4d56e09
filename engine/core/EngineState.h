#pragma once
// Internal to engine/core: the engine's shared state and the life-cycle plumbing that objects,
// components and scenes share. Not for use outside engine/core.
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Guard.h"
#include "engine/core/Scene.h"

// Engine objects are made, changed and destroyed on the main thread only; developer builds check
// it at the calls that change the tree and name the call when another thread makes it.
#ifdef ARPG_DEVELOPER_BUILD
#define ENGINE_MAIN_THREAD_ONLY(call) ::engine::EngineState::CheckMainThread(call)
#else
#define ENGINE_MAIN_THREAD_ONLY(call) ((void)0)
#endif

namespace engine {

class Component;
class GameObject;
class Object;

class EngineState {
public:
    struct Hook {
        HookId id;
        FramePhase phase;
        int order;
        std::function<void()> fn;
    };
    struct PendingDestroy {
        std::weak_ptr<Object> obj;
        double dueTime;
    };
    // Components on one per-frame list, in wake order. Leaving it clears the slot; the list closes
    // its gaps at the end of a frame, never while a pass walks it.
    struct FrameList {
        std::vector<Component*> items;
        size_t gaps = 0;
    };

    // time: sums in double, so that hours of play do not drift the fixed step
    float deltaTime = 0, unscaledDeltaTime = 0;
    double time = 0, unscaledTime = 0, fixedTime = 0;
    double realtime = 0;
    float fixedDeltaTime = 0.02f, timeScale = 1.0f, maximumDeltaTime = 1.0f / 3.0f;
    int frameCount = 0;
    bool inFixedStep = false;
    bool inTick = false;

    // ids
    std::unordered_set<int32_t> liveIds;
    int32_t nextId = 1;

    // scenes
    std::vector<std::unique_ptr<Scene>> scenes; // loaded scenes; [0] is the kept-objects scene
    Scene* activeScene = nullptr;
    int nextSceneHandle = 1;
    std::vector<std::pair<std::string, SceneManager::Builder>> sceneBuilders;
    std::vector<std::pair<int, SceneManager::LoadedHandler>> loadedHandlers;
    std::vector<std::pair<int, SceneManager::LoadingHandler>> loadingHandlers;
    int nextLoadedId = 1;
    std::vector<std::pair<std::string, LoadSceneMode>> pendingLoads;
    std::vector<std::shared_ptr<AsyncOperation>> asyncLoads;
    int asyncLoadFrames = 3;
    int loadingScenes = 0; // DoLoadScene depth: loads asked for meanwhile wait their turn

    // the per-frame lists: components waiting for Start, those whose type overrides FixedUpdate,
    // Update or LateUpdate, and those with running routines
    FrameList lists[Component::kFrameListCount];
    bool routinesOutOfOrder = false;
    bool startsOutOfOrder = false;
    uint64_t nextWakeOrder = 1;
    std::thread::id mainThread = std::this_thread::get_id();

    std::vector<PendingDestroy> pendingDestroys;
    // Templates whose instantiation is under way (their clones are waking): one of them asked for
    // again from there would be cloned without end.
    std::vector<const GameObject*> instantiating;

    std::vector<Hook> hooks;
    uint32_t hookPhases = 0; // a bit per phase that has a hook: the others' passes cost nothing
    static uint32_t PhaseBit(FramePhase phase) { return 1u << static_cast<unsigned>(phase); }
    std::vector<Hook> runningHooks; // the phase being run, reused frame to frame
    HookId nextHookId = 1;
    std::mutex postMutex;
    std::vector<std::function<void()>> posted;
    std::atomic<bool> anyPosted{false}; // set with each post: a frame without one takes no lock

    static EngineState& Get();

    using CloneMap = std::unordered_map<const Object*, Object*>;
    static std::shared_ptr<GameObject> NewObject(std::string name, bool isTemplate);
    static std::shared_ptr<GameObject> CloneObject(const GameObject& src, CloneMap& map,
                                                   std::vector<std::shared_ptr<Component>>& cloned,
                                                   bool asTemplate = false);

    int32_t AllocateId();
    void ReleaseId(int32_t id);

    Scene* KeptScene();
    Scene* EnsureActiveScene();

    // Brings a component's awake/enabled state in line with its object's activity.
    static void RefreshComponent(Component& c);
    // Refreshes every component in the subtree (after activation changes or instantiation).
    static void RefreshTree(GameObject& go);
    // Recomputes the cached activeInHierarchy of go's subtree (no callbacks).
    static void UpdateHierarchyActive(GameObject& go);

    // The per-frame lists.
    static void List(Component& c, Component::FrameList list);
    static void Unlist(Component& c, Component::FrameList list);
    static void UnlistAll(Component& c);
    // Marks a component destroyed and takes it off every list.
    static void Retire(Component& c);
    void CloseListGaps();
    // A component that started a routine joins the routine pass.
    static void ListRoutines(Component& c);
    // A woken component that has not started yet and can start waits in the start pass.
    static void ListStart(Component& c);
    // Puts a list back in wake order (after components rejoined it late).
    void SortByWakeOrder(Component::FrameList list);
    void RunRoutines();

    static void CheckMainThread(const char* call);

    static void DestroyObjectNow(Object* obj);
    static void DestroyGameObjectNow(GameObject* go);
    static void DestroyComponentNow(Component* c);

    // A life-cycle call into game code: whatever it throws is logged with the call and component.
    // Life-cycle updates go to started components that are enabled on an active object. A listed
    // component is never a destroyed one (retiring unlists it), so that is not asked again.
    static bool Updates(const Component& c) { return c.updates_; }
    // As Guard, with the place put together only when something was thrown: the life-cycle
    // passes make this call for every listed component.
    template <class Fn> static bool Call(const char* what, const Component* c, Fn&& fn) noexcept {
        try {
            std::forward<Fn>(fn)();
            return true;
        } catch (...) {
            LogEscaped(GuardPlace{what, c}, std::current_exception());
            return false;
        }
    }

    // The frame's passes with nothing to do cost a test here, not a call.
    void RunHooks(FramePhase phase) {
        if (hookPhases & PhaseBit(phase)) RunPhaseHooks(phase);
    }
    void RunPhaseHooks(FramePhase phase);
    void RunPendingLoads();
    void AdvanceAsyncLoads();
    void RunPendingDestroys(bool all);
    // Loads, destroys or list gaps wait for the end of this frame.
    bool EndOfFrameWork() const {
        if (!pendingLoads.empty() || !asyncLoads.empty() || !pendingDestroys.empty()) return true;
        for (const auto& l : lists)
            if (l.gaps) return true;
        return false;
    }
    void DoLoadScene(const std::string& name, LoadSceneMode mode);
    bool IsLoaded(const Scene* scene) const;
    // Cuts the scene's remaining roots loose before the scene itself goes.
    static void ForgetScene(Scene& scene);
    void ResetAll();
};

} // namespace engine
