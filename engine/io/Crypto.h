#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Digests and encodings used for stored and transferred data.
class Crypto {
public:
    // Lowercase hex, 32 characters.
    static std::string Md5Hex(std::span<const uint8_t> bytes);
    static std::string Md5Hex(std::string_view text);

    // Standard alphabet with "=" padding.
    static std::string Base64Encode(std::span<const uint8_t> bytes);
    static std::string Base64Encode(std::string_view text);
    // Refuses (nullopt) anything but the standard alphabet with correct padding; ASCII white
    // space (line breaks) is skipped.
    static std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

    // The zip/PNG CRC-32.
    static uint32_t Crc32(std::span<const uint8_t> bytes);
    static uint32_t Crc32(std::string_view text);
};

} // namespace engine
