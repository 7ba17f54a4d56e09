#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace engine {

// Writes 8-bit RGBA pixels (rows top to bottom) as a PNG file, atomically. False on failure,
// logged with the path.
bool WritePng(const std::string& path, int width, int height, std::span<const uint8_t> rgba);

} // namespace engine
