/*
 * Loads templates by path and clones them: LoadAsset gets the original from LoadResource, which
 * looks in `ht` before asking engine::Resources. GetInstance creates the manager on demand, and
 * Bind attaches it to the canvas.
 */
#include "ui/framework/ResourcesManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/UIDefine.h"

using engine::GameObject;
using engine::Ref;

ResourcesManager* ResourcesManager::GetInstance() {
    if (auto* live = instance.get()) return live;
    auto* mgr = GameObject::Create(kObjectName)->AddComponent<ResourcesManager>();
    // Awake calls Bind too; `bound_` lets whichever comes first do the work.
    mgr->Bind();
    return mgr;
}

void ResourcesManager::Awake() { Bind(); }

void ResourcesManager::Bind() {
    if (bound_) return;
    // Set before the canvas lookup, so the lookup happens once: the canvas must exist by then for
    // the two transforms to be filled.
    bound_ = true;
    instance.Claim(this);
    GameObject* canvas = GameObject::FindWithTag(SystemDefine::SYS_TAG_CANVAS);
    if (!canvas) return;
    _transCanvasTransfrom = Ref<engine::Transform>(canvas->transform());
    if (engine::Transform* scripts = EngineHelper::FindTheChildNode(canvas, SystemDefine::SYS_SCRIPTMANAGER_NODE)) {
        _transUIScripts = Ref<engine::Transform>(scripts);
        transform()->SetParent(scripts, false);
    }
}

GameObject* ResourcesManager::LoadResource(const std::string& path, bool isCatch) {
    if (auto it = ht.find(path); it != ht.end()) {
        if (GameObject* cached = it->second.get()) return cached;
        ht.erase(it); // the resource cache was emptied behind us
    }
    GameObject* loaded = engine::Resources::Load(path);
    if (!loaded) {
        engine::Log::Error(std::string(kTypeName) +
                           "/ GetInstance() / TResource 提取的资源找不到，请检查。 路径 = " + path);
        return nullptr;
    }
    // `isCatch` decides just whether the template is stored; the lookup above uses a stored one
    // either way.
    if (isCatch) ht[path] = Ref<GameObject>(loaded);
    return loaded;
}

GameObject* ResourcesManager::LoadAsset(const std::string& path, bool isCatch) {
    // A missing template is logged twice, by LoadResource and again below with the clone error.
    GameObject* original = LoadResource(path, isCatch);
    GameObject* copy = original ? engine::Instantiate(original) : nullptr;
    if (!copy) {
        engine::Log::Error(std::string(kTypeName) + "/LoadAsset()/克隆资源不成功，请检查。 路径=" + path);
        return nullptr;
    }
    return copy;
}
