#pragma once
// Small helpers shared by the chapter map screen's files.
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "player/UserDataManager.h"

namespace mapscreen {

inline void SetShown(engine::GameObject* go, bool shown) {
    if (go && go->activeSelf() != shown) go->SetActive(shown);
}
template <class C> void SetShown(const engine::Ref<C>& c, bool shown) {
    if constexpr (std::is_same_v<C, engine::GameObject>)
        SetShown(c.get(), shown);
    else if (C* p = c.get())
        SetShown(p->gameObject(), shown);
}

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
