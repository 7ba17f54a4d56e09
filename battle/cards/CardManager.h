#pragma once
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "battle/units/AttributeInfo.h"

class CharacterBase;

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
    // The prop types of that property the unit holds.
    static std::vector<int> GetCharacterProp(const CharacterBase* unit, PropProperty property);
};
