/*
 * Holds the room grid of each chapter and floor in use: it loads or generates the grid, opens and
 * closes rooms as the player moves up, and saves the result. GetChapterMapInfo is the centre: it
 * answers from a cache, then from the save if that fits the tables, and otherwise runs CreateOnMap
 * to place rooms and CreateOneLineMap to link them. That order matters, since linking reads the
 * kinds placed and the table ids left in the shared state. PassRoomRefreshMap then edits a copy of
 * the grid, saves it, and only afterwards tells the lines and the screen.
 */
#include "map/chapter/PlayerMapManager.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "battle/BattleDataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StateRegistry.h"
#include "framework/VrelExtend.h"
#include "framework/save/AutoSaveValue.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/StaticGroup.h"
#include "map/chapter/ChapterMapTables.h"
#include "map/chapter/MapRoomViews.h"
#include "meta/daily/AchievementManager.h"
#include "meta/daily/GuideManager.h"
#include "meta/modes/ChallengeModeManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "meta/modes/SmallGameModeManager.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "run/RoomEventManager.h"

namespace {

using Grid = PlayerMapManager::Grid;
using Row = PlayerMapManager::Row;
using Saved = Vrel::AutoSaveValue<Grid>;
using Story = Vrel::StaticGroup<StoryMapStaticInfo>;
using Blocks = Vrel::StaticGroup<MapStaticInfo>;

// The shared state behind the static methods. dict holds the maps in use by union key; each sits
// behind a unique_ptr, so a reference handed out by GetChapterMapInfo lasts until its entry is
// erased. careteId keeps the table ids picked by the latest CreateOnMap, which
// GetCreateLinePathDrop reads while the links are drawn.
struct State {
    std::map<int, std::unique_ptr<Saved>> dict;
    Vrel::AutoSaveValue<int32_t> lastEndLessMapChapter{PlayerMapManager::kLastEndLessMapChapterKey, 0};
    std::vector<int> careteId;
};

// Built on first use, and the registration below runs once with it, so go through S() instead of
// holding a second copy of the state.
State& S() {
    static State state;
    // Read from the save: starts over with the save too.
    [[maybe_unused]] static const bool kept = engine::StateRegistry::KeepAs(
        engine::StateLayer::Game, "PlayerMapManager", state, [] { return State{}; }, true);
    return state;
}

// StoryRows and GetCreateLinePathDrop read the tables without this check, so their callers must
// have run it first.
void EnsureTables() {
    if (!Story::HasReloaded() || !Blocks::HasReloaded()) PlayerMapManager::LoadTables();
}

// False when there is no user manager, so map building then takes the ordinary path.
bool InBattleGuide() {
    UserDataManager* user = UserDataManager::instance();
    return user && user->InBattleGuide();
}

engine::Random& Rng() { return engine::Random::Gameplay(); }

const char* KindName(RoomType t) {
    switch (t) {
    case RoomType::Null: return "none";
    case RoomType::NormalRoom: return "normal";
    case RoomType::StoryRoom: return "story";
    case RoomType::EventRoom: return "event";
    case RoomType::BoxRoom: return "box";
    case RoomType::EliteRoom: return "elite";
    case RoomType::StoreRoom: return "store";
    case RoomType::CampRoom: return "camp";
    case RoomType::BossRoom: return "boss";
    }
    // Reached only by a value outside the enum, such as a bad number cast to a kind.
    return "?";
}

// Gives a copy: changes to the row reach the grid only through PutRow, which expects at least as
// many cells as the grid has columns.
Row GetRow(const Grid& g, int r) {
    Row row;
    for (int c = 0; c < g.YSize(); ++c) row.push_back(g(r, c));
    return row;
}
void PutRow(Grid& g, int r, const Row& row) {
    for (int c = 0; c < g.YSize(); ++c) g(r, c) = row[static_cast<size_t>(c)];
}

// Takes the height from the first id alone, so all ids of one map are expected to agree on maxRow.
// An empty list or an id the table lacks gives 0, which CreateOnMap reports as a map without rows.
int StoryRows(const std::vector<int>& ids) {
    if (ids.empty()) return 0;
    auto row = Story::GetStaticInfoById(ids[0]);
    return row ? row->maxRow : 0;
}

// An empty count list therefore places no rooms, and an empty id list gives room id 0.
int First(const std::vector<int32_t>& list) { return list.empty() ? 0 : list[0]; }

// Every room id the chapter map tables (and the fixed tutorial map) can put on a map.
std::set<int32_t> KnownRoomIds() {
    // These ids repeat the ones in kRooms of GetNewNewGuideMap. Change both together, or a saved
    // tutorial map is refused on load and generated anew.
    std::set<int32_t> ids = {70001, 70002, 40003, 70004, 60101, 70005, 10001, 50101, 40006, 80007};
    for (const auto& [id, row] : Story::Infos())
        for (const RoomInfo& room : row->roomInfo)
            if (room.GetRoomType() != RoomType::Null) ids.insert(room.roomID);
    // Only the first id of each list counts, because the generator places only that one; a map
    // holding a later id did not come from these tables.
    for (const auto& [id, b] : Blocks::Infos())
        for (const auto* list :
             {&b->storyId, &b->eventId, &b->boxId, &b->eliteId, &b->storeId, &b->campId, &b->battleId, &b->bossId})
            if (!list->empty()) ids.insert((*list)[0]);
    return ids;
}

} // namespace

// Both files are read before the results are combined, so a failure of the first does not keep the
// second from loading.
bool PlayerMapManager::LoadTables() {
    const bool blocks = Blocks::ReloadFromJsonFile(MapStaticInfo::kTablePath);
    const bool story = Story::ReloadFromJsonFile(StoryMapStaticInfo::kTablePath);
    if (!blocks || !story) engine::Log::Error("PlayerMapManager: the chapter map tables did not load");
    return blocks && story;
}

const std::vector<int>& PlayerMapManager::careteId() { return S().careteId; }
void PlayerMapManager::SetCareteId(std::vector<int> ids) { S().careteId = std::move(ids); }
int32_t PlayerMapManager::LastEndLessMapChapter() { return S().lastEndLessMapChapter.Value(); }
void PlayerMapManager::SetLastEndLessMapChapter(int32_t chapter) { S().lastEndLessMapChapter.SetValue(chapter); }

// Returns the first reason why a saved grid cannot be used, or nullopt when it fits. The width is
// tested first because the cell loop below runs over maxColumnNum columns without asking the grid
// again.
std::optional<std::string> PlayerMapManager::MisfitWithTables(ChapterFloorKey key, const Grid& grid) {
    EnsureTables();
    if (grid.YSize() != maxColumnNum) return "it has " + std::to_string(grid.YSize()) + " columns, not 3";
    if (grid.XSize() <= 0) return std::string("it has no rows");
    if (!(grid.chapterFloorKey == key)) return std::string("it belongs to another chapter and floor");
    // The height the tables give this chapter and floor in the run's mode.
    std::set<int> heights;
    switch (GameManager::gameSchemaType) {
    case GameSchemaType::NormalSchema:
        heights.insert(StoryRows(GetNormalSchemaCareteIdList(key.chapter, key.floor)));
        break;
    case GameSchemaType::SmallGameModeSchma:
        heights.insert(StoryRows(GetSmallModeSchemaCareteIdList(key.chapter)));
        break;
    case GameSchemaType::ChallengeModeSchma:
        // Read straight from the table: GetChallengeSchemaCareteIdList would draw new random
        // chapters and overwrite the recorded segments just to learn the height.
        if (!Story::Infos().empty()) heights.insert(Story::Infos().begin()->second->maxRow);
        break;
    case GameSchemaType::EndlessDeepSchema:
        // The chapter of such a map was drawn at random and cannot be told from the key, so the
        // height of any block is accepted.
        for (const auto& [id, b] : Blocks::Infos()) heights.insert(b->maxRow);
        break;
    case GameSchemaType::SpecialModeSchema: heights.insert(0); break;
    }
    if (!heights.count(grid.XSize()))
        return "it has " + std::to_string(grid.XSize()) + " rows, which no map of the tables has";
    // Collected once before the loop, as it walks both tables.
    const std::set<int32_t> known = KnownRoomIds();
    for (int r = 0; r < grid.XSize(); ++r)
        for (int c = 0; c < maxColumnNum; ++c) {
            const OneMapRoomData& cell = grid(r, c);
            const std::string at = "room (" + std::to_string(r) + ", " + std::to_string(c) + ")";
            const int kind = static_cast<int>(cell.roomType);
            const int state = static_cast<int>(cell.roomState);
            // Cells carry their own coordinates, and PassRoomRefreshMap finds its place on the map
            // from a copied cell, so a wrong pair would change another room.
            if (cell.row != r || cell.column != c) return at + " names another cell";
            if (kind < 0 || kind > 8) return at + " has the kind " + std::to_string(kind);
            if (state < 0 || state > 2) return at + " has the state " + std::to_string(state);
            if (cell.lineList.size() != static_cast<size_t>(maxColumnNum)) return at + " does not have three links";
            for (int32_t f : cell.lineList)
                if (f != 0 && f != 1) return at + " has a link flag " + std::to_string(f);
            // Empty cells are exempt: CreateBeginRow, CreateNextRow and CreateEndRow remove a room
            // by clearing its kind and leave its id behind.
            if (cell.roomType != RoomType::Null && !known.count(cell.roomID))
                return at + " has the room id " + std::to_string(cell.roomID) + ", which the tables lack";
        }
    return std::nullopt;
}

// Finds the map in the cache, loads it, or generates it, so a plain read can create and save a new
// map. A cached map is returned without being checked against the tables again. Callers that must
// not cause generation use CurrentMap.
Vrel::AutoSaveValue<Grid>& PlayerMapManager::GetChapterMapInfo(ChapterFloorKey key) {
    State& s = S();
    const int union_ = key.GetUnionKey();
    if (auto it = s.dict.find(union_); it != s.dict.end()) return *it->second;
    auto value = std::make_unique<Saved>(GetChapterMapSaveKey(union_));
    bool loaded = false;
    // In a new game a saved map under this key is ignored even if it would fit. The misfit test
    // runs only when the key exists.
    if (!GameManager::isNewGame && Vrel::DataCoder::HasKey(value->Key())) {
        if (auto why = MisfitWithTables(key, value->Value()))
            engine::Log::Error("PlayerMapManager: the saved map \"" + value->Key() + "\" of chapter " +
                               std::to_string(key.chapter) + " floor " + std::to_string(key.floor) +
                               " does not fit the tables (" + *why + "); a new map is generated");
        else
            loaded = true;
    }
    if (!loaded) {
        // CreateOnMap must finish first: it sets the kinds and the careteId list that the link
        // step works from.
        Grid grid = CreateOneLineMap(CreateOnMap(key, maxColumnNum));
        // Stored inside the grid because MisfitWithTables compares it on the next load and
        // PassRoomRefreshMap saves under it.
        grid.chapterFloorKey = key;
        value->SetValue(std::move(grid));
    }
    // Taken before the move. Moving the unique_ptr leaves the object where it is, so the reference
    // stays valid.
    Saved& held = *value;
    s.dict[union_] = std::move(value);
    if (loaded) return held;
    // Reached only after generating a map; a try-out leaves the new-game flag alone.
    if (!GameManager::isInTryOut) GameManager::SaveIsNewGame(false);
    return held;
}

// Writes through the cached object when there is one, so cache and save stay the same. Otherwise a
// temporary writes the value and the cache gains no entry.
void PlayerMapManager::SaveOneMapInfo(ChapterFloorKey key, const Grid& grid) {
    State& s = S();
    if (auto it = s.dict.find(key.GetUnionKey()); it != s.dict.end()) {
        it->second->SetValue(grid);
        return;
    }
    Saved(GetChapterMapSaveKey(key.GetUnionKey())).SetValue(grid);
}

// Never loads or generates: null until GetChapterMapInfo has cached the map of the current chapter
// and floor. The pointer leads into the cache and dies when PlayerDadaRemoveMap erases the entry.
const Grid* PlayerMapManager::CurrentMap() {
    const State& s = S();
    auto it = s.dict.find(ChapterFloorKey(RoomEventManager::curChapter(), RoomEventManager::curFloor()).GetUnionKey());
    return it == s.dict.end() ? nullptr : &it->second->Value();
}

// Marks the entered room as passed and opens what comes next. A transferRow above 0 jumps to that
// 0-based row; 0 or less is an ordinary step to the next row.
void PlayerMapManager::PassRoomRefreshMap(int transferRow) {
    RoomEventManager& events = RoomEventManager::Instance();
    const OneMapRoomData passed = events.playerEnterOneRoomData.Value();
    events.IsInEnterRoom.SetValue(false);
    // Only ever raised here, so passing a lower row later does not take back progress.
    if (GameManager::gameSchemaType == GameSchemaType::EndlessDeepSchema && events.MapBoxMaxRow.Value() < passed.row)
        events.MapBoxMaxRow.SetValue(passed.row);
    Saved& saved = GetChapterMapInfo(ChapterFloorKey(RoomEventManager::curChapter(), RoomEventManager::curFloor()));
    // Work happens on a copy, so the early returns below leave the map as it was. The enter flag
    // has already been cleared by then, and the highest row may have been raised.
    Grid grid = saved.Value();
    const int rows = grid.XSize();
    const int r = passed.row;
    if (r < 0 || r >= rows || passed.column < 0 || passed.column >= maxColumnNum) {
        engine::Log::Error("PlayerMapManager: the passed room (" + std::to_string(r) + ", " +
                           std::to_string(passed.column) + ") is not on the map of " + std::to_string(rows) + " rows");
        return;
    }
    // A story row counts as one room: passing any cell of it passes the whole row, and an ordinary
    // step then opens every room of the next row whatever the links say.
    const bool story = passed.roomType == RoomType::StoryRoom;
    if (transferRow > 0) {
        // The target must lie above the current row and on the map: with 10 rows and the player on
        // row 3, only 4 to 9 are accepted.
        if (r >= transferRow || transferRow > rows - 1) {
            engine::Log::Error("无法传送到第" + std::to_string(transferRow) + "行");
            return;
        }
        // Opens all rooms of the target row; the rows jumped over keep their states, and empty
        // cells stay as they are.
        for (int c = 0; c < maxColumnNum; ++c)
            if (grid(transferRow, c).roomType != RoomType::Null) grid(transferRow, c).roomState = RoomState::CanPass;
        if (story)
            for (int c = 0; c < maxColumnNum; ++c) grid(r, c).roomState = RoomState::Pass;
    } else {
        const std::vector<int32_t> links = grid(r, passed.column).lineList;
        for (int c = 0; c < maxColumnNum; ++c) {
            // Closes the whole row, so the rooms not chosen can no longer be entered. The passed
            // room is set again after the loop.
            grid(r, c).roomState = RoomState::NoPass;
            if (r + 1 >= rows) continue;
            OneMapRoomData& next = grid(r + 1, c);
            // Links decide only on ordinary rows: link flags {0, 1, 0} open just column 1 of the
            // next row. The last row and the row after a story room open fully, and a story room
            // ahead opens even without a link.
            if (r == rows - 2 || story) {
                if (next.roomType != RoomType::Null) next.roomState = RoomState::CanPass;
            } else if (next.roomType == RoomType::StoryRoom ||
                       (c < static_cast<int>(links.size()) && links[static_cast<size_t>(c)] == 1)) {
                next.roomState = RoomState::CanPass;
            }
        }
        // Undoes the closing above for a story row, where all cells count as passed.
        if (story)
            for (int c = 0; c < maxColumnNum; ++c) grid(r, c).roomState = RoomState::Pass;
    }
    // Has to follow the loops, since the ordinary step has just closed this cell along with its
    // row.
    grid(r, passed.column).roomState = RoomState::Pass;
    SaveOneMapInfo(grid.chapterFloorKey, grid);
    // The lines read the saved cells, so they follow the save.
    for (const auto& line : mapLineImages())
        if (MapLineImage* l = line.get()) l->RefreshLineState();
    // Sent after the save, so a handler that reads the map finds the new states.
    Vrel::VrelExtend::SendEvent(nullptr, kRefreshEvent, Vrel::EventArgs{std::any(transferRow)});
    RecordPassedRoom(passed, events.enterSceneID);
}

// Does the bookkeeping for a passed room: used stages, tutorial progress and achievements. A stage
// of 0 means there is none to record.
void PlayerMapManager::RecordPassedRoom(const OneMapRoomData& passed, int32_t stage) {
    // The stage fought leaves the run's pool until every stage of the room was met.
    if (BattleDataManager* run = BattleDataManager::instance.get(); run && stage != 0) {
        std::set<int32_t> used = run->UsedStageID.Value();
        // insert reports whether the stage was new, so a stage already in the set causes no
        // further write.
        if (used.insert(stage).second) run->UsedStageID.SetValue(std::move(used));
    }
    UserDataManager* user = UserDataManager::instance();
    const bool guide = InBattleGuide();
    const RoomType kind = passed.roomType;
    if (guide && user && (kind == RoomType::NormalRoom || kind == RoomType::EliteRoom || kind == RoomType::BossRoom) &&
        user->GuideMaxLineStep.Value() <= 7) {
        // Battle kinds move the tutorial on by one while the step is at most 7, so step 7 becomes
        // 8 and the count then stops here.
        GuideManager::SaveGuideSet(user->GuideMaxLineStep.Value() + 1);
        user->GuideMaxLineStep.SetValue(user->GuideMaxLineStep.Value() + 1);
    }
    if (const int achievement = PassedRoomAchievement(kind); achievement != 0)
        AchievementManager::AddAchievementValue(static_cast<AchievementType>(achievement), 1, true);
    // Reads the step after the increase above: a battle room passed at step 0 raises it to 1 and
    // triggers this at once.
    if (guide && user && user->GuideMaxLineStep.Value() == 1) GuideManager::SetGuideStep(101);
}

// 0 stands for no achievement, and RecordPassedRoom skips it; normal, story and boss rooms end up
// there.
int PlayerMapManager::PassedRoomAchievement(RoomType kind) {
    switch (kind) {
    case RoomType::EventRoom: return static_cast<int>(AchievementType::PassEventRooms);
    case RoomType::BoxRoom: return static_cast<int>(AchievementType::PassChestRooms);
    case RoomType::StoreRoom: return static_cast<int>(AchievementType::PassShopRooms);
    case RoomType::CampRoom: return static_cast<int>(AchievementType::PassCampRooms);
    case RoomType::EliteRoom: return static_cast<int>(AchievementType::PassEliteRooms);
    default: return 0;
    }
}

// Lists the passed rooms from the first row up, at most one per row. Rows jumped over by a
// transfer add nothing. It goes through GetChapterMapInfo, so it can generate the map if none is
// held.
std::vector<RoomType> PlayerMapManager::GetPlayerPassRoomTypes() {
    std::vector<RoomType> kinds;
    const Grid& grid =
        GetChapterMapInfo(ChapterFloorKey(RoomEventManager::curChapter(), RoomEventManager::curFloor())).Value();
    const int middle = EndLessDeepManager::CurrentDiffMiddleRoomRow();
    for (int r = 0; r < grid.XSize(); ++r)
        for (int c = 0; c < grid.YSize(); ++c) {
            const OneMapRoomData& cell = grid(r, c);
            if (cell.roomState != RoomState::Pass || cell.roomType == RoomType::Null) continue;
            // A story room on the middle row is reported as a boss. The row compared is the one
            // CreateOnMap stored, rows / 2 - 1, which is 9 on a map of 20 rows.
            kinds.push_back(cell.roomType == RoomType::StoryRoom && r == middle ? RoomType::BossRoom : cell.roomType);
            // Without this a story row, whose cells are all marked passed, would be counted once
            // per column.
            break;
        }
    return kinds;
}

// Drops the current map from the cache and sets the new-game flag, under which GetChapterMapInfo
// generates a map instead of reading the saved one.
void PlayerMapManager::PlayerDadaRemoveMap() {
    State& s = S();
    // Leaves before GetChapterMapInfo, which would otherwise generate a map only for it to be
    // removed.
    if (s.dict.empty()) return;
    const Grid& grid =
        GetChapterMapInfo(ChapterFloorKey(RoomEventManager::curChapter(), RoomEventManager::curFloor())).Value();
    auto it = s.dict.find(grid.chapterFloorKey.GetUnionKey());
    if (it == s.dict.end()) return;
    // The grid reference points into this entry and must not be read from here on.
    s.dict.erase(it);
    GameManager::SaveIsNewGame(true);
}

std::optional<std::string> PlayerMapManager::DescribeCurrentMap() {
    if (GameManager::gameSchemaType == GameSchemaType::SpecialModeSchema) return std::nullopt;
    const ChapterFloorKey key(RoomEventManager::curChapter(), RoomEventManager::curFloor());
    const Grid& grid = GetChapterMapInfo(key).Value();
    // Has to come before the clamps: with no rows the upper bound would be -1, and std::clamp is
    // undefined when the bounds are reversed.
    if (grid.XSize() == 0) return std::nullopt;
    const OneMapRoomData room = RoomEventManager::Instance().playerEnterOneRoomData.Value();
    // The entered room may lie outside this map, so its position is pulled to the nearest cell
    // before the grid is read.
    const int r = std::clamp(room.row, 0, grid.XSize() - 1);
    const int c = std::clamp(room.column, 0, maxColumnNum - 1);
    return "chapter map: chapter " + std::to_string(key.chapter) + " floor " + std::to_string(key.floor) + ", " +
           std::to_string(grid.XSize()) + " rows, room (" + std::to_string(r) + ", " + std::to_string(c) + ") " +
           KindName(grid(r, c).roomType);
}

// ---- building a new map ----

Grid PlayerMapManager::CreateOnMap(ChapterFloorKey key, int columnNum) {
    // Picks the table ids for the run's mode, takes the height from them and fills the grid. Links
    // are complete only for cells whose table row lists them; CreateOneLineMap handles the other
    // modes.
    EnsureTables();
    State& s = S();
    int rows = 0;
    const GameSchemaType mode = GameManager::gameSchemaType;
    switch (mode) {
    case GameSchemaType::NormalSchema:
        s.careteId = GetNormalSchemaCareteIdList(key.chapter, key.floor);
        rows = StoryRows(s.careteId);
        break;
    case GameSchemaType::EndlessDeepSchema: {
        s.careteId = GetEndLessSchemaCareteIdList(key.chapter, key.floor);
        auto first = s.careteId.empty() ? nullptr : Blocks::GetStaticInfoById(s.careteId[0]);
        if (first) {
            // The chapter was drawn at random and need not equal key.chapter, so the one really
            // used is passed on.
            EndLessDeepManager::SetEndLessEnterChapter(first->chapter);
            rows = first->maxRow;
        }
        break;
    }
    case GameSchemaType::ChallengeModeSchma:
        s.careteId = GetChallengeSchemaCareteIdList(key.chapter, key.floor);
        rows = StoryRows(s.careteId);
        break;
    case GameSchemaType::SmallGameModeSchma:
        // The chapter number comes from the chosen type, not from the key: type 2 reads chapter
        // 9002.
        s.careteId = GetSmallModeSchemaCareteIdList(9000 + static_cast<int>(SmallGameModeManager::ChooseSmallGameType));
        rows = StoryRows(s.careteId);
        break;
    case GameSchemaType::SpecialModeSchema: break;
    }
    if (rows == 0 && mode != GameSchemaType::SpecialModeSchema)
        engine::Log::Error("PlayerMapManager: the tables give chapter " + std::to_string(key.chapter) + " floor " +
                           std::to_string(key.floor) + " no map; the map has no rows");
    // Stored for GetPlayerPassRoomTypes. A map without rows gives -1, which matches no row.
    EndLessDeepManager::SetCurrentDiffMiddleRoomRow(rows / 2 - 1);
    Grid grid(rows, columnNum);
    // Every cell gets its coordinates and an empty link list entry per column up front, so rows
    // that no table entry covers still hold well-formed empty cells.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columnNum; ++c) grid(r, c) = OneMapRoomData(RoomType::Null, 0, r, c, columnNum);
    if (InBattleGuide()) {
        grid = GetNewNewGuideMap(std::move(grid), s.careteId, columnNum);
    } else {
        for (int id : s.careteId) {
            if (mode == GameSchemaType::EndlessDeepSchema) {
                auto block = Blocks::GetStaticInfoById(id);
                if (!block) continue;
                const Grid part = CreateRangeMap(id, columnNum);
                for (int j = 0; j < part.XSize(); ++j) {
                    // Ranges in the tables count from 1 and the grid from 0: a block with range 5
                    // to 8 fills rows 4 to 7. Rows outside the grid are dropped.
                    const int r = block->range[0] - 1 + j;
                    if (r < 0 || r >= rows) continue;
                    for (int c = 0; c < columnNum; ++c) grid(r, c) = part(j, c);
                }
                continue;
            }
            auto row = Story::GetStaticInfoById(id);
            if (!row || row->range - 1 >= rows) continue;
            const int r = row->range - 1;
            // A table row with fewer rooms than columns leaves the remaining cells empty.
            for (int c = 0; c < columnNum && c < static_cast<int>(row->roomInfo.size()); ++c) {
                OneMapRoomData room(row->roomInfo[c].GetRoomType(), row->roomInfo[c].roomID, r, c, columnNum);
                if (c < static_cast<int>(row->lineInfo.size())) room.lineList = row->lineInfo[c];
                grid(r, c) = std::move(room);
            }
        }
    }
    // Runs last because the cells copied in above replace whole entries, states included. Only the
    // first row starts enterable.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columnNum; ++c) grid(r, c).roomState = r == 0 ? RoomState::CanPass : RoomState::NoPass;
    return grid;
}

// Tutorial maps get links worked out from the fixed layout, endless maps get random ones, and the
// other modes return unchanged because their links came from the story table.
Grid PlayerMapManager::CreateOneLineMap(Grid grid) {
    const int rows = grid.XSize();
    const int cols = grid.YSize();
    if (InBattleGuide()) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                OneMapRoomData& room = grid(r, c);
                room.lineList.assign(static_cast<size_t>(cols), 0);
                if (r == rows - 1 || room.roomType == RoomType::Null) continue;
                // Rows 6 and 7 of the fixed map hold two rooms each, and here the paths stay
                // apart: column 0 leads to column 0 and column 1 to column 1.
                if (r == 6) {
                    if (c < 2) room.lineList[static_cast<size_t>(c)] = 1;
                    continue;
                }
                // Elsewhere a room leads to every room of the next row: the one in row 5 gets the
                // flags {1, 1, 0}, as row 6 has rooms in columns 0 and 1.
                for (int n = 0; n < cols; ++n)
                    if (grid(r + 1, n).roomType != RoomType::Null) room.lineList[static_cast<size_t>(n)] = 1;
            }
        return grid;
    }
    if (GameManager::gameSchemaType != GameSchemaType::EndlessDeepSchema || rows == 0) return grid;
    Row first = GetRow(grid, 0);
    CreateBeginRow(first, 1);
    PutRow(grid, 0, first);
    for (int r = 1; r <= rows - 2; ++r) {
        // Read again on each pass, so rooms removed by the previous pass are already empty and
        // draw no links.
        Row last = GetRow(grid, r - 1);
        Row current = GetRow(grid, r);
        // Changes both rows, kinds in the current one and link flags in the one before, so both
        // are put back. The path chance is looked up by the 1-based row, hence r + 1.
        CreateNextRow(current, last, GetCreateLinePathDrop(r + 1));
        PutRow(grid, r - 1, last);
        PutRow(grid, r, current);
    }
    // The last row is left out of the loop because it always ends in a single boss room. A map of
    // one row keeps only its start room.
    if (rows >= 2) {
        Row last = GetRow(grid, rows - 2);
        Row end = GetRow(grid, rows - 1);
        CreateEndRow(end, last);
        PutRow(grid, rows - 2, last);
        PutRow(grid, rows - 1, end);
    }
    return grid;
}

// An empty result is not an error here; CreateOnMap reports it as a map without rows.
std::vector<int> PlayerMapManager::GetNormalSchemaCareteIdList(int chapter, int floor) {
    EnsureTables();
    std::vector<int> ids;
    for (const auto& [id, row] : Story::Infos())
        if (row->chapter == chapter && row->floor == floor) ids.push_back(id);
    return ids;
}

// The floor is not compared, so rows of every floor of the chapter are taken.
std::vector<int> PlayerMapManager::GetSmallModeSchemaCareteIdList(int chapter) {
    EnsureTables();
    std::vector<int> ids;
    for (const auto& [id, row] : Story::Infos())
        if (row->chapter == chapter) ids.push_back(id);
    return ids;
}

// Builds a map from pieces of several chapters, with at most one table id per map row. Both
// parameters are ignored. The chapters drawn are handed to ChallengeModeManager, so each call
// replaces the earlier record.
std::vector<int> PlayerMapManager::GetChallengeSchemaCareteIdList(int, int) {
    EnsureTables();
    std::vector<int> ids;
    if (Story::Infos().empty()) return ids;
    const int rows = Story::Infos().begin()->second->maxRow;
    std::vector<int> pool;
    // Each chapter goes in once however many rows it has. The limit keeps out the small-game
    // chapters, which CreateOnMap numbers from 9000.
    for (const auto& [id, row] : Story::Infos())
        if (row->chapter <= 8999 && std::find(pool.begin(), pool.end(), row->chapter) == pool.end())
            pool.push_back(row->chapter);
    std::vector<int32_t> segments;
    int picked = 1;
    for (int i = 0; i < rows; ++i) {
        // A new chapter is drawn every 20 rows: a 60-row map draws at i = 0, 20 and 40. The second
        // piece uses the rows with range 21 to 40 of its chapter, not its first 20.
        if (i % 20 == 0) {
            if (pool.empty()) {
                engine::Log::Error("挑战模式章节关卡不够");
                // With no chapter left, chapter 1 fills the piece, and this fallback is not
                // recorded as a segment.
                picked = 1;
            } else {
                const int at = Rng().Range(0, static_cast<int>(pool.size()));
                picked = pool[static_cast<size_t>(at)];
                segments.push_back(picked);
                // Removed once drawn, so no chapter is drawn twice for one map.
                pool.erase(pool.begin() + at);
            }
        }
        for (const auto& [id, row] : Story::Infos())
            if (row->chapter == picked && row->range == i + 1) {
                ids.push_back(id);
                break;
            }
    }
    ChallengeModeManager::SetChallengeModeMapChapter(std::move(segments));
    return ids;
}

// Places the fixed tutorial rooms on an emptied grid. Only the length of careteId matters, as the
// number of rows to clear; its ids are not read.
Grid PlayerMapManager::GetNewNewGuideMap(Grid grid, const std::vector<int>& careteId, int columnNum) {
    const int rows = grid.XSize();
    for (int r = 0; r < rows && r < static_cast<int>(careteId.size()); ++r)
        for (int c = 0; c < columnNum; ++c) grid(r, c) = OneMapRoomData(RoomType::Null, 0, r, c, columnNum);
    struct Placed {
        int row, column;
        RoomType type;
        int id;
    };
    // Rows and columns count from 0. CreateOneLineMap treats row 6 specially because of the two
    // rooms in rows 6 and 7, so moving those rooms means changing that step too.
    static const Placed kRooms[] = {
        {0, 0, RoomType::NormalRoom, 70001}, {1, 0, RoomType::NormalRoom, 70002}, {2, 0, RoomType::EliteRoom, 40003},
        {3, 0, RoomType::NormalRoom, 70004}, {4, 0, RoomType::CampRoom, 60101},   {5, 0, RoomType::NormalRoom, 70005},
        {6, 0, RoomType::EventRoom, 10001},  {6, 1, RoomType::StoreRoom, 50101},  {7, 0, RoomType::StoreRoom, 50101},
        {7, 1, RoomType::EventRoom, 10001},  {8, 0, RoomType::EliteRoom, 40006},  {9, 0, RoomType::CampRoom, 60101},
        {10, 0, RoomType::BossRoom, 80007},
    };
    // Rooms beyond the grid are left out: a grid of 8 rows would end at row 7, without the boss.
    for (const Placed& p : kRooms)
        if (p.row < rows && p.column < columnNum)
            grid(p.row, p.column) = OneMapRoomData(p.type, p.id, p.row, p.column, columnNum);
    return grid;
}

// ---- random maps ----

std::vector<int> PlayerMapManager::GetEndLessSchemaCareteIdList(int, int) {
    // Draws one chapter among the blocks that suit the difficulty and returns the ids of its
    // blocks; both parameters are ignored.
    EnsureTables();
    const bool guide = InBattleGuide();
    int layer = EndLessDeepManager::EndLessDeepdifficulty();
    if (layer == 1) {
        UserDataManager* user = UserDataManager::instance();
        const int played = user ? user->UserPlayEndLessCount.Value() : 0;
        // Difficulty 1 is split by experience: play counts 0 and 1 keep layer 1, while from 2 on
        // the layer is -1 and only blocks whose level range includes -1 qualify.
        layer = played < 2 ? 1 : -1;
    }
    std::vector<std::shared_ptr<MapStaticInfo>> candidates;
    for (const auto& [id, b] : Blocks::Infos())
        if (guide ? b->chapter == 0 : (b->lvRange[0] <= layer && layer <= b->lvRange[1])) candidates.push_back(b);
    std::vector<int> chapters;
    // Each chapter is listed once, so a chapter with many blocks is no likelier to be drawn. The
    // previous chapter is left out to avoid a repeat, except in the tutorial.
    for (const auto& b : candidates)
        if ((guide || b->chapter != LastEndLessMapChapter()) &&
            std::find(chapters.begin(), chapters.end(), b->chapter) == chapters.end())
            chapters.push_back(b->chapter);
    const int chapter =
        chapters.empty() ? 1 : chapters[static_cast<size_t>(Rng().Range(0, static_cast<int>(chapters.size())))];
    std::vector<int> ids;
    for (const auto& b : candidates)
        if (b->chapter == chapter) ids.push_back(b->Id());
    // If the chosen chapter has no candidates, as can happen with the default of 1, every block
    // whose level range starts at 1 is used, whatever its chapter.
    if (!ids.empty()) return ids;
    for (const auto& [id, b] : Blocks::Infos())
        if (b->lvRange[0] == 1) ids.push_back(id);
    return ids;
}

Grid PlayerMapManager::CreateFixedRoom(RoomType roomType, const std::vector<int32_t>& roomList, int rowNum,
                                       int columnNum, const std::vector<int32_t>& rangeList) {
    Grid grid(rowNum, columnNum);
    // The cells record their row on the whole map while the grid is indexed from 0 within the
    // block: a block starting at 20 puts row 19 into its cell at j = 0.
    const int first = First(rangeList);
    for (int j = 0; j < rowNum; ++j)
        for (int c = 0; c < columnNum; ++c)
            grid(j, c) = OneMapRoomData(roomType, First(roomList), j + first - 1, c, columnNum);
    return grid;
}

Grid PlayerMapManager::CreateRangeMap(int mapInfoId, int columnNum) {
    EnsureTables();
    auto b = Blocks::GetStaticInfoById(mapInfoId);
    if (!b) return Grid(0, columnNum);
    const int a = b->range[0];
    const int n = b->range[1] - a + 1;
    // The order of these tests decides the kind of the whole block. With maxRow 20, a block
    // starting at 20 is the boss; one starting at 19 is the camp unless it has a story room, which
    // is tested first.
    if (a == b->maxRow) return CreateFixedRoom(RoomType::BossRoom, b->bossId, n, columnNum, b->range);
    if (First(b->storyNum) != 0 && !b->storyId.empty())
        return CreateFixedRoom(RoomType::StoryRoom, b->storyId, n, columnNum, b->range);
    if (a == b->maxRow - 1) return CreateFixedRoom(RoomType::CampRoom, b->campId, n, columnNum, b->range);
    Grid grid(n, columnNum);
    // Free cells as flat indexes, row * columnNum + column, so one draw picks any cell of the
    // block.
    std::vector<int> cells(static_cast<size_t>(n * columnNum));
    for (size_t k = 0; k < cells.size(); ++k) cells[k] = static_cast<int>(k);
    // Turns a flat index back into a cell: with 3 columns and a = 5, k = 7 is row 2, column 1 of
    // the block and records map row 6.
    auto place = [&](int k, RoomType type, int id) {
        grid(k / columnNum, k % columnNum) = OneMapRoomData(type, id, k / columnNum + a - 1, k % columnNum, columnNum);
    };
    const std::pair<RoomType, std::pair<const std::vector<int32_t>*, const std::vector<int32_t>*>> kinds[] = {
        {RoomType::EventRoom, {&b->eventNum, &b->eventId}},
        {RoomType::BoxRoom, {&b->boxNum, &b->boxId}},
        {RoomType::EliteRoom, {&b->eliteNum, &b->eliteId}},
        {RoomType::StoreRoom, {&b->storeNum, &b->storeId}},
        {RoomType::CampRoom, {&b->campNum, &b->campId}}};
    for (const auto& [type, lists] : kinds) {
        // Capped by the cells still free, so when the counts exceed the block, the kinds listed
        // earlier win.
        const int count = std::min(First(*lists.first), static_cast<int>(cells.size()));
        for (int i = 0; i < count; ++i) {
            const int at = Rng().Range(0, static_cast<int>(cells.size()));
            place(cells[static_cast<size_t>(at)], type, First(*lists.second));
            // A used cell leaves the list, so no room overwrites another.
            cells.erase(cells.begin() + at);
        }
    }
    // Whatever is left becomes a normal battle room, so the block has no gaps before the links are
    // drawn.
    for (int k : cells) place(k, RoomType::NormalRoom, First(b->battleId));
    return grid;
}

// Expects a 1-based row, as in the table ranges, and searches the ids left by the latest
// CreateOnMap. A row no block covers gives 0, so only forced links are drawn there.
float PlayerMapManager::GetCreateLinePathDrop(int row) {
    for (int id : S().careteId) {
        auto b = Blocks::GetStaticInfoById(id);
        if (b && b->range[0] <= row && row <= b->range[1]) return b->path;
    }
    return 0.0f;
}

// Keeps roomNum columns drawn without repeats and empties the others; asking for more than there
// are keeps the whole row.
void PlayerMapManager::CreateBeginRow(Row& firstRow, int roomNum) {
    std::vector<int> columns;
    for (int c = 0; c < static_cast<int>(firstRow.size()); ++c) columns.push_back(c);
    std::vector<bool> keep(firstRow.size(), false);
    for (int i = 0; i < roomNum && !columns.empty(); ++i) {
        const int at = Rng().Range(0, static_cast<int>(columns.size()));
        keep[static_cast<size_t>(columns[static_cast<size_t>(at)])] = true;
        columns.erase(columns.begin() + at);
    }
    for (size_t c = 0; c < firstRow.size(); ++c)
        if (!keep[c]) firstRow[c].roomType = RoomType::Null;
}

// Sets the flag both ways, so a failed roll also clears a link drawn earlier. The random number is
// taken even for a forced line. A column outside the link list writes nothing, yet the result
// still tells how the roll went.
bool PlayerMapManager::RangeDrawLine(OneMapRoomData& startRoom, int column, float pathDrop, bool isMustLine) {
    const float u = Rng().Range(0.0f, 1.0f);
    const bool linked = u < pathDrop || isMustLine;
    if (column >= 0 && column < static_cast<int>(startRoom.lineList.size()))
        startRoom.lineList[static_cast<size_t>(column)] = linked ? 1 : 0;
    return linked;
}

// Rolls once for room and link together: on success the link is forced, so a created room has a
// way in. On failure the link flags stay untouched. The column must be a valid index of roomTypes.
RoomType PlayerMapManager::CreateRangeRoom(OneMapRoomData& startRoom, const std::vector<RoomType>& roomTypes,
                                           int column, float pathDrop, bool isMustCreate) {
    const float u = Rng().Range(0.0f, 1.0f);
    if (!(u < pathDrop || isMustCreate)) return RoomType::Null;
    RangeDrawLine(startRoom, column, pathDrop, true);
    return roomTypes[static_cast<size_t>(column)];
}

// Thins out the planned row and links the previous one to it, such that each room left in the
// previous row has a way on and each room kept here has a way in. Both rows need maxColumnNum
// cells.
void PlayerMapManager::CreateNextRow(Row& current, Row& last, float p) {
    const int n = maxColumnNum;
    std::vector<RoomType> kinds;
    // Copied first, because a failed roll below empties the cell and a later room may still want
    // to create its planned kind.
    for (const auto& cell : current) kinds.push_back(cell.roomType);
    std::vector<RoomType> made(static_cast<size_t>(n), RoomType::Null);
    const int r = current.empty() ? 0 : current[0].row;
    // Meant for cells not made yet: a failed roll would otherwise erase a room that is already
    // linked.
    auto create = [&](OneMapRoomData& s, int c, bool must) {
        made[static_cast<size_t>(c)] = CreateRangeRoom(s, kinds, c, p, must);
        current[static_cast<size_t>(c)].roomType = made[static_cast<size_t>(c)];
    };
    auto madeAt = [&](int c) { return made[static_cast<size_t>(c)] != RoomType::Null; };
    for (int i = 0; i < n; ++i) {
        // The side the walk starts from alternates by row, so the forced links do not always lean
        // the same way. Odd rows go left to right; on row 2 x runs 2, 1, 0, and prev and next swap
        // sides.
        const bool odd = r % 2 != 0;
        const int x = odd ? i : n - 1 - i;
        const int prev = odd ? x - 1 : x + 1;
        const int next = odd ? x + 1 : x - 1;
        OneMapRoomData& s = last[static_cast<size_t>(x)];
        if (s.roomType == RoomType::Null) continue;
        if (i == 0) {
            create(s, x, false);
            // Forced if the straight cell failed, so the first room has at least one way on. With
            // p = 0 a room in column 0 of an odd row links to column 1.
            create(s, next, !madeAt(x));
        } else if (i < n - 1) {
            // If the straight cell exists already, the room before reached it diagonally, and a
            // link back to prev would cross that line. So prev is tried only while the straight
            // cell is missing.
            if (!madeAt(x)) {
                if (madeAt(prev))
                    RangeDrawLine(s, prev, p, false);
                else
                    create(s, prev, false);
            }
            // Carries the guarantee for the middle room: when the straight link fails, the link to
            // next is forced.
            bool must;
            if (madeAt(x)) {
                must = !RangeDrawLine(s, x, p, false);
            } else {
                create(s, x, false);
                must = !madeAt(x);
            }
            create(s, next, must);
        } else {
            // The last room has no next, so its straight link is the forced one. A straight cell
            // already made was reached diagonally from the middle, so prev is skipped to avoid
            // crossing lines.
            bool must;
            if (madeAt(x)) {
                must = true;
            } else if (madeAt(prev)) {
                must = !RangeDrawLine(s, prev, p, false);
            } else {
                create(s, prev, false);
                must = !madeAt(prev);
            }
            if (madeAt(x))
                RangeDrawLine(s, x, p, must);
            else
                create(s, x, must);
        }
    }
    // Cells that were never tried still hold their planned kind and must go, as nothing leads to
    // them: with a single room in column 0 before an odd row, column 2 is never reached.
    for (int c = 0; c < n; ++c)
        if (!madeAt(c)) current[static_cast<size_t>(c)].roomType = RoomType::Null;
}

// Leaves one boss in column 0 and forces a link to it from every room still standing in the row
// before; the chance of 0 has no effect on a forced line.
void PlayerMapManager::CreateEndRow(Row& end, Row& last) {
    for (size_t c = 0; c < end.size(); ++c) end[c].roomType = c == 0 ? RoomType::BossRoom : RoomType::Null;
    for (auto& room : last)
        if (room.roomType != RoomType::Null) RangeDrawLine(room, 0, 0.0f, true);
}
