#pragma once
// Internal to engine/core: the engine's shared state and the life-cycle plumbing that objects,
// components and scenes share. Not for use outside engine/core.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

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
        float dueTime;
    };

    // time
    float deltaTime = 0, unscaledDeltaTime = 0, time = 0, unscaledTime = 0, fixedTime = 0;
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

    // components that have woken, in wake order (the update passes walk this)
    std::vector<std::weak_ptr<Component>> live;
    size_t deadInLive = 0;

    std::vector<PendingDestroy> pendingDestroys;

    std::vector<Hook> hooks;
    HookId nextHookId = 1;
    std::mutex postMutex;
    std::vector<std::function<void()>> posted;

    static EngineState& Get();

    using CloneMap = std::unordered_map<const Object*, Object*>;
    static std::shared_ptr<GameObject> NewObject(std::string name, bool isTemplate);
    static std::shared_ptr<GameObject> CloneObject(const GameObject& src, CloneMap& map,
                                                   std::vector<std::shared_ptr<Component>>& cloned);

    int32_t AllocateId();
    void ReleaseId(int32_t id);

    Scene* KeptScene();
    Scene* EnsureActiveScene();

    // Brings a component's awake/enabled state in line with its object's activity.
    static void RefreshComponent(Component& c);
    // Refreshes every component in the subtree (after activation changes or instantiation).
    static void RefreshTree(GameObject& go);
    // OnDisable for all enabled components under go that were active; routines stop.
    static void DeactivateTree(GameObject& go);

    static void DestroyObjectNow(Object* obj);
    static void DestroyGameObjectNow(GameObject* go);
    static void DestroyComponentNow(Component* c);

    // Calls fn, logging an exception that escapes it as an error naming `what`.
    static void Guard(const char* what, const Component* c, const std::function<void()>& fn);

    void RunHooks(FramePhase phase);
    void RunPendingLoads();
    void AdvanceAsyncLoads();
    void RunPendingDestroys(bool all);
    void DoLoadScene(const std::string& name, LoadSceneMode mode);
    bool IsLoaded(const Scene* scene) const;
    // Cuts the scene's remaining roots loose before the scene itself goes.
    static void ForgetScene(Scene& scene);
    void ResetAll();
};

} // namespace engine
