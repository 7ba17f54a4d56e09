#pragma once
#include <cstdint>
#include <vector>

#include "framework/tables/StaticInfo.h"
#include "map/chapter/ChapterMapData.h"

// One room of a fixed map row: its room code and room id.
struct RoomInfo {
    int32_t _roomType = 0;
    int32_t roomID = 0;
    // The code's room kind (1 event, 2 story, 3 box, 4 elite, 5 store, 6 camp, 7 normal, 8 boss).
    RoomType GetRoomType() const;
};

// One row of "table/table_storymodeMap": one row of a fixed chapter map with its three rooms and
// their links to the next row.
class StoryMapStaticInfo : public Vrel::StaticInfo {
public:
    static constexpr const char* kTablePath = "table/table_storymodeMap";

    int32_t chapter = 0;
    int32_t floor = 0;
    int32_t maxRow = 0;
    // The 1-based map row this table row fills.
    int32_t range = 0;
    std::vector<RoomInfo> roomInfo;
    // Per column, the link flags to the next row's columns; empty on the last row.
    std::vector<std::vector<int32_t>> lineInfo;

    void Fields(engine::FieldVisitor& v);
    // Parses the room and link cells; a row that does not give three rooms, or three flags per
    // room when it has links, is refused.
    bool OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) override;

private:
    std::string roomInfoText_;
    std::string lineInfoText_;
};

// One row of "table/table_map": a block of consecutive rows of a random map.
class MapStaticInfo : public Vrel::StaticInfo {
public:
    static constexpr const char* kTablePath = "table/table_map";

    int32_t chapter = 0;
    int32_t floor = 0;
    int32_t maxRow = 0;
    std::vector<int32_t> range;
    std::vector<int32_t> lvRange;
    std::vector<int32_t> storyNum, storyId;
    std::vector<int32_t> eventNum, eventId;
    std::vector<int32_t> boxNum, boxId;
    std::vector<int32_t> eliteNum, eliteId;
    std::vector<int32_t> storeNum, storeId;
    std::vector<int32_t> campNum, campId;
    std::vector<int32_t> battleId;
    std::vector<int32_t> bossId;
    // The link chance of the block's rows (the cell holds thousandths).
    float path = 0.0f;

    void Fields(engine::FieldVisitor& v);
    // Refuses a block whose range or layer range is not two ascending numbers, or that lacks the
    // room id its rows need; divides the link chance into a fraction.
    bool OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) override;
};
