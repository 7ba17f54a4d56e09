#include "battle/units/CharacterManager.h"

#include <algorithm>

#include "battle/cards/CardManager.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/EnemyTableInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "framework/tables/StaticGroup.h"

const std::vector<SkillAttribute>& CharacterManager::allAttributes() {
    static const std::vector<SkillAttribute> order = [] {
        std::vector<SkillAttribute> v{SkillAttribute::HealBonus, SkillAttribute::MaxHp};
        for (int32_t i = 0; i < kSkillAttributeCount; ++i) {
            const auto a = static_cast<SkillAttribute>(i);
            if (a != SkillAttribute::HealBonus && a != SkillAttribute::MaxHp) v.push_back(a);
        }
        return v;
    }();
    return order;
}

void CharacterManager::Awake() {
    PersonalTimer::Awake();
    if (!instance) instance = engine::Ref<CharacterManager>(this);
    Init();
}

void CharacterManager::Init() {
    allCharacters.clear();
    players.clear();
    monsters.clear();
    canAtkPlayers.clear();
    canAtkMonsters.clear();
    changeHeroAttributes = MakeAttributeStores();
    changeMonsterAttributes = MakeAttributeStores();
}

AttributeStores* CharacterManager::GetChangeAttributeByCamp(Camp camp) {
    if (camp == Camp::Player) return &changeHeroAttributes;
    if (camp == Camp::Enemy) return &changeMonsterAttributes;
    return nullptr;
}

CharacterBase* CharacterManager::CreateEnemy(int enemyId, const engine::Vector3& pos,
                                             const engine::Quaternion& rotation, bool beginAct) {
    auto row = Vrel::StaticGroup<EnemyTableInfo>::GetStaticInfoById(enemyId);
    if (!row) {
        engine::Log::Error("CreateCharacter 怪物id:" + std::to_string(enemyId) + "信息有误,找不到对应怪物");
        return nullptr;
    }
    const std::string path = "Monster/" + std::to_string(row->model);
    engine::GameObject* tmpl = engine::Resources::Load(path);
    engine::GameObject* go = tmpl ? engine::Instantiate(tmpl, pos, rotation) : nullptr;
    auto* unit = go ? go->GetComponent<CharacterBase>() : nullptr;
    if (!unit) {
        engine::Log::Error("CreateCharacter: template '" + path + "' of enemy " + std::to_string(enemyId) +
                           (go ? " has no battle unit" : " is missing"));
        if (go) engine::Object::Destroy(go);
        return nullptr;
    }
    go->setName(std::to_string(row->model));
    unit->id = enemyId;
    unit->characterCamp = Camp::Enemy;
    if (auto* m = go->transform()->Find("model"); m && m->parent() == go->transform())
        m->setLocalScale(m->localScale() * row->size);
    return AddCharacter(unit, row->isTrap, beginAct) ? unit : nullptr;
}

bool CharacterManager::AddCharacter(CharacterBase* character, bool isTrap, bool beginAct) {
    if (!character) return false;
    engine::Ref<CharacterBase> ref(character);
    if (!isTrap) {
        allCharacters.push_back(ref);
        (character->characterCamp == Camp::Player ? players : monsters).push_back(ref);
    }
    bool ok = false;
    engine::Guard(engine::GuardPlace{"AddCharacter", this}, [&] {
        if (!character->Init()) return;
        if (isTrap) {
            character->SetCanSelect(false);
            character->Begin();
        } else if (beginAct) {
            character->Begin();
        }
        CardManager::AddCharacterSkillController(character);
        ok = true;
    });
    if (!ok) {
        engine::Log::Error("角色初始化错误! unit '" + character->gameObject()->name() + "' (id " +
                           std::to_string(character->id) + ") is disabled");
        Unlist(character);
        character->setEnabled(false);
        character->gameObject()->SetActive(false);
    }
    RefreshCanAtkCharacter();
    return ok;
}

void CharacterManager::Unlist(CharacterBase* character) {
    auto drop = [&](std::vector<engine::Ref<CharacterBase>>& list) {
        std::erase_if(list, [&](const engine::Ref<CharacterBase>& r) { return !r || r.get() == character; });
    };
    drop(allCharacters);
    drop(players);
    drop(monsters);
    CardManager::RemoveCharacterSkillController(character);
}

void CharacterManager::DeleteCharacter(CharacterBase* character) {
    if (!character) return;
    Unlist(character);
    // With no monster left the arena spawns its next wave or passes the room (its own work).
    RefreshCanAtkCharacter();
}

void CharacterManager::RefreshCanAtkCharacter() {
    auto fill = [](const std::vector<engine::Ref<CharacterBase>>& from, std::vector<engine::Ref<CharacterBase>>& to) {
        to.clear();
        int top = 0;
        for (const auto& u : from)
            if (u) top = std::max(top, u->tauntValue);
        for (const auto& u : from)
            if (u && u->canSelect && u->tauntValue >= top) to.push_back(u);
    };
    fill(players, canAtkPlayers);
    fill(monsters, canAtkMonsters);
}

void CharacterManager::SetControllPlayer(CharacterBase* character) {
    CurrentControllerPalyer = engine::Ref<CharacterBase>(character);
}
