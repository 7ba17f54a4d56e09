#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/FontMetrics.h"

namespace engine::render {

// Real glyph metrics from a TrueType font file through SDL2_ttf, so texts lay out in the window as
// they are drawn. One font file serves every font name (the CJK font covers Latin too).
class TtfFontMetrics : public FontMetrics {
public:
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    // Null, with the reason logged, when the font cannot be opened.
    static std::shared_ptr<TtfFontMetrics> Open(const std::string& path = kDefaultFont);
    ~TtfFontMetrics() override;

    float Advance(std::string_view font, char32_t c, int size, FontStyle style) override;
    float LineHeight(std::string_view font, int size) override;
    // The glyph in white with its coverage as alpha, rows top first: as wide as the font draws it and
    // one line tall, so it sits in its layout cell as is. False when the font has nothing to draw.
    bool RasterizeGlyph(char32_t c, int size, FontStyle style, std::vector<uint8_t>& rgba, int& width, int& height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    TtfFontMetrics();
};

} // namespace engine::render
