#pragma once
// The next launch of a run on the save folder a killed process left: the screens of the killed
// process are gone, the store and everything read from it start again, and the run is resumed as
// the battle scene resumes it: on a new hero (the killed one's card keeper and attributes went with
// the process), its cards and props rebuilt from the save.
#include "battle/BattleDataManager.h"
#include "battle/cards/CardManager.h"
#include "battle/screens/OpenBoxPanel.h"
#include "battle/units/CharacterBase.h"
#include "engine/core/GameObject.h"
#include "engine/core/StateRegistry.h"
#include "map/chapter/PlayerMapManager.h"
#include "run/RoomEventManager.h"
#include "tests/framework/save/KillSupport.h"
#include "tests/support/TestEnv.h"
#include "ui/framework/UIManager.h"

namespace arpg::test {

template <class NewHero> void RelaunchRunOn(const Vrel::test::KilledFolder& folder, BattleDataManager& run,
                                            CharacterBase*& hero, NewHero newHero) {
    for (auto* reveal : engine::GameObject::FindObjectsOfType<OpenBoxPanel>()) {
        reveal->callBack = nullptr;
        reveal->onCellTaken = nullptr;
    }
    if (UIManager* ui = UIManager::GetInstance())
        for (UIPanelType t : {UIPanelType::OpenBoxPanel, UIPanelType::TreasureBoxPanel, UIPanelType::PropInfoPanel,
                              UIPanelType::PropSelectPanel, UIPanelType::CardSelectPanel,
                              UIPanelType::SkillsReplacePanel, UIPanelType::GoldForgePanel})
            ui->CloseUIForms(t);
    RunFrames(5, 0.05f);
    if (hero) engine::Object::DestroyImmediate(hero->gameObject());
    Vrel::test::StartAgainOn(folder);
    // Drops the run's kept state, the hero's card keeper with it.
    engine::StateRegistry::ResetSaved();
    RoomEventManager::Instance() = RoomEventManager{};
    PlayerMapManager::GetChapterMapInfo(ChapterFloorKey(RoomEventManager::curChapter(), RoomEventManager::curFloor()));
    run.BattleMedal.Reload();
    CardManager::curSkillList.Reload();
    CardManager::curPropLists.Reload();
    hero = newHero();
    run.AddResumedRunSkills();
}

} // namespace arpg::test
