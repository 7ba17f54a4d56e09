#pragma once
// Small helpers shared by the chapter map screen's files.
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "player/UserDataManager.h"
#include "ui/framework/PanelKit.h"

namespace mapscreen {

inline bool InBattleGuide() {
    UserDataManager* user = UserDataManager::instance();
    return user && user->InBattleGuide();
}

// Entry `index` of a picture list; empty (no picture) outside it.
inline const std::string& Entry(const std::vector<std::string>& list, int index) {
    static const std::string none;
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : none;
}

} // namespace mapscreen
