/*
 * Compiles the field operations of the engine's widget types in one place, where their full
 * headers are included, and checks sized widget lists for places left unbound, reading them
 * through those same type-erased operations.
 */
#include "ui/framework/BoundWidgets.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/Renderer.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RecyclingScrollList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Typewriter.h"

// Matches the extern declarations the same list makes in the header, so both sides stay in step.
KIT_ENGINE_WIDGET_TYPES(KIT_WIDGET_TYPE_OPS)

void kit::Bound::ReportEmptyPlaces(std::string_view owner) const {
    for (const detail::WidgetSlot& slot : widgets_) {
        if (slot.places == 0) continue;
        const size_t size = slot.ops->size(slot.member);
        std::string empty;
        for (size_t i = 0; i < size; ++i) {
            const engine::Field place = slot.ops->element(slot.member, i);
            // An unset reference counts as empty.
            if (!place.ops->getRef(place.ptr)) empty += (empty.empty() ? "" : ", ") + std::to_string(i);
        }
        // A list may also have been replaced by one of another length, so size and contents are
        // both checked.
        if (size == slot.places && empty.empty()) continue;
        std::string line = std::string(owner) + ": a widget list of " + std::to_string(slot.places) + " places";
        if (size != slot.places) line += " holds " + std::to_string(size);
        // With 3 places, of which 2 remain and the first is unbound, the line reads "holds 2 and
        // has place 0 empty".
        if (!empty.empty()) line += (size != slot.places ? " and" : "") + std::string(" has place ") + empty + " empty";
        engine::Log::Error(line + "; its builder did not bind them");
    }
}
