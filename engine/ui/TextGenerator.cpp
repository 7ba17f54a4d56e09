/*
 * Turns a string into placed characters. ParseRichText decodes the text into glyphs that carry
 * their own size, style and colour, with tags applied through a TagState. LayoutAtSize scales
 * those glyphs, breaks them into lines, measures, truncates and finally aligns them in the rect.
 * GenerateText joins the two, and for best fit parses once and lays out repeatedly at different
 * scales.
 */
#include "engine/ui/TextGenerator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace engine {
namespace {

std::optional<Color> ColorByName(std::string_view v) {
    if (!v.empty() && v[0] == '#') return Color::ParseHtml(v);
    struct Named {
        std::string_view name;
        Color color;
    };
    static const Named names[] = {
        {"red", Color::red()},     {"green", Color::green()}, {"blue", Color::blue()},
        {"white", Color::white()}, {"black", Color::black()}, {"yellow", Color::yellow()},
        {"grey", Color::gray()},   {"gray", Color::gray()},   {"orange", Color(1.0f, 0.647f, 0.0f)}};
    for (auto& n : names)
        if (n.name == v) return n.color;
    return std::nullopt;
}

std::optional<int> ParseInt(std::string_view v) {
    int out = 0;
    auto r = std::from_chars(v.data(), v.data() + v.size(), out);
    // The whole string must be a number: "12px" and an empty string are refused.
    if (r.ec != std::errc() || r.ptr != v.data() + v.size()) return std::nullopt;
    return out;
}

FontStyle WithBold(FontStyle s, bool on) {
    // Changes bold alone and carries italic over; WithItalic does the reverse.
    bool italic = s == FontStyle::Italic || s == FontStyle::BoldAndItalic;
    return on ? (italic ? FontStyle::BoldAndItalic : FontStyle::Bold)
              : (italic ? FontStyle::Italic : FontStyle::Normal);
}
FontStyle WithItalic(FontStyle s, bool on) {
    bool bold = s == FontStyle::Bold || s == FontStyle::BoldAndItalic;
    return on ? (bold ? FontStyle::BoldAndItalic : FontStyle::Italic) : (bold ? FontStyle::Bold : FontStyle::Normal);
}

// What the open tags ask for. Colours and sizes are stacks, so a closing tag brings back the
// enclosing value; bold and italic are counters, so nested tags need as many closings.
struct TagState {
    std::vector<Color> colors;
    std::vector<int> sizes;
    int bold = 0, italic = 0;
};

// Tries to read one tag at text[pos] == '<'; returns the length consumed, or 0 when it is not a tag.
size_t ReadTag(std::string_view text, size_t pos, TagState& st, const TextGlyph& base, std::vector<TextGlyph>& out) {
    size_t close = text.find('>', pos);
    if (close == std::string_view::npos) return 0;
    std::string_view body = text.substr(pos + 1, close - pos - 1);
    size_t len = close - pos + 1;
    // The comma expression updates the state and then returns the length, so state changes just
    // when the tag is accepted.
    if (body == "b") return ++st.bold, len;
    if (body == "i") return ++st.italic, len;
    // A closing tag with nothing open returns 0 and is shown as ordinary text.
    if (body == "/b") return st.bold > 0 ? (--st.bold, len) : 0;
    if (body == "/i") return st.italic > 0 ? (--st.italic, len) : 0;
    if (body == "/color") return st.colors.empty() ? 0 : (st.colors.pop_back(), len);
    if (body == "/size") return st.sizes.empty() ? 0 : (st.sizes.pop_back(), len);
    if (body.starts_with("color=")) {
        auto c = ColorByName(body.substr(6));
        if (!c) return 0;
        st.colors.push_back(*c);
        return len;
    }
    if (body.starts_with("size=")) {
        auto n = ParseInt(body.substr(5));
        if (!n || *n <= 0) return 0;
        st.sizes.push_back(*n);
        return len;
    }
    if (body.starts_with("sprite=")) {
        std::string_view rest = body.substr(7);
        size_t space = rest.find(' ');
        // Without a space, substr takes the whole rest. "sprite=3 color=red" gives index 3 and a
        // red tint.
        auto index = ParseInt(rest.substr(0, space));
        if (!index || *index < 0) return 0;
        // A sprite does not take the text's colour; it stays white unless the tag names one.
        Color color = Color::white();
        if (space != std::string_view::npos) {
            std::string_view attr = rest.substr(space + 1);
            if (!attr.starts_with("color=")) return 0;
            auto c = ColorByName(attr.substr(6));
            if (!c) return 0;
            color = *c;
        }
        TextGlyph g = base;
        g.sprite = *index;
        g.code = 0;
        g.color = color;
        // The base passed in has the current style but not the current size, so the size is taken
        // from the stack.
        g.size = st.sizes.empty() ? base.size : st.sizes.back();
        g.sourceIndex = pos;
        out.push_back(g);
        return len;
    }
    return 0;
}

// Sprites have code 0 and are ruled out explicitly.
bool IsSpace(const TextGlyph& g) { return g.sprite < 0 && (g.code == ' ' || g.code == '\t'); }

float AdvanceOf(const TextGlyph& g, const std::string& font) {
    // A sprite is as wide as its size, and the layout makes it as high too.
    if (g.sprite >= 0) return static_cast<float>(g.size);
    return FontMetrics::Current().Advance(font, g.code, g.size, g.style);
}

// May a line break between a and b?
bool CanBreakBetween(const TextGlyph& a, const TextGlyph& b) {
    // Tested first, so such a character stays with what precedes it, even after a space.
    if (b.sprite < 0 && IsNoLineStart(b.code)) return false;
    if (IsSpace(a)) return true;
    // Wide characters and sprites allow a break on either side; other glyphs break after a space.
    bool aw = a.sprite >= 0 || IsWideCharacter(a.code), bw = b.sprite >= 0 || IsWideCharacter(b.code);
    return aw || bw;
}

TextLayout LayoutAtSize(const std::vector<TextGlyph>& glyphs, const TextGenerationSettings& s, float scale) {
    TextLayout out;
    // Rounded and kept at 1 or more, like each glyph's size below: 15 at scale 0.5 is 7.5 and
    // becomes 8.
    out.fontSizeUsed = std::max(1, static_cast<int>(std::lround(static_cast<float>(s.fontSize) * scale)));
    auto& metrics = FontMetrics::Current();
    bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    float maxWidth = s.rect.width;

    struct Line {
        size_t begin, end; // glyph indices [begin, end) without the newline
    };
    std::vector<Line> lines;
    std::vector<float> adv(glyphs.size());
    std::vector<TextGlyph> scaled = glyphs;
    for (size_t i = 0; i < scaled.size(); ++i) {
        scaled[i].size = std::max(1, static_cast<int>(std::lround(static_cast<float>(glyphs[i].size) * scale)));
        // Newlines take no width and are left out of the lines.
        adv[i] = scaled[i].code == '\n' ? 0 : AdvanceOf(scaled[i], s.font);
    }
    size_t start = 0;
    // Empty text gives no lines at all.
    while (!scaled.empty() && start <= scaled.size()) {
        size_t i = start;
        float width = 0;
        size_t lastBreak = start; // glyph index a new line may begin at
        bool broke = false;
        for (; i < scaled.size() && scaled[i].code != '\n'; ++i) {
            if (i > start && CanBreakBetween(scaled[i - 1], scaled[i])) lastBreak = i;
            // Needing i > start keeps at least one glyph on a line, so the loop moves on even in a
            // box narrower than a glyph. Spaces never start a wrap; they hang past the edge. The
            // small tolerance absorbs float error.
            if (wrap && i > start && width + adv[i] > maxWidth + 0.001f && !IsSpace(scaled[i])) {
                // Without a break point the word is cut at i. With glyphs 10 wide and a limit of
                // 45, "aaa bb" overflows at the first b (40 + 10) and is cut there, just after the
                // space.
                size_t cut = lastBreak > start ? lastBreak : i;
                // closing punctuation takes the glyph before it to the new line
                if (cut == i && cut > start + 1 && scaled[cut].sprite < 0 && IsNoLineStart(scaled[cut].code)) --cut;
                lines.push_back({start, cut});
                start = cut;
                while (start < scaled.size() && IsSpace(scaled[start])) ++start;
                broke = true;
                break;
            }
            width += adv[i];
        }
        if (broke) continue;
        lines.push_back({start, i});
        if (i >= scaled.size()) break;
        start = i + 1; // past the newline
        // A final newline opens one more, empty line, so "a\n" has two lines.
        if (start == scaled.size()) {
            lines.push_back({start, start});
            break;
        }
    }

    float baseLine = metrics.LineHeight(s.font, out.fontSizeUsed);
    float y = 0;
    for (auto& ln : lines) {
        UILineInfo info;
        // Counts characters, not glyphs, as newlines are not stored; truncation uses it as an
        // index.
        info.startChar = static_cast<int>(out.characters.size());
        float h = 0;
        float x = 0;
        size_t end = ln.end;
        while (end > ln.begin && IsSpace(scaled[end - 1])) --end; // trailing spaces take no room
        for (size_t g = ln.begin; g < ln.end; ++g) {
            const TextGlyph& tg = scaled[g];
            float gh = tg.sprite >= 0 ? static_cast<float>(tg.size) : metrics.LineHeight(s.font, tg.size);
            h = std::max(h, gh);
            UICharInfo ci;
            ci.glyph = tg;
            ci.rect = Rect(x, 0, adv[g], gh);
            // This line is not pushed yet, so the size is its index.
            ci.line = static_cast<int>(out.lines.size());
            out.characters.push_back(ci);
            // Trailing spaces are stored as characters but do not advance x, so they do not affect
            // alignment.
            if (g < end) x += adv[g];
        }
        // An empty line takes the height of the font size in use.
        if (h == 0) h = baseLine;
        info.width = x;
        info.height = h * s.lineSpacing;
        info.top = y;
        y += info.height;
        out.lines.push_back(info);
    }
    // Taken before truncation, so it also counts the characters cut off below.
    out.totalCharacters = static_cast<int>(out.characters.size());
    out.height = y;
    for (auto& l : out.lines) out.width = std::max(out.width, l.width);

    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        size_t keep = 0;
        // Only whole lines are kept: three lines of 20 in a height of 50 leave two, and the height
        // becomes 40.
        while (keep < out.lines.size() && out.lines[keep].top + out.lines[keep].height <= s.rect.height + 0.001f)
            ++keep;
        if (keep < out.lines.size()) {
            out.fits = false;
            size_t firstCut =
                keep < out.lines.size() ? static_cast<size_t>(out.lines[keep].startChar) : out.characters.size();
            out.characters.resize(firstCut);
            out.lines.resize(keep);
            out.height = keep ? out.lines.back().top + out.lines.back().height : 0;
        }
    }
    if (wrap && out.width > maxWidth + 0.001f) out.fits = false; // one glyph wider than the box
    if (!wrap && out.width > maxWidth + 0.001f) out.fits = false;

    // place in the rect: lines by horizontal alignment, the block by vertical alignment
    float ax = AlignmentOnAxis(s.alignment, 0), ay = AlignmentOnAxis(s.alignment, 1);
    // The block's top edge, with y growing upwards. At yMax 50, rect height 100, block height 40
    // and ay 0.5 it is 50 - 30 = 20. An overflowing block makes the difference negative and spills
    // out according to ay.
    float blockTop = s.rect.yMax() - (s.rect.height - out.height) * ay;
    for (auto& ci : out.characters) {
        const UILineInfo& l = out.lines[static_cast<size_t>(ci.line)];
        float left = s.rect.xMin() + (s.rect.width - l.width) * ax;
        // glyphs sit on the line's bottom
        float bottom = blockTop - l.top - l.height / s.lineSpacing;
        ci.rect.x += left;
        // Dividing by lineSpacing gives back the unspaced height, so extra spacing falls below the
        // glyphs: at 1.5 a line of 20 takes 30, and its glyphs end 20 below its top.
        ci.rect.y = bottom;
    }
    return out;
}
} // namespace

std::vector<TextGlyph> ParseRichText(std::string_view text, bool richText, int size, FontStyle style,
                                     const Color& color) {
    std::vector<TextGlyph> out;
    // Enough room, since each glyph uses up at least one byte.
    out.reserve(text.size());
    TagState st;
    TextGlyph base;
    base.size = size;
    base.style = style;
    base.color = color;
    size_t pos = 0;
    while (pos < text.size()) {
        if (richText && text[pos] == '<') {
            TextGlyph cur = base;
            cur.style = WithItalic(
                WithBold(style, st.bold > 0 || style == FontStyle::Bold || style == FontStyle::BoldAndItalic),
                st.italic > 0 || style == FontStyle::Italic || style == FontStyle::BoldAndItalic);
            // On 0 the '<' falls through and becomes an ordinary glyph.
            if (size_t n = ReadTag(text, pos, st, cur, out)) {
                pos += n;
                continue;
            }
        }
        TextGlyph g = base;
        // Must be stored before DecodeUtf8, which moves pos past the character.
        g.sourceIndex = pos;
        g.code = DecodeUtf8(text, pos);
        if (!st.colors.empty()) g.color = st.colors.back();
        if (!st.sizes.empty()) g.size = st.sizes.back();
        // Tags add to the text's own style, so a closing tag cannot take bold away from a bold
        // text.
        bool bold = st.bold > 0 || style == FontStyle::Bold || style == FontStyle::BoldAndItalic;
        bool italic = st.italic > 0 || style == FontStyle::Italic || style == FontStyle::BoldAndItalic;
        g.style = WithItalic(WithBold(FontStyle::Normal, bold), italic);
        out.push_back(g);
    }
    return out;
}

TextLayout GenerateText(std::string_view text, const TextGenerationSettings& s) {
    auto glyphs = ParseRichText(text, s.richText, s.fontSize, s.fontStyle, s.color);
    // The size also divides in the scale below, so it must be positive there.
    if (!s.bestFit || s.fontSize <= 0) return LayoutAtSize(glyphs, s, 1.0f);
    // the largest size in [minSize, maxSize] at which everything fits
    int lo = std::max(1, s.minSize), hi = std::max(lo, s.maxSize);
    auto at = [&](int size) {
        // Sizes set by tags scale along: at font size 20, trying 10 turns a glyph of 40 into 20.
        return LayoutAtSize(glyphs, s, static_cast<float>(size) / static_cast<float>(s.fontSize));
    };
    TextLayout best = at(lo);
    // Even the smallest size is too big; that layout is returned with fits false.
    if (!best.fits) return best;
    while (lo < hi) {
        // best holds the layout at lo, which fits. Rounding up makes lo = mid move forward when hi
        // is lo + 1. For 10..13 with 11 the largest that fits, 12 fails, hi becomes 11, then 11
        // fits and the search ends. It takes for granted that sizes below a fitting one fit too.
        int mid = (lo + hi + 1) / 2;
        TextLayout t = at(mid);
        if (t.fits) {
            lo = mid;
            best = std::move(t);
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

} // namespace engine
