#pragma once
// Long equipment lists in rows of five: the views own the data and fill the rows that the
// recycling list hands them; only the rows that fit in view plus a few exist.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "ui/framework/BoundWidgets.h"
#include "ui/framework/ReuseScrollRect.h"

namespace engine {
class ScrollRect;
class Transform;
} // namespace engine
class EquipData;
class EquipItem;
KIT_WIDGET_TYPE(EquipItem)

// The tabs of the equipment operation screen.
enum class EquipOperationType : int32_t { Awaken = 1, Resolve = 2, Reset = 3, Link = 4, Transform = 5 };

using EquipDataList = std::vector<std::shared_ptr<EquipData>>;

// Items in order, cut after every fifth and after the last: no empty row.
std::vector<EquipDataList> CutIntoEquipRows(const EquipDataList& items);

// A row of up to five cells.
class OneRowEquip : public kit::View {
public:
    static constexpr const char* kTypeName = "OneRowEquip";
    static constexpr const char* kPoolName = "OneRowEquip";
    static constexpr const char* kTemplatePath = "UI/Pool/OneRowEquip";
    static constexpr int kCells = 5;

    kit::WidgetList<EquipItem> goEquipItemsList{this};

    // Cell i shows item i (no equipped mark, level text at the cap as "Lv:Max"); the rest hide.
    std::vector<EquipItem*> Init(const EquipDataList& items, bool isShowRedPoint, bool isShowNewRedPoint,
                                 bool isShowUpRedPoint, bool isShowJobConform);
    std::vector<EquipItem*> InitItemOneRowEquip(const EquipDataList& items, bool isShowRedPoint, bool isShowNewRedPoint,
                                                bool isShowUpRedPoint, bool isShowJobConform, bool isShowHaveEquip);
};

// What the two pack views share: the rows, the data cut into rows, the pooled row handling.
class EquipRowsView : public kit::View, public IReuseScrollRect {
public:
    kit::Widget<engine::GameObject> oneRowEquip{this}; // row template; its rect height is the row height
    kit::Widget<engine::Transform> viewTrans{this};
    kit::Widget<IndiniteScrollRect> reuse{this};
    std::vector<engine::Ref<OneRowEquip>> oneRowEquips;
    std::vector<EquipDataList> equipDataRows;
    float lastscrollbarValue = 1;
    kit::Widget<engine::ScrollRect> scrollRect{this};

    float GetItemHeight() override;
    float GetItemGap() override { return 0; }
    int GetAllDataCount() override { return static_cast<int>(equipDataRows.size()); }
    int GetDownHigh() override { return 0; }
    std::pair<std::vector<engine::Transform*>, int> CreateItems(int count) override;
    void UpdateItem(int itemIndex, int dataIndex) override;

    // Rows built by CreateItems since the last fill (a count that only grows with new fills).
    int rowsCreated() const { return rowsCreated_; }

protected:
    virtual void FillRow(OneRowEquip& row, const EquipDataList& items) = 0;
    virtual void AfterCreate() {}
    virtual void AfterUpdate(int itemIndex) { (void)itemIndex; }
    // Whether a created row keeps its template's depth (z) or sits at 0.
    virtual bool KeepsDepth() const { return false; }
    // Rows back to the pool, the new data cut into rows, the list started over, the scroll set on the
    // next frame.
    void Refill(const EquipDataList& items);

private:
    int rowsCreated_ = 0;
};

// The hero screen's pack.
class EquipPackView : public EquipRowsView {
public:
    static constexpr const char* kTypeName = "EquipPackView";
    kit::Widget<engine::GameObject> nullShowImg{this};

    // pageNum 0 every suit, 1..3 that suit, any other suit 0; part equipPartNum + 1 unless isShowAll.
    void Init(int pageNum, int equipPartNum, bool isShowAll);

protected:
    void FillRow(OneRowEquip& row, const EquipDataList& items) override;
    void AfterCreate() override;
    void AfterUpdate(int itemIndex) override;
};

// The operation screen's candidates of one tab.
class EquipPackForPartView : public EquipRowsView {
public:
    static constexpr const char* kTypeName = "EquipPackForPartView";
    int equipOperationType = 0;
    EquipDataList allAwakenEquipDataList;
    // Run after rows are created or refilled: the screen puts its tab's states on the cells again.
    std::function<void()> createOrRefrshItemAct;
    kit::Widget<engine::GameObject> nullImg{this};
    bool isShowRedPoint = true;

    void Fields(engine::FieldVisitor& v) override;
    // equipPart -1 (or isShowAll): every part.
    void Init(int type, int equipPart, bool isShowAll);
    // Every shown cell of every created row, row by row.
    std::vector<EquipItem*> GetAllEquip() const;

protected:
    void FillRow(OneRowEquip& row, const EquipDataList& items) override;
    void AfterCreate() override;
    void AfterUpdate(int itemIndex) override;
    bool KeepsDepth() const override { return true; }
};

// The row template ("OneRowEquip" in the pool).
void RegisterEquipPackViewTemplates();
