#pragma once
// Turns a template name into a live scene object and takes it back afterwards: copies wait,
// inactive, in a list per name until the next request for that name.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "framework/tables/StaticInfo.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

// A row of "table/table_prefab": template name -> resource path.
class PrefabInfo : public Vrel::StaticInfo {
public:
    std::string name;
    std::string path;
    void Fields(engine::FieldVisitor& v) {
        v("name", name);
        v("path", path);
        StaticInfo::Fields(v);
    }
};

class ObjectPool : public engine::Component {
public:
    static constexpr const char* kTypeName = "ObjectPool";
    static constexpr const char* kTablePath = "table/table_prefab";
    static constexpr const char* kHolderName = "DynamicPrefabPool";

    static inline engine::Single<ObjectPool> instance;
    engine::Ref<engine::GameObject> dynamicPrefabPool;
    // A waiting copy and its instance id (kept so that a destroyed entry can still be forgotten).
    struct Waiting {
        engine::Ref<engine::GameObject> obj;
        int32_t id = 0;
        engine::GameObject* get() const { return obj.get(); }
    };
    using WaitingList = std::deque<Waiting>;
    std::map<std::string, WaitingList> pool;
    std::map<std::string, engine::Ref<engine::GameObject>> prefabs;
    std::map<std::string, engine::Ref<engine::GameObject>> dynamicPrefabs;
    std::vector<std::string> curPoolMonsterIds;

    static ObjectPool* GetInstance() { return instance.get(); }

    // Null when the name has no list.
    WaitingList* GetObjects(const std::string& name);
    // The path of the first row with that name; empty when none.
    static std::string GetPathByName(const std::string& name);
    engine::GameObject* GetPrefab(const std::string& objName);
    engine::GameObject* GetObj(const std::string& objName);
    engine::GameObject* GetObj(const std::string& objName, const engine::Vector3& pos, const engine::Quaternion& rotate,
                               engine::Transform* parent = nullptr);
    void RecycleObj(engine::GameObject* obj);
    // Back to the scene's pool; only deactivated when the scene has none.
    static void Recycle(engine::GameObject* obj);
    void AddDynamicPrefab(const std::string& name, engine::GameObject* prefab);
    engine::GameObject* GetObjByDynamicName(const std::string& objName);
    void ReleseaObjPools();
    void CombinNextMonsters(const std::vector<std::string>& monsterIds);
    void AddAndCombinMonsters(const std::string& monsterId);
    void ReleaseMonsterPrefab(const std::string& id);
    void ReleaseAllMonsterPrefab();

    void Awake() override;

private:
    engine::GameObject* LoadPrefab(const std::string& name, bool noShadows);
    // The oldest waiting copy still alive, taken out of its list; null when none.
    engine::GameObject* TakeWaiting(const std::string& name);
    // A copy of a monster resource's "model" child, merged into one skinned mesh; null without one.
    engine::GameObject* BuildMonsterModel(engine::GameObject* resource);
    void DestroyWaiting(WaitingList& list);
    // Ids of every waiting copy, so a return checks "already filed" without walking its list.
    std::unordered_set<int32_t> waitingIds_;
    bool live_ = false;
};
