#include "meta/daily/AchievementManager.h"

#include "engine/core/StateRegistry.h"
#include "framework/save/AutoSaveDict.h"

namespace {
Vrel::AutoSaveDict<int32_t, int32_t>& Values() {
    auto make = [] { return Vrel::AutoSaveDict<int32_t, int32_t>{AchievementManager::kValueKey, {}}; };
    static auto values = make();
    // Read from the save: starts over with the save too.
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::KeepAs(engine::StateLayer::Game, "AchievementManager values", values, make, true);
    return values;
}
} // namespace

void AchievementManager::EqualAchievementValue(int32_t type, int32_t value) {
    auto& values = *Values().Value();
    auto it = values.find(type);
    if (it != values.end() && it->second == value) return;
    values[type] = value;
    Values().Save();
}

int32_t AchievementManager::GetAchievementValue(int32_t type) {
    const auto& values = *Values().Value();
    auto it = values.find(type);
    return it == values.end() ? 0 : it->second;
}

void AchievementManager::AddAchievementValue(int32_t type, int32_t n, bool modeRestricted) {
    (void)modeRestricted;
    if (n == 0) return;
    (*Values().Value())[type] += n;
    Values().Save();
}
