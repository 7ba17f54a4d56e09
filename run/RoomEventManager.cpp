#include "run/RoomEventManager.h"

#include "battle/BattleDataManager.h"
#include "battle/cards/CardManager.h"
#include "battle/view/SkillsReplacePanel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StateRegistry.h"
#include "framework/save/AutoSaveValue.h"
#include "map/chapter/PlayerMapManager.h"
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
    // A replacement already on screen takes the new offer in place of its own: one panel, one callback.
    SkillsReplacePanel* panel = engine::GameObject::FindObjectOfType<SkillsReplacePanel>();
    if (!panel) {
        UIManager* ui = UIManager::GetInstance();
        panel = ui ? ui->OpenUIForms<SkillsReplacePanel>(UIPanelType::SkillsReplacePanel) : nullptr;
    }
    if (!panel) {
        engine::Log::Error("RoomEventManager: every card slot is taken and the replacement panel did not open; card " +
                           std::to_string(static_cast<int>(skillType)) + " is not added");
        return;
    }
    panel->Init(static_cast<int>(skillType), std::move(added));
}

namespace {
struct ChapterFloor {
    Vrel::AutoSaveValue<int32_t> chapter{"curChapter", 1};
    Vrel::AutoSaveValue<int32_t> floor{"curFloor", 1};
};
ChapterFloor& Current() {
    static ChapterFloor held;
    // Read from the save: starts over with the save too.
    [[maybe_unused]] static const bool kept = engine::StateRegistry::KeepAs(
        engine::StateLayer::Game, "RoomEventManager chapter and floor", held, [] { return ChapterFloor{}; }, true);
    return held;
}
} // namespace

int32_t RoomEventManager::curChapter() { return Current().chapter.Value(); }
int32_t RoomEventManager::curFloor() { return Current().floor.Value(); }
void RoomEventManager::SetCurChapterFloor(int32_t chapter, int32_t floor) {
    Current().chapter.SetValue(chapter);
    Current().floor.SetValue(floor);
}

void RoomEventManager::PassOneRoom(int transferRow, bool isGetReward) {
    if (passOneRoom) passOneRoom(transferRow, isGetReward);
    if (PlayerMapManager::HasCurrentMap()) PlayerMapManager::PassRoomRefreshMap(transferRow);
}
