#pragma once
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/tools/NumberText.h"

namespace Vrel {

// The game's own "{0}" substitution for texts that come from data: "{n}" is replaced by argument
// n, "{{" and "}}" give single braces. A placeholder with a format or width ("{0:F1}", "{0,5}")
// gets the argument's text as it is. An index without an argument, or a lone brace, stays as
// written. Nothing in the text is ever read as a printf format.
class TextFormat {
public:
    static std::string Format(std::string_view format, std::span<const std::string> args);

    template <class... Ts> static std::string Format(std::string_view format, const Ts&... args) {
        const std::vector<std::string> texts{ArgText(args)...};
        return Format(format, std::span<const std::string>(texts));
    }

    template <class T> static std::string ArgText(const T& value) {
        if constexpr (std::is_same_v<T, bool>)
            return value ? "True" : "False";
        else if constexpr (std::is_floating_point_v<T>)
            return NumberText::FormatGeneral(static_cast<double>(value), 15);
        else if constexpr (std::is_arithmetic_v<T>)
            return NumberText::Format(value);
        else
            return std::string(std::string_view(value));
    }
};

} // namespace Vrel
