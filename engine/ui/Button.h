#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTypes.h"

namespace engine {

// Clicks (pointer released over it, or submit while selected) and long presses.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ILongPressHandler {
public:
    static constexpr const char* kTypeName = "Button";
    static void Describe(ComponentTypeInfo& info);

    UiEvent<> onClick;
    // Held still for the event system's long-press time; a long press with listeners takes the
    // place of the click.
    UiEvent<> onLongPress;

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    bool OnLongPress(PointerEventData& e) override;
};

} // namespace engine
