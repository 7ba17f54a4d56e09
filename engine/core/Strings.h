#pragma once
// Small text helpers shared by every layer. ASCII only on purpose: protocol text (headers, URLs,
// numbers, /proc files) is ASCII, and the C locale functions would change with the process locale.
#include <string_view>

namespace engine {

// Space, tab, line feed, carriage return, vertical tab and form feed.
bool IsAsciiWhitespace(char c);
// Without the ASCII white space at both ends.
std::string_view TrimAsciiWhitespace(std::string_view text);
char ToLowerAscii(char c);
// Equal when only the case of ASCII letters differs.
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

} // namespace engine
