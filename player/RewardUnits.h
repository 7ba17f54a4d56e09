#pragma once
#include <cstdint>

#include "battle/cards/WeightUnits.h"
#include "engine/core/FieldVisitor.h"
#include "framework/WeightInfo.h"
#include "framework/save/UniversalValueConverter.h"
#include "player/ItemType.h"

// The chest-reward gift record of the chest subsystem: a reward kind, an id and a count.
struct GiftRole {
    int32_t type = 0;
    int32_t id = 0;
    int32_t count = 0;

    // Cell form "type|id|count".
    void Fields(engine::FieldVisitor& v) {
        v("type", type, Vrel::OrdinalAttribute(0));
        v("id", id, Vrel::OrdinalAttribute(1));
        v("count", count, Vrel::OrdinalAttribute(2));
    }
};

// A chest reward filter; a value that names no member of its enum means "any".
struct EquipWeightInfo {
    int32_t part = 0;
    int32_t suit = 0;
    int32_t profession = 0;
    int32_t quality = 0;
    EquipWeightInfo() = default;
    EquipWeightInfo(int32_t part, int32_t suit, int32_t profession, int32_t quality)
        : part(part), suit(suit), profession(profession), quality(quality) {}
};

// An item id with a count: costs, returns and what the reward screens show.
struct ItemResource {
    ItemType itemType = ItemType::None;
    int32_t num = 0;
    friend bool operator==(const ItemResource&, const ItemResource&) = default;
};

namespace DataStruct {

// One reward as chests, gifts, sign-in, passes and modes hand it to the reward screens.
struct BoxUnit {
    // What `id` names.
    enum Kind : int32_t { EquipById = 1, Item = 2, EquipWithRank = 3, Artifact = 4 };

    int32_t type = 0;
    int32_t id = 0;
    int32_t num = 0;
    int32_t equipRank = 0; // kind 3 only
    int32_t lv = 0;        // kind 3 only

    BoxUnit() = default;
    BoxUnit(int32_t type, int32_t id, int32_t num) : type(type), id(id), num(num) {}
    BoxUnit(int32_t type, int32_t id, int32_t num, int32_t equipRank, int32_t lv)
        : type(type), id(id), num(num), equipRank(equipRank), lv(lv) {}
    explicit BoxUnit(const GiftRole& gift) : type(gift.type), id(gift.id), num(gift.count) {}

    friend bool operator==(const BoxUnit&, const BoxUnit&) = default;

    void Fields(engine::FieldVisitor& v) {
        v("type", type);
        v("id", id);
        v("num", num);
        v("equipRank", equipRank);
        v("lv", lv);
    }
};

} // namespace DataStruct

// An item amount, as a cost or a reward. Cell form "itemType|num".
struct ResourceItem {
    ItemType itemType = ItemType::None;
    int32_t num = 0;

    ResourceItem() = default;
    ResourceItem(ItemType type, int32_t number) : itemType(type), num(number) {}
    bool IsEqual(const ResourceItem& other) const { return itemType == other.itemType && num == other.num; }

    void Fields(engine::FieldVisitor& v) {
        v("itemType", itemType, Vrel::OrdinalAttribute(0));
        v("num", num, Vrel::OrdinalAttribute(1));
    }
};

// The same with a fractional amount.
struct ResourceFloatItem {
    ItemType itemType = ItemType::None;
    float num = 0.0f;

    ResourceFloatItem() = default;
    ResourceFloatItem(ItemType type, float number) : itemType(type), num(number) {}

    void Fields(engine::FieldVisitor& v) {
        v("itemType", itemType, Vrel::OrdinalAttribute(0));
        v("num", num, Vrel::OrdinalAttribute(1));
    }
};

// A weighted reward row: "itemType|num|weight".
struct RewardLibUnit : Vrel::WeightInfo {
    ItemType itemType = ItemType::None;
    int32_t num = 0;

    void Fields(engine::FieldVisitor& v) {
        v("itemType", itemType, Vrel::OrdinalAttribute(0));
        v("num", num, Vrel::OrdinalAttribute(1));
        Vrel::WeightInfo::Fields(v);
    }
};

// "boxID|weight".
struct BoxRoomLibUnit : Vrel::WeightInfo {
    int32_t boxID = 0;
    void Fields(engine::FieldVisitor& v) {
        v("boxID", boxID, Vrel::OrdinalAttribute(0));
        Vrel::WeightInfo::Fields(v);
    }
};
