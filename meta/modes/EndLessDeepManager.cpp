#include "meta/modes/EndLessDeepManager.h"

#include "framework/save/AutoSaveDict.h"
#include "framework/save/AutoSaveValue.h"

namespace {
Vrel::AutoSaveValue<int32_t>& Difficulty() {
    static Vrel::AutoSaveValue<int32_t> value{EndLessDeepManager::kDifficultyKey, 1};
    return value;
}
Vrel::AutoSaveDict<int32_t, int32_t>& DeadCounts() {
    static Vrel::AutoSaveDict<int32_t, int32_t> dict{EndLessDeepManager::kDifficultyDeadCountKey, {}};
    return dict;
}
Vrel::AutoSaveValue<int32_t>& ContinuousDeaths() {
    static Vrel::AutoSaveValue<int32_t> value{EndLessDeepManager::kContinuousDeadCountKey, 0};
    return value;
}
} // namespace

int32_t EndLessDeepManager::EndLessDeepdifficulty() { return Difficulty().Value(); }
void EndLessDeepManager::SetEndLessDeepdifficulty(int32_t difficulty) { Difficulty().SetValue(difficulty); }

std::optional<int32_t> EndLessDeepManager::EndLessDifficultyDeadCount(int32_t difficulty) {
    const auto& dict = *DeadCounts().Value();
    auto it = dict.find(difficulty);
    if (it == dict.end()) return std::nullopt;
    return it->second;
}

void EndLessDeepManager::AddEndLessDifficultyDeadCount(int32_t difficulty, int32_t count) {
    (*DeadCounts().Value())[difficulty] += count;
    DeadCounts().Save();
}

int32_t EndLessDeepManager::EndLessContinuousDeadCount() { return ContinuousDeaths().Value(); }
void EndLessDeepManager::SetEndLessContinuousDeadCount(int32_t count) { ContinuousDeaths().SetValue(count); }
