#include "ui/TaskSeams.h"

#include "meta/daily/AchievementManager.h"
#include "run/GameManager.h"

void InstallTaskSeams() {
    AchievementManager::sources.gameMode = [] { return GameManager::gameSchemaType; };
}
