/*
 * Registers the UI component types with the component registry in one call, so that they can be
 * looked up before an instance exists.
 */
#include "engine/ui/UiComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CarouselView.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingScrollList.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Typewriter.h"

namespace engine {

// The comma fold calls Ensure once per listed type, from left to right, so Selectable is handled
// before Toggle, which inherits from it.
template <class... T> static void EnsureAll() { (ComponentRegistry::Ensure<T>(), ...); }

void RegisterUiComponents() {
    // A new UI component needs its include above and an entry in this list to be known by name
    // from the start.
    EnsureAll<RectTransform, Canvas, CanvasScaler, CanvasGroup, Graphic, Image, RawImage, Text, Shadow, Outline,
              Typewriter, LayoutElement, LayoutGroup, HorizontalOrVerticalLayoutGroup, HorizontalLayoutGroup,
              VerticalLayoutGroup, GridLayoutGroup, ContentSizeFitter, AspectRatioFitter, EventSystem, Mask, RectMask2D,
              Selectable, Button, Toggle, ToggleGroup, Slider, Scrollbar, ScrollRect, Dropdown, InputField,
              RecyclingScrollList, CarouselView, Joystick>();
}

} // namespace engine
