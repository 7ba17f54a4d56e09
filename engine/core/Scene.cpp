/*
 * Keeps each scene's list of root objects and carries out loading and unloading of scenes.
 * SceneManager is the public face; the state and the work behind it sit in EngineState, where slot
 * 0 of the scene list is the kept scene and loaded scenes follow. A load requested during a tick
 * or another load is queued, while an asynchronous one advances step by step; both end in
 * DoLoadScene. Handlers and builders can change the scene lists while they run, so the code works
 * on copies and looks scenes up again afterwards.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/EngineState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

Scene::~Scene() = default;

// Returns a snapshot without destroyed roots, so it can be shorter than rootCount.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    const auto& roots = Roots();
    std::vector<GameObject*> out;
    out.reserve(roots.size());
    for (auto& r : roots)
        if (!r->IsDestroyed()) out.push_back(r.get());
    return out;
}

// Compacts the list and renumbers it: in [A, null, C], C moves from slot 2 to slot 1. It is const
// because reads trigger it, and the members it writes are mutable.
void Scene::CloseRootGaps() const {
    std::erase(roots_, nullptr);
    rootGaps_ = 0;
    for (size_t i = 0; i < roots_.size(); ++i) roots_[i]->rootSlot_ = static_cast<int32_t>(i);
    rootSlotWrites_ += roots_.size();
}

void Scene::AddRoot(std::shared_ptr<GameObject> go) {
    go->rootSlot_ = static_cast<int32_t>(roots_.size());
    roots_.push_back(std::move(go));
    ++rootSlotWrites_;
}

// Works on roots_ directly, since going through Roots() would close the gaps on each release and
// bring back the shifting they avoid. Releasing B from [A, B, C] leaves a null and one gap;
// releasing C next pops both slots and brings the gap count back to 0. rootGaps_ must match the
// number of null slots.
std::shared_ptr<GameObject> Scene::ReleaseRoot(const GameObject& go) {
    auto at = static_cast<size_t>(go.rootSlot_);
    if (go.rootSlot_ < 0 || at >= roots_.size() || roots_[at].get() != &go) {
        // not where its slot says: only a list that lost its numbering gets here
        auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == &go; });
        if (it == roots_.end()) return nullptr;
        at = static_cast<size_t>(it - roots_.begin());
    }
    auto owned = std::move(roots_[at]);
    owned->rootSlot_ = -1;
    ++rootSlotWrites_;
    if (at + 1 == roots_.size()) {
        roots_.pop_back();
        while (!roots_.empty() && !roots_.back()) {
            roots_.pop_back();
            --rootGaps_;
        }
    } else {
        ++rootGaps_;
    }
    return owned;
}

int Scene::RootIndex(const GameObject& go) const {
    // Must come before rootSlot_ is read, because closing gaps renumbers the roots.
    const auto& roots = Roots();
    const auto at = static_cast<size_t>(go.rootSlot_);
    return go.rootSlot_ >= 0 && at < roots.size() && roots[at].get() == &go ? go.rootSlot_ : -1;
}

// The index counts positions after the root has been taken out. Moving A to 2 in [A, B, C, D]
// gives [B, C, A, D], and slots 0 to 2 are renumbered. RootIndex has closed the gaps by then, so
// the slots are free of nulls.
void Scene::MoveRoot(const GameObject& go, int index) {
    const int from = RootIndex(go);
    if (from < 0) return;
    // This copy keeps the object alive while its slot is erased.
    auto self = roots_[static_cast<size_t>(from)];
    roots_.erase(roots_.begin() + from);
    const auto pos = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(roots_.size())));
    roots_.insert(roots_.begin() + static_cast<std::ptrdiff_t>(pos), std::move(self));
    const size_t lo = std::min(static_cast<size_t>(from), pos), hi = std::max(static_cast<size_t>(from), pos);
    for (size_t i = lo; i <= hi; ++i) roots_[i]->rootSlot_ = static_cast<int32_t>(i);
    rootSlotWrites_ += hi - lo + 1;
}

namespace {
SceneManager::Builder* FindBuilder(const std::string& name) {
    for (auto& [n, b] : EngineState::Get().sceneBuilders)
        if (n == name) return &b;
    return nullptr;
}
} // namespace

// Compares addresses without dereferencing, so it can be asked about a scene that may have been
// freed meanwhile.
bool EngineState::IsLoaded(const Scene* scene) const {
    return std::any_of(scenes.begin(), scenes.end(), [scene](auto& p) { return p.get() == scene; });
}

void EngineState::ForgetScene(Scene& scene) {
    // Roots still here are being destroyed further up the stack (one of their callbacks unloaded
    // the scene): they must not reach back into it once it is gone.
    for (auto& r : scene.Roots()) {
        r->rootSlot_ = -1;
        r->WalkTree(true, [](GameObject& g) {
            g.scene_ = nullptr;
            return true;
        });
    }
    // Gives up the scene's ownership; a root lives on where something else still holds it.
    scene.roots_.clear();
    scene.rootGaps_ = 0;
}

void SceneManager::Register(const std::string& name, Builder builder) {
    auto& s = EngineState::Get();
    for (auto& [n, b] : s.sceneBuilders)
        if (n == name) {
            b = std::move(builder);
            return;
        }
    s.sceneBuilders.emplace_back(name, std::move(builder));
}

bool SceneManager::IsRegistered(const std::string& name) { return FindBuilder(name) != nullptr; }

void EngineState::DoLoadScene(const std::string& name, LoadSceneMode mode) {
    SceneManager::Builder* builder = FindBuilder(name);
    if (!builder) {
        Log::Error("LoadScene: no scene named '" + name + "'");
        return;
    }
    // Called for its effect: the teardown below erases from begin() + 1, which needs the kept
    // scene in slot 0.
    KeptScene();
    // Iterates over a copy, so a handler may add or remove handlers. One removed during the loop
    // is still called this time.
    auto loading = loadingHandlers;
    for (auto& entry : loading) {
        auto& handler = entry.second;
        Guard(GuardPlace{"sceneLoading handler", nullptr, name}, [&] { handler(name, mode); });
    }
    // Destroy callbacks, the builder and the loaded handlers may ask for another load; it waits
    // until this one is done, so that the scenes here are not pulled away under us.
    struct Depth {
        // The destructor lowers the count, which also covers the early return after the builder.
        int& n;
        explicit Depth(int& d) : n(d) { ++n; }
        ~Depth() { --n; }
    } depth(loadingScenes);
    if (mode == LoadSceneMode::Single) {
        // Every loaded scene but the kept one goes, objects first (with their callbacks).
        std::vector<Scene*> old;
        for (size_t i = 1; i < scenes.size(); ++i) old.push_back(scenes[i].get());
        for (Scene* sc : old) {
            if (!IsLoaded(sc)) continue; // unloaded by a callback meanwhile
            // A copy, because destroying a root takes it out of the scene's own list; it also
            // keeps the roots alive during the loop.
            auto roots = sc->Roots();
            for (auto& r : roots) DestroyGameObjectNow(r.get());
        }
        // Scenes are detached and freed after the destroy pass, so destroy callbacks for one scene
        // can still reach the others.
        for (size_t i = 1; i < scenes.size(); ++i) {
            scenes[i]->loaded_ = false;
            ForgetScene(*scenes[i]);
        }
        scenes.erase(scenes.begin() + 1, scenes.end());
        // It may point to a scene just freed. In single mode this also makes previous null below.
        activeScene = nullptr;
    }
    scenes.push_back(std::make_unique<Scene>(name, nextSceneHandle++));
    Scene* scene = scenes.back().get();
    Scene* previous = activeScene;
    activeScene = scene;
    SceneManager::Builder b = *builder; // a builder may register scenes
    Guard(GuardPlace{"scene builder", nullptr, name}, [&] { b(*scene); });
    // An additive load hands the active role back, unless the builder unloaded the previous scene;
    // then the new one stays active.
    if (mode == LoadSceneMode::Additive && previous && IsLoaded(previous)) activeScene = previous;
    if (!IsLoaded(scene)) return; // the builder unloaded it again
    // Copied after the builder ran, so handlers that it registered are called for this load too.
    auto handlers = loadedHandlers;
    for (auto& entry : handlers) {
        auto& handler = entry.second; // a plain reference: lambdas may not capture structured bindings everywhere
        Guard(GuardPlace{"sceneLoaded handler", nullptr, name}, [&] { handler(*scene, mode); });
    }
}

// True means the request was accepted; when it was queued, the scene does not exist yet on return.
bool SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    ENGINE_MAIN_THREAD_ONLY("SceneManager::LoadScene");
    if (!IsRegistered(name)) {
        Log::Error("LoadScene: no scene named '" + name + "'");
        return false;
    }
    auto& s = EngineState::Get();
    if (s.inTick || s.loadingScenes > 0) {
        s.pendingLoads.emplace_back(name, mode);
        return true;
    }
    // Loads requested by callbacks during this one were queued. The loop that follows drains them,
    // along with those queued by the drained loads in turn.
    s.DoLoadScene(name, mode);
    while (!s.inTick && !s.pendingLoads.empty()) s.RunPendingLoads();
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    if (!IsRegistered(name)) {
        Log::Error("LoadSceneAsync: no scene named '" + name + "'");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = name;
    op->mode_ = mode;
    // The queue shares ownership, so the load goes on even if the caller drops the operation.
    EngineState::Get().asyncLoads.push_back(op);
    return op;
}

void EngineState::RunPendingLoads() {
    if (pendingLoads.empty()) return;
    // Takes the list out first, so loads queued while these run wait for the next call.
    auto loads = std::move(pendingLoads);
    pendingLoads.clear();
    for (auto& [name, mode] : loads) DoLoadScene(name, mode);
}

void EngineState::AdvanceAsyncLoads() {
    // One load at a time, in order; progress reaches 0.9 and waits for activation.
    if (asyncLoads.empty()) return;
    auto op = asyncLoads.front();
    // At least one step, which also keeps the division below from dividing by zero. With 3 frames
    // progress goes 0.3, 0.6, 0.9, and the fourth call builds the scene if activation is allowed.
    int frames = std::max(1, asyncLoadFrames);
    if (op->framesLoaded_ < frames) {
        ++op->framesLoaded_;
        // exactly 0.9 at the last step: callers wait for ">= 0.9"
        op->progress_ = op->framesLoaded_ == frames
                            ? 0.9f
                            : 0.9f * static_cast<float>(op->framesLoaded_) / static_cast<float>(frames);
        return;
    }
    // An operation held here also holds up those queued behind it.
    if (!op->allowSceneActivation) return;
    asyncLoads.erase(asyncLoads.begin());
    DoLoadScene(op->sceneName_, op->mode_);
    op->progress_ = 1.0f;
    op->done_ = true;
    if (op->completed) {
        // Moved out so that the callback and what it captured are released after this single call.
        auto cb = std::move(op->completed);
        Guard(GuardPlace{"scene load completion", nullptr, op->sceneName_}, cb);
    }
}

// Unloads the first match after slot 0, so the kept scene cannot be unloaded by name.
bool SceneManager::UnloadScene(const std::string& name) {
    auto& s = EngineState::Get();
    for (size_t i = 1; i < s.scenes.size(); ++i) {
        Scene* sc = s.scenes[i].get();
        if (sc->name() != name) continue;
        auto roots = sc->Roots();
        for (auto& r : roots) EngineState::DestroyGameObjectNow(r.get());
        // a destroy callback may have unloaded scenes, this one included: find it again
        auto it = std::find_if(s.scenes.begin() + 1, s.scenes.end(), [sc](auto& p) { return p.get() == sc; });
        if (it == s.scenes.end()) return true;
        sc->loaded_ = false;
        EngineState::ForgetScene(*sc);
        bool wasActive = s.activeScene == sc;
        s.scenes.erase(it);
        // The last scene in the list takes over; with just the kept scene left, there is no active
        // scene for now.
        if (wasActive) s.activeScene = s.scenes.size() > 1 ? s.scenes.back().get() : nullptr;
        return true;
    }
    return false;
}

Scene* SceneManager::GetActiveScene() { return EngineState::Get().EnsureActiveScene(); }

// Refuses the kept scene and pointers that are not in the list.
bool SceneManager::SetActiveScene(Scene* scene) {
    auto& s = EngineState::Get();
    for (size_t i = 1; i < s.scenes.size(); ++i)
        if (s.scenes[i].get() == scene) {
            s.activeScene = scene;
            return true;
        }
    return false;
}

// Unlike sceneCount and GetSceneAt, this search includes the kept scene.
Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& sc : EngineState::Get().scenes)
        if (sc->name() == name) return sc.get();
    return nullptr;
}

int SceneManager::sceneCount() {
    auto& s = EngineState::Get();
    return s.scenes.empty() ? 0 : static_cast<int>(s.scenes.size()) - 1;
}

Scene* SceneManager::GetSceneAt(int index) {
    auto& s = EngineState::Get();
    // Index 0 is slot 1, past the kept scene. An index of -1 wraps round to slot 0 here and is
    // turned away by the sign test.
    size_t i = static_cast<size_t>(index) + 1;
    return index >= 0 && i < s.scenes.size() ? s.scenes[i].get() : nullptr;
}

Scene* SceneManager::KeptScene() { return EngineState::Get().KeptScene(); }

int SceneManager::AddSceneLoaded(LoadedHandler handler) {
    auto& s = EngineState::Get();
    int id = s.nextLoadedId++;
    s.loadedHandlers.emplace_back(id, std::move(handler));
    return id;
}

void SceneManager::RemoveSceneLoaded(int id) {
    std::erase_if(EngineState::Get().loadedHandlers, [id](auto& p) { return p.first == id; });
}

int SceneManager::AddSceneLoading(LoadingHandler handler) {
    auto& s = EngineState::Get();
    // Both handler lists draw ids from one counter, so an id from one list does not match an entry
    // in the other.
    int id = s.nextLoadedId++;
    s.loadingHandlers.emplace_back(id, std::move(handler));
    return id;
}

void SceneManager::RemoveSceneLoading(int id) {
    std::erase_if(EngineState::Get().loadingHandlers, [id](auto& p) { return p.first == id; });
}

// Read again on each step, so it also affects a load in progress; values below 1 count as 1.
void SceneManager::SetAsyncLoadFrames(int frames) { EngineState::Get().asyncLoadFrames = frames; }

} // namespace engine
