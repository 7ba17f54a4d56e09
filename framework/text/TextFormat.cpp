/*
 * Builds the result in one pass from left to right, copying plain characters and replacing valid
 * placeholders. Inserted arguments are not scanned again, so braces inside them stay as they are.
 */
#include "framework/text/TextFormat.h"

#include <charconv>

namespace Vrel {

std::string TextFormat::Format(std::string_view format, std::span<const std::string> args) {
    std::string out;
    out.reserve(format.size() + 16);
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        // Checked before placeholders, so "{{0}}" comes out as "{0}" and takes no argument.
        if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
            out.push_back('}');
            i += 2;
            continue;
        }
        if (c == '{') {
            const size_t close = format.find('}', i + 1);
            if (close != std::string_view::npos) {
                std::string_view inner = format.substr(i + 1, close - i - 1);
                const size_t spec = inner.find_first_of(":,");
                std::string_view digits = inner.substr(0, spec);
                while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
                size_t index = 0;
                auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
                // The whole index must be a number: "{1x}" and "{-1}" stay as written.
                if (!digits.empty() && ec == std::errc() && end == digits.data() + digits.size() &&
                    index < args.size()) {
                    out += args[index];
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only the brace itself is copied, so a placeholder further on is still found: "{a{0}"
        // with argument "x" gives "{ax".
        out.push_back(c);
        ++i;
    }
    return out;
}

} // namespace Vrel
