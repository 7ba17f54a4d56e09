#include "ui/startup/LoadingScene.h"

#include <utility>

#include "battle/skills/ObjectPool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "run/GameManager.h"
#include "ui/framework/UIManager.h"
#include "ui/startup/LoadingPanel.h"
#include "ui/startup/PlayerSettingManager.h"

void RegisterLoadingScene(std::function<void()> startFramework) {
    engine::SceneManager::Register(
        kLoadingSceneName, [startFramework = std::move(startFramework)](engine::Scene& scene) {
            if (startFramework) startFramework();
            auto* settings = engine::GameObject::Create("PlayerSettingManager", &scene);
            settings->AddComponent<PlayerSettingManager>();
            engine::GameObject::Create("ObjectPool", &scene)->AddComponent<ObjectPool>();
            UIManager::GetInstance();
            // Inactive until the start-up reaches its resource step; its components start the managers.
            auto* manager = engine::GameObject::Create("Manager", &scene);
            manager->SetActive(false);
            manager->AddComponent<GameManager>();
            auto* starter = engine::GameObject::Create("StartGame", &scene)->AddComponent<StartGame>();
            starter->manager = engine::Ref<engine::GameObject>(manager);
        });
}
