#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "framework/save/Array2SaveBridge.h"
#include "run/RoomType.h"

// A room's progress on the chapter map.
enum class RoomState : int32_t { NoPass = 0, Pass = 1, CanPass = 2 };

// One cell of a chapter map; rows count from 0 at the bottom (the start) to the boss row.
struct OneMapRoomData {
    RoomType roomType = RoomType::Null;
    int32_t roomID = 0;
    int32_t row = 0;
    int32_t column = 0;
    // One flag per column of the next row: 1 = linked to the room there.
    std::vector<int32_t> lineList;
    RoomState roomState = RoomState::NoPass;

    OneMapRoomData() = default;
    OneMapRoomData(RoomType type, int32_t id, int32_t r, int32_t c, int columnCount)
        : roomType(type), roomID(id), row(r), column(c), lineList(static_cast<size_t>(columnCount), 0) {}

    void Fields(engine::FieldVisitor& v) {
        v("roomType", roomType);
        v("roomID", roomID);
        v("row", row);
        v("column", column);
        v("lineList", lineList);
        v("roomState", roomState);
    }
    friend bool operator==(const OneMapRoomData&, const OneMapRoomData&) = default;
};

// A chapter and floor, with the key its saved map goes under: chapter × 10000 + floor.
class ChapterFloorKey {
public:
    int32_t chapter = 0;
    int32_t floor = 0;

    ChapterFloorKey() = default;
    ChapterFloorKey(int32_t c, int32_t f) : chapter(c), floor(f), _unionKey(c * 10000 + f) {}
    int32_t GetUnionKey() const { return _unionKey; }

    void Fields(engine::FieldVisitor& v) {
        v("chapter", chapter);
        v("floor", floor);
        v("_unionKey", _unionKey);
    }
    friend bool operator==(const ChapterFloorKey&, const ChapterFloorKey&) = default;

private:
    int32_t _unionKey = 0;
};

// The room grid of one chapter map with the chapter and floor it belongs to.
class Array2SaveBridgeOneMapRoomData : public Vrel::Array2SaveBridge<OneMapRoomData> {
public:
    using Vrel::Array2SaveBridge<OneMapRoomData>::Array2SaveBridge;
    ChapterFloorKey chapterFloorKey;

    void Fields(engine::FieldVisitor& v) {
        Vrel::Array2SaveBridge<OneMapRoomData>::Fields(v);
        v("chapterFloorKey", chapterFloorKey);
    }
};
