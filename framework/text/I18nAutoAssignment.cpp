/*
 * Finds labels by the name of their object and fills them from StaticText. It runs at start and
 * whenever Refresh is called; a later change of language does not reach the labels by itself.
 */
#include "framework/text/I18nAutoAssignment.h"

#include <string_view>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/text/StaticText.h"

namespace Vrel {

void I18nAutoAssignment::Refresh() {
    const std::string_view prefix(kNamePrefix);
    for (engine::Text* label : GetComponentsInChildren<engine::Text>(true)) {
        const std::string& name = label->gameObject()->name();
        if (name.size() < prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        // "I18n_shop" looks up "shop". An unknown id sets the label to an empty text.
        label->setText(StaticText::GetText(std::string_view(name).substr(prefix.size())));
    }
}

void I18nAutoAssignment::Describe(engine::ComponentTypeInfo& info) {
    info.Message("Refresh", &I18nAutoAssignment::Refresh);
}

} // namespace Vrel
