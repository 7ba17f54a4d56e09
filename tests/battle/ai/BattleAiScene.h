#pragma once
#include "battle/ai/EventTriggerBase.h"
#include "battle/ai/FSMCharacterBase.h"
#include "battle/ai/WeaponSystem.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshSurface.h"
#include "tests/battle/units/BattleSceneFixture.h"

// The battle scene of the unit tests, on a walkable floor with floor tiles for random walks.
class BattleAiScene : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        // Seeded after the base SetUp, so random numbers drawn there cannot shift the sequence a
        // test sees.
        engine::Random::InitState(7);
        // A skill plays for half a second, then the attack ends.
        arpg::test::OnRecordedSkill() = [this](SkillTimer& t, int id) {
            usedSkills.push_back(id);
            t.AddTimePot(0.5f, [&t] { t.AtkEnd(); });
        };
        auto* surface = engine::GameObject::Create("arena")->AddComponent<engine::NavMeshSurface>();
        // The box is 0.1 high and centred at -0.05, so its top lies at y = 0, where the tiles are.
        surface->AddSource(engine::NavMeshBuildSource::Box({0, -0.05f, 0}, {40, 0.1f, 40}));
        ASSERT_TRUE(surface->BuildNavMesh());
        map = engine::GameObject::Create("Map")->AddComponent<MapManager>();
        map->mapItems.assign(3, {});
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) {
                auto* tile = engine::GameObject::Create("tile");
                // Columns and rows 0, 1, 2 land at -6, 0 and 6, well inside the 40 wide floor.
                tile->transform()->setPosition(engine::Vector3(-6.0f + 6.0f * c, 0, -6.0f + 6.0f * r));
                auto* item = tile->AddComponent<MapItem>();
                item->Init(c, r, 1);
                map->mapItems[static_cast<size_t>(c)].emplace_back(item);
            }
    }
    CharacterBase* Hero(engine::Vector3 at = {}) {
        FillSetup();
        engine::GameObject* go =
            engine::Instantiate(engine::Resources::Load("Character/Player"), static_cast<engine::Transform*>(nullptr));
        go->transform()->setPosition(at);
        auto* hero = go->GetComponent<CharacterBase>();
        // The equipped weapon's pair; a plain hero takes the player's own.
        if (auto* weapons = go->GetComponent<WeaponSystem>()) engine::Object::DestroyImmediate(weapons);
        // Done before the hero is added, so the manager receives it with its final machine.
        Swap<FSMPlayer, EventTriggerPlayer>(*hero);
        EXPECT_TRUE(manager->AddCharacter(hero, false, true));
        manager->SetControllPlayer(hero);
        return hero;
    }
    CharacterBase* Enemy(int id, engine::Vector3 at) {
        CharacterBase* u = manager->CreateEnemy(id, at, engine::Quaternion::identity(), false);
        if (!u) return nullptr;
        Swap<FSMAIRandom, EventTriggerEnemy>(*u);
        // The machine was replaced after CreateEnemy, so the new one is initialised by hand.
        u->FSM->Init();
        return u;
    }
    // Puts the given machine and decision component in place of what the template carries.
    template <class M, class T> static void Swap(CharacterBase& u) {
        engine::GameObject* go = u.gameObject();
        if (auto* old = go->GetComponent<FSMCharacterBase>()) engine::Object::DestroyImmediate(old);
        if (auto* old = go->GetComponent<EventTriggerBase>()) engine::Object::DestroyImmediate(old);
        // The old machine is already destroyed, so the unit's reference must be set to the new one
        // before anything uses it.
        u.FSM = engine::Ref<FSMCharacterBase>(go->AddComponent<M>());
        go->AddComponent<T>();
    }

    MapManager* map = nullptr;
};
