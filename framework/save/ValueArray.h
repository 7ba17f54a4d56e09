#pragma once
#include <vector>

namespace Vrel {

// A plain array stored in the byte form of its elements, element after element, with no count
// and no separator (an int array [1, 2] is the 8 bytes 1,0,0,0,2,0,0,0). A std::vector is a list
// and is stored as JSON; this type asks for the raw array form instead.
template <class T> class ValueArray : public std::vector<T> {
public:
    using std::vector<T>::vector;
    ValueArray() = default;
    ValueArray(const std::vector<T>& v) : std::vector<T>(v) {}
    ValueArray(std::vector<T>&& v) : std::vector<T>(std::move(v)) {}
};

} // namespace Vrel
