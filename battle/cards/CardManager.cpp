#include "battle/cards/CardManager.h"

#include <string>

#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/core/Log.h"
#include "framework/VrelExtend.h"

void SkillController::AddSkill(int skillType, CardSource source) {
    if (curSkillInfos.ContainsKey(skillType)) {
        ++curSkillInfos.dic[skillType];
        return;
    }
    curSkillInfos.Add(skillType, 1);
    cardSources.emplace(skillType, source);
}

bool CardManager::AddSkill(int skillType, CardSource source) {
    CharacterManager* registry = CharacterManager::instance.get();
    CharacterBase* hero = registry ? registry->CurrentControllerPalyer.get() : nullptr;
    if (!hero || skillType <= 0) {
        engine::Log::Error("CardManager: card " + std::to_string(skillType) +
                           (hero ? " is no skill type; not added" : " has no controlled hero to go to; not added"));
        return false;
    }
    AddCharacterSkillController(hero)->AddSkill(skillType, source);
    Vrel::VrelExtend::SendEvent(nullptr, "GetSkill");
    return true;
}

int CardManager::GetSkillLv(SkillType type) {
    CharacterManager* registry = CharacterManager::instance.get();
    CharacterBase* hero = registry ? registry->CurrentControllerPalyer.get() : nullptr;
    const SkillController* controller = hero ? GetSkillController(hero) : nullptr;
    if (!controller) return 0;
    auto it = controller->curSkillInfos.dic.find(static_cast<int>(type));
    return it == controller->curSkillInfos.dic.end() ? 0 : it->second;
}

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
