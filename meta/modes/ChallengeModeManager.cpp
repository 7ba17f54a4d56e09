#include "meta/modes/ChallengeModeManager.h"

#include "framework/EnergyManager.h"
#include "framework/save/AutoSaveValue.h"

namespace {
Vrel::AutoSaveValue<int32_t>& PlayCount() {
    static Vrel::AutoSaveValue<int32_t> value{ChallengeModeManager::kPlayCountKey, 0};
    return value;
}
} // namespace

std::shared_ptr<Vrel::EnergyClock> ChallengeModeManager::challengeModeCountClock() {
    return Vrel::EnergyManager::GetClock(kCountClockName);
}

int32_t ChallengeModeManager::ChallengeModePlayCount() { return PlayCount().Value(); }

void ChallengeModeManager::AddChallengeModePlayCount(int32_t count) {
    PlayCount().SetValue(PlayCount().Value() + count);
}
