#include "battle/BattleDataManager.h"

#include "framework/tools/MusicManager.h"

bool BattleDataManager::BattleSoundsAllowed() {
    auto* m = instance.get();
    return m && !m->isGameMapOpen;
}

void BattleDataManager::Awake() {
    instance = this;
    Vrel::MusicManager::battleSoundGate = &BattleDataManager::BattleSoundsAllowed;
}
