#include "app/HeadlessDriver.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/anim/Mesh.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerSettings.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/VrelUtils.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/SimpleZipUtility.h"
#include "player/ItemManager.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "services/GameServicesRegistration.h"
#include "services/PlayerImpression.h"
#include "services/ServerServicesRegistration.h"
#include "services/VrelUserInfo.h"
#include "ui/GameComponentTypes.h"
#include "ui/InterimScene.h"

namespace app {
namespace {

// Circles the arena centre; stands in the start scene until the game's own scenes arrive.
class Orbiter : public engine::Component {
public:
    float speed = 90.0f;
    float radius = 3.0f;
    void Fields(engine::FieldVisitor& v) override {
        v("speed", speed);
        v("radius", radius);
    }
    void Update() override {
        angle_ += speed * engine::Time::deltaTime();
        float rad = angle_ * engine::Mathf::Deg2Rad;
        transform()->setPosition({radius * std::cos(rad), 0.0f, radius * std::sin(rad)});
    }

private:
    float angle_ = 0;
};

// A box the window draws for a unit that has no model yet; its colour comes from its name.
void ShowAsBox(engine::GameObject* go, float size) {
    go->transform()->setLocalScale({size, size, size});
    go->AddComponent<engine::MeshFilter>()->setSharedMesh(engine::Mesh::Cube());
    go->AddComponent<engine::MeshRenderer>();
}

} // namespace

// The services above the framework take their places in its start-up order; then the player
// profile is created with the first scene, and its creation starts the framework once. The item
// table and the meta data hub live on the same object, kept across scenes.
void StartFramework() {
    static bool registered = false;
    if (!registered) {
        registered = true;
        RegisterGameComponentTypes();
        RegisterServerServices();
        RegisterGameServices();
    }
    if (UserDataManager::instance()) return;
    auto* go = engine::GameObject::Create("UserDataManager");
    engine::Object::DontDestroyOnLoad(go);
    go->AddComponent<UserDataManager>();
    go->AddComponent<ItemManager>();
    go->AddComponent<UIDataManager>();
}

void BuildGame(const RunOptions& options) {
    InterimScene::RegisterScene();
    engine::SceneManager::Register("LoadingScene", [](engine::Scene&) {
        StartFramework();
        auto* hero = engine::GameObject::Create("Hero");
        hero->setTag("Player");
        ShowAsBox(hero, 1.0f);
        for (int i = 0; i < 4; ++i) {
            auto* m = engine::GameObject::Create("Monster" + std::to_string(i));
            ShowAsBox(m, 0.7f);
            auto* o = m->AddComponent<Orbiter>();
            o->radius = 2.0f + static_cast<float>(i);
            o->speed = engine::Random::Gameplay().Range(30.0f, 120.0f);
        }
    });
    engine::SceneManager::AddSceneLoaded([](engine::Scene& s, engine::LoadSceneMode) {
        std::printf("scene loaded: %s (%d root objects)\n", s.name().c_str(), s.rootCount());
    });
    engine::SceneManager::LoadScene("LoadingScene");
}

int RunHeadless(const RunOptions& options) {
    std::printf("arpg headless: %d frames at dt %.4f s, seed %llu, data folder %s\n", options.frames, options.dt,
                static_cast<unsigned long long>(options.seed), engine::Application::persistentDataPath().c_str());
    BuildGame(options);
    int launches = engine::PlayerSettings::GetInt("launches", 0) + 1;
    engine::PlayerSettings::SetInt("launches", launches);
    engine::PlayerSettings::Save();
    for (int i = 0; i < options.frames && !engine::Application::quitRequested(); ++i) engine::Engine::Tick(options.dt);
    auto* scene = engine::SceneManager::GetActiveScene();
    std::printf("ran %d frames, %.2f s of game time; scene %s holds %d root objects; launch %d on this data folder\n",
                engine::Time::frameCount(), engine::Time::time(), scene->name().c_str(), scene->rootCount(), launches);
    for (auto* go : scene->GetRootGameObjects()) {
        auto p = go->transform()->position();
        std::printf("  %-10s at (%.2f, %.2f, %.2f)\n", go->name().c_str(), p.x, p.y, p.z);
    }
    std::printf(
        "framework: started %s, start %d of this save, first launch %s, played %.1f s in all, version code %d\n",
        Vrel::VrelUtils::IsInit() ? "yes" : "no", VrelUserInfo::totalStartTimes(),
        PlayerImpression::IsFirstLaunch() ? "yes" : "no", Vrel::PerFrameCallbacker::TotalPlayedTime(),
        Vrel::VrelUtils::ThisVersionNameIntValue());
    if (auto* profile = UserDataManager::instance())
        std::printf("profile: account level %d, %zu item kinds held\n", profile->UserAccountLv.Value(),
                    profile->GetAllItemTypes().size());
    Vrel::VrelUtils::SaveDataCacheToLocal();
    Vrel::SimpleZipUtility::WaitForAllTasks();
    engine::Engine::NotifyApplicationQuit();
    engine::Engine::Reset();
    return 0;
}

} // namespace app
