#pragma once
// A battle scene with a hero and an arena, plus the means to give the arena maps and stages of a
// test's own: map texts are written as a hot-fix leaves them, stage rows are added to the loaded
// table.
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleDataManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/FileSystem.h"
#include "framework/tables/StaticGroup.h"
#include "map/arena/ArenaMapFile.h"
#include "run/ArenaEntry.h"
#include "run/RoomEventManager.h"
#include "services/sdk/HotFix.h"
#include "tests/battle/units/BattleSceneFixture.h"
#include "tests/framework/save/SaveTestSupport.h"
#include "tests/services/sdk/HotFixTestSupport.h"
#include "tests/support/TestEnv.h"

class ArenaFixture : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        engine::GameObject::Create("Run")->AddComponent<BattleDataManager>();
        RoomEventManager::Instance().onPassOneRoom = [this](int, bool) { ++roomsPassed; };
        // The death script ends its unit's dying.
        arpg::test::OnRecordedSkill() = [this](SkillTimer& t, int id) {
            usedSkills.push_back(id);
            auto* unit = dynamic_cast<CharacterBase*>(&t);
            if (unit && id == unit->deadEventId) unit->DeadAfter();
        };
        hero = Hero();
        manager->SetControllPlayer(hero);
        RegisterArenaTemplates();
        if (!StageManager::instance) engine::GameObject::Create("Stages")->AddComponent<StageManager>();
        map = engine::GameObject::Create("Map")->AddComponent<MapManager>();
    }
    void TearDown() override {
        GameManager::curSpecialMode = 0;
        if (hotFixStarted_) {
            Vrel::HotFix::LocalVersion().IsLocalVersionFromPersistentDataPath = false;
            engine::FileSystem::DeleteTree(Vrel::test::HotFixFolder());
            Vrel::CountryControl::ResetForTests();
            Vrel::TableFileSource::ResetForTests();
        }
        // Rows added by a test go with the table.
        Vrel::StaticGroup<StageTableInfo>::SetHasReloaded(false);
        BattleSceneFixture::TearDown();
    }

    // "Map/<scene>.json" as a hot-fix patch holds it; read in place of a shipped file.
    void WriteMap(const std::string& scene, const std::string& text) {
        if (!hotFixStarted_) Vrel::test::StartHotFix();
        hotFixStarted_ = true;
        Vrel::HotFix::LocalVersion().IsLocalVersionFromPersistentDataPath = true;
        // The patch folder keeps data files under its table folder.
        Vrel::test::WritePatched(
            Vrel::CountryControl::GetCountryAssetsPathFromPersistentDataPath("Map/" + scene + ".json"), text);
    }
    // A shipped map file as its model, for a test to change.
    static ArenaMapFile ShippedMap(const std::string& scene) {
        const auto bytes = engine::FileSystem::ReadBytes(arpg::test::SourceAssetsDir() + "/Map/" + scene + ".json");
        EXPECT_TRUE(bytes) << scene;
        std::string error;
        auto parsed = ArenaMapFile::Parse(bytes ? std::string(bytes->begin(), bytes->end()) : std::string(),
                                          "Map/" + scene + ".json", &error);
        EXPECT_TRUE(parsed) << error;
        return parsed ? *parsed : ArenaMapFile{};
    }
    // A stage row of the test's own, beside the shipped ones.
    static void AddStage(int id, const std::string& scene, const std::string& monsterType,
                         const std::string& battleType = "1", int type = 1) {
        ASSERT_TRUE(StageManager::Find(10101)) << "the shipped table loads first";
        auto row = std::make_shared<StageTableInfo>();
        row->SetId(id);
        row->chapter = 1;
        row->type = type;
        row->scene = scene;
        row->monsterType = monsterType;
        row->battleType = battleType;
        StageTableInfo::ParseMonsterType(monsterType, row->stageBattleTypeInfo);
        StageTableInfo::ParseBattleType(battleType, row->stageBattleTypeInfo);
        Vrel::StaticGroup<StageTableInfo>::Infos().Remove(id);
        Vrel::StaticGroup<StageTableInfo>::Infos().Add(id, row);
    }
    // Starts a stage's fight and runs until the arena is built; false when the load is refused.
    bool Load(int stage, int source = 1) {
        const int before = map->curMapId;
        // The run's rules as the room refreshes them every frame.
        RefreshFightRules(BattleDataManager::setup);
        if (!ArenaEntry::Load(*map, stage, source)) return false;
        for (int i = 0; i < 5 && map->curMapId == before; ++i) arpg::test::RunFrames(1);
        return map->curMapId == stage;
    }
    // Every living monster dies; their deaths end on the next frame.
    void KillAll() {
        const auto monsters = manager->monsters;
        for (const auto& m : monsters)
            if (m && !m->IsDead()) m->SetCurHp(0);
        arpg::test::RunFrames(1);
    }
    int Alive() const {
        int n = 0;
        for (const auto& m : manager->monsters) n += m && !m->IsDead();
        return n;
    }
    // Runs frames until `done` or `seconds` of game time have passed.
    template <class Fn> bool RunUntil(Fn done, float seconds, float dt = 1.0f / 30.0f) {
        for (int i = 0; i < static_cast<int>(seconds / dt) + 1; ++i) {
            if (done()) return true;
            arpg::test::RunFrames(1, dt);
        }
        return done();
    }
    // Active objects of a name anywhere in the scene.
    static int ActiveNamed(const std::string& name) {
        int n = 0;
        for (engine::GameObject* root : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
            root->WalkTree(false, [&](const engine::GameObject& go) {
                n += go.name() == name;
                return true;
            });
        return n;
    }
    // Objects under the map root, inactive ones included.
    int UnderMapRoot() const {
        int n = -1;
        map->MapNode->gameObject()->WalkTree(true, [&](const engine::GameObject&) {
            ++n;
            return true;
        });
        return n;
    }

    CharacterBase* hero = nullptr;
    MapManager* map = nullptr;
    int roomsPassed = 0;

private:
    bool hotFixStarted_ = false;
};
