#pragma once
// The small equipment tables (ranks, upgrade costs, resolve returns, link frames) and the plain
// records built on the equipment rows.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/cards/SkillInfo.h"
#include "equipment/EquipData.h"
#include "equipment/EquipTableRow.h"
#include "framework/WeightInfo.h"
#include "framework/tables/DynamicInfo.h"
#include "player/RewardUnits.h"

// An item list cell: entries "id|count" joined by ';'. A malformed entry is reported through `bad`
// and left out; the others are kept in order.
std::vector<ItemResource> ParseItemResources(std::string_view cell,
                                             const std::function<void(const std::string& what)>& bad);

// Row of "table/table_EquipRank", id = the rank of the item being worked on.
class EquipRankInfo : public EquipTableRow {
public:
    static constexpr const char* kTablePath = "table/table_EquipRank";
    // Each awakening material: of this rank, of the same equipment id (1) or part (2), this many.
    int32_t materialRank = 0;
    int32_t materialType = 0;
    int32_t materialNum = 0;
    // Items a reset gives back for a purple (1) or blue (2) item of this rank.
    int32_t returnNum1 = 0;
    int32_t returnNum2 = 0;
    // Diamonds of a profession transform.
    int32_t cost = 0;
    void Fields(engine::FieldVisitor& v);

protected:
    const char* TablePath() const override { return kTablePath; }
};

// A row whose one own cell is an item list, kept as text while the row loads and read at its end.
class EquipItemListRow : public EquipTableRow {
protected:
    // With dashIsEmpty the cell "-" is an empty list; otherwise it is a bad entry.
    EquipItemListRow(const char* column, bool dashIsEmpty) : column_(column), dashIsEmpty_(dashIsEmpty) {}
    virtual std::vector<ItemResource>& List() = 0;
    void ListFields(engine::FieldVisitor& v);
    bool TakeCell(std::string_view column, std::string_view cell) override;
    void Finish() override;

private:
    const char* column_;
    bool dashIsEmpty_;
    std::string text_;
    bool hasCell_ = false;
};

// Row of "table/table_Upgrade", id = the level being upgraded from: the cost of one level.
class EquipUpgradeInfo : public EquipItemListRow {
public:
    static constexpr const char* kTablePath = "table/table_Upgrade";
    std::vector<ItemResource> items;
    EquipUpgradeInfo() : EquipItemListRow("items", true) {}
    void Fields(engine::FieldVisitor& v) { ListFields(v); }

protected:
    const char* TablePath() const override { return kTablePath; }
    std::vector<ItemResource>& List() override { return items; }
};

// Row of "table/table_Recovery", id = rank: what resolving an item of that rank returns.
class EquipResolveInfo : public EquipItemListRow {
public:
    static constexpr const char* kTablePath = "table/table_Recovery";
    std::vector<ItemResource> reward;
    EquipResolveInfo() : EquipItemListRow("reward", false) {}
    void Fields(engine::FieldVisitor& v) { ListFields(v); }

protected:
    const char* TablePath() const override { return kTablePath; }
    std::vector<ItemResource>& List() override { return reward; }
};

// Row of "table/table_EquipLinkFrame", id = frame id.
class EquipLinkFrameInfo : public EquipTableRow {
public:
    static constexpr const char* kTablePath = "table/table_EquipLinkFrame";
    // [kind, a, b]: kind 1 opens by paying b of item a; kind 2 with a = 1 once the endless deep was
    // passed at difficulty b.
    std::vector<int32_t> cost;
    int32_t defaultOpen = 0;
    void Fields(engine::FieldVisitor& v);

protected:
    const char* TablePath() const override { return kTablePath; }
};

// The saved set of one hero: the uuid of the item of each part (index part - 1), 0 for none.
struct PerofessionEquip {
    std::vector<int32_t> parts = std::vector<int32_t>(kEquipPartCount, 0);
    friend bool operator==(const PerofessionEquip&, const PerofessionEquip&) = default;
    void Fields(engine::FieldVisitor& v) { v("parts", parts); }
};

// Attribute -> summed value, in the order each attribute first appeared.
struct SkillAttributeDic : Vrel::ExTools::DicPlus<SkillAttribute, float> {
    // Adds to the attribute's sum, appending the attribute when it is new.
    void Plus(SkillAttribute attribute, float value);
    // The sum; 0 for an attribute never added.
    float Get(SkillAttribute attribute) const;
};

// One codex slot as the panels show it.
struct EquipActivatedAttributeInfo {
    SkillAttributeDic skillSkillAttributeDic;
    int32_t attributeState = 0; // EquipActivatedAttributeState
    int32_t unlockRank = 0;
};

// The saved codex record of one equipment row: a state per codex attribute slot.
class EquipActivatedAttribute : public Vrel::DynamicInfo<EquipInfo> {
public:
    std::vector<int32_t> equipActivatedAttributeStates; // EquipActivatedAttributeState
    void Fields(engine::FieldVisitor& v) override {
        Vrel::DynamicInfo<EquipInfo>::Fields(v);
        v("equipActivatedAttributeStates", equipActivatedAttributeStates);
    }
    // Level i + 1 (i = 0..3) of the row's codex effect row; empty otherwise.
    SkillInfoList GetSkillInfo(int32_t i) const;
    // Slot i: the sums of its effect list, its state and the codex rank that unlocks it (0 state and
    // rank for a slot the record or the row lacks).
    EquipActivatedAttributeInfo GetAttributeInfo(int32_t i) const;
};

// The saved state of one link frame.
class DynamicEquipLinkFrameState : public Vrel::DynamicInfo<EquipLinkFrameInfo> {
public:
    int32_t state = 0; // EquipLinkFrameState; 0 until first set
    // Unix seconds of trusted time at which a cooling frame opens again.
    int64_t refreshTime = 0;
    int32_t equipDataUuid = 0;
    // A not-open frame that is not the next one of its kind.
    bool isBigLock = false;
    void Fields(engine::FieldVisitor& v) override {
        Vrel::DynamicInfo<EquipLinkFrameInfo>::Fields(v);
        v("state", state);
        v("refreshTime", refreshTime);
        v("equipDataUuid", equipDataUuid);
        v("isBigLock", isBigLock);
    }
    // The linked owned item; null when none.
    std::shared_ptr<EquipData> equipData() const;
};

// A weighted equipment row for a draw.
class WeightClass : public Vrel::WeightInfo {
public:
    std::shared_ptr<EquipInfo> data;
    WeightClass() = default;
    WeightClass(std::shared_ptr<EquipInfo> data, int32_t weight) : data(std::move(data)) { this->weight = weight; }
};
