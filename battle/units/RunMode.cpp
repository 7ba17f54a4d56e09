/*
 * Answers from the run's setup on every call, keeping no copy.
 */
#include "battle/units/RunMode.h"

#include "battle/BattleDataManager.h"

bool BattleRunMode::InBattleGuide() { return BattleDataManager::setup.inBattleGuide; }
