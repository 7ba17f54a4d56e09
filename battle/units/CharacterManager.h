#pragma once
#include <array>
#include <functional>
#include <vector>

#include "battle/ai/PersonalTimer.h"
#include "battle/units/AdditionInfo.h"
#include "battle/units/AttributeInfo.h"
#include "battle/units/BattleTypes.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Single.h"

class CharacterBase;
class HPController;

// The registry of the scene's battle units by camp, with the camp-wide attribute modifiers: it
// registers, sets up and removes units, keeps the target lists, runs the camp-wide spawn, death,
// room-start and room-end hooks and passes a won battle room.
class CharacterManager : public PersonalTimer {
public:
    static constexpr const char* kTypeName = "CharacterManager";
    static inline engine::Single<CharacterManager> instance;
    // Developer switch: the hero is built with the staff weapon.
    static inline bool testCharacter = false;

    // New enemies get a max HP of 15 x the hero's attack (developer switch).
    static inline bool followPlayerAttack = false;

    engine::Ref<CharacterBase> CurrentControllerPalyer;
    std::vector<engine::Ref<CharacterBase>> allCharacters;
    std::vector<engine::Ref<CharacterBase>> players;
    std::vector<engine::Ref<CharacterBase>> monsters;
    std::vector<engine::Ref<CharacterBase>> canAtkPlayers;
    std::vector<engine::Ref<CharacterBase>> canAtkMonsters;
    // Every buff point in enum order; the buff system reads it.
    std::vector<BuffPoint> allBuffPot;
    AttributeStores changeHeroAttributes;
    AttributeStores changeMonsterAttributes;
    // What each camp's stores share (their change count).
    std::shared_ptr<ChangeCharacterAttribute::Owner> heroAttributeOwner =
        std::make_shared<ChangeCharacterAttribute::Owner>();
    std::shared_ptr<ChangeCharacterAttribute::Owner> monsterAttributeOwner =
        std::make_shared<ChangeCharacterAttribute::Owner>();
    // Medals picked up in the current room.
    int32_t playerPickMedal = 0;
    // The hero takes no damage: set by the last monster's death, cleared when a map loads.
    bool roleInvincible = false;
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
    // out of the lists again, disabled and made unselectable, so no half-made unit is ever targeted;
    // false then.
    bool AddCharacter(CharacterBase* character, bool isTrap, bool beginAct);
    // Unregisters a unit; a unit no longer listed changes nothing, so the last monster's removal
    // reaches the arena once.
    void DeleteCharacter(CharacterBase* character);
    void RefreshCanAtkCharacter();
    const std::vector<engine::Ref<CharacterBase>>* GetCanAtkCharacter(Camp camp);
    void SetControllPlayer(CharacterBase* character);
    void RefreshCharacterList();
    // The hero the player controls in the live registry, and its final attribute (0 without one).
    static CharacterBase* ControlledHero();
    static float ControlledHeroFinal(SkillAttribute a);
    void CheckOnCharacterSpawn(CharacterBase* character);
    void CheckOnCharacterDead(CharacterBase* character);
    void AddDeathBuffToAllMonster(CharacterBase* dead);
    void CheckAllEnemyDeadPass();
    void KillAllEnemy(bool triggerDeadEvent);
    void KillAllEnemyImmediatelyDead(bool triggerDeadEvent);
    void CheckAllCharacterEnterMap();
    void CheckAllCharacterFinishMap();
    void AddBuffByCD(int buffId, CharacterBase* target, CharacterBase* source, float cd);
    // Ends a won battle room, once: the passed flag is tested and set before anything else, so a
    // second call opens no second trial or special-mode result either.
    void PassBattleRoom(int type);
    // Whether the room in progress was passed already (by its win or by a pass).
    bool RoomPassed() const;
    void ClearAllTrap();
    // [sum of current HP, sum of max HP] over the bosses / every monster.
    std::array<float, 2> GetBossHp() const;
    std::array<float, 2> GetAllEnemyHp() const;
    // Camp-wide modifiers: a skill of `character` changes every unit of the other camp.
    void AddAttributeBySkill(CharacterBase* character, int skillId, SkillAttribute attribute, SkillAttributeType type,
                             AttributeSource source, int room, bool dependAtkCountEffect, float value, int atkCount);
    void RemoveSkill(CharacterBase* character, AttributeSource source, int skillId);

    // `pos` when no living listed unit's body overlaps a body of `radius` there; else the nearest spot
    // around it where one fits on walkable ground, or `pos` when there is none near.
    engine::Vector3 FreeSpotNear(const engine::Vector3& pos, float radius) const;

private:
    void Unlist(CharacterBase* character);
    // The unit's HP bar: one under the registry's object, else a pooled "HPController".
    HPController* TakeHpBar();
    void SetUpHpBar(CharacterBase& unit, HPController& bar);
    // The killer's death explosion, freeze and beams at `at`, as its attributes ask.
    void DeathEffects(CharacterBase& killer, const engine::Vector3& at, CharacterBase& dead);
};
