#include "ui/GameManagers.h"

#include "battle/ai/ControlManager.h"
#include "battle/skills/ObjectPool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "equipment/EquipManager.h"
#include "framework/tools/MusicManager.h"
#include "heroes/ArtifactBoxUsePanel.h"
#include "heroes/RoleManager.h"
#include "meta/daily/AchievementManager.h"
#include "meta/chests/ChestTables.h"
#include "meta/daily/GuideWidgets.h"
#include "player/ItemManager.h"
#include "player/RewardDisplay.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "run/TransitionPanel.h"
#include "shop/purchase/PayManager.h"
#include "ui/StandInArt.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"
#include "ui/mainscene/RedPointsManager.h"
#include "ui/startup/PlayerSettingManager.h"

namespace {
// A paid product's goods are granted as the chest opening show will grant them, and listed.
void GrantAndShowPaid(const std::vector<DataStruct::BoxUnit>& units) {
    const std::vector<DataStruct::BoxUnit> granted = ChestGrant::GrantUnits(units);
    UIManager* ui = UIManager::GetInstance();
    if (auto* panel = ui ? ui->OpenUIForms<ShowRewardPanel>(UIPanelType::ShowRewardPanel) : nullptr)
        panel->Init(nullptr, granted);
}
} // namespace

void CreateKeptManagers() {
    if (UserDataManager::instance()) return;
    // The pay pieces sit below the run and the opening show: what they need of them is set here.
    PayManager::calls.isDiamondChannel = [] { return GameManager::channelType == 1; };
    PayCallbacker::calls.grantAndShow = GrantAndShowPaid;
    // The item table and the meta data hub live on the profile's object: they read it as they wake.
    auto* go = engine::GameObject::Create("UserDataManager");
    engine::Object::DontDestroyOnLoad(go);
    go->AddComponent<UserDataManager>();
    go->AddComponent<ItemManager>();
    go->AddComponent<UIDataManager>();
    // The chest tables sit above the hub in the layers: they load with it, here.
    ChestTables::Load();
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
