/*
 * Holds the one text-measuring object that the program shares, the fixed-size fallback for it, and
 * the character tests and UTF-8 conversion used on text. Install swaps the object and raises the
 * generation together, so a layout cached under an older number can be told apart. The conversion
 * functions keep no state: the caller carries the byte position from one DecodeUtf8 call to the
 * next.
 */
#include "engine/ui/FontMetrics.h"

namespace engine {
namespace {
struct MetricsState {
    std::shared_ptr<FontMetrics> current = std::make_shared<FixedFontMetrics>();
    unsigned generation = 0;
};
MetricsState& S() {
    static MetricsState s;
    return s;
}
} // namespace

// Install may destroy the object behind this reference, so don't keep it across one.
FontMetrics& FontMetrics::Current() { return *S().current; }

void FontMetrics::Install(std::shared_ptr<FontMetrics> metrics) {
    S().current = metrics ? std::move(metrics) : std::make_shared<FixedFontMetrics>();
    ++S().generation;
}

unsigned FontMetrics::generation() { return S().generation; }

// At size 20, U+4E2D advances 20 and 'A' advances 10.
float FixedFontMetrics::Advance(std::string_view, char32_t c, int size, FontStyle) {
    return IsWideCharacter(c) ? static_cast<float>(size) : static_cast<float>(size) * 0.5f;
}

float FixedFontMetrics::LineHeight(std::string_view, int size) { return static_cast<float>(size); }

bool IsWideCharacter(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool IsNoLineStart(char32_t c) {
    switch (c) {
    case U'，':
    case U'。':
    case U'、':
    case U'！':
    case U'？':
    case U'；':
    case U'：':
    case U'）':
    case U'》':
    case U'」':
    case U'』':
    case U'】':
    case U'〉':
    case U'…':
    case U',':
    case U'.':
    case U'!':
    case U'?':
    case U';':
    case U':':
    case U')': return true;
    default: return false;
    }
}

// Needs pos < s.size(). Each call moves pos by at least one byte, so a loop over the text ends.
char32_t DecodeUtf8(std::string_view s, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char b0 = byte(pos);
    // The lead byte's high bits tell how many bytes follow; -1 marks a byte that cannot start a
    // character.
    int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2 : (b0 >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || pos + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
        ++pos;
        return extra == 0 ? b0 : 0xFFFD;
    }
    if (extra == 0) {
        ++pos;
        return b0;
    }
    // The mask drops the length bits: E4 B8 AD gives 4, then 0x138, then 0x4E2D.
    char32_t c = b0 & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        unsigned char b = byte(pos + static_cast<size_t>(i));
        if ((b & 0xC0) != 0x80) {
            // Skips the lead byte alone, as the byte that broke the sequence may itself start a
            // character.
            ++pos;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    pos += static_cast<size_t>(extra) + 1;
    return c;
}

// U+00E9 takes the two-byte branch and becomes C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace engine
