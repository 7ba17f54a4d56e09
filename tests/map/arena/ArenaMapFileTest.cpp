/*
 * Pins down the arena map format from both sides: text read into an ArenaMapFile, and the model
 * written back as text. Shipped maps are compared with their own file text and with the grid,
 * groups and free tiles expected of them. Short inline maps then cover the finer rules, from the
 * spelling of vectors and the lookup of ids to the error given for a bad field. Those texts go
 * through ParseOk or ParseError, and WithGrid supplies the members that a test about something
 * else still needs.
 */
#include "map/arena/ArenaMapFile.h"

#include <cmath>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "engine/io/FileSystem.h"
#include "tests/support/TestEnv.h"

// Failures show the map as its file text.
void PrintTo(const ArenaMapFile& map, std::ostream* os) { *os << map.Write(); }

namespace {

std::string Arena(const std::string& scene) { return arpg::test::SourceAssetsDir() + "/Map/" + scene + ".json"; }

// A refused text is recorded as a failure with the parser's message, and an empty map is returned
// so that the caller can go on. ASSERT cannot be used here, because it needs a function returning
// void.
ArenaMapFile ParseOk(const std::string& text) {
    std::string error;
    auto map = ArenaMapFile::Parse(text, "Map/t.json", &error);
    EXPECT_TRUE(map) << error;
    return map.value_or(ArenaMapFile{});
}

// The mirror of ParseOk: here a text that parses is the failure, and the text itself is shown.
std::string ParseError(const std::string& text) {
    std::string error;
    auto map = ArenaMapFile::Parse(text, "Map/t.json", &error);
    EXPECT_FALSE(map) << text;
    return error;
}

// Wraps members after a one-tile grid and an id table naming 1 a floor tile and 2 an enemy.
std::string WithGrid(const std::string& members) {
    // The members land between the grid and the id table, so they must begin with a comma and end
    // without one. Id 3 names an obstacle template. As the table comes last, a monster id can be
    // checked against it only if the parser does not depend on the order of members.
    return R"J({"chapter": 1,"tile": [[{"id":1,"rotate":"(0, 0, 0)"}]])J" + members +
           R"J(,"idMaps": {"Tile_floor_1_101":1,"10101":2,"Barrier_rock_1_401":3}})J";
}

TEST(ArenaMapFile, ReadsEveryAuthoredArenaAndWritesItBackUnchanged) {
    const std::vector<std::string> scenes = {"1001", "1002", "1003", "1004", "1005", "5010"};
    for (const auto& scene : scenes) {
        SCOPED_TRACE(scene);
        const auto text = engine::FileSystem::ReadText(Arena(scene));
        ASSERT_TRUE(text);
        std::string error;
        const auto map = ArenaMapFile::Parse(*text, "Map/" + scene + ".json", &error);
        ASSERT_TRUE(map) << error;
        const std::string written = map->Write();
        const auto again = ArenaMapFile::Parse(written, "Map/" + scene + ".json", &error);
        ASSERT_TRUE(again) << error;
        // Comparing the two models shows what the writer loses. It cannot show a member the parser
        // ignores, since that is absent from both models; only the comparison with the file's text
        // below finds it.
        EXPECT_EQ(*again, *map);
        EXPECT_EQ(again->Write(), written);
        // The shipped files are the writer's own output.
        EXPECT_EQ(written, *text);
    }
}

// Where the stage rows and the arena builder rely on the authored content.
TEST(ArenaMapFile, AuthoredArenasHaveTheirGridGroupsAndFreeSpawnTiles) {
    // The groups are in file order, and the free spots are world positions, where one tile is two
    // units wide.
    struct Expect {
        std::string scene;
        int rows, entries, chapter;
        std::vector<int> groups;
        std::vector<engine::Vector3> freeSpots;
    };
    const std::vector<Expect> arenas = {
        {"1001", 11, 15, 1, {1, 2}, {}},
        {"1002", 11, 17, 1, {1, 2, 3, 4}, {}},
        {"1003", 11, 15, 1, {1, 2, 3}, {}},
        {"1004", 11, 13, 1, {1, 2}, {}},
        {"1005", 13, 17, 6, {1}, {}},
        {"5010", 11, 45, 1, {1, 2, 3}, {{19, 0, 82}, {11, 0, 58}, {11, 0, 82}, {3, 0, 82}}},
    };
    for (const auto& expect : arenas) {
        SCOPED_TRACE(expect.scene);
        const auto text = engine::FileSystem::ReadText(Arena(expect.scene));
        ASSERT_TRUE(text);
        // No error text is wanted here, so the parser is given a null pointer for it.
        const auto map = ArenaMapFile::Parse(*text, expect.scene, nullptr);
        ASSERT_TRUE(map);
        EXPECT_EQ(map->Rows(), expect.rows);
        EXPECT_EQ(map->Entries(), expect.entries);
        EXPECT_EQ(map->chapter, expect.chapter);
        std::vector<int> groups;
        for (const auto& g : map->monster) groups.push_back(g.group);
        EXPECT_EQ(groups, expect.groups);

        // Blocked tiles: water tiles and whatever an obstacle's footprint (2x2 per unit of scale) covers.
        std::set<std::pair<int, int>> blocked;
        // Water is recognised by the template's name. A tile whose id has no name counts as an
        // empty name and so as dry.
        for (int i = 0; i < map->Rows(); ++i)
            for (int j = 0; j < map->Entries(); ++j)
                if (map->NameOf(map->tile[i][j].id).value_or("").find("water") != std::string::npos)
                    blocked.insert({i, j});
        for (const auto& b : map->barrier) {
            const engine::Vector3 s = b.ScaleOrOne();
            // An odd number of quarter turns swaps the footprint's sides: 90 and -90 round to 1
            // and -1 and swap them, while 180 gives 2, remainder 0, and does not.
            const bool turned = std::fmod(std::round(b.rotate.y / 90.0f), 2.0f) != 0.0f;
            const float hx = turned ? s.z : s.x, hz = turned ? s.x : s.z;
            // Tile (i, j) has its centre at (2i, 2j), and a footprint of 2 per unit of scale
            // reaches exactly the scale to each side. The comparison is strict, so a centre on the
            // edge stays free: at x = 4 with scale 2 only row 2 is blocked, while at x = 5 rows 2
            // and 3 are.
            for (int i = 0; i < map->Rows(); ++i)
                for (int j = 0; j < map->Entries(); ++j)
                    if (std::abs(2.0f * i - b.pos.x) < hx && std::abs(2.0f * j - b.pos.z) < hz) blocked.insert({i, j});
        }
        // Finds the tile under a point and looks it up. The bounds come first because a tile
        // outside the grid is never in the blocked set and would pass as free. They also keep the
        // sum positive, so that the cast rounds down: x = 19 gives row 10 and z = 82 gives entry
        // 41.
        auto free = [&](const engine::Vector3& p) {
            if (p.x < 0 || p.z < 0 || p.x > 2.0f * (map->Rows() - 1) || p.z > 2.0f * (map->Entries() - 1)) return false;
            const int i = static_cast<int>((p.x + 1) * 0.5f), j = static_cast<int>((p.z + 1) * 0.5f);
            return !blocked.count({i, j});
        };
        for (const auto& g : map->monster) {
            EXPECT_FALSE(g.spawns.empty()) << "group " << g.group;
            for (const auto& s : g.spawns) {
                EXPECT_TRUE(free(s.pos)) << "group " << g.group << " at " << FormatArenaVector(s.pos);
                EXPECT_TRUE(map->EnemyIdOf(s.id)) << "group " << g.group;
            }
        }
        // Fatal, unlike the checks around it, because the next line reads through the optional.
        ASSERT_TRUE(map->role);
        EXPECT_TRUE(free(map->role->pos));
        for (const auto& spot : expect.freeSpots) EXPECT_TRUE(free(spot)) << FormatArenaVector(spot);
    }
}

TEST(ArenaMapFile, WritesVectorsWithAtMostThreeDecimals) {
    // Zeros at the end are dropped, and so is the sign of a value that rounds to zero: -0.0004
    // becomes "0", not "-0".
    const std::vector<std::pair<float, std::string>> cases = {
        {0.0f, "0"},     {-0.0f, "0"},      {2.0f, "2"},
        {1.5f, "1.5"},   {-1.25f, "-1.25"}, {0.1234f, "0.123"},
        {-0.0004f, "0"}, {100.0f, "100"},   {1234.5678f, "1234.568"},
        {0.1f, "0.1"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatArenaVector({value, 0.0f, 1.0f}), "(" + text + ", 0, 1)") << value;
}

TEST(ArenaMapFile, ReadsVectorsWithBlanksBracketsAndExtraParts) {
    // Brackets are optional, a plus sign and an exponent are accepted, and whatever follows the
    // third number is ignored even if it is no number. Fewer than three numbers are refused, as
    // the malformed cases further down show.
    const std::vector<std::pair<std::string, engine::Vector3>> cases = {
        {"(1, 2, 3)", {1, 2, 3}}, {"(1,2,3)", {1, 2, 3}},         {" ( 1.5 , -2 , 3e1 ) ", {1.5f, -2, 30}},
        {"4, 5, 6", {4, 5, 6}},   {"(1, 2, 3, junk)", {1, 2, 3}}, {"(+1, 0, 0)", {1, 0, 0}},
    };
    for (const auto& [text, expected] : cases) {
        const auto map = ParseOk(WithGrid(R"J(,"role":{"pos":")J" + text + R"J(","rotate":"(0, 0, 0)"})J"));
        ASSERT_TRUE(map.role) << text;
        EXPECT_EQ(map.role->pos, expected) << text;
    }
}

TEST(ArenaMapFile, AMapWithoutOptionalSectionsWritesOnlyTheAlwaysWrittenMembers) {
    const auto map =
        ParseOk(R"J({"chapter": 3,"tile": [[{"id":1,"rotate":"(0, 90, 0)"},{"id":1,"rotate":"(0, 0, 0)"}]]})J");
    EXPECT_EQ(map.Rows(), 1);
    EXPECT_EQ(map.Entries(), 2);
    EXPECT_FALSE(map.tile[0][0].pos); // sits at (2i, 0, 2j)
    EXPECT_TRUE(map.barrier.empty() && map.adorn.empty() && map.monster.empty());
    EXPECT_FALSE(map.customPrfabPresent);
    EXPECT_FALSE(map.role);
    EXPECT_FALSE(map.NameOf(1)); // no id table: no name resolves
    // The ground, the role and the id table are written even when the map has none. Reading this
    // text back therefore gives a map with a role at the origin, although the first map had no
    // role.
    EXPECT_EQ(map.Write(), R"J({"chapter":3,"tile":[[{"id":1,"rotate":"(0, 90, 0)"},{"id":1,"rotate":"(0, 0, 0)"}]],)J"
                           R"J("ground":{},"role":{"pos":"(0, 0, 0)","rotate":"(0, 0, 0)"},"idMaps":{}})J");
}

TEST(ArenaMapFile, KeepsEmptyGroupsAbsentSectionsAndOptionalMembersApart) {
    // Group 2 stands before group -1 so that sorting the groups by number would be noticed.
    const auto map = ParseOk(WithGrid(
        R"J(,"barrier":[{"id":3,"pos":"(2, 0, 2)","rotate":"(0, 0, 0)"}],"monster":{"2":[],"-1":[{"id":2,"pos":"(0, 0, 0)","rotate":"(0, 0, 0)"}]},)J"
        R"J("ground":{"adorn":[{"id":3,"pos":"(-4, 0, 0)","scale":"(2, 2, 2)","rotate":"(0, 0, 0)"}]},"customPrfab":[],)J"
        R"J("role":{"pos":"(0, 0, 4)","rotate":"(0, 0, 0)"})J"));
    ASSERT_EQ(map.barrier.size(), 1u);
    // An absent scale stays absent in the model, and ScaleOrOne supplies the default only when
    // asked. Storing the default instead would make the writer unable to tell the two apart.
    EXPECT_FALSE(map.barrier[0].scale);
    EXPECT_EQ(map.barrier[0].ScaleOrOne(), engine::Vector3::one());
    ASSERT_EQ(map.monster.size(), 2u); // file order, an empty group kept
    EXPECT_EQ(map.monster[0].group, 2);
    EXPECT_TRUE(map.monster[0].spawns.empty());
    EXPECT_EQ(map.monster[1].group, -1);
    // The lookup takes two steps: the spawn's id 2 leads to the name "10101" in the table, and
    // that name is read as the enemy's number.
    EXPECT_EQ(map.EnemyIdOf(map.monster[1].spawns[0].id), 10101);
    EXPECT_TRUE(map.groundTile.empty());
    ASSERT_EQ(map.groundAdorn.size(), 1u);
    EXPECT_EQ(map.groundAdorn[0].scale, engine::Vector3(2, 2, 2));
    EXPECT_TRUE(map.customPrfabPresent); // present though empty: the builder drops its free objects
    EXPECT_TRUE(map.customPrfab.empty());

    const std::string text = map.Write();
    // The adorn list follows the opening brace directly, which shows that the empty ground tile
    // list was left out.
    EXPECT_NE(text.find(R"J("ground":{"adorn":[)J"), std::string::npos) << text;
    EXPECT_NE(text.find(R"J("customPrfab":[])J"), std::string::npos) << text;
    EXPECT_NE(text.find(R"J("monster":{"2":[],"-1":[)J"), std::string::npos) << text;
    EXPECT_EQ(ParseOk(text), map);
}

TEST(ArenaMapFile, FreeObjectsNameTheirTemplateAndIgnoreABadScale) {
    // Free objects carry the template's name as their id instead of a number from the table. The
    // unreadable scale "big" only leaves the scale unset, whereas a bad scale in the adorn list
    // refuses the whole map.
    const auto map = ParseOk(WithGrid(
        R"J(,"customPrfab":[{"id":"Custom_torch_1_601","pos":"(1, 0, 1)","scale":"(1, 2, 1)","rotate":"(0, 45, 0)"},)J"
        R"J({"id":"Custom_torch_1_601","pos":"(3, 0, 1)","scale":"big","rotate":"(0, 0, 0)"}])J"));
    ASSERT_EQ(map.customPrfab.size(), 2u);
    EXPECT_EQ(map.customPrfab[0].id, "Custom_torch_1_601");
    EXPECT_EQ(map.customPrfab[0].scale, engine::Vector3(1, 2, 1));
    EXPECT_EQ(map.customPrfab[0].rotate, engine::Vector3(0, 45, 0));
    EXPECT_FALSE(map.customPrfab[1].scale);
}

TEST(ArenaMapFile, TheFirstNameListedWithAnIdWins) {
    const auto map =
        ParseOk(R"J({"chapter":1,"tile":[[{"id":1,"rotate":"(0, 0, 0)"}]],"idMaps":{"A":4,"B":1,"C":4}})J");
    // Ids 4 and 1 are listed as A, B, C, and both A and C claim 4; the earlier entry gives the
    // name.
    EXPECT_EQ(map.NameOf(4), "A");
    EXPECT_EQ(map.NameOf(1), "B");
    EXPECT_FALSE(map.NameOf(2));
    EXPECT_FALSE(map.EnemyIdOf(4)); // "A" is no enemy id
}

TEST(ArenaMapFile, IdsAreGivenByFirstUseWithoutTheCloneSuffix) {
    ArenaMapFile map;
    // The suffix is removed before the lookup, so the plain name two lines below finds the same id
    // 1. Repeated suffixes all go, as "10101" shows.
    EXPECT_EQ(map.IdFor("Tile_floor_1_101(Clone)"), 1);
    EXPECT_EQ(map.IdFor("Tile_floor_1_102"), 2);
    EXPECT_EQ(map.IdFor("Tile_floor_1_101"), 1);
    EXPECT_EQ(map.IdFor("10101(Clone)(Clone)"), 3);
    EXPECT_EQ(map.idMaps, (std::vector<std::pair<std::string, int>>{
                              {"Tile_floor_1_101", 1}, {"Tile_floor_1_102", 2}, {"10101", 3}}));
    // A table read from a file keeps its ids; a new name still gets count + 1.
    ArenaMapFile read = ParseOk(R"J({"chapter":1,"tile":[[{"id":7,"rotate":"(0, 0, 0)"}]],"idMaps":{"X":7}})J");
    EXPECT_EQ(read.IdFor("X"), 7);
    // The table holds one entry, so the new name gets 1 + 1 = 2; the highest id in use, 7, plays
    // no part.
    EXPECT_EQ(read.IdFor("Y"), 2);
}

TEST(ArenaMapFile, WritesNamesAndFreeObjectIdsAsEscapedUtf8) {
    ArenaMapFile map;
    // The quotes in the name must be escaped in the written text, while the other characters stay
    // as they are.
    map.tile = {{ArenaTileEntry{map.IdFor("地砖\"1\""), std::nullopt, {}}}};
    map.customPrfabPresent = true;
    map.customPrfab.push_back({"火把\\1", {}, std::nullopt, {}});
    // The writer puts out a role in any case, so the map needs one to equal what is read back.
    map.role = ArenaRole{};
    const std::string text = map.Write();
    EXPECT_NE(text.find(R"J("地砖\"1\"":1)J"), std::string::npos) << text;
    // This also covers the backslash in the free object's id: written without escaping, it would
    // form an invalid JSON escape and the text would not parse.
    EXPECT_EQ(ParseOk(text), map);
}

TEST(ArenaMapFile, RefusesMalformedContentNamingTheField) {
    const std::string rot = R"J("rotate":"(0, 0, 0)")J";
    const std::string pos = R"J("pos":"(0, 0, 0)")J";
    // Each text is paired with the start of its expected message. 2.0 is refused although it is
    // whole, and 4294967297 is 2^32 + 1, which would turn into the valid id 1 if it were cut to 32
    // bits. Group keys are compared as numbers, so "01" repeats "1".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{\"chapter\": 1, \"tile\": [", "not JSON: "},
        {"[1, 2]", "not a JSON object"},
        {R"J({"tile":[[{"id":1,)J" + rot + "}]]}", "chapter: missing"},
        {R"J({"chapter":1.5,"tile":[[{"id":1,)J" + rot + "}]]}", "chapter: not an integer"},
        {R"J({"chapter":"1","tile":[[{"id":1,)J" + rot + "}]]}", "chapter: not an integer"},
        {R"J({"chapter":1})J", "tile: missing"},
        {R"J({"chapter":1,"tile":[]})J", "tile: no rows"},
        {R"J({"chapter":1,"tile":{}})J", "tile: not an array"},
        {R"J({"chapter":1,"tile":[[{"id":1,)J" + rot + R"J(}],[]]})J", "tile[1]: 0 entries where the first row has 1"},
        {R"J({"chapter":1,"tile":[[{)J" + rot + "}]]}", "tile[0][0].id: missing"},
        {R"J({"chapter":1,"tile":[[{"id":2.0,)J" + rot + "}]]}", "tile[0][0].id: not an integer"},
        {R"J({"chapter":1,"tile":[[{"id":4294967297,)J" + rot + "}]]}", "tile[0][0].id: integer out of range"},
        {R"J({"chapter":1,"tile":[[{"id":1,"rotate":"(0, 0)"}]]})J",
         "tile[0][0].rotate: not a string of three numbers"},
        {R"J({"chapter":1,"tile":[[{"id":1,"rotate":"(0, x, 0)"}]]})J",
         "tile[0][0].rotate: not a string of three numbers"},
        {R"J({"chapter":1,"tile":[[{"id":1,"rotate":"(0, nan, 0)"}]]})J",
         "tile[0][0].rotate: not a string of three numbers"},
        {R"J({"chapter":1,"tile":[[{"id":1,"rotate":[0,0,0]}]]})J", "tile[0][0].rotate: not a string of three numbers"},
        {R"J({"chapter":1,"tile":[[{"id":1,"pos":"","rotate":"(0, 0, 0)"}]]})J",
         "tile[0][0].pos: not a string of three numbers"},
        {R"J({"chapter":1,"tile":[[7]]})J", "tile[0][0]: not an object"},
        {WithGrid(R"J(,"barrier":[{"id":3,)J" + rot + "}]"), "barrier[0].pos: missing"},
        {WithGrid(R"J(,"adorn":[{"id":3,)J" + pos + R"J(,"scale":"(1, 1)",)J" + rot + "}]"),
         "adorn[0].scale: not a string of three numbers"},
        {WithGrid(R"J(,"ground":{"tile":[{"id":3,)J" + pos + "}]}"), "ground.tile[0].rotate: missing"},
        {WithGrid(R"J(,"ground":[])J"), "ground: not an object"},
        {WithGrid(R"J(,"monster":{"0":[]})J"), R"J(monster["0"]: group key is not a decimal integer other than 0)J"},
        {WithGrid(R"J(,"monster":{"one":[]})J"),
         R"J(monster["one"]: group key is not a decimal integer other than 0)J"},
        {WithGrid(R"J(,"monster":{" 1":[]})J"), R"J(monster[" 1"]: group key is not a decimal integer other than 0)J"},
        {WithGrid(R"J(,"monster":{"1":[],"01":[]})J"), R"J(monster["01"]: repeats group 1)J"},
        {WithGrid(R"J(,"monster":{"1":{}})J"), R"J(monster["1"]: not an array)J"},
        {WithGrid(R"J(,"monster":{"1":[{"id":9,)J" + pos + "," + rot + "}]}"),
         R"J(monster["1"][0].id: id 9 names no template in idMaps)J"},
        {WithGrid(R"J(,"monster":{"1":[{"id":1,)J" + pos + "," + rot + "}]}"),
         R"J(monster["1"][0].id: id 1 names "Tile_floor_1_101", not an enemy id)J"},
        {WithGrid(R"J(,"customPrfab":[{"id":5,)J" + pos + "," + rot + "}]"), "customPrfab[0].id: not a string"},
        {WithGrid(R"J(,"role":{)J" + pos + "}"), "role.rotate: missing"},
        {R"J({"chapter":1,"tile":[[{"id":1,)J" + rot + R"J(}]],"idMaps":{"A":"1"}})J",
         R"J(idMaps["A"]: not an integer)J"},
    };
    // The prefix "Map/t.json: " is 12 characters long. Only the start is compared, because the
    // JSON library's own wording may follow "not JSON: ".
    for (const auto& [text, error] : cases)
        EXPECT_EQ(ParseError(text).substr(0, 12 + error.size()), "Map/t.json: " + error) << text;
}

} // namespace
