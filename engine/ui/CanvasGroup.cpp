/*
 * Answers alpha, raycast and interaction queries by walking up from an object through its enabled
 * groups at the time of the call, with no cached result. Only a change of interactability is
 * pushed down, to the selectables below.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"

namespace engine {

void CanvasGroup::setInteractable(bool on) {
    if (on == interactable_) return;
    interactable_ = on;
    for (auto* s : GetComponentsInChildren<Selectable>(true)) s->RefreshState();
}

void CanvasGroup::setAlpha(float a) { alpha_ = std::clamp(a, 0.0f, 1.0f); }

namespace {
// Calls fn on every enabled group reaching go, nearest first; stops after one that ignores its
// parents or when fn returns false.
template <class Fn> void ForGroups(const GameObject* go, Fn&& fn) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        for (auto* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            // The group is visited before its ignore flag is tested, so it still counts itself.
            // Alpha 0.5 under 0.8 gives 0.4, or 0.5 if the inner group ignores its parents.
            if (!fn(*g)) return;
            if (g->ignoreParentGroups()) return;
        }
    }
}
} // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* go) {
    float a = 1.0f;
    ForGroups(go, [&](const CanvasGroup& g) {
        a *= g.alpha();
        return true;
    });
    return a;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* go) {
    bool ok = true;
    // The assignment is also the return value, so the walk ends at the first group that refuses.
    ForGroups(go, [&](const CanvasGroup& g) { return ok = g.blocksRaycasts(); });
    return ok;
}

bool CanvasGroup::AllowsInteraction(const GameObject* go) {
    bool ok = true;
    ForGroups(go, [&](const CanvasGroup& g) { return ok = g.interactable(); });
    return ok;
}

void CanvasGroup::Fields(FieldVisitor& v) {
    v("alpha", alpha_);
    v("interactable", interactable_);
    v("blocksRaycasts", blocksRaycasts_);
    v("ignoreParentGroups", ignoreParentGroups_);
}

} // namespace engine
