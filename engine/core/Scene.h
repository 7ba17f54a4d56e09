#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;
struct Vector3;
struct Quaternion;

class Scene {
public:
    explicit Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
    ~Scene();
    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const { return static_cast<int>(Roots().size()); }
    // Counts the root-list slots written when roots join, leave or move (one for a join or a
    // leave), so that tests can show that many roots leaving a scene stays linear.
    static uint64_t rootSlotWrites() { return rootSlotWrites_; }

private:
    friend class SceneManager;
    friend class GameObject;
    friend class Object;
    friend GameObject* InstantiateTree(const GameObject&, Transform*, bool, const Vector3*, const Quaternion*);
    friend class Transform;
    friend class EngineState;
    std::string name_;
    int handle_;
    bool loaded_ = true;
    // In the order they became roots. A root that leaves from the middle leaves a null slot,
    // closed on the next read of the list: many roots leaving one scene then cost a step each
    // instead of a shift of all the others each. Read it through Roots().
    mutable std::vector<std::shared_ptr<GameObject>> roots_;
    mutable uint32_t rootGaps_ = 0;
    static inline uint64_t rootSlotWrites_ = 0;

    const std::vector<std::shared_ptr<GameObject>>& Roots() const {
        if (rootGaps_ != 0) CloseRootGaps();
        return roots_;
    }
    void CloseRootGaps() const;
    void AddRoot(std::shared_ptr<GameObject> go);
    // Takes a root out of the list and hands back its owning pointer; null when it is not there.
    std::shared_ptr<GameObject> ReleaseRoot(const GameObject& go);
    // Moves a root to `index` among the roots (clamped).
    void MoveRoot(const GameObject& go, int index);
    int RootIndex(const GameObject& go) const;
};

enum class LoadSceneMode { Single, Additive };

class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    // Called once, when the load completes.
    std::function<void()> completed;

private:
    friend class SceneManager;
    friend class EngineState;
    std::string sceneName_;
    LoadSceneMode mode_ = LoadSceneMode::Single;
    float progress_ = 0.0f;
    int framesLoaded_ = 0;
    bool done_ = false;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    using LoadedHandler = std::function<void(Scene&, LoadSceneMode)>;
    using LoadingHandler = std::function<void(const std::string& name, LoadSceneMode)>;

    // A scene is made by a builder that creates its objects (it runs with the new scene active).
    static void Register(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);

    // Outside a frame the load happens at once; inside a frame, at the end of it.
    static bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Progress rises over a few frames and holds at 0.9 until allowSceneActivation; the scene is
    // then built in the next frame. Null for an unknown scene.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static bool UnloadScene(const std::string& name);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(const std::string& name);
    static int sceneCount();
    static Scene* GetSceneAt(int index);
    // The scene that holds the objects kept across loads.
    static Scene* KeptScene();

    static int AddSceneLoaded(LoadedHandler handler);
    static void RemoveSceneLoaded(int id);
    // Called as a load begins, before a single-mode load takes the open scenes down.
    static int AddSceneLoading(LoadingHandler handler);
    static void RemoveSceneLoading(int id);

    // Frames an asynchronous load takes to reach 0.9.
    static void SetAsyncLoadFrames(int frames);
};

} // namespace engine
