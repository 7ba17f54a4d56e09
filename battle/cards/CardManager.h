#pragma once
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "battle/cards/SkillInfo.h"
#include "battle/units/AttributeInfo.h"

class CharacterBase;

// Where a card came from: chosen in the run, or given by equipment.
enum class CardSource : int32_t { Choose = 0, Equip = 1 };

// A unit's card and trigger keeper. What is here is what the unit reads and calls: the skill
// kinds it holds and the state-driven trigger checks (their last state per type is kept; the
// cards' own effects come with the card system).
class SkillController {
public:
    // Skill type -> level of the card held.
    Vrel::ExTools::DicPlus<int, int> curSkillInfos;
    // The last state each trigger type was checked with.
    std::unordered_map<SkillTriggerType, bool> triggerStates;
    int fixedChecks = 0;
    // Skill type -> where its card came from (the first time it was taken).
    std::unordered_map<int, CardSource> cardSources;

    // Adds the card at level 1, or raises its level when held.
    void AddSkill(int skillType, CardSource source);

    void CheckPerFixedFrame(SkillTriggerType type, bool curStatus) {
        triggerStates[type] = curStatus;
        ++fixedChecks;
    }
};

// Prop properties; 2 is a curse.
enum class PropProperty : int32_t { Normal = 1, Curse = 2 };

// The run's cards and props per unit. Main thread only.
class CardManager {
public:
    static inline std::unordered_map<const CharacterBase*, std::shared_ptr<SkillController>> CharacterSkillList;
    // Prop type and property of every prop a unit holds.
    static inline std::unordered_map<const CharacterBase*, std::vector<std::pair<int, PropProperty>>> characterProps;

    static SkillController* AddCharacterSkillController(const CharacterBase* unit);
    static SkillController* GetSkillController(const CharacterBase* unit);
    static void RemoveCharacterSkillController(const CharacterBase* unit);
    static void ClearCharacterSkillController() { CharacterSkillList.clear(); }
    // Adds the card to the controlled hero and sends "GetSkill"; false (logged) without a
    // controlled hero or for a skill type of 0 or less.
    static bool AddSkill(int skillType, CardSource source);
    // The controlled hero's level of the card; 0 when not held or without a hero.
    static int GetSkillLv(SkillType type);
    // The prop types of that property the unit holds.
    static std::vector<int> GetCharacterProp(const CharacterBase* unit, PropProperty property);
};
