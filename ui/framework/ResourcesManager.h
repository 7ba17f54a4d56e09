#pragma once
#include <string>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"

// Loads templates from the resources, optionally keeping them by path, and hands out fresh
// copies. Panels load through it with caching on, so a panel type reads its template once.
class ResourcesManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "ResourcesManager";
    static constexpr const char* kObjectName = "_ResourceMgr";

    static inline engine::Single<ResourcesManager> instance;

    engine::Ref<engine::Transform> _transCanvasTransfrom;
    engine::Ref<engine::Transform> _transUIScripts;
    // Resource path -> template. Templates live as long as the resource cache holds them.
    std::unordered_map<std::string, engine::Ref<engine::GameObject>> ht;

    // The live instance, made on an object of its own when there is none.
    static ResourcesManager* GetInstance();

    void Awake() override;

    // The template at `path` (from the cache when it holds it); null, logged, when there is none.
    engine::GameObject* LoadResource(const std::string& path, bool isCatch);
    // A new copy of the template at `path`; null, logged, when there is none.
    engine::GameObject* LoadAsset(const std::string& path, bool isCatch);

private:
    void Bind();
    bool bound_ = false;
};
