#pragma once
#include <string>
#include <string_view>

namespace Vrel {

// Ordinal, case-sensitive, culture-free comparison by UTF-16 code units (texts are UTF-8 here,
// so characters beyond U+FFFF sort as their surrogate pairs do). A missing text sorts first.
class StringSensitiveCompartor {
public:
    virtual ~StringSensitiveCompartor() = default;
    // Negative, zero or positive.
    virtual int Compare(const std::string* x, const std::string* y) const;
    int Compare(std::string_view x, std::string_view y) const;
    // As a less-than for the standard algorithms.
    bool operator()(std::string_view x, std::string_view y) const { return Compare(x, y) < 0; }
};

} // namespace Vrel
