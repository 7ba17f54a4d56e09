#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/FieldVisitor.h"

namespace Vrel {

// A two-dimensional grid held as a flat array and a row length, in a form the record serialiser
// writes and reads: {"arrayValue":[...],"ySize":n}. Cell [x, y] is element x * ySize + y. The row
// count is not stored: it is the element count divided by ySize.
template <class T> class Array2SaveBridge {
public:
    using Grid = std::vector<std::vector<T>>;

    Array2SaveBridge() = default;
    Array2SaveBridge(int xSize, int ySize) { RenewCapicity(xSize, ySize); }
    // From a grid of rows (x) and columns (y); a row shorter than the longest is padded with T's
    // default. Implicit, like a conversion.
    Array2SaveBridge(const Grid& grid) {
        size_t columns = 0;
        for (const auto& row : grid) columns = std::max(columns, row.size());
        arrayValue.assign(grid.size() * columns, T{});
        if (arrayValue.empty()) return;
        ySize = static_cast<int>(columns);
        for (size_t x = 0; x < grid.size(); ++x)
            for (size_t y = 0; y < grid[x].size(); ++y) arrayValue[x * columns + y] = grid[x][y];
    }

    // Drops the old cells: xSize * ySize cells of T's default.
    void RenewCapicity(int xSize, int newYSize) {
        ySize = std::max(newYSize, 0);
        arrayValue.assign(static_cast<size_t>(std::max(xSize, 0)) * static_cast<size_t>(ySize), T{});
    }

    // Element x * YSize + y; a flat index outside the array throws std::out_of_range.
    T& operator()(int x, int y) { return arrayValue.at(Flat(x, y)); }
    const T& operator()(int x, int y) const { return arrayValue.at(Flat(x, y)); }

    // A damaged record may hold a negative row length: it has no rows.
    int XSize() const { return ySize <= 0 ? 0 : static_cast<int>(arrayValue.size() / static_cast<size_t>(ySize)); }
    int YSize() const { return ySize; }

    Grid CloneToArray2() const {
        const int xs = XSize();
        Grid grid(static_cast<size_t>(xs), std::vector<T>(static_cast<size_t>(std::max(ySize, 0))));
        for (int x = 0; x < xs; ++x)
            for (int y = 0; y < ySize; ++y) grid[x][y] = arrayValue[Flat(x, y)];
        return grid;
    }

    void Fields(engine::FieldVisitor& v) {
        v("arrayValue", arrayValue);
        v("ySize", ySize);
    }

private:
    size_t Flat(int x, int y) const {
        const long long flat = static_cast<long long>(x) * ySize + y;
        return flat < 0 ? arrayValue.size() : static_cast<size_t>(flat);
    }

    std::vector<T> arrayValue;
    int ySize = 0;
};

} // namespace Vrel
