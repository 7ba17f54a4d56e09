#include "battle/units/RunMode.h"

#include "player/UserDataManager.h"

bool BattleRunMode::InBattleGuide() {
    UserDataManager* user = UserDataManager::instance();
    return user && user->InBattleGuide();
}
