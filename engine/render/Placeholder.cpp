/*
 * Gives a name a repeatable look: a hash of its bytes picks hue, saturation and brightness, and
 * the label functions supply a short caption and a shade that contrasts with the colour.
 */
#include "engine/render/Placeholder.h"

#include <cmath>
#include <cstdint>

namespace engine::render {

Color PlaceholderColor(std::string_view name) {
    // FNV-1a, then a final mix so that names differing in one late letter still spread widely
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    const float hue = static_cast<float>(h % 360u);
    const float sat = 0.45f + static_cast<float>((h >> 9) % 40u) / 100.0f;  // 0.45 .. 0.84
    const float val = 0.55f + static_cast<float>((h >> 17) % 40u) / 100.0f; // 0.55 .. 0.94
    const float c = val * sat;
    // HSV to RGB: c is the strongest channel above the common lift m, and x the second. Hue 90
    // gives 90 / 60 = 1.5, so x = c * (1 - 0.5) = c / 2 and case 1 applies.
    const float x = c * (1 - std::fabs(std::fmod(hue / 60.0f, 2.0f) - 1));
    const float m = val - c;
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue / 60.0f)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
    }
    return {r + m, g + m, b + m, 1};
}

std::string PlaceholderLabel(std::string_view path, size_t maxChars) {
    if (auto slash = path.find_last_of("/\\"); slash != std::string_view::npos) path.remove_prefix(slash + 1);
    // A dot in first place is no extension, so ".png" keeps its whole name.
    if (auto dot = path.rfind('.'); dot != std::string_view::npos && dot > 0) path = path.substr(0, dot);
    std::string out;
    size_t chars = 0;
    for (size_t i = 0; i < path.size();) {
        size_t len = 1;
        const auto lead = static_cast<unsigned char>(path[i]);
        if (lead >= 0xF0)
            len = 4;
        else if (lead >= 0xE0)
            len = 3;
        else if (lead >= 0xC0)
            len = 2;
        // A character cut short by the end of the text is dropped whole, not split.
        if (i + len > path.size() || chars == maxChars) break;
        out.append(path.substr(i, len));
        i += len;
        ++chars;
    }
    return out;
}

Color LabelColorOn(const Color& background) {
    const float luma = 0.299f * background.r + 0.587f * background.g + 0.114f * background.b;
    return luma > 0.55f ? Color(0.05f, 0.05f, 0.05f, 1) : Color(1, 1, 1, 1);
}

} // namespace engine::render
