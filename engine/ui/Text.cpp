#include "engine/ui/Text.h"

#include <utility>

#include "engine/core/FieldVisitor.h"

namespace engine {

void Text::setText(std::string value) { text_ = std::move(value); }

void Text::Fields(FieldVisitor& v) { v("text", text_); }

} // namespace engine
