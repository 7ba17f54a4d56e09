/*
 * Connects an owner that makes and fills cells with the engine's recycling list, which decides
 * which rows are in view. Init reads the row sizes and record count from the owner, takes its
 * cells and passes on to InitItems, which configures the list and gives it two callbacks: one
 * deals out the owner's cells, the other puts a cell on its row and has the owner fill it.
 * itemsPosList, itemStructs and layouts_ run in parallel, so one cell index serves all three. Init
 * must come before InitItems, which uses the content and pitch stored there.
 */
#include "ui/framework/ReuseScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingScrollList.h"
#include "engine/ui/ScrollRect.h"

// A component owner is checked through its Ref, as the raw pointer would not show that the object
// is gone. An owner that is no component has no such check and must outlive its use here.
IReuseScrollRect* IndiniteScrollRect::owner() const {
    if (ownerIsObject_ && !ownerObject_) return nullptr;
    return owner_;
}

engine::RecyclingScrollList* IndiniteScrollRect::list() {
    auto* l = GetComponent<engine::RecyclingScrollList>();
    return l ? l : gameObject()->AddComponent<engine::RecyclingScrollList>();
}

// Without an owner or a content it returns 0 before the cells are touched, but owner_ has already
// been replaced by then.
int IndiniteScrollRect::Init(IReuseScrollRect* reuseScroll) {
    owner_ = reuseScroll;
    auto* asComponent = dynamic_cast<engine::Component*>(reuseScroll);
    ownerIsObject_ = asComponent != nullptr;
    ownerObject_.Reset(asComponent);
    if (!reuseScroll) {
        engine::Log::Warning("IndiniteScrollRect on '" + name() + "': Init without an owner");
        return 0;
    }
    engine::ScrollRect* sr = GetComponent<engine::ScrollRect>();
    engine::RectTransform* c = sr ? sr->content.get() : nullptr;
    if (!c) {
        engine::Log::Warning("IndiniteScrollRect on '" + name() + "' has no scroll view with a content");
        return 0;
    }
    scrollRect.Reset(sr);
    content.Reset(c);
    // The listener is added once, however often Init runs. A second one would compare each
    // position with itself and so set isUp to false every time.
    if (!hooked_) {
        hooked_ = true;
        engine::Ref<IndiniteScrollRect> self(this);
        sr->onValueChanged.AddListener([self](engine::Vector2 p) {
            if (auto* me = self.get()) me->OnScrollRectDrag(p);
        });
    }

    itemHeight = reuseScroll->GetItemHeight();
    itemGap = reuseScroll->GetItemGap();
    heightAndGap = itemHeight + itemGap;
    allDataCount = std::max(0, reuseScroll->GetAllDataCount());
    downHigh_ = reuseScroll->GetDownHigh();
    scrollDragY = 1;
    isUp = true;

    // Leftover movement would carry the content away from the top again, so it stops before the
    // position is reset.
    sr->StopMovement();
    c->setAnchoredPosition({0, 0});
    auto* viewRt = dynamic_cast<engine::RectTransform*>(transform());
    viewWindowHeight = viewRt ? viewRt->rect().height : 0;

    // a row pitch of zero or less cannot be scrolled through: no cells rather than endless ones
    int n = 0;
    if (heightAndGap > 0) {
        // A view 500 high with a pitch of 120 gives ceil(4.17) + 3 = 8 cells, or 5 if there are
        // only 5 records.
        n = std::min(static_cast<int>(std::ceil(viewWindowHeight / heightAndGap)) + 3, allDataCount);
    } else if (allDataCount > 0) {
        engine::Log::Error("IndiniteScrollRect on '" + name() + "': row height plus gap is " +
                           std::to_string(heightAndGap) + ", no cells made");
    }

    engine::RecyclingScrollList* l = list();
    l->ReleaseCells();
    // the cells of an earlier Init stay with the owner, out of sight unless it hands them out again
    for (auto& t : itemsPosList)
        if (t) t->gameObject()->SetActive(false);
    auto [cells, start] = reuseScroll->CreateItems(std::max(0, n));
    itemsPosList.clear();
    itemStructs.clear();
    layouts_.clear();
    // A null cell still gets its entry in all three vectors, so index i stays the owner's own cell
    // number.
    for (size_t i = 0; i < cells.size(); ++i) {
        engine::Transform* t = cells[i];
        itemsPosList.emplace_back(t);
        itemStructs.push_back({static_cast<int>(i), -1, engine::Ref<engine::Transform>(t)});
        CellLayout lay;
        if (t) {
            lay.localPosition = t->localPosition();
            if (auto* rt = dynamic_cast<engine::RectTransform*>(t)) {
                lay = {rt->anchorMin(), rt->anchorMax(), rt->pivot(), rt->sizeDelta(), rt->localPosition(), true};
            }
            // a cell shows only once it has a row in view
            t->gameObject()->SetActive(false);
        }
        layouts_.push_back(lay);
    }

    // Without cells the content keeps only the space below the rows, and scrolling stays off until
    // an Init that makes cells turns it on.
    if (n <= 0) {
        sr->setEnabled(false);
        l->SetCount(0);
        c->setSizeDelta({c->sizeDelta().x, static_cast<float>(downHigh_)});
        return n;
    }
    sr->setEnabled(true);
    InitItems(start);
    return n;
}

void IndiniteScrollRect::InitItems(int startIndex) {
    engine::RecyclingScrollList* l = list();
    engine::RectTransform* c = content.get();
    if (!c) return;
    // The content's width serves unless a cell has a positive width and anchors that meet in x.
    // With stretched anchors sizeDelta.x is only a difference from the anchor span, not a width.
    float cellWidth = c->rect().width;
    for (auto& lay : layouts_)
        if (lay.isRect && lay.sizeDelta.x > 0 && lay.anchorMin.x == lay.anchorMax.x) {
            cellWidth = lay.sizeDelta.x;
            break;
        }
    l->cellSize = {cellWidth, itemHeight};
    l->spacing = {0, itemGap};
    l->padding = {};
    l->columns = 1;
    l->horizontal = false;
    // one row beyond each edge: at most the rows in view plus 3 cells, the number made
    l->extraRows = 1;
    engine::Ref<IndiniteScrollRect> self(this);
    l->renderCell = [self](engine::GameObject* cell, int index) {
        if (auto* me = self.get()) me->Render(cell, index);
    };
    // Deals the owner's cells in order and skips dead ones; once all are dealt it returns null
    // instead of making a new cell.
    l->makeCell = [self]() -> engine::GameObject* {
        auto* me = self.get();
        if (!me) return nullptr;
        while (me->nextCell_ < me->itemsPosList.size()) {
            engine::Transform* t = me->itemsPosList[me->nextCell_++].get();
            if (t) return t->gameObject();
        }
        return nullptr;
    };
    // Dealing starts over at the first cell, and each slot is marked as empty, before SetCount
    // gives the list rows to show.
    nextCell_ = 0;
    l->ReleaseCells();
    for (auto& slot : itemStructs) slot.dataIndex = -1;
    for (auto& t : itemsPosList)
        if (t) t->gameObject()->SetActive(false);

    l->SetCount(allDataCount);
    // 10 records at a pitch of 120 with 30 extra below make 1230; the gap after the last row
    // counts too.
    c->setSizeDelta(
        {c->sizeDelta().x, heightAndGap * static_cast<float>(allDataCount) + static_cast<float>(downHigh_)});
    if (startIndex > 0) l->ScrollToIndex(startIndex);
}

// Position y falls on the way down, so a change from 0.8 to 0.6 sets isUp to true and the way back
// sets it to false.
void IndiniteScrollRect::OnScrollRectDrag(engine::Vector2 position) {
    isUp = position.y < scrollDragY;
    scrollDragY = position.y;
}

void IndiniteScrollRect::UpdateItemData(int itemIndex, int dataIndex) {
    if (IReuseScrollRect* o = owner()) o->UpdateItem(itemIndex, dataIndex);
}

int IndiniteScrollRect::CellIndexOf(const engine::GameObject* cell) const {
    if (!cell) return -1;
    for (size_t i = 0; i < itemsPosList.size(); ++i)
        if (const engine::Transform* t = itemsPosList[i].get(); t && t->gameObject() == cell)
            return static_cast<int>(i);
    return -1;
}

void IndiniteScrollRect::Render(engine::GameObject* cell, int dataIndex) {
    int i = CellIndexOf(cell);
    if (i < 0) return;
    itemStructs[i].dataIndex = dataIndex;
    // the owner's own layout, on the record's row: the cell's centre one pitch per record down
    const CellLayout& lay = layouts_[i];
    engine::Transform* t = cell->transform();
    // The position is set last, since changing anchors, pivot or size can move a rect.
    if (auto* rt = dynamic_cast<engine::RectTransform*>(t); rt && lay.isRect) {
        rt->setAnchors(lay.anchorMin, lay.anchorMax);
        rt->setPivot(lay.pivot);
        rt->setSizeDelta(lay.sizeDelta);
    }
    // With height 100 and gap 20, record 3 lands at -(120 * 3 + 50) = -410.
    float y = -(heightAndGap * static_cast<float>(dataIndex) + itemHeight * 0.5f);
    t->setLocalPosition({lay.localPosition.x, y, lay.localPosition.z});
    UpdateItemData(i, dataIndex);
}

// The row comes from the list, which knows what is in view; itemStructs only notes what each cell
// was last given.
ItemStruct IndiniteScrollRect::headItem() const {
    auto* l = GetComponent<engine::RecyclingScrollList>();
    std::vector<int> shown = l ? l->visibleIndices() : std::vector<int>{};
    if (shown.empty()) return {};
    int i = CellIndexOf(l->CellAt(shown.front()));
    return i < 0 ? ItemStruct{} : itemStructs[i];
}

ItemStruct IndiniteScrollRect::tailItem() const {
    auto* l = GetComponent<engine::RecyclingScrollList>();
    std::vector<int> shown = l ? l->visibleIndices() : std::vector<int>{};
    if (shown.empty()) return {};
    int i = CellIndexOf(l->CellAt(shown.back()));
    return i < 0 ? ItemStruct{} : itemStructs[i];
}

std::vector<int> IndiniteScrollRect::shownDataIndices() const {
    auto* l = GetComponent<engine::RecyclingScrollList>();
    return l ? l->visibleIndices() : std::vector<int>{};
}
