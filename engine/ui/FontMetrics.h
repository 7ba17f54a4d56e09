#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace engine {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// How wide glyphs are and how tall lines are. Headless runs use the fixed metrics; the window
// installs real glyph metrics, so one layout code serves both.
class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    virtual float Advance(std::string_view font, char32_t c, int size, FontStyle style) = 0;
    // Height of one line (ascent plus descent) at a size, before line spacing.
    virtual float LineHeight(std::string_view font, int size) = 0;

    // The metrics in use; the fixed ones unless others were installed.
    static FontMetrics& Current();
    // Null puts the fixed metrics back.
    static void Install(std::shared_ptr<FontMetrics> metrics);
    // Bumped on every Install, so cached text layouts know to remeasure.
    static unsigned generation();
};

// Deterministic metrics: East Asian wide characters are `size` wide, everything else half of it;
// a line is `size` tall. Styles do not change widths.
class FixedFontMetrics : public FontMetrics {
public:
    float Advance(std::string_view font, char32_t c, int size, FontStyle style) override;
    float LineHeight(std::string_view font, int size) override;
};

// True for the code points that take a full cell and may break a line on either side (CJK
// ideographs, kana, hangul, full-width forms and punctuation).
bool IsWideCharacter(char32_t c);
// Punctuation that must not begin a line ("，。！？" and closing brackets).
bool IsNoLineStart(char32_t c);
// Decodes UTF-8; a malformed byte reads as U+FFFD and decoding goes on with the next byte.
char32_t DecodeUtf8(std::string_view text, size_t& pos);
void AppendUtf8(std::string& out, char32_t c);

} // namespace engine
