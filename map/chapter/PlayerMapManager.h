#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "map/chapter/ChapterMapData.h"

namespace Vrel {
template <class T> class AutoSaveValue;
}
namespace engine {
class GameObject;
class Transform;
} // namespace engine
class MapLineImage;
class OneMapRoomInfo;

// The run's chapter maps: generated once per run for a chapter and floor, saved under
// "_CMSK-<chapter × 10000 + floor>" so an interrupted run resumes on the same map, and updated room
// by room. A static class: its state is kept and starts over on Engine::Reset.
class PlayerMapManager {
public:
    using Grid = Array2SaveBridgeOneMapRoomData;
    using Row = std::vector<OneMapRoomData>;
    static constexpr int maxColumnNum = 3;
    static constexpr const char* kLastEndLessMapChapterKey = "LastEndLessMapChapter";
    static constexpr const char* kRefreshEvent = "RefreshMapRoomInfo";

    // Loads "table/table_map" and "table/table_storymodeMap"; false (logged) when one fails.
    static bool LoadTables();
    static std::string GetChapterMapSaveKey(int chapterKey) { return "_CMSK-" + std::to_string(chapterKey); }

    // The map of a chapter and floor: the one in memory, else the saved one while the run is not new
    // and it still fits the tables, else a new one (saved at once).
    static Vrel::AutoSaveValue<Grid>& GetChapterMapInfo(ChapterFloorKey key);
    static void SaveOneMapInfo(ChapterFloorKey key, const Grid& grid);
    // The run's map of its current chapter and floor once it is in memory; null before.
    static const Grid* CurrentMap();
    static bool HasCurrentMap() { return CurrentMap() != nullptr; }
    // After the current room was passed: opens the next rooms (or the transfer row), saves, and
    // sends "RefreshMapRoomInfo".
    static void PassRoomRefreshMap(int transferRow = -1);
    // The bookkeeping of a passed room: its stage joins the run's used stages (saved), the battle
    // tutorial counts its fights, and the room kind's achievement grows.
    static void RecordPassedRoom(const OneMapRoomData& passed, int32_t stage);
    // The achievement kind a passed room of this kind counts for; 0 for none.
    static int PassedRoomAchievement(RoomType kind);
    static std::vector<RoomType> GetPlayerPassRoomTypes();
    // The end of a run: forgets the current map and marks the next run as new.
    static void PlayerDadaRemoveMap();
    // Why a saved map does not fit the tables any more; none when it fits.
    static std::optional<std::string> MisfitWithTables(ChapterFloorKey key, const Grid& grid);
    // One line on the run's current map and the room entered, for the headless report; requests the
    // map as the map screen would. None in the special mode.
    static std::optional<std::string> DescribeCurrentMap();

    static Grid CreateOnMap(ChapterFloorKey key, int columnNum);
    static Grid CreateOneLineMap(Grid grid);
    static std::vector<int> GetNormalSchemaCareteIdList(int chapter, int floor);
    static std::vector<int> GetChallengeSchemaCareteIdList(int chapter, int floor);
    static std::vector<int> GetSmallModeSchemaCareteIdList(int chapter);
    static Grid GetNewNewGuideMap(Grid grid, const std::vector<int>& careteId, int columnNum);

    // Random maps of the endless mode.
    static std::vector<int> GetEndLessSchemaCareteIdList(int chapter, int floor);
    static Grid CreateRangeMap(int mapInfoId, int columnNum);
    static Grid CreateFixedRoom(RoomType roomType, const std::vector<int32_t>& roomList, int rowNum, int columnNum,
                                const std::vector<int32_t>& rangeList);
    static float GetCreateLinePathDrop(int row);
    static void CreateBeginRow(Row& firstRow, int roomNum);
    static void CreateNextRow(Row& current, Row& last, float pathDrop);
    static void CreateEndRow(Row& end, Row& last);
    static RoomType CreateRangeRoom(OneMapRoomData& startRoom, const std::vector<RoomType>& roomTypes, int column,
                                    float pathDrop, bool isMustCreate = false);
    static bool RangeDrawLine(OneMapRoomData& startRoom, int column, float pathDrop, bool isMustLine = false);

    // ---- the map screen's nodes and lines ----
    using NodeGrid = std::vector<std::vector<engine::Ref<OneMapRoomInfo>>>;
    // One node per cell of the map under roomsParent (the boss template in the last row) and one
    // line per link under lineParentTrans; the lines become mapLineImages. Saves the map.
    static NodeGrid CreateOneMap(int chapter, int floor, int columnNum, engine::Transform* roomsParent,
                                 engine::Transform* lineParentTrans);
    static OneMapRoomInfo* CraetOneRoomInfo(engine::Transform* parent);
    static OneMapRoomInfo* CreatBossRoomInfo(engine::Transform* parent);
    static void TwoRoomDrawLine(OneMapRoomInfo* startRoom, OneMapRoomInfo* endRoom, engine::Transform* parentTrans);
    // A line from 25 units past the raised start to 30 units short of the end, in the parent's
    // space; null (logged) without the line template.
    static engine::GameObject* Two2DPonitDrawLine(engine::Vector3 startPoint, engine::Vector3 endPoint,
                                                  engine::Transform* parentTrans);
    // The signed angle in degrees from (start − end) to straight down, in the x-y plane.
    static float GetAngle(engine::Vector3 startPoint, engine::Vector3 endPoint);
    // The lines of the map on screen.
    static std::vector<engine::Ref<MapLineImage>>& mapLineImages();

    // The table rows that built the last generated map, in order.
    static const std::vector<int>& careteId();
    static void SetCareteId(std::vector<int> ids);
    static int32_t LastEndLessMapChapter();
    static void SetLastEndLessMapChapter(int32_t chapter);
};
