#include "battle/screens/BattleScene.h"
#include "engine/core/StateRegistry.h"
#include "meta/modes/EndLessDeepManager.h"

#include <algorithm>
#include <cstdio>

#include "battle/BattleDataManager.h"
#include "battle/FightEvents.h"
#include "battle/ai/ControlManager.h"
#include "battle/ai/FSMCharacterBase.h"
#include "battle/cards/PropManager.h"
#include "battle/cards/SkillManager.h"
#include "battle/screens/BattleGamePanel.h"
#include "battle/screens/BattleRunSeams.h"
#include "battle/screens/FightSetupFill.h"
#include "battle/screens/ItemShowLayout.h"
#include "battle/skills/BulletTemplates.h"
#include "battle/skills/EffectTemplates.h"
#include "battle/skills/ObjectPool.h"
#include "battle/skills/ParticleManager.h"
#include "battle/skills/SkillSystem.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/EnemyTableInfo.h"
#include "battle/units/UnitTemplates.h"
#include "battle/view/BattleCamera.h"
#include "engine/anim/Camera.h"
#include "engine/anim/Material.h"
#include "engine/anim/Mesh.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/EquipManager.h"
#include "framework/VrelUtils.h"
#include "framework/tables/StaticGroup.h"
#include "heroes/RoleManager.h"
#include "map/arena/ArenaTemplates.h"
#include "map/arena/MapManager.h"
#include "map/arena/StageTableInfo.h"
#include "map/chapter/PlayerMapManager.h"
#include "meta/daily/GuideManager.h"
#include "player/UserDataManager.h"
#include "run/ArenaEntry.h"
#include "run/FightLoadout.h"
#include "run/GameManager.h"
#include "run/GameOverPanel.h"
#include "run/RoomEventManager.h"
#include "ui/devtools/Fps_Display.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiSprites.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Tiles 2 apart from the origin, columns along x and rows along z, as the camera's bounds expect.
constexpr float kTile = 2.0f;

CharacterBase* SpawnHero(CharacterManager& registry) {
    // The hero's base attributes: the hero row with what the worn set, artifacts, codex and stars give.
    if (!RoleManager::Instance().RefreshCharacterAttributes())
        engine::Log::Error("battle room: no hero row; the hero keeps the defaults");
    GameObject* go =
        engine::Instantiate(engine::Resources::Load("Character/Player"), static_cast<engine::Transform*>(nullptr));
    if (!go) return nullptr;
    go->transform()->setPosition(Vector3(10, 0, 4));
    // The hero fights with the weapons the template carries; the profession picks one on set-up.
    auto* hero = go->GetComponent<CharacterBase>();
    // Started with the room, by its start hooks.
    if (!registry.AddCharacter(hero, false, false)) return nullptr;
    if (hero->FSM) hero->FSM->Init();
    registry.SetControllPlayer(hero);
    return hero;
}

void BuildHud(BattleScene& room) {
    auto* ui = UIManager::GetInstance();
    engine::Transform* layer = ui ? ui->_transNormal.get() : nullptr;
    if (!layer) {
        engine::Log::Error("battle room: no UI canvas, the HUD is left out");
        return;
    }
    GameObject* tpl = engine::Resources::Load(BattleGamePanel::kTemplatePath);
    if (GameObject* hud = tpl ? engine::Instantiate(tpl, layer) : nullptr) hud->SetActive(true);
    engine::UiNode stickZone = engine::UiNode(layer->gameObject()).Child("JoystickZone");
    stickZone.Corner(engine::TextAnchor::LowerCenter, {1080, 900}).Image(UiSprite::kWhite, {1, 1, 1, 0.02f});
    auto* stick = stickZone.Add<engine::Joystick>();
    engine::UiNode base = stickZone.Child("background");
    base.Corner(engine::TextAnchor::LowerCenter, {260, 260}, {0, 200})
        .Image(UiSprite::kWhite, {1, 1, 1, 0.25f})
        .NoRaycast();
    engine::UiNode handle = base.Child("handle");
    handle.Corner(engine::TextAnchor::MiddleCenter, {110, 110}).Image(UiSprite::kWhite, {1, 1, 1, 0.6f}).NoRaycast();
    kit::Bind(stick->background, base);
    kit::Bind(stick->handle, handle);
    stick->SetAutoDis(ControlManager::instance ? false : true);
    room.joystick = engine::Ref<engine::Joystick>(stick);
}

} // namespace

void BattleScene::RegisterScene() {
    engine::SceneManager::Register(kSceneName, [](engine::Scene& scene) { Build(&scene); });
}

void BattleScene::Build(engine::Scene* scene, int stage) {
    // The fight's way in, before any of its parts reads it.
    FillFightSetup(BattleDataManager::setup);
    RegisterUnitTemplates();
    RegisterBulletTemplates();
    RegisterEffectTemplates();
    RegisterArenaTemplates();
    auto* pool = GameObject::Create("ObjectPool", scene)->AddComponent<ObjectPool>();
    GameObject::Create("Particles", scene)->AddComponent<ParticleManager>();
    GameObject::Create("SkillSystem", scene)->AddComponent<SkillSystem>();
    GameObject::Create("Enemies", scene)->AddComponent<EnemyManager>();
    GameObject::Create("Stages", scene)->AddComponent<StageManager>();
    if (!RegisterPlayerModel(*pool)) engine::Log::Error("battle room: the hero's model is missing");
    GameObject* root = GameObject::Create("BattleScene", scene);
    root->AddComponent<ControlManager>();
    auto* run = root->AddComponent<BattleDataManager>();
    // The card keeper's catalogues live on the manager object.
    root->AddComponent<SkillManager>();
    root->AddComponent<PropManager>();
    auto* registry = GameObject::Create("Characters", scene)->AddComponent<CharacterManager>();
    auto* map = GameObject::Create("Map", scene)->AddComponent<MapManager>();

    GameObject* cam = GameObject::Create("Main Camera", scene);
    cam->setTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->AddComponent<CameraShake>();
    cam->AddComponent<CameraFollow>();

    auto* room = root->AddComponent<BattleScene>();
    BuildHud(*room);
    if (CharacterBase* hero = SpawnHero(*registry))
        room->hero = engine::Ref<CharacterBase>(hero);
    else
        engine::Log::Error("battle room: the hero could not be set up");
    // With the run controller, the run (new or resumed, its map or stage) is prepared once the scene
    // has loaded. Without it, or when a stage is asked for, the room plays that stage on its own.
    const bool solo = stage > 0 || soloStage > 0 || !GameManager::instance;
    if (solo) {
        // The modes set the run's card slots before the run's battle data read them.
        EndLessDeepManager::Init(false);
        StartRunData(*run);
        RoomEventManager::Instance().ResetRoomCounters(RoomType::NormalRoom);
        if (room->hero) {
            run->AddNewRunSkills(GameManager::isInTryOut);
            room->hero->UpdateHealthBar();
        }
    }
    // The HUD starts from the run's state: medals and artifact buttons.
    if (auto* hud = BattleGamePanel::instance.get()) {
        hud->RefrshMedalNumShow();
        hud->RefreshArtifactGroup();
    }
    if (!solo) return;
    // The fight: the stage's arena, its waves and its rules. The arena builds on a later frame and
    // starts the units through their room-entry hooks.
    const int stageId = stage > 0 ? stage : soloStage > 0 ? soloStage : kDefaultStage;
    room->stage = stageId;
    if (!ArenaEntry::Load(*map, stageId, 1))
        engine::Log::Error("battle room: stage " + std::to_string(stageId) + " could not be loaded");
}

void BattleScene::Awake() {
    if (!instance.Claim(this)) return; // the first room stays
    InstallHooks();
}

void BattleScene::OnDestroy() {
    if (!instance.Is(this)) return;
    instance.Release(this);
    ClearHooks();
    // What the room reported and no frame applied leaves with it.
    FightEvents::Current().Clear();
}

// The HUD reads the battle through its calls, set here and only here (the room itself shows the
// hero's HP on it, each LateUpdate).
void BattleScene::InstallHooks() {
    // The developer console lives with the battle room; the HUD's debug control toggles it behind
    // the remote debug gate.
    Fps_Display& console = Fps_Display::Console();
    BattleGamePanel::calls.isDebugMode = [] { return Vrel::VrelUtils::IsDebugMode(); };
    BattleGamePanel::calls.setFpsShow = [&console](bool show) { console.SetFpsShow(show); };
    BattleGamePanel::calls.isFpsShown = [&console] { return console.bOpenFPSDisplay; };
    BattleGamePanel::calls.bossHp = [] {
        auto* r = CharacterManager::instance.get();
        return r ? r->GetBossHp() : std::array<float, 2>{0, 0};
    };
    BattleGamePanel::calls.runMedals = [] {
        auto* run = BattleDataManager::instance.get();
        return run ? run->BattleMedal.Value() : 0;
    };
    BattleGamePanel::calls.useArtifact = [](int index) {
        std::vector<int> ids;
        auto* r = CharacterManager::instance.get();
        if (CharacterBase* hero = r ? r->CurrentControllerPalyer.get() : nullptr)
            for (const auto& used : hero->UseArtifact(index)) ids.push_back(used.id);
        return ids;
    };
    BattleGamePanel::calls.stageBattleTime = [] {
        auto* run = BattleDataManager::instance.get();
        return run ? run->BattleTime.Value() : 0.0f;
    };
    // A loss the HUD calls for ends the run.
    BattleGamePanel::calls.initGameOverAsDeath = [] { GameOverPanel::OpenAsLoss(); };
    RoomEventManager::Instance().onPassOneRoom = [](int, bool) {
        if (auto* room = instance.get()) {
            ++room->roomPasses;
            room->events.push_back("room passed at " + std::to_string(engine::Time::time()) + " s");
            std::printf("battle: room passed (%.2f s)\n", static_cast<double>(engine::Time::time()));
        }
    };
}

void BattleScene::ClearHooks() {
    BattleGamePanel::calls = {};
    RoomEventManager::Instance().onPassOneRoom = nullptr;
}

// The fight's events of the frame reach the run once every unit and the arena have updated; the
// HUD then shows the controlled hero's HP as it stands after them.
void BattleScene::LateUpdate() {
    DrainFightEvents();
    ShowHeroHp();
}

void BattleScene::ShowHeroHp() {
    auto* registry = CharacterManager::instance.get();
    auto* hud = BattleGamePanel::instance.get();
    const CharacterBase* unit = registry ? registry->CurrentControllerPalyer.get() : nullptr;
    if (!hud || !unit) return;
    const HpShown now{hud, static_cast<int>(unit->CurHp() + 0.5f),
                      static_cast<int>(unit->Final(SkillAttribute::MaxHp) + 0.5f)};
    if (now == hpShown_) return;
    hpShown_ = now;
    hud->SetHpNumTxt(now.cur, now.max);
}

void BattleScene::Update() {
    RefreshFightRules(BattleDataManager::setup);
    // The battle tutorial's guide follows the arena every frame.
    if (UserDataManager::BattleGuideRuns()) GuideManager::Update();
    Fps_Display::Console().Draw();
    if (auto* registry = CharacterManager::instance.get())
        for (const auto& m : registry->monsters)
            if (m && std::find(spawned.begin(), spawned.end(), m) == spawned.end()) {
                spawned.push_back(m);
                spawnedIds.push_back(m->id);
                deadSeen_.push_back(false);
            }
    if (auto* map = MapManager::instance.get(); map && map->curWave != wavesSeen_ && map->inBattle) {
        wavesSeen_ = map->curWave;
        events.push_back("wave " + std::to_string(wavesSeen_) + " of " + std::to_string(map->maxWave));
        std::printf("battle: wave %d of %d (%.2f s)\n", wavesSeen_, map->maxWave,
                    static_cast<double>(engine::Time::time()));
    }
    for (size_t i = 0; i < spawned.size(); ++i) {
        CharacterBase* u = spawned[i].get();
        if (deadSeen_[i] || (u && !u->IsDead())) continue;
        deadSeen_[i] = true;
        ++kills;
        const int id = spawnedIds[i];
        events.push_back("enemy " + std::to_string(id) + " killed at " + std::to_string(engine::Time::time()) + " s");
        std::printf("battle: enemy %d killed (%.2f s)\n", id, static_cast<double>(engine::Time::time()));
        if (CameraShake* shake = CharacterBase::MainCameraShake()) shake->ShakeByLv(1);
    }
}

void BattleScene::Report() const {
    auto line = [](const char* what, CharacterBase* u) {
        if (!u) return;
        const Vector3 p = u->transform()->position();
        std::printf("unit: %s %d at (%.1f, %.1f), HP %.0f / %.0f%s\n", what, u->id, static_cast<double>(p.x),
                    static_cast<double>(p.z), static_cast<double>(u->CurHp()),
                    static_cast<double>(u->Final(SkillAttribute::MaxHp)), u->IsDead() ? ", dead" : "");
    };
    line("hero", hero.get());
    for (size_t i = 0; i < spawned.size(); ++i) {
        if (spawned[i])
            line("enemy", spawned[i].get());
        else
            std::printf("unit: enemy %d, killed and taken off the field\n", spawnedIds[i]);
    }
    if (auto* map = MapManager::instance.get())
        std::printf("arena: stage %d, map %s, %d x %d tiles, wave %d of %d, %.1f s of fight%s\n",
                    stage > 0 ? stage : RoomEventManager::Instance().enterSceneID, map->MapScene.c_str(), map->col,
                    map->row, map->curWave, map->maxWave, static_cast<double>(map->enterMapTime),
                    map->inBattle ? ", still fighting" : "");
    std::printf("battle: %d of %zu enemies killed, room passed %s\n", kills, spawned.size(), roomPasses ? "yes" : "no");
    if (auto chapterMap = PlayerMapManager::DescribeCurrentMap()) std::printf("%s\n", chapterMap->c_str());
}

namespace {
[[maybe_unused]] const bool kSoloStageKept =
    engine::StateRegistry::Add(engine::StateLayer::Game, "BattleScene solo stage", [] { BattleScene::soloStage = 0; });
} // namespace
