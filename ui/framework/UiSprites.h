#pragma once

// The pictures every code-built screen shares; their paths are written here and nowhere else.
namespace UiSprite {
// A plain white square, tinted by the image colour: panel bodies, bars, buttons, masks.
inline constexpr const char* kWhite = "UI/Common/white";
} // namespace UiSprite
