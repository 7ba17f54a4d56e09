#include "meta/daily/AchievementManager.h"

#include "framework/save/AutoSaveDict.h"

namespace {
Vrel::AutoSaveDict<int32_t, int32_t>& Values() {
    static Vrel::AutoSaveDict<int32_t, int32_t> values{AchievementManager::kValueKey, {}};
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
