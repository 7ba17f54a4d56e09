#pragma once
#include <string>
#include <utility>

namespace Vrel {

// Orders (text key, value) pairs by key, ordinally (byte by byte, case-sensitive); the values
// take no part.
template <class V> class StringKeySensitiveCompartor {
public:
    virtual ~StringKeySensitiveCompartor() = default;
    // Negative, zero or positive.
    virtual int Compare(const std::pair<std::string, V>& x, const std::pair<std::string, V>& y) const {
        const int c = x.first.compare(y.first);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // As a less-than for the standard algorithms.
    bool operator()(const std::pair<std::string, V>& x, const std::pair<std::string, V>& y) const {
        return Compare(x, y) < 0;
    }
};

} // namespace Vrel
