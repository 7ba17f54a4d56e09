#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleDataManager.h"
#include "battle/FightEvents.h"
#include "battle/ai/EventTriggerBase.h"
#include "battle/ai/FSMCharacterBase.h"
#include "battle/ai/WeaponSystem.h"
#include "battle/cards/CardManager.h"
#include "battle/cards/PropManager.h"
#include "battle/screens/FightSetupFill.h"
#include "battle/skills/EffectTemplates.h"
#include "battle/skills/ObjectPool.h"
#include "battle/skills/ParticleManager.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/EnemyTableInfo.h"
#include "battle/units/RunMode.h"
#include "battle/units/UnitTemplates.h"
#include "battle/view/HPController.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "framework/events/PerFrameCallbacker.h"
#include "heroes/RoleManager.h"
#include "map/arena/ArenaTemplates.h"
#include "map/arena/MapItem.h"
#include "map/arena/MapManager.h"
#include "map/arena/StageTableInfo.h"
#include "player/UserDataManager.h"
#include "run/ArenaEntry.h"
#include "run/FightLoadout.h"
#include "run/GameManager.h"
#include "run/RoomEventManager.h"
#include "tests/battle/skills/RecordingScripts.h"
#include "tests/support/TestEnv.h"
#include "ui/GameComponentTypes.h"

// A battle scene: pool, effects, registry and enemy table, the unit templates and the hero's model.
class BattleSceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Time::setTimeScale(1);
        GameManager::gameSchemaType = GameSchemaType::NormalSchema;
        CardManager::CharacterSkillList.clear();
        arpg::test::OnRecordedSkill() = [this](SkillTimer&, int id) { usedSkills.push_back(id); };
        RegisterUnitTemplates();
        // As the battle scene does: the effects the game plays by name exist.
        RegisterEffectTemplates();
        pool = engine::GameObject::Create("Pool")->AddComponent<ObjectPool>();
        engine::GameObject::Create("Particles")->AddComponent<ParticleManager>();
        engine::GameObject::Create("Enemies")->AddComponent<EnemyManager>();
        manager = engine::GameObject::Create("Characters")->AddComponent<CharacterManager>();
        arpg::test::InstallRecordingScripts();
        ASSERT_TRUE(RoleManager::Instance().RefreshCharacterAttributes());
        ASSERT_TRUE(RegisterPlayerModel(*pool));
    }
    void TearDown() override {
        arpg::test::OnRecordedSkill() = nullptr;
        FightEvents::Current().Clear();
        RoomEventManager::Instance() = RoomEventManager{};
        GameManager::isInTryOut = false;
        GameManager::isNewGame = true;
    }
    // The hero with a passive machine in place of its weapon's: these tests drive it themselves.
    CharacterBase* Hero() {
        FillSetup();
        engine::GameObject* go =
            engine::Instantiate(engine::Resources::Load("Character/Player"), static_cast<engine::Transform*>(nullptr));
        auto* hero = go->GetComponent<CharacterBase>();
        if (auto* weapons = go->GetComponent<WeaponSystem>()) engine::Object::DestroyImmediate(weapons);
        go->AddComponent<FSMCharacterBase>();
        EXPECT_TRUE(manager->AddCharacter(hero, false, true));
        return hero;
    }
    // A monster whose random machine is replaced by a passive one after it starts.
    CharacterBase* Monster(int id, engine::Vector3 at = {}) {
        FillSetup();
        CharacterBase* u = manager->CreateEnemy(id, at, engine::Quaternion::identity(), true);
        if (u) Passive(*u);
        return u;
    }
    // The floating numbers the unit's bar shows now, oldest first.
    static std::vector<DamageTxtInfo> ShownNumbers(const CharacterBase& u) {
        std::vector<DamageTxtInfo> out;
        for (HPTxt* n : ActiveNumbers(u)) out.push_back(DamageTxtInfo{n->type, n->effect, {}, n->num});
        return out;
    }
    // Ends every number the unit's bar shows, as their timers would.
    static void ClearNumbers(const CharacterBase& u) {
        for (HPTxt* n : ActiveNumbers(u)) engine::Tweens::Kill(n->gameObject());
    }
    static std::vector<HPTxt*> ActiveNumbers(const CharacterBase& u) {
        std::vector<HPTxt*> out;
        engine::GameObject* node = u.hpController ? u.hpController->damageParentNode.get() : nullptr;
        if (!node) return out;
        engine::Transform* parent = node->transform();
        for (int i = 0; i < parent->childCount(); ++i) {
            engine::GameObject* child = parent->GetChild(i)->gameObject();
            if (!child->activeSelf()) continue;
            if (auto* n = child->GetComponent<HPTxt>()) out.push_back(n);
        }
        return out;
    }
    static void Passive(CharacterBase& u) {
        engine::GameObject* go = u.gameObject();
        if (auto* old = go->GetComponent<EventTriggerBase>()) engine::Object::DestroyImmediate(old);
        if (auto* old = go->GetComponent<FSMCharacterBase>()) engine::Object::DestroyImmediate(old);
        u.FSM = engine::Ref<FSMCharacterBase>(go->AddComponent<FSMCharacterBase>());
        u.FSM->Init();
        // The first machine may already have sent it walking (to a random floor tile of an arena).
        u.Stop();
    }
    // A run in progress: the prop table, the profile, the run's data and the controlled hero with
    // the run's cards started.
    struct StartedRun {
        BattleDataManager* run;
        CharacterBase* hero;
    };
    // A run for the run's panels: the game's component types and templates, the scheduler their
    // delayed steps run on, the run data with that many card slots and the controlled hero.
    void StartPanelRun(BattleDataManager*& run, CharacterBase*& hero, int cardSlots) {
        RegisterGameComponentTypes();
        Vrel::PerFrameCallbacker::Instance();
        run = engine::GameObject::Create("Run")->AddComponent<BattleDataManager>();
        run->BattleMaxSkillNum.SetValue(cardSlots);
        FillSetup();
        hero = Hero();
        manager->SetControllPlayer(hero);
    }
    // The fight's setup as the battle room fills it from the run (the camera preset aside).
    static void FillSetup() {
        RefreshFightRules(BattleDataManager::setup);
        FillFightTables(BattleDataManager::setup);
        FillFightRunStart(BattleDataManager::setup);
        FillFightCards(BattleDataManager::setup);
    }
    StartedRun StartRun() {
        EXPECT_TRUE(PropManager::LoadTable());
        engine::GameObject::Create("User")->AddComponent<UserDataManager>();
        auto* run = engine::GameObject::Create("Run")->AddComponent<BattleDataManager>();
        FillSetup();
        CharacterBase* hero = Hero();
        manager->SetControllPlayer(hero);
        CardManager::Init();
        return {run, hero};
    }
    // The arena of a stage, started the way a room starts its fight (the stage row, its map file,
    // the build on a later frame) and run until the build is done; null when the stage is refused.
    MapManager* LoadStage(int stage) {
        RegisterArenaTemplates();
        if (!StageManager::instance) engine::GameObject::Create("Stages")->AddComponent<StageManager>();
        MapManager* map = MapManager::instance.get();
        if (!map) map = engine::GameObject::Create("Map")->AddComponent<MapManager>();
        if (!ArenaEntry::Load(*map, stage)) return nullptr;
        for (int i = 0; i < 5 && map->col == 0; ++i) arpg::test::RunFrames(1);
        return map->col > 0 ? map : nullptr;
    }
    // An authored arena built without its fight: the floor, walls and pieces of a map file.
    MapManager* BuildArena(const std::string& scene) {
        RegisterArenaTemplates();
        MapManager* map = MapManager::instance.get();
        if (!map) map = engine::GameObject::Create("Map")->AddComponent<MapManager>();
        return map->CreateMap(scene) ? map : nullptr;
    }
    static std::string State(engine::Animator* a) {
        for (const char* s : {"Idle", "Walk", "Attack"})
            if (a->GetCurrentAnimatorStateInfo(0).IsName(s)) return s;
        return "?";
    }

    ObjectPool* pool = nullptr;
    CharacterManager* manager = nullptr;
    std::vector<int> usedSkills;
};
