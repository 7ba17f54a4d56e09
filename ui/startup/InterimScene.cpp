/*
 * Switches scenes by way of a small scene in between. LoadThrough stores the target in
 * ExTools::lastSceneName and loads that scene, whose component reads the name in Start and then
 * polls the load in Update. The name therefore has to be set before the scene starts, and
 * RegisterScene must have run for the detour to be used.
 */
#include "ui/startup/InterimScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "framework/tools/ExTools.h"

void InterimScene::RegisterScene() {
    engine::SceneManager::Register(kSceneName, [](engine::Scene& scene) {
        engine::GameObject::Create(kSceneName, &scene)->AddComponent<InterimScene>();
    });
}

bool InterimScene::LoadThrough(const std::string& sceneName) {
    if (!engine::SceneManager::IsRegistered(kSceneName)) {
        engine::Log::Debug("InterimScene: not registered; " + sceneName + " loads directly");
        return Vrel::ExTools::LoadScene(sceneName);
    }
    if (!engine::SceneManager::IsRegistered(sceneName)) {
        engine::Log::Error("InterimScene: no scene " + sceneName + " to go to; the current scene stays");
        return false;
    }
    Vrel::ExTools::lastSceneName = sceneName;
    return Vrel::ExTools::LoadScene(kSceneName);
}

void InterimScene::Start() {
    haveEnterScene = false;
    async_ = Vrel::ExTools::LoadSceneAsync(Vrel::ExTools::lastSceneName, true);
}

void InterimScene::Update() {
    // Without an operation there is nothing to poll; the flag keeps the activation to one time.
    if (haveEnterScene || !async_) return;
    // The held-back load stops at 0.9; its float may land a hair below.
    if (async_->progress() >= 0.9f - 1e-5f) {
        async_->allowSceneActivation = true;
        haveEnterScene = true;
    }
}
