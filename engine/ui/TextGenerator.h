#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/FontMetrics.h"
#include "engine/ui/UiTypes.h"

namespace engine {

// One visible unit of a text after rich-text tags are read: a character or a sprite glyph.
struct TextGlyph {
    char32_t code = 0;
    int sprite = -1; // "<sprite=N>": the sprite's index, else -1
    int size = 14;
    FontStyle style = FontStyle::Normal;
    Color color;
    size_t sourceIndex = 0; // byte offset in the source string
};

// Reads "<color=#hex|name>", "<size=N>", "<b>", "<i>" (each closed by its "</...>") and
// "<sprite=N color=#hex>". Anything that is not a well-formed known tag stays as text.
std::vector<TextGlyph> ParseRichText(std::string_view text, bool richText, int size, FontStyle style,
                                     const Color& color);

// The placed character, in the text's local space (the rect's pivot is the origin).
struct UICharInfo {
    TextGlyph glyph;
    Rect rect; // bottom-left corner and size of its cell
    int line = 0;
};
struct UILineInfo {
    int startChar = 0; // index into the characters
    float width = 0, height = 0, top = 0;
};

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextGenerationSettings {
    std::string font = "Default";
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    Color color = Color::white();
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool richText = true;
    bool bestFit = false;
    int minSize = 10, maxSize = 40;
    Rect rect; // the local rectangle to place in
};

struct TextLayout {
    std::vector<UICharInfo> characters; // newlines are not characters
    std::vector<UILineInfo> lines;
    float width = 0, height = 0; // the laid-out block
    int fontSizeUsed = 0;
    bool fits = true;        // nothing was cut off
    int totalCharacters = 0; // before truncation
};

// Lays text out with the installed font metrics.
TextLayout GenerateText(std::string_view text, const TextGenerationSettings& settings);

} // namespace engine
