// The shipped skill scripts as content: every group loads, plays to its end on a unit of its kind in
// an arena without an error, and together the groups use every verb the game registers.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "battle/ai/WeaponSystem.h"
#include "battle/skills/EffectTemplates.h"
#include "battle/skills/ShadowCharacter.h"
#include "battle/skills/SkillPet.h"
#include "battle/skills/SkillScript.h"
#include "battle/skills/SkillSystem.h"
#include "engine/core/Log.h"
#include "framework/tables/StaticGroup.h"
#include "framework/tools/MusicManager.h"
#include "tests/battle/skills/CodeOnlyVerbs.h"
#include "tests/battle/skills/SkillVolumeFixture.h"
#include "ui/GameComponentTypes.h"

using engine::Vector3;

namespace {

// The enemy row whose skills, begin, death or HP scripts name group `id`; a plain monster otherwise.
int EnemyOf(int id) {
    for (const auto& [key, row] : Vrel::StaticGroup<EnemyTableInfo>::Infos()) {
        bool named = row->beginEventId == id || row->deadEventId == id;
        for (const auto& slot : row->skillGroup) named = named || std::count(slot.begin(), slot.end(), id) > 0;
        for (const auto& t : row->hpTriggers) named = named || t.id == id;
        if (named && id != 1) return key;
    }
    return 10101;
}

// Hero groups run on the hero; pets, clones and everything else (monsters, bosses, traps) on their own.
bool IsHeroGroup(int id) { return id >= 1000 && id < 2000; }

class ScriptContentTest : public SkillVolumeFixture {
protected:
    void SetUp() override {
        SkillVolumeFixture::SetUp();
        RegisterGameComponentTypes();
        manager->SetControllPlayer(hero);
        engine::GameObject::Create("Music")->AddComponent<Vrel::MusicManager>();
        problems = engine::Log::AddSink([this](engine::LogLevel level, std::string_view m) {
            // The stand-in platform's clock asks unreachable time servers; that is no script's fault.
            if (m.rfind("WebTime:", 0) == 0) return;
            if (level == engine::LogLevel::Error || level == engine::LogLevel::Warning) faults.emplace_back(m);
        });
        SkillSystem::instance->LoadSkillConfig();
    }
    void TearDown() override {
        engine::Log::RemoveSink(problems);
        SkillVolumeFixture::TearDown();
    }

    // Plays group `g` on a fresh unit of its kind, facing a foe 4 m ahead, for its length and a
    // second more (timed steps and bullets land), at the fixed step.
    void Play(const SkillStruct::SkillGroupInfo& g) {
        const Vector3 at = kMiddle;
        const Vector3 ahead = kMiddle + Vector3(0, 0, 4);
        Plain(*hero);
        hero->transform()->setPosition(IsHeroGroup(g.id) || g.sourceType != "CharacterBase" ? at : ahead);
        const bool heroSide = IsHeroGroup(g.id) || g.sourceType != "CharacterBase";
        // With the machine of its row: scripts tune its random choices.
        CharacterBase* foe = manager->CreateEnemy(heroSide ? 10101 : EnemyOf(g.id), heroSide ? ahead : at,
                                                  engine::Quaternion::identity(), true);
        if (foe) Plain(*foe);
        // A death script may end the unit: it is held by a reference that knows.
        const engine::Ref<CharacterBase> held(foe);
        ASSERT_TRUE(foe);
        if (g.sourceType == "SkillPet") {
            auto* go = pool->GetObj("FireSprite");
            ASSERT_TRUE(go);
            go->transform()->setPosition(at);
            auto* pet = go->GetComponent<SkillPet>();
            pet->SetDamageAndInit(hero, 1, 1, 10, 1, ElementAttribute::Fire);
            pet->UseSkill(g.id);
            Frames(static_cast<int>((g.endTime + 1) / kDt) + 1);
            // A pet left out would keep attacking through the later groups.
            if (go->activeSelf()) ObjectPool::Recycle(go);
        } else if (g.sourceType == "ShadowCharacter") {
            auto* go = pool->GetObjByDynamicName(ShadowCharacter::kPoolName);
            ASSERT_TRUE(go);
            go->transform()->setPosition(at);
            go->GetComponent<ShadowCharacter>()->Init(hero, 0.5f, g.id);
            Frames(static_cast<int>((g.endTime + 1) / kDt) + 1);
        } else {
            CharacterBase* self = IsHeroGroup(g.id) ? hero : foe;
            CharacterBase* other = self == hero ? foe : hero;
            self->target = engine::Ref<CharacterBase>(other);
            self->transform()->LookAt(other->transform()->position());
            self->UseSkill(g.id);
            Frames(static_cast<int>((g.endTime + 1) / kDt) + 1);
        }
        hero->AtkEnd();
        if (CharacterBase* left = held.get(); left && left->gameObject()->activeInHierarchy() && !left->IsDead())
            left->Dead(false, true);
        Frames(2);
    }

    int problems = 0;
    std::vector<std::string> faults;
};

} // namespace

TEST_F(ScriptContentTest, EveryGroupLoadsAndPlaysToItsEndWithoutAScriptError) {
    EXPECT_TRUE(faults.empty()) << "loading: " << faults.front();
    ASSERT_FALSE(SkillSystem::instance->skillGroupInfos.empty());
    for (const auto& g : SkillSystem::instance->skillGroupInfos) {
        faults.clear();
        Play(*g);
        for (const std::string& f : faults) ADD_FAILURE() << "group " << g->id << ": " << f;
    }
}

TEST_F(ScriptContentTest, TheGroupsUseEveryRegisteredVerb) {
    // The game's own verbs, without what other tests register in the shared registry.
    SkillScript::Registry game;
    SkillScript::RegisterGameVerbs(game);
    std::set<std::pair<std::string, std::string>> used;
    for (const auto& g : SkillSystem::instance->skillGroupInfos)
        for (const auto& [time, actions] : g->skillTimeLine->dic)
            for (const auto& a : actions)
                if (a.method) used.insert({a.method->className, a.method->name});
    std::set<std::pair<std::string, std::string>> unused;
    for (const auto& m : game.Declared())
        if (!used.count({m->className, m->name}) && !kCodeOnlyVerbs.count({m->className, m->name}))
            unused.insert({m->className, m->name});
    for (const auto& [cls, name] : unused) ADD_FAILURE() << "no script uses " << cls << "." << name;
}

TEST_F(ScriptContentTest, EveryEffectTheTablesNameAndTheLootMedalArePooledTemplates) {
    Vrel::StaticGroup<ParticleTableInfo>::ReloadFromJsonFile(ParticleManager::kTablePath);
    const auto& rows = Vrel::StaticGroup<ParticleTableInfo>::Infos();
    ASSERT_FALSE(rows.empty());
    for (const auto& [id, row] : rows) EXPECT_TRUE(pool->GetPrefab(row->paritcleName)) << "particle row " << id;
    EXPECT_TRUE(pool->GetPrefab(kMedalTemplate));
    EXPECT_TRUE(faults.empty()) << faults.front();
}

TEST_F(ScriptContentTest, EveryWeaponGroupTheHerosDecisionsNameHasAScript) {
    // The special slots each weapon's decision component asks for.
    const std::map<WeaponType, std::vector<size_t>> named = {
        {WeaponType::Bow, {0}},
        {WeaponType::Bomb, {0, 1, 2, 3}},
        {WeaponType::Sword, {0, 1, 2, 3, 14}},
        {WeaponType::Hammer, {0, 1, 2, 3, 4}},
        {WeaponType::Staff, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    auto* weapons = engine::Resources::Load("Character/Player")->GetComponent<WeaponSystem>();
    ASSERT_TRUE(weapons);
    ASSERT_EQ(weapons->weaponInfos.size(), named.size());
    for (const auto& info : weapons->weaponInfos) {
        SCOPED_TRACE(static_cast<int>(info.weapon));
        for (int id : info.skillIds) EXPECT_TRUE(SkillSystem::instance->GetSkillGroupById(id)) << id;
        for (size_t k : named.at(info.weapon)) {
            ASSERT_LT(k, info.specialIds.size());
            ASSERT_LT(k, info.specialSkillDistance.size());
            EXPECT_TRUE(SkillSystem::instance->GetSkillGroupById(info.specialIds[k])) << "slot " << k;
        }
    }
}
