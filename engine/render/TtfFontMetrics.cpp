/*
 * Measures and rasterizes glyphs of one font file through SDL2_ttf. Open starts the library and
 * checks that the file loads; Advance, LineHeight and RasterizeGlyph then get their font from
 * Impl::At, which opens each size on first use and keeps it. Advances are cached, while glyph
 * pictures are rendered anew on every call.
 */
#include "engine/render/TtfFontMetrics.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/io/FileSystem.h"

namespace engine::render {

struct TtfFontMetrics::Impl {
    std::string path;
    // A failed size is kept as null, so it is logged once and not retried; callers of At must test
    // the result.
    std::unordered_map<int, TTF_Font*> bySize;
    std::unordered_map<uint64_t, float> advances;
    bool initialised = false;

    TTF_Font* At(int size) {
        if (size <= 0) size = 1;
        if (auto it = bySize.find(size); it != bySize.end()) return it->second;
        TTF_Font* f = TTF_OpenFontIndex(path.c_str(), size, 0);
        if (!f) Log::Error("Font '" + path + "' at size " + std::to_string(size) + " failed: " + TTF_GetError());
        bySize[size] = f;
        return f;
    }
    // Fonts must be closed before TTF_Quit, which is called only when Open's TTF_Init succeeded.
    ~Impl() {
        for (auto& [size, f] : bySize)
            if (f) TTF_CloseFont(f);
        if (initialised) TTF_Quit();
    }
};

TtfFontMetrics::TtfFontMetrics() : impl_(std::make_unique<Impl>()) {}
TtfFontMetrics::~TtfFontMetrics() = default;

std::shared_ptr<TtfFontMetrics> TtfFontMetrics::Open(const std::string& path) {
    if (!FileSystem::IsFile(path)) {
        Log::Warning("Font file '" + path + "' not found; texts keep the fixed metrics");
        return nullptr;
    }
    if (TTF_Init() != 0) {
        Log::Error(std::string("SDL_ttf could not start: ") + TTF_GetError());
        return nullptr;
    }
    std::shared_ptr<TtfFontMetrics> m(new TtfFontMetrics());
    m->impl_->initialised = true;
    m->impl_->path = path;
    // Loading one size now turns an unreadable font file into a null result here; the destructor
    // of m then undoes TTF_Init.
    if (!m->impl_->At(16)) return nullptr;
    return m;
}

namespace {
// All styles of a size share one TTF_Font, so the style left by the last call must be replaced
// before measuring or rendering. The comparison avoids needless changes, since setting a style
// makes SDL_ttf drop its cached glyphs.
void ApplyStyle(TTF_Font* f, FontStyle style) {
    int s = TTF_STYLE_NORMAL;
    if (style == FontStyle::Bold || style == FontStyle::BoldAndItalic) s |= TTF_STYLE_BOLD;
    if (style == FontStyle::Italic || style == FontStyle::BoldAndItalic) s |= TTF_STYLE_ITALIC;
    if (TTF_GetFontStyle(f) != s) TTF_SetFontStyle(f, s);
}
} // namespace

bool TtfFontMetrics::RasterizeGlyph(char32_t c, int size, FontStyle style, std::vector<uint8_t>& rgba, int& width,
                                    int& height) {
    TTF_Font* f = impl_->At(size);
    if (!f) return false;
    ApplyStyle(f, style);
    SDL_Surface* glyph = TTF_RenderGlyph32_Blended(f, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255});
    if (!glyph) return false;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(glyph, SDL_PIXELFORMAT_ABGR8888, 0); // bytes R,G,B,A
    SDL_FreeSurface(glyph);
    if (!conv) return false;
    width = conv->w;
    height = conv->h;
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    SDL_LockSurface(conv);
    for (int y = 0; y < height; ++y) {
        // Surface rows may be padded, so the source steps by pitch while the output is packed at
        // width * 4 bytes.
        const auto* row = static_cast<const uint8_t*>(conv->pixels) + static_cast<size_t>(y) * conv->pitch;
        std::copy_n(row, static_cast<size_t>(width) * 4, rgba.data() + static_cast<size_t>(y) * width * 4);
    }
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    return width > 0 && height > 0;
}

float TtfFontMetrics::Advance(std::string_view, char32_t c, int size, FontStyle style) {
    // Style takes the low 8 bits, size the next 16 and the character the rest: 'A' (0x41) at size
    // 20 gives 0x41001400 plus the style.
    uint64_t key =
        (static_cast<uint64_t>(c) << 24) | (static_cast<uint64_t>(size & 0xFFFF) << 8) | static_cast<uint64_t>(style);
    if (auto it = impl_->advances.find(key); it != impl_->advances.end()) return it->second;
    TTF_Font* f = impl_->At(size);
    float adv = static_cast<float>(size) * (c < 0x80 ? 0.5f : 1.0f); // what is left without a glyph
    if (f) {
        ApplyStyle(f, style);
        int minx, maxx, miny, maxy, advance;
        if (TTF_GlyphMetrics32(f, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &advance) == 0)
            adv = static_cast<float>(advance);
    }
    // The fallback is cached too: at size 20 that is 10 for ASCII and 20 for other characters.
    impl_->advances[key] = adv;
    return adv;
}

float TtfFontMetrics::LineHeight(std::string_view, int size) {
    TTF_Font* f = impl_->At(size);
    return f ? static_cast<float>(TTF_FontHeight(f)) : static_cast<float>(size);
}

} // namespace engine::render
