#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/WeightInfo.h"
#include "framework/tables/DynamicInfo.h"
#include "framework/tables/StaticInfo.h"
#include "meta/chests/BoxType.h"
#include "player/ItemType.h"
#include "player/RewardUnits.h"

namespace engine {
struct Sprite;
}

// One weighted reward entry of a chest draw: an item (type 2) or a piece of equipment picked by a
// filter (type 1). An entry of another type keeps only its type and never wins a draw.
struct BoxDataInfo : Vrel::WeightInfo {
    int32_t type = 0;
    EquipWeightInfo boxWeightInfo;      // type 1 only
    ItemType itemType = ItemType::None; // type 2 only
    int32_t count = 0;

    // The cell grammar is the row's own (BoxTaleData); this lists the fields for other visitors.
    void Fields(engine::FieldVisitor& v) {
        v("type", type, Vrel::OrdinalAttribute(0));
        v("itemType", itemType, Vrel::OrdinalAttribute(1));
        v("count", count, Vrel::OrdinalAttribute(2));
        Vrel::WeightInfo::Fields(v);
    }
};

// A weight bonus of one piece of equipment: "id|weight".
struct AddWegiht {
    int32_t id = 0;
    int32_t weight = 0;
    void Fields(engine::FieldVisitor& v) {
        v("id", id, Vrel::OrdinalAttribute(0));
        v("weight", weight, Vrel::OrdinalAttribute(1));
    }
};

// The percentage shown for one equipment quality: "quality|weight".
struct OddsInfo {
    int32_t quality = 0;
    float weight = 0;
    void Fields(engine::FieldVisitor& v) {
        v("quality", quality, Vrel::OrdinalAttribute(0));
        v("weight", weight, Vrel::OrdinalAttribute(1));
    }
};

// The look of a chest kind: closed, opening and open.
struct BoxInfoType {
    BoxType Type = BoxType::None;
    std::vector<std::shared_ptr<const engine::Sprite>> sprites;
};

// One row of "table/table_box": a chest kind's draw entries, guarantee entries, featured window,
// weight bonuses, price and shown odds.
class BoxTaleData : public Vrel::StaticInfo {
public:
    static constexpr const char* kTablePath = "table/table_box";

    BoxType type = BoxType::None;
    std::vector<int32_t> num;
    std::vector<int32_t> valueRange;
    std::vector<BoxDataInfo> boxInfo;
    std::vector<BoxDataInfo> boxInfo1;
    std::vector<AddWegiht> addWegiht;
    int32_t diamondNum = 0;
    std::vector<OddsInfo> oddsInfo;

    void Fields(engine::FieldVisitor& v);
    // Parses boxInfo and boxInfo1 itself (true); a bad entry throws, naming it, and the table is
    // not taken. "-" and every other column go to the generic conversion (false).
    bool OnFieldLoadProgress(Vrel::FieldLoadProgressInfo& progressInfo) override;
    BoxInfoType GetBoxInfo() const;
};

// One step of "table/table_boxRewards": at `num` accumulated openings its gift can be claimed.
class BoxRewardTaleData : public Vrel::StaticInfo {
public:
    static constexpr const char* kTablePath = "table/table_boxRewards";

    int32_t num = 0;
    GiftRole giftInfo;

    void Fields(engine::FieldVisitor& v) {
        v("num", num);
        v("giftInfo", giftInfo);
        Vrel::StaticInfo::Fields(v);
    }
};

enum class BoxAwardState : int32_t { None = 0, NotClaimable = 1, Claimable = 2, Claimed = 3 };
enum class BoxPanelType : int32_t { None = 0, ChestDraw = 1, WishList = 2 };

// The saved state of a chest row (the limited chest's switch reads it).
class DynamicBoxState : public Vrel::DynamicInfo<BoxTaleData> {
public:
    int32_t boxState = 2;
    void Fields(engine::FieldVisitor& v) override {
        Vrel::DynamicInfo<>::Fields(v);
        v("boxState", boxState);
    }
};

// The saved claim state of an accumulated-openings step.
class DynamicBoxReward : public Vrel::DynamicInfo<BoxRewardTaleData> {
public:
    BoxAwardState getState = BoxAwardState::NotClaimable;
    void Fields(engine::FieldVisitor& v) override {
        Vrel::DynamicInfo<>::Fields(v);
        v("getState", getState);
    }
};

namespace ChestTables {
// The entries of a boxInfo or boxInfo1 cell other than "-". Throws Vrel::ConvertError naming the
// entry that does not read.
std::vector<BoxDataInfo> ParseBoxInfoCell(std::string_view cell);
// Loads both tables, then their saved records. False when a table was refused (logged with row and
// column); the rows and records loaded before stay.
bool Load();
// The row of that id, loading the tables on first use; null when there is none.
std::shared_ptr<BoxTaleData> GetBoxTaleData(int32_t id);
std::shared_ptr<BoxRewardTaleData> GetBoxAwardInfo(int32_t id);
// The three sprite paths of a chest kind's look: profession chests look like the common chest,
// the endless normal chest like the ad chest.
std::vector<std::string> BoxSpritePaths(BoxType boxType);
// The look, loading its sprites (a missing one stays empty); Type is the kind asked for.
BoxInfoType GetBoxShowInfo(BoxType boxType);
} // namespace ChestTables
