#include "meta/modes/ChallengeModeManager.h"

#include "engine/core/StateRegistry.h"
#include "framework/EnergyManager.h"
#include "framework/save/AutoSaveValue.h"

namespace {
Vrel::AutoSaveValue<int32_t>& PlayCount() {
    auto make = [] { return Vrel::AutoSaveValue<int32_t>{ChallengeModeManager::kPlayCountKey, 0}; };
    static auto value = make();
    // Read from the save: starts over with the save too.
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::KeepAs(engine::StateLayer::Game, "ChallengeModeManager plays", value, make, true);
    return value;
}
Vrel::AutoSaveValue<std::vector<int32_t>>& MapChapters() {
    auto make = [] { return Vrel::AutoSaveValue<std::vector<int32_t>>{ChallengeModeManager::kMapChapterKey, {}}; };
    static auto value = make();
    // Read from the save: starts over with the save too.
    [[maybe_unused]] static const bool kept = engine::StateRegistry::KeepAs(
        engine::StateLayer::Game, "ChallengeModeManager map chapters", value, make, true);
    return value;
}
} // namespace

std::vector<int32_t> ChallengeModeManager::ChallengeModeMapChapter() { return MapChapters().Value(); }
void ChallengeModeManager::SetChallengeModeMapChapter(std::vector<int32_t> chapters) {
    MapChapters().SetValue(std::move(chapters));
}

std::shared_ptr<Vrel::EnergyClock> ChallengeModeManager::challengeModeCountClock() {
    return Vrel::EnergyManager::GetClock(kCountClockName);
}

int32_t ChallengeModeManager::ChallengeModePlayCount() { return PlayCount().Value(); }

void ChallengeModeManager::AddChallengeModePlayCount(int32_t count) {
    PlayCount().SetValue(PlayCount().Value() + count);
}
