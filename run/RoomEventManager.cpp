#include "run/RoomEventManager.h"

#include "battle/BattleDataManager.h"
#include "battle/cards/CardManager.h"
#include "battle/view/SkillsReplacePanel.h"
#include "engine/core/Log.h"
#include "ui/framework/UIManager.h"

void RoomEventManager::AddSkill(SkillType skillType, std::function<void()> added) {
    const int held = static_cast<int>(CardManager::GetSkillRemoveEquipSkill().keys.size());
    BattleDataManager* run = BattleDataManager::instance.get();
    const int slots = run ? run->BattleMaxSkillNum.Value() : 0;
    if (held < slots) {
        if (!CardManager::AddSkill(skillType, CardSource::SelfChosen)) return;
        if (added) added();
        return;
    }
    UIManager* ui = UIManager::GetInstance();
    auto* panel = ui ? ui->OpenUIForms<SkillsReplacePanel>(UIPanelType::SkillsReplacePanel) : nullptr;
    if (!panel) {
        engine::Log::Error("RoomEventManager: every card slot is taken and the replacement panel did not open; card " +
                           std::to_string(static_cast<int>(skillType)) + " is not added");
        return;
    }
    panel->Init(static_cast<int>(skillType), std::move(added));
}
