#pragma once
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Strings.h"

namespace Vrel {

// Numbers to and from text, the same in every locale (std::from_chars / std::to_chars).
class NumberText {
public:
    // Decimal integer of T's width: surrounding white space and one leading sign allowed; nothing
    // else (no fraction, exponent or separators). False when it does not parse or is out of range.
    template <class T> static bool ParseInteger(std::string_view text, T& out) {
        static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
        std::string_view s = engine::TrimAsciiWhitespace(text);
        bool negative = false;
        if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
            negative = s.front() == '-';
            s.remove_prefix(1);
        }
        if (s.empty() || s.front() < '0' || s.front() > '9') return false;
        if constexpr (std::is_signed_v<T>) {
            // Parse with the sign in place so that the most negative value fits.
            std::string buffer;
            buffer.reserve(s.size() + 1);
            if (negative) buffer.push_back('-');
            buffer.append(s);
            T value{};
            auto [end, ec] = std::from_chars(buffer.data(), buffer.data() + buffer.size(), value, 10);
            if (ec != std::errc() || end != buffer.data() + buffer.size()) return false;
            out = value;
            return true;
        } else {
            T value{};
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 10);
            if (ec != std::errc() || end != s.data() + s.size()) return false;
            if (negative && value != 0) return false;
            out = value;
            return true;
        }
    }

    // Decimal floating-point number: surrounding white space, sign, fraction and exponent; with
    // allowThousands also "," between the digits before the point. Infinity and NaN are refused.
    template <class T> static bool ParseFloat(std::string_view text, T& out, bool allowThousands = true) {
        static_assert(std::is_floating_point_v<T>);
        std::string_view s = engine::TrimAsciiWhitespace(text);
        std::string buffer;
        buffer.reserve(s.size());
        size_t i = 0;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            if (s[i] == '-') buffer.push_back('-');
            ++i;
        }
        if (i >= s.size() || !((s[i] >= '0' && s[i] <= '9') || s[i] == '.')) return false;
        bool inIntegerPart = true;
        for (; i < s.size(); ++i) {
            char c = s[i];
            if (c == ',' && allowThousands && inIntegerPart && !buffer.empty() && buffer.back() >= '0' &&
                buffer.back() <= '9')
                continue;
            if (c == '.' || c == 'e' || c == 'E') inIntegerPart = false;
            buffer.push_back(c);
        }
        T value{};
        auto [end, ec] =
            std::from_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general);
        if (ec != std::errc() || end != buffer.data() + buffer.size()) return false;
        out = value;
        return true;
    }

    template <class T> static std::string Format(T value) {
        char buf[32];
        auto [end, ec] = std::to_chars(buf, buf + sizeof(buf), value);
        return ec == std::errc() ? std::string(buf, end) : std::string();
    }

    // The general form with at most `precision` significant digits ("3.5", "1E+20").
    static std::string FormatGeneral(double value, int precision) {
        char buf[64];
        auto [end, ec] = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::general, precision);
        if (ec != std::errc()) return std::string();
        std::string s(buf, end);
        for (char& c : s)
            if (c == 'e') c = 'E';
        return s;
    }
};

} // namespace Vrel
