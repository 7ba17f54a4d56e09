#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/WeightInfo.h"
#include "framework/tables/StaticInfo.h"
#include "player/RewardUnits.h"

// "eventSeries|weight": an event series a room offers.
struct RoomEventLibUnit : Vrel::WeightInfo {
    int32_t eventSeries = 0;
    void Fields(engine::FieldVisitor& v) {
        v("eventSeries", eventSeries, Vrel::OrdinalAttribute(0));
        Vrel::WeightInfo::Fields(v);
    }
};

// "equipID|weight".
struct WeightEquipLibUnit : Vrel::WeightInfo {
    int32_t equipID = 0;
    void Fields(engine::FieldVisitor& v) {
        v("equipID", equipID, Vrel::OrdinalAttribute(0));
        Vrel::WeightInfo::Fields(v);
    }
};

// One row of "table/table_room": a kind of room with its events, reward pools, medal range and
// arena stages. A chapter map cell names its row by `roomID`.
class RoomStaticInfo : public Vrel::StaticInfo {
public:
    static constexpr const char* kTablePath = "table/table_room";

    int32_t type = 0;
    std::vector<RoomEventLibUnit> group;
    std::vector<WeightSkillLibUnit> skill;
    std::vector<WeightItemLibUnit> item;
    std::vector<WeightEquipLibUnit> equip;
    // [min, max): a medal reward is uniform in min..max-1; empty: no medals.
    std::vector<int32_t> medal;
    std::vector<int32_t> scene;
    std::vector<int32_t> chapter;

    void Fields(engine::FieldVisitor& v) {
        v("type", type);
        v("group", group);
        v("skill", skill);
        v("item", item);
        v("equip", equip);
        v("medal", medal);
        v("scene", scene);
        v("chapter", chapter);
        Vrel::StaticInfo::Fields(v);
    }

    // A weighted draw of the room's event series; 0 when it has none.
    int32_t GetEventSeriesForWeight() const;
    // A stage of the room not played yet in this run; when every stage was played, any of them
    // (logged); 0 without stages.
    int32_t GetRoomSceneStageID() const;

    // The row of that room id, loading the table on first use; null when it has none.
    static std::shared_ptr<RoomStaticInfo> Find(int32_t roomID);
    static bool LoadTable();
};
