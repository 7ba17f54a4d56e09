#include "battle/cards/CardManager.h"

SkillController* CardManager::AddCharacterSkillController(const CharacterBase* unit) {
    auto& slot = CharacterSkillList[unit];
    if (!slot) slot = std::make_shared<SkillController>();
    return slot.get();
}

SkillController* CardManager::GetSkillController(const CharacterBase* unit) {
    auto it = CharacterSkillList.find(unit);
    return it == CharacterSkillList.end() ? nullptr : it->second.get();
}

void CardManager::RemoveCharacterSkillController(const CharacterBase* unit) {
    CharacterSkillList.erase(unit);
    characterProps.erase(unit);
}

std::vector<int> CardManager::GetCharacterProp(const CharacterBase* unit, PropProperty property) {
    std::vector<int> out;
    auto it = characterProps.find(unit);
    if (it == characterProps.end()) return out;
    for (const auto& [type, p] : it->second)
        if (p == property) out.push_back(type);
    return out;
}
