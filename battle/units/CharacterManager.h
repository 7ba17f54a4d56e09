#pragma once
#include <vector>

#include "battle/ai/PersonalTimer.h"
#include "battle/units/AttributeInfo.h"
#include "battle/units/BattleTypes.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class CharacterBase;

// The registry of the scene's battle units by camp, with the camp-wide attribute modifiers. What
// is here is registration, set-up, removal and the target lists; the room pass, spawn and death
// hooks come with the registry's own work.
class CharacterManager : public PersonalTimer {
public:
    static constexpr const char* kTypeName = "CharacterManager";
    static inline engine::Ref<CharacterManager> instance;
    // Developer switch: the hero is built with the staff weapon.
    static inline bool testCharacter = false;

    engine::Ref<CharacterBase> CurrentControllerPalyer;
    std::vector<engine::Ref<CharacterBase>> allCharacters;
    std::vector<engine::Ref<CharacterBase>> players;
    std::vector<engine::Ref<CharacterBase>> monsters;
    std::vector<engine::Ref<CharacterBase>> canAtkPlayers;
    std::vector<engine::Ref<CharacterBase>> canAtkMonsters;
    AttributeStores changeHeroAttributes;
    AttributeStores changeMonsterAttributes;

    // HealBonus, MaxHp, then every other attribute in enum order: a full refresh walks this from
    // the end, so those two are recomputed after every other attribute.
    static const std::vector<SkillAttribute>& allAttributes();

    void Awake() override;
    void Init();
    AttributeStores* GetChangeAttributeByCamp(Camp camp);

    // Spawns enemy `enemyId` from its row and template "Monster/<model>"; null (logged) when the row
    // or the template is missing or its set-up fails.
    CharacterBase* CreateEnemy(int enemyId, const engine::Vector3& pos, const engine::Quaternion& rotation,
                               bool beginAct);
    // Lists the unit (traps stay out of the lists) and sets it up. A unit whose set-up fails is taken
    // out of the lists again and disabled, so no half-made unit is ever targeted; false then.
    bool AddCharacter(CharacterBase* character, bool isTrap, bool beginAct);
    void DeleteCharacter(CharacterBase* character);
    void RefreshCanAtkCharacter();
    void SetControllPlayer(CharacterBase* character);

private:
    void Unlist(CharacterBase* character);
};
