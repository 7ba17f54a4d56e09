/*
 * Orders two texts by turning each into UTF-16 code units on the fly and stopping at the first
 * unit that differs, so no converted copy is built. The pointer overload settles missing texts and
 * passes the rest to the view overload, which runs one reader per text in step. A reader keeps its
 * own position and at most one waiting unit.
 */
#include "framework/StringSensitiveCompartor.h"

#include <cstdint>

namespace Vrel {
namespace {

// Next UTF-16 code unit of a UTF-8 text; a byte that starts no valid sequence stands for itself.
class Utf16Units {
public:
    explicit Utf16Units(std::string_view s) : s_(s) {}
    bool Next(uint16_t& unit) {
        // Zero can mean "nothing waiting" because a low surrogate lies in 0xDC00..0xDFFF.
        if (pendingLow_) {
            unit = pendingLow_;
            pendingLow_ = 0;
            return true;
        }
        if (i_ >= s_.size()) return false;
        const auto b = [&](size_t k) { return static_cast<uint8_t>(s_[k]); };
        const uint8_t c = b(i_);
        // The bounds test comes first, so a sequence cut off by the end of the text falls back to
        // single bytes.
        auto cont = [&](size_t k) { return k < s_.size() && (b(k) & 0xC0) == 0x80; };
        uint32_t cp = c;
        size_t len = 1;
        if (c >= 0xC2 && c <= 0xDF && cont(i_ + 1)) {
            cp = ((c & 0x1Fu) << 6) | (b(i_ + 1) & 0x3Fu);
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF && cont(i_ + 1) && cont(i_ + 2)) {
            cp = ((c & 0x0Fu) << 12) | ((b(i_ + 1) & 0x3Fu) << 6) | (b(i_ + 2) & 0x3Fu);
            len = 3;
        } else if (c >= 0xF0 && c <= 0xF4 && cont(i_ + 1) && cont(i_ + 2) && cont(i_ + 3)) {
            cp = ((c & 0x07u) << 18) | ((b(i_ + 1) & 0x3Fu) << 12) | ((b(i_ + 2) & 0x3Fu) << 6) | (b(i_ + 3) & 0x3Fu);
            len = 4;
        }
        i_ += len;
        // U+1F600 leaves 0xF600: the high unit is 0xD800 + 0x3D = 0xD83D, and 0xDE00 waits for the
        // next call.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            unit = static_cast<uint16_t>(0xD800 + (cp >> 10));
            pendingLow_ = static_cast<uint16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            unit = static_cast<uint16_t>(cp);
        }
        return true;
    }

private:
    std::string_view s_;
    size_t i_ = 0;
    uint16_t pendingLow_ = 0;
};

} // namespace

int StringSensitiveCompartor::Compare(const std::string* x, const std::string* y) const {
    if (!x) return y ? -1 : 0;
    if (!y) return 1;
    return Compare(std::string_view(*x), std::string_view(*y));
}

int StringSensitiveCompartor::Compare(std::string_view x, std::string_view y) const {
    Utf16Units a(x), b(y);
    for (;;) {
        uint16_t ua = 0, ub = 0;
        const bool ha = a.Next(ua);
        const bool hb = b.Next(ub);
        // A text that is a prefix of the other sorts first: "ab" before "abc".
        if (!ha || !hb) return ha == hb ? 0 : (ha ? 1 : -1);
        if (ua != ub) return ua < ub ? -1 : 1;
    }
}

} // namespace Vrel
