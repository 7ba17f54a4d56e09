/*
 * Keeps the chosen control layout and the list of hero professions already shown, both read from
 * and written to saved values.
 */
#include "battle/ai/ControlManager.h"

#include <algorithm>

using engine::Ref;

// ---- ControlManager ----

void ControlManager::Awake() { instance.Claim(this); }

void ControlManager::OnDestroy() { instance.Release(this); }

ControlType ControlManager::CurControlType() { return static_cast<ControlType>(controlType.Value()); }

void ControlManager::SelectControlMode(ControlType type) { controlType.SetValue(static_cast<int>(type)); }

bool ControlManager::HasLookedHero(RoleProfession profession) {
    const auto& list = LookedHeros.Value();
    return list && std::find(list->begin(), list->end(), profession) != list->end();
}

void ControlManager::AddLookedHero(RoleProfession profession) {
    if (HasLookedHero(profession)) return;
    if (!LookedHeros.Value()) {
        LookedHeros.SetValue(std::vector<RoleProfession>{profession});
        return;
    }
    // The list is changed in place, which bypasses SetValue, so Save must follow or the added
    // profession stays in memory only.
    LookedHeros.Value()->push_back(profession);
    LookedHeros.Save();
}
