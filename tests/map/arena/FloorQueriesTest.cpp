/*
 * Checks the map's floor lookups against arenas built from known maps: the state of each tile,
 * random tiles by move type, tiles within a range, and the tile under a world position. Every test
 * calls Build first, since tiles take their state only in the first frame after a build. Cells are
 * (x, y) index pairs, and tile (i, j) is centred at world x = 2i, z = 2j. The obstacle and water
 * sets describe map 1002, while 1001 serves as the arena with neither.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "engine/core/Random.h"
#include "tests/map/arena/ArenaFixture.h"

using engine::Vector3;
using Cell = std::pair<int, int>;

namespace {

class FloorQueriesTest : public ArenaFixture {
protected:
    // The arena with its tiles' first frame behind it.
    void Build(const std::string& scene) {
        ASSERT_TRUE(BuildArena(scene));
        arpg::test::RunFrames(1);
    }
    // Gathers into a set so that comparisons ignore grid order. Status 0 is a free tile, 1 an
    // obstacle and 2 water.
    std::set<Cell> WithStatus(int status) const {
        std::set<Cell> cells;
        for (const auto& column : map->mapItems)
            for (const auto& tile : column)
                if (tile->status == status) cells.insert({tile->x, tile->y});
        return cells;
    }
    // A null tile becomes (-1, -1), which no tile has, so a missing tile compares like an ordinary
    // cell.
    static Cell At(const MapItem* tile) { return tile ? Cell{tile->x, tile->y} : Cell{-1, -1}; }

    // 1002: four rocks, a wall three tiles wide and a stream across the grid.
    const std::set<Cell> obstacles = {{2, 5}, {8, 5}, {3, 12}, {7, 12}, {4, 13}, {5, 13}, {6, 13}};
    const std::set<Cell> water = {{2, 8}, {3, 8}, {4, 8}, {5, 8}, {6, 8}, {7, 8}, {8, 8}};
};

TEST_F(FloorQueriesTest, TilesTakeTheirStateOnTheirFirstFrameAfterEachBuild) {
    Build("1002");
    EXPECT_EQ(WithStatus(1), obstacles);
    EXPECT_EQ(WithStatus(2), water);
    // The two sets share no cell, so 187 - 7 - 7 = 173 tiles are free.
    EXPECT_EQ(WithStatus(0).size(), 11u * 17u - obstacles.size() - water.size());
    for (const Cell& c : obstacles) EXPECT_TRUE(map->mapItems[c.first][c.second]->haveBarrier);
    for (const Cell& c : water) EXPECT_TRUE(map->mapItems[c.first][c.second]->haveWater);

    // The same pooled tiles in an arena without obstacles or water: all free again.
    Build("1001");
    EXPECT_EQ(WithStatus(0).size(), 11u * 15u);
    for (const auto& column : map->mapItems)
        for (const auto& tile : column) EXPECT_FALSE(tile->haveBarrier || tile->haveWater || tile->CheckObstruct());

    Build("1002");
    EXPECT_EQ(WithStatus(1), obstacles);
    EXPECT_EQ(WithStatus(2), water);
    const auto state = map->GetFloorState();
    const auto blocked = map->GetFloorObstructState();
    ASSERT_EQ(state.size(), 11u);
    ASSERT_EQ(blocked.size(), 11u);
    for (int i = 0; i < 11; ++i) {
        ASSERT_EQ(state[i].size(), 17u);
        for (int j = 0; j < 17; ++j) {
            // Water and obstacles differ in state but both block: (2, 5) gives 1 and true, (2, 8)
            // gives 2 and true, (0, 0) gives 0 and false.
            const int expected = obstacles.count({i, j}) ? 1 : water.count({i, j}) ? 2 : 0;
            EXPECT_EQ(state[i][j], expected) << i << "," << j;
            EXPECT_EQ(blocked[i][j], expected != 0) << i << "," << j;
        }
    }
}

TEST_F(FloorQueriesTest, RandomFloorByMoveType) {
    Build("1002");
    struct Case {
        CharacterMoveType type;
        bool mayBeBlocked;
    };
    for (const Case c : {Case{CharacterMoveType::Fly, true}, Case{CharacterMoveType::Ground, false},
                         Case{CharacterMoveType::Hero, false}, Case{CharacterMoveType::Trap, false}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Seeding again for each type makes its draws repeatable and independent of the types
        // before it.
        engine::Random::Gameplay().Seed(7);
        int onObstacle = 0, onWater = 0;
        // Even picks over 187 tiles would hit the 7 obstacles about 15 times in 400 draws, so a
        // count of zero means they were excluded.
        for (int k = 0; k < 400; ++k) {
            MapItem* tile = map->GetRandomFloor(c.type);
            ASSERT_TRUE(tile);
            onObstacle += obstacles.count(At(tile)) > 0;
            onWater += water.count(At(tile)) > 0;
        }
        EXPECT_EQ(onObstacle > 0, c.mayBeBlocked);
        EXPECT_EQ(onWater > 0, c.mayBeBlocked);
    }

    // A grid all of water leaves nothing to stand on.
    ArenaMapFile flooded;
    flooded.idMaps = {{"Tile_water_1_301", 1}};
    flooded.tile = {{{1}, {1}}, {{1}, {1}}};
    WriteMap("9931", flooded.Write());
    Build("9931");
    // Confirms that the 2 by 2 map is the one standing before null results are taken as its
    // answer.
    ASSERT_EQ(map->col, 2);
    EXPECT_EQ(map->GetRandomFloor(CharacterMoveType::Ground), nullptr);
    EXPECT_EQ(map->GetRandomFloor(CharacterMoveType::Hero), nullptr);
    EXPECT_NE(map->GetRandomFloor(CharacterMoveType::Fly), nullptr);
}

TEST_F(FloorQueriesTest, FloorByRange) {
    Build("1002");
    struct Case {
        const char* name;
        Vector3 pos;
        float range;
        int status;
        std::vector<Cell> expected; // grid order
    };
    // Distance runs to tile centres. (4, 0, 10) is the centre of tile (2, 5): its four neighbours
    // are exactly 2 away and included, the diagonal ones about 2.83 away and left out. Status 3
    // matches any state. From (5, 0, 10), centres 4 and 6 both lie exactly 1 away.
    const std::vector<Case> cases = {
        {"any state", {4, 0, 10}, 2.0f, 3, {{1, 5}, {2, 4}, {2, 5}, {2, 6}, {3, 5}}},
        {"free only", {4, 0, 10}, 2.0f, 0, {{1, 5}, {2, 4}, {2, 6}, {3, 5}}},
        {"the point's height does not matter", {4, 50, 10}, 2.0f, 0, {{1, 5}, {2, 4}, {2, 6}, {3, 5}}},
        {"obstacles only", {4, 0, 10}, 2.0f, 1, {{2, 5}}},
        {"water only", {4, 0, 16}, 2.0f, 2, {{2, 8}, {3, 8}}},
        {"within the range, edge included", {5, 0, 10}, 1.0f, 3, {{2, 5}, {3, 5}}},
        {"nothing near", {-30, 0, -30}, 3.0f, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Cell> got;
        // Compared as a vector, so a changed order or a repeated tile fails too.
        for (MapItem* tile : map->GetRandomFloorByRange(c.pos, c.range, c.status)) got.push_back(At(tile));
        EXPECT_EQ(got, c.expected);
    }
}

// Tile i covers 2i - 1 up to, but not including, 2i + 1 on each axis. So x = 20.99 is still row 10
// of 11, while x = 21 is already outside.
TEST_F(FloorQueriesTest, FloorByPositionFloorsTheIndex) {
    Build("1001"); // 11 rows (x), 15 entries (z)
    // Converting NaN or infinity to an integer is undefined in C++, so such positions must be
    // turned away before they become an index.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        Vector3 pos;
        Cell expected; // {-1, -1}: none
    };
    const Case cases[] = {
        {"a tile's centre", {4, 0, 6}, {2, 3}},
        {"the first tile's left edge", {-1, 0, 0}, {0, 0}},
        {"the first tile's right edge belongs to the next", {1, 0, 0}, {1, 0}},
        // Truncation would give row 0 here; the tile ends at -1.
        {"left of the grid by one", {-2, 0, 0}, {-1, -1}},
        {"left of the grid by two", {-3, 0, 0}, {-1, -1}},
        {"just inside the last row", {20.99f, 0, 0}, {10, 0}},
        {"x at 2 rows - 1", {21, 0, 0}, {-1, -1}},
        {"z just below 2 entries - 1", {0, 0, 28.99f}, {0, 14}},
        {"z at 2 entries - 1", {0, 0, 29}, {-1, -1}},
        {"below the grid in z", {0, 0, -2}, {-1, -1}},
        {"height is ignored", {4, -40, 6}, {2, 3}},
        {"NaN", {nan, 0, 0}, {-1, -1}},
        {"NaN in z", {0, 0, nan}, {-1, -1}},
        {"infinite", {inf, 0, 0}, {-1, -1}},
        {"minus infinite", {0, 0, -inf}, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(At(map->GetFloorByPos(c.pos)), c.expected);
    }
}

} // namespace
