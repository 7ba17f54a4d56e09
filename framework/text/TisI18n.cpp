/*
 * Fills its label once at start with the localised format text and `count`; a missing label is
 * skipped.
 */
#include "framework/text/TisI18n.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/Text.h"
#include "framework/text/StaticText.h"
#include "framework/text/TextFormat.h"

namespace Vrel {

void TisI18n::Start() {
    if (engine::Text* label = text.get()) label->setText(TextFormat::Format(StaticText::GetText(TextName), count));
}

void TisI18n::Fields(engine::FieldVisitor& v) {
    v("count", count);
    v("TextName", TextName);
    v("text", text);
}

} // namespace Vrel
