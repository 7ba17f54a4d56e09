/*
 * Finds the table row of a sub-mode and difficulty and draws one of its stages for a run.
 * GetSpecialModeStage builds on GetSpecialModeInfo, and answers 0 with a logged error when there
 * is nothing to draw from.
 */
#include "meta/modes/SpecialModeManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "framework/tables/StaticGroup.h"
#include "meta/modes/SpecialModeInfo.h"

std::shared_ptr<SpecialModeInfo> SpecialModeManager::GetSpecialModeInfo(int specialMode, int difficulty) {
    using Group = Vrel::StaticGroup<SpecialModeInfo>;
    if (!Group::HasReloaded()) Group::ReloadFromJsonFile(SpecialModeInfo::kTablePath);
    for (const auto& [id, row] : Group::Infos())
        if (row->mode == specialMode && row->difficulty == difficulty) return row;
    return nullptr;
}

int SpecialModeManager::GetSpecialModeStage(int specialMode, int difficulty) {
    const std::string which = "sub-mode " + std::to_string(specialMode) + " difficulty " + std::to_string(difficulty);
    auto row = GetSpecialModeInfo(specialMode, difficulty);
    if (!row) {
        engine::Log::Error("SpecialModeManager: no row of " + which + " in " + SpecialModeInfo::kTablePath +
                           "; no stage to play");
        return 0;
    }
    if (row->stages.empty()) {
        engine::Log::Error("SpecialModeManager: row " + row->IdStr() + " (" + which + ") of " +
                           SpecialModeInfo::kTablePath + " names no stage; no stage to play");
        return 0;
    }
    // Empty lists were turned away above, so there is at least one index. The size is the upper
    // bound and the draw must exclude it: three stages give index 0, 1 or 2.
    const int at = engine::Random::Gameplay().Range(0, static_cast<int>(row->stages.size()));
    return row->stages[static_cast<size_t>(at)];
}
