/*
 * Turns integral map keys into decimal text and back; "12x" is refused, since parsing must use up
 * the whole text.
 */
#include "engine/core/FieldVisitor.h"

#include <charconv>

namespace engine::detail {

bool ParseMapKey(std::string_view text, int64_t& out) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

std::string FormatMapKey(int64_t v) { return std::to_string(v); }

} // namespace engine::detail
