/*
 * Hands out scene objects by name from two sources: prefabs found through the table and loaded on
 * demand, and templates registered at run time, such as monster models. Both share one set of
 * waiting lists, keyed by the object's own name, so a copy must carry the name it was requested
 * under to be found again. A request first tries the waiting list and instantiates only when that
 * yields nothing; a return deactivates the object and files it. The set of waiting ids has to
 * change together with the lists. Awake claims the shared instance and loads the table.
 */
#include "battle/skills/ObjectPool.h"

#include <algorithm>

#include "engine/anim/LineRenderer.h"
#include "engine/anim/Mesh.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tools/ExTools.h"

using engine::GameObject;
using engine::Ref;

void ObjectPool::Awake() {
    if (!instance.Claim(this)) return; // a later pool stays unregistered while the first lives
    live_ = true;
    // GetPathByName searches these rows, so this pool cannot resolve a name to a resource before
    // they are loaded.
    Vrel::StaticGroup<PrefabInfo>::ReloadFromJsonFile(kTablePath);
    dynamicPrefabPool = gameObject()->AddChild(kHolderName);
    // effects that end by themselves come back here
    Vrel::ExTools::recycleToPool = [](GameObject* go) {
        // The hook is static and can outlive this pool, so it looks up the current instance on
        // each call instead of capturing `this`.
        if (auto* p = instance.get()) p->RecycleObj(go);
    };
}

ObjectPool::WaitingList* ObjectPool::GetObjects(const std::string& name) {
    auto it = pool.find(name);
    return it == pool.end() ? nullptr : &it->second;
}

std::string ObjectPool::GetPathByName(const std::string& name) {
    for (const auto& [id, row] : Vrel::StaticGroup<PrefabInfo>::Infos())
        if (row && row->name == name) return row->path;
    return {};
}

// Loads a prefab once and keeps it under its name; a cached one that has been destroyed is loaded
// again. noShadows matters only on the call that loads, since a cached prefab is returned as it
// is.
GameObject* ObjectPool::LoadPrefab(const std::string& name, bool noShadows) {
    if (auto it = prefabs.find(name); it != prefabs.end())
        if (auto* cached = it->second.get()) return cached;
    const std::string path = GetPathByName(name);
    if (path.empty()) return nullptr;
    GameObject* prefab = engine::Resources::Load(path);
    if (!prefab) return nullptr;
    // Changes the prefab itself, inactive children included, so copies made from it later inherit
    // the setting.
    if (noShadows)
        for (auto* r : prefab->GetComponentsInChildren<engine::MeshRenderer>(true)) r->receiveShadows = false;
    prefabs[name] = prefab;
    return prefab;
}

GameObject* ObjectPool::GetPrefab(const std::string& objName) { return LoadPrefab(objName, false); }

GameObject* ObjectPool::TakeWaiting(const std::string& name) {
    auto it = pool.find(name);
    if (it == pool.end()) return nullptr;
    auto& list = it->second;
    // entries destroyed by others meanwhile (a scene change) are dropped on the way
    while (!list.empty()) {
        // Copied out before pop_front, which would leave a reference dangling. The stored id can
        // still be erased when the object behind it is gone.
        Waiting w = list.front();
        list.pop_front();
        waitingIds_.erase(w.id);
        if (GameObject* go = w.get()) return go;
    }
    return nullptr;
}

GameObject* ObjectPool::GetObj(const std::string& objName) {
    // The prefab is needed even when a copy is waiting, because its own position and rotation are
    // the pose passed on.
    GameObject* prefab = LoadPrefab(objName, false);
    if (!prefab) {
        engine::Log::Error(objName + "找不到!");
        return nullptr;
    }
    return GetObj(objName, prefab->transform()->position(), prefab->transform()->rotation(), nullptr);
}

GameObject* ObjectPool::GetObj(const std::string& objName, const engine::Vector3& pos, const engine::Quaternion& rotate,
                               engine::Transform* parent) {
    if (GameObject* go = TakeWaiting(objName)) {
        auto* t = go->transform();
        // The parent comes first because the pose is set in local terms: pos is relative to the
        // parent, or a world position when parent is null.
        t->SetParent(parent, true);
        t->setLocalPosition(pos);
        t->setLocalRotation(rotate);
        // Cleared after the move and before activation, so that no streak is drawn from the place
        // of last use. The search includes inactive objects, as the copy is still inactive here.
        if (auto* trail = go->GetComponentInChildren<engine::TrailRenderer>(true)) trail->Clear();
        go->SetActive(true);
        return go;
    }
    GameObject* prefab = LoadPrefab(objName, true);
    if (!prefab) {
        engine::Log::Warning("找不到" + objName);
        return nullptr;
    }
    GameObject* copy = engine::Instantiate(prefab, parent);
    if (!copy) return nullptr;
    copy->transform()->setLocalPosition(pos);
    copy->transform()->setLocalRotation(rotate);
    copy->SetActive(true);
    // Instantiate marks the name as a clone; RecycleObj files by name, so without this the copy
    // would wait in a list no request asks for.
    copy->setName(objName);
    return copy;
}

void ObjectPool::RecycleObj(GameObject* obj) {
    if (!obj || obj->IsDestroyed()) return;
    obj->SetActive(false);
    auto& list = pool[obj->name()];
    // A failed insert means the object is already waiting somewhere. Returned twice under the same
    // name, it is found in that list and nothing changes; renamed from A to B, it is taken out of
    // A and filed under B.
    if (!waitingIds_.insert(obj->GetInstanceID()).second) {
        for (auto& w : list)
            if (w.get() == obj) return;
        // renamed while it waited: it moves to the list of its new name, so it is never handed
        // out twice
        for (auto& [name, other] : pool)
            other.erase(std::remove_if(other.begin(), other.end(), [obj](const Waiting& w) { return w.get() == obj; }),
                        other.end());
    }
    list.push_back({Ref<GameObject>(obj), obj->GetInstanceID()});
}

void ObjectPool::Recycle(GameObject* obj) {
    if (!obj || obj->IsDestroyed()) return;
    if (auto* pool = GetInstance())
        pool->RecycleObj(obj);
    else
        obj->SetActive(false);
}

// Registers a template, or replaces the one of that name. The waiting copies of a replaced name
// are destroyed, so the next request is built from the new template; copies in use are left alone.
void ObjectPool::AddDynamicPrefab(const std::string& name, GameObject* prefab) {
    if (!prefab) return;
    prefab->SetActive(false);
    if (auto* holder = dynamicPrefabPool.get()) prefab->transform()->SetParent(holder->transform(), true);
    if (auto it = dynamicPrefabs.find(name); it != dynamicPrefabs.end()) {
        // Registering the same object again must not destroy it, hence the comparison.
        if (auto* old = it->second.get(); old && old != prefab) engine::Object::Destroy(old);
        if (auto lit = pool.find(name); lit != pool.end()) DestroyWaiting(lit->second);
    }
    dynamicPrefabs[name] = prefab;
}

// Unlike GetObj, a reused copy keeps the parent and pose it had when it was returned, so the
// caller has to place it. Null when no live template has the name.
GameObject* ObjectPool::GetObjByDynamicName(const std::string& objName) {
    auto it = dynamicPrefabs.find(objName);
    GameObject* prefab = it == dynamicPrefabs.end() ? nullptr : it->second.get();
    if (!prefab) return nullptr;
    if (GameObject* go = TakeWaiting(objName)) {
        go->SetActive(true);
        return go;
    }
    GameObject* copy = engine::Instantiate(prefab, static_cast<engine::Transform*>(nullptr));
    if (!copy) return nullptr;
    copy->SetActive(true);
    copy->setName(objName);
    return copy;
}

// Forgets the ids as well, including those of objects already destroyed, so the id set stays in
// step with the lists. The list remains as an empty entry.
void ObjectPool::DestroyWaiting(WaitingList& list) {
    for (auto& w : list) {
        waitingIds_.erase(w.id);
        if (auto* go = w.get()) engine::Object::Destroy(go);
    }
    list.clear();
}

// Affects waiting copies only: loaded prefabs, dynamic templates and objects in use stay.
void ObjectPool::ReleseaObjPools() {
    for (auto& [name, list] : pool) DestroyWaiting(list);
    pool.clear();
}

GameObject* ObjectPool::BuildMonsterModel(GameObject* resource) {
    auto* modelT = resource ? resource->transform()->Find("model") : nullptr;
    // Only a direct child counts, so a "model" found deeper down is refused.
    if (!modelT || modelT->parent() != resource->transform()) return nullptr;
    GameObject* copy = engine::Instantiate(modelT->gameObject(), static_cast<engine::Transform*>(nullptr));
    if (!copy) return nullptr;
    std::string name = copy->name();
    if (auto at = name.find("(Clone)"); at != std::string::npos) name.erase(at, 7);
    copy->setName(name);
    if (auto* skinned = copy->GetComponentInChildren<engine::SkinnedMeshRenderer>(false))
        Vrel::ExTools::Combine(copy->transform(), skinned->sharedMaterial());
    return copy;
}

// Moves the pool from the current set of monsters to the next. From a and b to b and c, it loads
// c, releases a, builds the model of c and leaves b untouched.
void ObjectPool::CombinNextMonsters(const std::vector<std::string>& monsterIds) {
    std::vector<std::pair<std::string, GameObject*>> loaded;
    for (const auto& id : monsterIds) {
        if (std::find(curPoolMonsterIds.begin(), curPoolMonsterIds.end(), id) != curPoolMonsterIds.end()) continue;
        loaded.emplace_back(id, engine::Resources::Load("Monster/" + id));
        // Recorded at once, so an id that appears twice in monsterIds is loaded only once.
        curPoolMonsterIds.push_back(id);
    }
    for (size_t i = curPoolMonsterIds.size(); i-- > 0;) {
        const std::string id = curPoolMonsterIds[i];
        if (std::find(monsterIds.begin(), monsterIds.end(), id) == monsterIds.end()) ReleaseMonsterPrefab(id);
    }
    for (auto& [id, resource] : loaded)
        if (GameObject* model = BuildMonsterModel(resource)) AddDynamicPrefab(id + "Model", model);
    curPoolMonsterIds = monsterIds;
}

// Adds one monster beside the current set without releasing others; the id is recorded only if its
// model could be built.
void ObjectPool::AddAndCombinMonsters(const std::string& monsterId) {
    GameObject* model = BuildMonsterModel(engine::Resources::Load("Monster/" + monsterId));
    if (!model) return;
    AddDynamicPrefab(monsterId + "Model", model);
    curPoolMonsterIds.push_back(monsterId);
}

// Drops the template and its waiting copies but leaves curPoolMonsterIds to the caller. The
// callers loop over that list while calling this, so it must not be changed here.
void ObjectPool::ReleaseMonsterPrefab(const std::string& id) {
    const std::string name = id + "Model";
    if (auto it = dynamicPrefabs.find(name); it != dynamicPrefabs.end()) {
        if (auto* go = it->second.get()) engine::Object::Destroy(go);
        dynamicPrefabs.erase(it);
    }
    if (auto it = pool.find(name); it != pool.end()) {
        DestroyWaiting(it->second);
        pool.erase(it);
    }
}

void ObjectPool::ReleaseAllMonsterPrefab() {
    for (const auto& id : curPoolMonsterIds) ReleaseMonsterPrefab(id);
    curPoolMonsterIds.clear();
}
