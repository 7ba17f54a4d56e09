#pragma once
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "battle/cards/SkillController.h"
#include "battle/cards/SkillInfo.h"
#include "battle/units/AttributeInfo.h"
#include "engine/core/Ref.h"

class CharacterBase;

// Prop properties; 2 is a curse.
enum class PropProperty : int32_t { Normal = 1, Curse = 2 };

// The run's cards and props per unit. Main thread only.
class CardManager {
public:
    // Each registered unit's skill controller (a component on the unit's object).
    static inline std::unordered_map<const CharacterBase*, engine::Ref<SkillController>> CharacterSkillList;
    // Prop type and property of every prop a unit holds.
    static inline std::unordered_map<const CharacterBase*, std::vector<std::pair<int, PropProperty>>> characterProps;

    // The unit's controller, reusing one already on its object, registered for the unit.
    static SkillController* AddCharacterSkillController(CharacterBase* unit);
    static SkillController* GetSkillController(const CharacterBase* unit);
    static void RemoveCharacterSkillController(const CharacterBase* unit);
    static void ClearCharacterSkillController() { CharacterSkillList.clear(); }
    // Adds the card to the controlled hero and sends "GetSkill"; false (logged) without a
    // controlled hero or for a skill type of 0 or less.
    static bool AddSkill(SkillType skillType, CardSource source);
    // The controlled hero's level of the card; 0 when not held or without a hero.
    static int GetSkillLv(SkillType type);
    // The prop types of that property the unit holds.
    static std::vector<int> GetCharacterProp(const CharacterBase* unit, PropProperty property);
};
