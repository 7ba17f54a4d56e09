/*
 * Ties each object's id to its lifetime and handles destruction and moves to the kept scene, all
 * through the shared EngineState. Destroy just queues a request with a due time, while
 * DestroyImmediate acts at once. Null and already destroyed objects are ignored.
 */
#include "engine/core/Object.h"

#include "engine/core/EngineState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

Object::Object() : instanceId_(EngineState::Get().AllocateId()) {}

Object::~Object() { EngineState::Get().ReleaseId(instanceId_); }

void Object::Destroy(Object* obj, float delaySeconds) {
    ENGINE_MAIN_THREAD_ONLY("Object::Destroy");
    if (!obj || obj->IsDestroyed()) return;
    auto& s = EngineState::Get();
    if (auto* go = dynamic_cast<GameObject*>(obj); go && go->isTemplate()) {
        Log::Error("Destroy on a template '" + go->name() + "' ignored");
        return;
    }
    // The queue holds a weak pointer, so a waiting request doesn't keep the object alive. A
    // negative delay counts as 0.
    s.pendingDestroys.push_back({obj->weak_from_this(), Time::timeAsDouble() + (delaySeconds > 0 ? delaySeconds : 0)});
}

void Object::DestroyImmediate(Object* obj) {
    if (!obj || obj->IsDestroyed()) return;
    EngineState::DestroyObjectNow(obj);
}

void Object::DontDestroyOnLoad(GameObject* go) {
    ENGINE_MAIN_THREAD_ONLY("Object::DontDestroyOnLoad");
    if (!go || go->IsDestroyed() || go->isTemplate()) return;
    auto& s = EngineState::Get();
    Transform* t = go->transform();
    if (t->parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects; '" + go->name() + "' is kept with its root");
        go = t->root()->gameObject();
    }
    Scene* kept = s.KeptScene();
    if (go->scene() == kept) return;
    // This owning pointer keeps the object alive between leaving its old scene and joining the
    // kept one.
    auto self = std::static_pointer_cast<GameObject>(go->shared_from_this());
    if (Scene* from = go->scene()) from->ReleaseRoot(*go);
    kept->AddRoot(self);
    // Each object stores its own scene pointer, so the whole tree is updated.
    go->WalkTree(true, [&](GameObject& g) {
        g.scene_ = kept;
        return true;
    });
}

} // namespace engine
