#include "ui/startup/InterimScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "framework/tools/ExTools.h"

void InterimScene::RegisterScene() {
    engine::SceneManager::Register(kSceneName, [](engine::Scene& scene) {
        engine::GameObject::Create(kSceneName, &scene)->AddComponent<InterimScene>();
    });
}

void InterimScene::Start() {
    isEnter = false;
    asyncOperation_ = Vrel::ExTools::LoadSceneAsync(Vrel::ExTools::lastSceneName, true);
}

void InterimScene::Update() {
    if (isEnter || !asyncOperation_) return;
    // The held-back load stops at 0.9; its float may land a hair below.
    if (asyncOperation_->progress() >= 0.9f - 1e-5f) {
        asyncOperation_->allowSceneActivation = true;
        isEnter = true;
    }
}
