#pragma once
// The recycling vertical list of panels: the owner makes a fixed number of cells once and fills
// them with records as they scroll into view. Which rows are in view, and which cell is reused for
// which row, is the engine's RecyclingScrollList; this class adds the owner's protocol (cells made
// by the owner, cell and record indices, the row pitch and the space below the last row).
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class RecyclingScrollList;
class RectTransform;
class ScrollRect;
class Transform;
} // namespace engine

// Implemented by the owner of a list.
class IReuseScrollRect {
public:
    virtual ~IReuseScrollRect() = default;
    virtual float GetItemHeight() = 0;
    virtual float GetItemGap() = 0;
    virtual int GetAllDataCount() = 0;
    // Extra height below the last cell.
    virtual int GetDownHigh() = 0;
    // Makes `count` cells under the list's content; returns them in cell order with the record the
    // first one is to show.
    virtual std::pair<std::vector<engine::Transform*>, int> CreateItems(int count) = 0;
    // Fills cell `itemIndex` (its place in the created list) with record `dataIndex`.
    virtual void UpdateItem(int itemIndex, int dataIndex) = 0;
};

// One cell: its place among the created cells, the record it shows (-1: none now), its transform.
struct ItemStruct {
    int itemIndex = -1;
    int dataIndex = -1;
    engine::Ref<engine::Transform> transform;
};

// On the scroll view's object.
class IndiniteScrollRect : public engine::Component {
public:
    static constexpr const char* kTypeName = "IndiniteScrollRect";

    float itemHeight = 0;
    float itemGap = 0;
    float heightAndGap = 0;
    float viewWindowHeight = 0;
    int allDataCount = 0;
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::RectTransform> content;
    std::vector<engine::Ref<engine::Transform>> itemsPosList;
    std::vector<ItemStruct> itemStructs;
    float scrollDragY = 1;
    bool isUp = true;

    // Builds the list for the owner's present data; returns the number of cells created (at most
    // the rows that fit in the view plus 3, at most the number of records). Again after the data
    // changed: the list starts over at its top with new cells from the owner.
    int Init(IReuseScrollRect* reuseScroll);
    // The scroll view's value change (1 at the top): keeps the direction of the last scroll; the
    // cells follow the view by themselves.
    void OnScrollRectDrag(engine::Vector2 position);
    // Shows records from startIndex on: its row at the top of the view.
    void InitItems(int startIndex);
    // Fills one cell again (the record's data changed).
    void UpdateItemData(int itemIndex, int dataIndex);

    // The cells showing the first and the last record in view; an empty slot when none.
    ItemStruct headItem() const;
    ItemStruct tailItem() const;
    // Records shown now, in order.
    std::vector<int> shownDataIndices() const;

private:
    IReuseScrollRect* owner_ = nullptr;
    // Set when the owner is an engine component, so a destroyed owner is never called.
    engine::Ref<engine::Component> ownerObject_;
    bool ownerIsObject_ = false;
    size_t nextCell_ = 0;
    int downHigh_ = 0;
    struct CellLayout {
        engine::Vector2 anchorMin, anchorMax, pivot, sizeDelta;
        engine::Vector3 localPosition;
        bool isRect = false;
    };
    std::vector<CellLayout> layouts_;
    bool hooked_ = false;

    IReuseScrollRect* owner() const;
    engine::RecyclingScrollList* list();
    int CellIndexOf(const engine::GameObject* cell) const;
    void Render(engine::GameObject* cell, int dataIndex);
};
