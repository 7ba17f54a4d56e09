/*
 * Turns pointer clicks and submits into the same click event while the button is usable, and
 * answers a long press with whether its listeners were called.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Describe(ComponentTypeInfo& info) { info.Inherits<Selectable>(); }

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable() && isActiveAndEnabled()) onClick.Invoke();
}

void Button::OnSubmit(BaseEventData&) {
    if (IsInteractable() && isActiveAndEnabled()) onClick.Invoke();
}

bool Button::OnLongPress(PointerEventData&) {
    if (!IsInteractable() || onLongPress.listenerCount() == 0) return false;
    onLongPress.Invoke();
    return true;
}

} // namespace engine
