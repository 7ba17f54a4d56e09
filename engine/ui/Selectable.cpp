/*
 * Keeps the interaction state of a widget and shows it as a tint on its target graphic. Event
 * handlers and setters change a flag or setting and then call RefreshState, which asks
 * currentState for the one state to show. Nothing is cached from that state, so a change from
 * outside, such as in a canvas group, shows at the next RefreshState.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void ColorBlock::Fields(FieldVisitor& v) {
    v("normalColor", normalColor);
    v("highlightedColor", highlightedColor);
    v("pressedColor", pressedColor);
    v("selectedColor", selectedColor);
    v("disabledColor", disabledColor);
    v("colorMultiplier", colorMultiplier);
}

void Selectable::setInteractable(bool on) {
    if (on == interactable_) return;
    interactable_ = on;
    if (!on) {
        // Drops the press so that the widget does not return as pressed when turned on again.
        // pointerInside_ stays, so it can return highlighted under a resting pointer.
        pointerDown_ = false;
        if (auto* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
            es->SetSelectedGameObject(nullptr);
    }
    RefreshState();
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::AllowsInteraction(gameObject()); }

void Selectable::setTransition(Transition t) {
    transition_ = t;
    RefreshState();
}
void Selectable::setColors(const ColorBlock& c) {
    colors_ = c;
    RefreshState();
}
Graphic* Selectable::targetGraphic() const { return targetGraphic_.get(); }

void Selectable::setTargetGraphic(Graphic* g) {
    targetGraphic_.Reset(g);
    RefreshState();
}

Selectable::State Selectable::currentState() const {
    if (!IsInteractable()) return State::Disabled;
    // The order of the tests is the priority. A held press dragged off the widget stops showing as
    // pressed and shows again on return; a selected widget looks highlighted while the pointer is
    // over it.
    if (pointerDown_ && pointerInside_) return State::Pressed;
    if (pointerInside_) return State::Highlighted;
    if (selected_) return State::Selected;
    return State::Normal;
}

void Selectable::RefreshState() {
    Graphic* g = targetGraphic_.get();
    if (!g) return;
    if (transition_ == Transition::None) {
        // White clears the tint left by an earlier ColorTint transition.
        g->setTint(Color::white());
        return;
    }
    Color c;
    switch (currentState()) {
    case State::Normal: c = colors_.normalColor; break;
    case State::Highlighted: c = colors_.highlightedColor; break;
    case State::Pressed: c = colors_.pressedColor; break;
    case State::Selected: c = colors_.selectedColor; break;
    case State::Disabled: c = colors_.disabledColor; break;
    }
    float m = colors_.colorMultiplier;
    // The multiplier scales alpha too: a disabled alpha of 0.5 with multiplier 2 gives 1.
    g->setTint({c.r * m, c.g * m, c.b * m, c.a * m});
}

void Selectable::OnPointerDown(PointerEventData&) {
    // This return ends just the base handler, so an override that calls it must test
    // IsInteractable itself.
    if (!IsInteractable()) return;
    if (auto* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
    pointerDown_ = true;
    RefreshState();
}
void Selectable::OnPointerUp(PointerEventData&) {
    // Runs without an interactable test, so a widget disabled during a press still lets go of it.
    pointerDown_ = false;
    RefreshState();
}
void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    RefreshState();
}
void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    RefreshState();
}
void Selectable::OnSelect(BaseEventData&) {
    selected_ = true;
    RefreshState();
}
void Selectable::OnDeselect(BaseEventData&) {
    selected_ = false;
    RefreshState();
}

void Selectable::Awake() {
    // A graphic already assigned wins over the one on this object.
    if (!targetGraphic_) targetGraphic_.Reset(GetComponent<Graphic>());
}
void Selectable::OnEnable() { RefreshState(); }
void Selectable::OnDisable() {
    // Cleared so that a widget disabled under the pointer does not come back highlighted or
    // pressed.
    pointerDown_ = pointerInside_ = false;
    RefreshState();
}

void Selectable::Fields(FieldVisitor& v) {
    v("interactable", interactable_);
    v("transition", transition_);
    v("colors", colors_);
    v("targetGraphic", targetGraphic_);
}

} // namespace engine
