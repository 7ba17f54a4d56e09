/*
 * Puts lambdas into the callback slots of AchievementManager and TasksPanel, which link them to
 * the run and the main screen. The screen objects are looked up at each call, so they need not
 * exist at installation.
 */
#include "ui/TaskSeams.h"

#include "meta/daily/AchievementManager.h"
#include "meta/daily/GuideManager.h"
#include "meta/daily/TasksPanel.h"
#include "run/GameManager.h"
#include "ui/mainscene/MainUINode.h"
#include "ui/mainscene/RedPointsManager.h"

void InstallTaskSeams() {
    AchievementManager::sources.gameMode = [] { return GameManager::gameSchemaType; };
    // A tip shows only while the daily tasks' gate is open.
    AchievementManager::sources.showAchievementTip = [](AchievementType type) {
        return GuideManager::IsOpenEveryDayTask() && AchievementTipText::Show(type);
    };
    TasksPanel::calls.selectBottomButton = [](int32_t index) {
        MainUIButtonNode* node = MainUIButtonNode::instance.get();
        // With five buttons, 0 to 4 pass; another index, or no main screen, does nothing.
        if (!node || index < 0 || index >= static_cast<int32_t>(node->bottomBtnsList.size())) return;
        if (BottomBtn* b = node->bottomBtnsList[static_cast<size_t>(index)].get()) b->SelectBtn();
    };
    TasksPanel::calls.badges = [](bool& daily, bool& achievements) {
        // Without a badge manager both flags are still written, as false.
        RedPointsManager* badges = RedPointsManager::instance.get();
        daily = badges && (badges->IsHaveEveryDayTaskComplete() || badges->IsHaveEveryDayTaskBoxReward());
        achievements = badges && badges->IsHaveAchievementComplete();
    };
}
