#pragma once
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine::render {

// Stand-ins for art that does not exist: every named sprite, icon, texture or model without an
// image is drawn in a colour derived from its name, with its short name written on it, so that two
// different names never look alike on screen.
Color PlaceholderColor(std::string_view name);
// The last path segment without its extension, cut to `maxChars` characters (UTF-8 aware).
std::string PlaceholderLabel(std::string_view path, size_t maxChars = 10);
// Black or white, whichever reads better on `background`.
Color LabelColorOn(const Color& background);

} // namespace engine::render
