/*
 * Checks how chapter maps are generated, advanced room by room, saved and loaded again. A map is a
 * grid of rows by three columns in which each cell holds a room kind, a state and links to the
 * columns of the next row. Generation draws from the shared engine random state and depends on the
 * static game mode, so the helpers set both before they ask for a map. The run tests set the
 * entered room first and then pass it, because passing works on the room last entered. The restart
 * tests reset the store and the engine, so what they read afterwards has to come from saved data.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "battle/BattleDataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "framework/VrelExtend.h"
#include "framework/events/GameEvent.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/save/DataCoder.h"
#include "map/chapter/PlayerMapManager.h"
#include "meta/daily/AchievementManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "run/GameManager.h"
#include "run/RoomEventManager.h"
#include "run/RoomTables.h"
#include "tests/framework/save/SaveTestSupport.h"
#include "tests/support/TestEnv.h"

namespace {

using Grid = PlayerMapManager::Grid;
using Row = PlayerMapManager::Row;

// Each cell as its kind digit and its links as a bit mask, rows bottom up.
std::string Compact(const Grid& g) {
    // Bit k of the mask is the link to column k of the next row. A normal room, kind 1, with links
    // {0, 1, 1} gives mask 2 + 4 = 6 and prints as "16". XSize counts the rows and YSize the
    // columns. Room states and ids are left out, so two maps that differ in those alone print the
    // same text.
    std::string out;
    for (int r = 0; r < g.XSize(); ++r) {
        if (r) out += '/';
        for (int c = 0; c < g.YSize(); ++c) {
            int mask = 0;
            for (size_t k = 0; k < g(r, c).lineList.size(); ++k) mask |= g(r, c).lineList[k] << k;
            out += std::to_string(static_cast<int>(g(r, c).roomType)) + std::to_string(mask);
        }
    }
    return out;
}

class ChapterMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PlayerMapManager::LoadTables());
        // The mode is static and NewMap changes it, so each test starts again from the normal one.
        GameManager::gameSchemaType = GameSchemaType::NormalSchema;
    }
    // A new run's map of a chapter and floor in a mode, from a seed.
    static Grid NewMap(GameSchemaType mode, int chapter, int floor, uint64_t seed) {
        // The mode and the seed have to be set before the two creation calls, with no other random
        // draw after InitState; otherwise the same seed would stop giving the same map. The 3 is
        // the number of columns. The key is filled in here for the maps that are saved or checked
        // against the tables.
        GameManager::gameSchemaType = mode;
        engine::Random::InitState(seed);
        Grid g = PlayerMapManager::CreateOneLineMap(PlayerMapManager::CreateOnMap({chapter, floor}, 3));
        g.chapterFloorKey = {chapter, floor};
        return g;
    }
    // An endless map of one chapter: the other endless chapter was the last one.
    static Grid Endless(int chapter, uint64_t seed) {
        EndLessDeepManager::SetEndLessDeepdifficulty(3);
        // Endless generation avoids the chapter played last, so naming the other one steers it to
        // the wanted chapter: for chapter 1 the last one is set to 2.
        PlayerMapManager::SetLastEndLessMapChapter(chapter == 1 ? 2 : 1);
        return NewMap(GameSchemaType::EndlessDeepSchema, chapter, 1, seed);
    }
    static void Enter(int row, int column) {
        const Grid* map = PlayerMapManager::CurrentMap();
        ASSERT_TRUE(map);
        // Records the entered room and nothing more. It does not ask whether the room is open, so
        // a test can enter a room that has not been opened by a link.
        RoomEventManager::Instance().playerEnterOneRoomData.SetValue((*map)(row, column));
    }
    static std::string States(int row) {
        // One digit per column: 0 is closed, 1 is passed and 2 may be entered. "100" is therefore
        // a row whose first room was passed while the others were shut.
        std::string s;
        for (int c = 0; c < 3; ++c)
            s += std::to_string(static_cast<int>((*PlayerMapManager::CurrentMap())(row, c).roomState));
        return s;
    }
};

TEST_F(ChapterMapTest, MapsPerChapterAndSeedMatchTheCatalogue) {
    std::ostringstream lines;
    // Four story maps and two endless chapters with 20 seeds each make 120 lines. A change in the
    // order or number of random draws shows up here even if the new maps obey the rules.
    for (auto [chapter, floor] : std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {2, 1}, {3, 1}})
        for (uint64_t seed = 1; seed <= 20; ++seed)
            lines << "story " << chapter << "-" << floor << " seed " << seed << ": "
                  << Compact(NewMap(GameSchemaType::NormalSchema, chapter, floor, seed)) << "\n";
    for (int chapter : {1, 2})
        for (uint64_t seed = 1; seed <= 20; ++seed) {
            const Grid g = Endless(chapter, seed);
            EXPECT_EQ(EndLessDeepManager::EndLessEnterChapter(), chapter);
            lines << "endless " << chapter << " seed " << seed << ": " << Compact(g) << "\n";
        }
    const std::string path = arpg::test::SourceAssetsDir() + "/../tests/map/chapter/data/chapter_maps.txt";
    // With the variable set, the file is rewritten and the test is skipped, so a run that compared
    // nothing does not count as a pass.
    if (std::getenv("ARPG_WRITE_CATALOGUE")) {
        std::ofstream(path) << lines.str();
        GTEST_SKIP() << "catalogue written to " << path;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream want;
    want << in.rdbuf();
    EXPECT_EQ(lines.str(), want.str());
}

TEST_F(ChapterMapTest, AStoryMapFollowsItsTable) {
    const Grid g = NewMap(GameSchemaType::NormalSchema, 1, 1, 1);
    ASSERT_EQ(g.XSize(), 8);
    // The generator also leaves the middle row behind in EndLessDeepManager, here row 3, even for
    // a story map.
    EXPECT_EQ(EndLessDeepManager::CurrentDiffMiddleRoomRow(), 3);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(g(0, c).roomState, RoomState::CanPass);
        EXPECT_EQ(g(1, c).roomState, RoomState::NoPass);
        EXPECT_EQ(g(6, c).roomType, RoomType::CampRoom) << "the camp row stands before the boss";
    }
    EXPECT_EQ(g(7, 1).roomType, RoomType::BossRoom);
    EXPECT_FALSE(PlayerMapManager::MisfitWithTables({1, 1}, g));
    // The key is chapter times 10000 plus floor: 2 * 10000 + 3 = 20003. The store tests below use
    // 10001 for chapter 1, floor 1.
    EXPECT_EQ(PlayerMapManager::GetChapterMapSaveKey(ChapterFloorKey(2, 3).GetUnionKey()), "_CMSK-20003");
}

// Holds for each of the 40 maps whatever the seed: one room in the first row and one in the last,
// a way up from each room below the boss, and a link from below into each room above the first
// row. Together these mean that no path ends early and no room is out of reach.
TEST_F(ChapterMapTest, EndlessMapsKeepTheirRules) {
    for (int chapter : {1, 2})
        for (uint64_t seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(std::to_string(chapter) + " seed " + std::to_string(seed));
            const Grid g = Endless(chapter, seed);
            const int rows = g.XSize();
            ASSERT_EQ(rows, chapter == 1 ? 12 : 14);
            auto exists = [&](int r, int c) { return g(r, c).roomType != RoomType::Null; };
            int first = 0, last = 0;
            for (int c = 0; c < 3; ++c) first += exists(0, c), last += exists(rows - 1, c);
            EXPECT_EQ(first, 1);
            EXPECT_EQ(last, 1);
            // Endless maps have their boss in column 0, while the story map above has it in column
            // 1.
            EXPECT_EQ(g(rows - 1, 0).roomType, RoomType::BossRoom);
            for (int r = 0; r + 1 < rows; ++r)
                for (int c = 0; c < 3; ++c) {
                    if (!exists(r, c)) continue;
                    bool up = false;
                    for (int n = 0; n < 3; ++n)
                        if (g(r, c).lineList[n]) {
                            up = true;
                            EXPECT_TRUE(exists(r + 1, n)) << "a link to no room at " << r << "," << c;
                            // The camp row, rows - 2, is exempt because its rooms all lead to
                            // column 0, which from column 2 is a step of two.
                            if (r + 2 < rows) {
                                EXPECT_LE(std::abs(n - c), 1) << "links below the camp row go to neighbours only";
                            }
                        }
                    EXPECT_TRUE(up) << "room " << r << "," << c << " has no way up";
                    if (r == rows - 2) {
                        EXPECT_EQ(g(r, c).lineList[0], 1) << "the boss is reached from every room";
                        EXPECT_EQ(g(r, c).roomType, RoomType::CampRoom);
                    }
                }
            for (int r = 1; r < rows; ++r)
                for (int c = 0; c < 3; ++c) {
                    if (!exists(r, c)) continue;
                    bool reached = false;
                    // The lower room has to exist too: a link left on an empty cell would not
                    // count as a way in.
                    for (int b = 0; b < 3; ++b) reached |= exists(r - 1, b) && g(r - 1, b).lineList[c] == 1;
                    EXPECT_TRUE(reached) << "room " << r << "," << c << " is reached by no link";
                }
        }
}

TEST_F(ChapterMapTest, ANextRowAtChanceZeroAndOne) {
    struct Case {
        int row;
        float chance;
        std::string kinds;                   // the current row's kinds left, by column
        std::vector<std::vector<int>> links; // the rows below's links, by column
    };
    // A chance of 0 or 1 is used to make the outcome plain. At 0 each lower room gets one link: on
    // row 1 the links go 0 to 1, 1 to 2 and 2 to 2, so column 0 is reached by none and becomes
    // Null, giving "011". Row 2 leans the other way and loses column 2. At 1 on row 1 the straight
    // links are added as well, so all three rooms stay.
    const Case cases[] = {
        {1, 0.0f, "011", {{0, 1, 0}, {0, 0, 1}, {0, 0, 1}}},
        {2, 0.0f, "110", {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
        {1, 1.0f, "111", {{1, 1, 0}, {0, 1, 1}, {0, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " at " + std::to_string(c.chance));
        Row last, current;
        for (int col = 0; col < 3; ++col) {
            last.emplace_back(RoomType::NormalRoom, 1, c.row - 1, col, 3);
            current.emplace_back(RoomType::EventRoom, 2, c.row, col, 3);
        }
        engine::Random::InitState(7);
        // Changes both arguments: the lower row receives its links and the rooms of the current
        // row that get none are set to Null.
        PlayerMapManager::CreateNextRow(current, last, c.chance);
        std::string kinds;
        for (const auto& room : current) kinds += room.roomType == RoomType::Null ? '0' : '1';
        EXPECT_EQ(kinds, c.kinds);
        for (int col = 0; col < 3; ++col) EXPECT_EQ(last[col].lineList, c.links[col]) << col;
    }
}

TEST_F(ChapterMapTest, EndlessBlocksAvoidTheLastChapterAndFollowTheLayer) {
    struct Case {
        int layer, played, lastChapter, wantChapter;
    };
    // Layer 1 of a player new to endless reads layer 1; later players read -1 (chapter 1 only).
    const Case cases[] = {{3, 0, 2, 1}, {3, 0, 1, 2}, {1, 0, 0, 1}, {1, 5, 0, 1}, {1, 0, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.layer) + "/" + std::to_string(c.lastChapter));
        EndLessDeepManager::SetEndLessDeepdifficulty(c.layer);
        PlayerMapManager::SetLastEndLessMapChapter(c.lastChapter);
        engine::Random::InitState(3);
        const auto ids = PlayerMapManager::GetEndLessSchemaCareteIdList(0, 0);
        ASSERT_FALSE(ids.empty());
        // The hundreds of an id name its chapter, so integer division by 100 gives 1 for ids from
        // 100 to 199.
        for (int id : ids) EXPECT_EQ(id / 100, c.wantChapter) << id;
    }
}

// A run of N fights over a room whose pool holds N stages meets each stage once; the next draw,
// with the pool used up, repeats one and says so. Each passed room kind counts its achievement.
TEST_F(ChapterMapTest, ARunMeetsEveryStageOfItsPoolOnceBeforeOneRepeats) {
    GameManager::SaveIsNewGame(true);
    RoomEventManager::SetCurChapterFloor(1, 1);
    auto* run = engine::GameObject::Create("Run")->AddComponent<BattleDataManager>();
    run->Init();
    RoomStaticInfo pool;
    pool.scene = {10101, 10102, 10103, 10104, 10106};
    const int n = static_cast<int>(pool.scene.size());
    const Grid& map = PlayerMapManager::GetChapterMapInfo({1, 1}).Value();
    ASSERT_GE(map.XSize(), n);
    // Seeded after the map was made, so the stage draws do not depend on how many numbers the map
    // generation used.
    engine::Random::InitState(7);
    std::multiset<int32_t> met;
    std::map<int, int> wantAchievements;
    for (int row = 0; row < n; ++row) {
        // Takes the first open room from the left. The search stops at column 2, which is then
        // entered without a check.
        int column = 0;
        while (column < 2 && (*PlayerMapManager::CurrentMap())(row, column).roomState != RoomState::CanPass) ++column;
        Enter(row, column);
        const int32_t stage = pool.GetRoomSceneStageID();
        met.insert(stage);
        RoomEventManager::Instance().enterSceneID = stage;
        const RoomType kind = (*PlayerMapManager::CurrentMap())(row, column).roomType;
        // 0 stands for a room kind without an achievement, so those kinds are not expected to
        // count.
        if (const int a = PlayerMapManager::PassedRoomAchievement(kind)) ++wantAchievements[a];
        PlayerMapManager::PassRoomRefreshMap();
    }
    // A multiset keeps repeats: five draws with one stage met twice would differ from the pool
    // here, where a plain set of the pool's size might hide which draw went wrong.
    EXPECT_EQ(met, std::multiset<int32_t>(pool.scene.begin(), pool.scene.end()));
    EXPECT_EQ(run->UsedStageID.Value(), std::set<int32_t>(pool.scene.begin(), pool.scene.end()));
    for (const auto& [kind, count] : wantAchievements)
        EXPECT_EQ(AchievementManager::GetAchievementValue(static_cast<AchievementType>(kind)), count);
    Vrel::test::LogCatcher log;
    // All five stages are used by now. The draw still has to return a stage of the pool, so a run
    // can go on, and the log tells that the pool was too small.
    const int32_t again = pool.GetRoomSceneStageID();
    EXPECT_TRUE(met.count(again));
    EXPECT_TRUE(log.HasError("关卡数量不够"));
}

TEST_F(ChapterMapTest, ARunMapIsSavedAdvancedAndResumedAfterARestart) {
    GameManager::SaveIsNewGame(true);
    RoomEventManager::SetCurChapterFloor(1, 1);
    std::vector<int> events;
    auto listener =
        Vrel::VrelExtend::AddEventListener(nullptr, PlayerMapManager::kRefreshEvent, [&](Vrel::GameEvent& e) {
            // -99 marks an event that came without its argument, so it cannot be mistaken for -1,
            // which an ordinary pass sends.
            events.push_back(e.Arg<int>(0) ? *e.Arg<int>(0) : -99);
        });
    // A copy, not a reference: the passes below change the live map, and the links expected for
    // row 1 are read from the state before them.
    const Grid first = PlayerMapManager::GetChapterMapInfo({1, 1}).Value();
    EXPECT_FALSE(GameManager::isNewGame) << "the run is under way once its map exists";
    // The same object must come back, since a second request that generated again would throw away
    // the run's progress.
    EXPECT_EQ(&PlayerMapManager::GetChapterMapInfo({1, 1}), &PlayerMapManager::GetChapterMapInfo({1, 1}));

    // Room by room: the passed room's links open the next row; a story room opens all of it.
    Enter(0, 0);
    PlayerMapManager::PassRoomRefreshMap();
    EXPECT_EQ(States(0), "100");
    std::string want;
    for (int c = 0; c < 3; ++c) want += first(0, 0).lineList[c] ? "2" : "0";
    EXPECT_EQ(States(1), want);
    // Room 1,1 may not have been opened by the first pass; Enter does not check, and the pass
    // still closes the row down to "010".
    Enter(1, 1);
    PlayerMapManager::PassRoomRefreshMap();
    EXPECT_EQ(States(1), "010");
    {
        Vrel::test::LogCatcher log;
        const Grid before = *PlayerMapManager::CurrentMap();
        // The run stands on row 1, so a transfer to row 1 leads nowhere. It is refused with a log
        // line. Compact does not show states, so States is checked as well.
        PlayerMapManager::PassRoomRefreshMap(1);
        EXPECT_TRUE(log.HasError("无法传送到第1行"));
        EXPECT_EQ(Compact(before), Compact(*PlayerMapManager::CurrentMap()));
        EXPECT_EQ(States(1), "010");
    }
    // A transfer opens the boss row at once.
    Enter(2, 0);
    PlayerMapManager::PassRoomRefreshMap(7);
    EXPECT_EQ(States(7), "020");
    // Two ordinary passes send -1 and the transfer sends its target row 7. The refused transfer is
    // missing from the list, so it sent no refresh.
    EXPECT_EQ((std::vector<int>{-1, -1, 7}), events);
    const Grid passed = *PlayerMapManager::CurrentMap();
    // The listener holds a reference to the local events vector, so it is removed before the
    // engine reset and before the test ends.
    Vrel::VrelExtend::RemoveEventListener(nullptr, listener);

    Vrel::test::RestartStore();
    engine::Engine::Reset();
    ASSERT_TRUE(PlayerMapManager::LoadTables());
    GameManager::LoadIsNewGame();
    EXPECT_FALSE(GameManager::isNewGame);
    // Nothing may be left in memory here; otherwise the comparison below would not show that the
    // map came from the store.
    ASSERT_FALSE(PlayerMapManager::HasCurrentMap());
    EXPECT_EQ(PlayerMapManager::GetChapterMapInfo({RoomEventManager::curChapter(), RoomEventManager::curFloor()})
                  .Value()
                  .CloneToArray2(),
              passed.CloneToArray2());
    // One entry for each of the rooms passed before the restart: 0,0, then 1,1, then 2,0.
    EXPECT_EQ(PlayerMapManager::GetPlayerPassRoomTypes().size(), 3u);

    // The end of the run: the next request makes a new map.
    PlayerMapManager::PlayerDadaRemoveMap();
    EXPECT_TRUE(GameManager::isNewGame);
    EXPECT_FALSE(PlayerMapManager::HasCurrentMap());
    PlayerMapManager::GetChapterMapInfo({1, 1});
    EXPECT_EQ(States(0), "222");
    // The transfer had opened the boss row of the old map. Seeing it closed shows that this is a
    // new map and not the saved one.
    EXPECT_EQ(States(7), "000");
}

TEST_F(ChapterMapTest, ASavedMapThatNoLongerFitsTheTablesIsMadeAnew) {
    struct Case {
        const char* what;
        std::function<void(Grid&)> breakIt;
        const char* why;
    };
    // Each case damages a valid saved map in one way. The table asks for 8 rows of 3 columns, so
    // (8, 2) has the wrong width and (5, 3) the wrong height. In the last case cell 3,0 claims to
    // lie in row 9, so its own position contradicts its place in the grid.
    const Case cases[] = {
        {"unknown room id", [](Grid& g) { g(2, 1).roomID = 99999; }, "room id 99999"},
        {"wrong columns", [](Grid& g) { g.RenewCapicity(8, 2); }, "columns"},
        {"wrong rows", [](Grid& g) { g.RenewCapicity(5, 3); }, "5 rows"},
        {"a cell of another row", [](Grid& g) { g(3, 0).row = 9; }, "another cell"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameManager::isNewGame = false;
        Grid broken = NewMap(GameSchemaType::NormalSchema, 1, 1, 1);
        c.breakIt(broken);
        ASSERT_TRUE(Vrel::DataCoder::SaveValue(PlayerMapManager::GetChapterMapSaveKey(10001), broken));
        Vrel::test::RestartStore();
        engine::Engine::Reset();
        ASSERT_TRUE(PlayerMapManager::LoadTables());
        // Set again after the reset: the run has to count as already started, or the saved map
        // would not be looked at.
        GameManager::isNewGame = false;
        Vrel::test::LogCatcher log;
        const Grid& got = PlayerMapManager::GetChapterMapInfo({1, 1}).Value();
        EXPECT_TRUE(log.HasError(c.why));
        EXPECT_FALSE(PlayerMapManager::MisfitWithTables({1, 1}, got));
        // A second restart, so the check below reads what was written to the store and not the map
        // still held in memory.
        Vrel::test::RestartStore();
        EXPECT_FALSE(PlayerMapManager::MisfitWithTables(
            {1, 1}, Vrel::DataCoder::LoadValue<Grid>(PlayerMapManager::GetChapterMapSaveKey(10001))))
            << "the new map replaced the broken one in the store";
    }
}

} // namespace
