/*
 * Registration only stores a builder; the scene's objects are made when that builder runs.
 */
#include "ui/startup/LoadingScene.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "ui/GameManagers.h"
#include "ui/startup/LoadingPanel.h"

void RegisterLoadingScene(std::function<void()> startFramework) {
    engine::SceneManager::Register(
        kLoadingSceneName, [startFramework = std::move(startFramework)](engine::Scene& scene) {
            // An empty callback is skipped. Managers are created before the starter because its
            // `manager` reference is filled from their result.
            if (startFramework) startFramework();
            engine::GameObject* manager = CreateLoadingSceneManagers(scene);
            auto* starter = engine::GameObject::Create("StartGame", &scene)->AddComponent<StartGame>();
            starter->manager = engine::Ref<engine::GameObject>(manager);
        });
}
