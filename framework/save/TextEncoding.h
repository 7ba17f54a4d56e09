#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vrel {

// UTF-8 without byte-order mark: the encoding of every text the framework turns into bytes and back.
class TextEncoding {
public:
    std::vector<uint8_t> GetBytes(std::string_view text) const;
    // Invalid sequences become U+FFFD, so the result is always valid UTF-8.
    std::string GetString(std::span<const uint8_t> bytes) const;
    std::string_view WebName() const { return "utf-8"; }
};

} // namespace Vrel
