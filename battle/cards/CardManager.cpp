#include "battle/cards/CardManager.h"

#include <string>

#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/VrelExtend.h"

namespace {

CharacterBase* ControlledHero() {
    CharacterManager* registry = CharacterManager::instance.get();
    return registry ? registry->CurrentControllerPalyer.get() : nullptr;
}

} // namespace

bool CardManager::AddSkill(SkillType skillType, CardSource source) {
    CharacterBase* hero = ControlledHero();
    const int type = static_cast<int>(skillType);
    if (!hero || type <= 0) {
        engine::Log::Error("CardManager: card " + std::to_string(type) +
                           (hero ? " is no skill type; not added" : " has no controlled hero to go to; not added"));
        return false;
    }
    AddCharacterSkillController(hero)->AddSkill(skillType, source);
    RecordGainedSkill(skillType);
    Vrel::VrelExtend::SendEvent(nullptr, "GetSkill");
    return true;
}

int CardManager::GetSkillLv(SkillType type) {
    CharacterBase* hero = ControlledHero();
    const SkillController* controller = hero ? GetSkillController(hero) : nullptr;
    if (!controller) return 0;
    auto it = controller->curSkillInfos.dic.find(type);
    return it == controller->curSkillInfos.dic.end() ? 0 : it->second.lv;
}

SkillController* CardManager::AddCharacterSkillController(CharacterBase* unit) {
    if (!unit) return nullptr;
    auto& slot = CharacterSkillList[unit];
    if (!slot) {
        engine::GameObject* go = unit->gameObject();
        SkillController* controller = go->GetComponent<SkillController>();
        if (!controller) controller = go->AddComponent<SkillController>();
        slot = engine::Ref<SkillController>(controller);
    }
    slot->character = engine::Ref<CharacterBase>(unit);
    return slot.get();
}

SkillController* CardManager::GetSkillController(const CharacterBase* unit) {
    auto it = CharacterSkillList.find(unit);
    return it == CharacterSkillList.end() ? nullptr : it->second.get();
}

void CardManager::RemoveCharacterSkillController(const CharacterBase* unit) { CharacterSkillList.erase(unit); }
