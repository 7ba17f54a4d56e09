#include "ui/GameManagers.h"

#include "battle/ai/ControlManager.h"
#include "battle/skills/ObjectPool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "equipment/EquipManager.h"
#include "framework/tools/MusicManager.h"
#include "heroes/RoleManager.h"
#include "meta/daily/AchievementManager.h"
#include "meta/daily/GuideWidgets.h"
#include "player/ItemManager.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "run/TransitionPanel.h"
#include "ui/StandInArt.h"
#include "ui/framework/UIManager.h"
#include "ui/mainscene/RedPointsManager.h"
#include "ui/startup/PlayerSettingManager.h"

void CreateKeptManagers() {
    if (UserDataManager::instance()) return;
    // The item table and the meta data hub live on the profile's object: they read it as they wake.
    auto* go = engine::GameObject::Create("UserDataManager");
    engine::Object::DontDestroyOnLoad(go);
    go->AddComponent<UserDataManager>();
    go->AddComponent<ItemManager>();
    go->AddComponent<UIDataManager>();
    go->AddComponent<EquipManager>();
    go->AddComponent<AchievementManager>();
    RoleManager::Instance().StartUp();
    // Missing art is expected: every picture the tables name gets its stand-in, counted once.
    RegisterNamedArtStandIns();
    TransitionPanel::Create();
    // The music and the sound effects play through one manager, kept across scenes too.
    if (!Vrel::MusicManager::instance) engine::GameObject::Create("MusicManager")->AddComponent<Vrel::MusicManager>();
}

engine::GameObject* CreateLoadingSceneManagers(engine::Scene& scene) {
    engine::GameObject::Create("PlayerSettingManager", &scene)->AddComponent<PlayerSettingManager>();
    engine::GameObject::Create("ObjectPool", &scene)->AddComponent<ObjectPool>();
    UIManager::GetInstance();
    // Inactive until the start-up reaches its resource step; its components start the managers.
    auto* manager = engine::GameObject::Create("Manager", &scene);
    manager->SetActive(false);
    manager->AddComponent<GameManager>();
    // The tutorial's layer rides on the kept manager, above every panel.
    GuideLayer::BuildOn(manager);
    return manager;
}

void CreateMainSceneManagers(engine::Scene& scene) {
    engine::GameObject::Create("ObjectPool", &scene)->AddComponent<ObjectPool>();
    engine::GameObject::Create("RedPointsManager", &scene)->AddComponent<RedPointsManager>();
    engine::GameObject::Create("ControlManager", &scene)->AddComponent<ControlManager>();
}
