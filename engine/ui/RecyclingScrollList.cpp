/*
 * Shows a long list through a small set of cells. Refresh does the central work: it turns the
 * scroll offset into a range of item indices, moves cells outside it from active_ to pool_, then
 * takes, places and renders cells for the indices that lack one. It runs on start, on a new count,
 * on a rebuild, on a jump to an index and whenever the ScrollRect reports a change. SetCount must
 * size the content before that, since the scroll range comes from the content's size.
 */
#include "engine/ui/RecyclingScrollList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

ScrollRect* RecyclingScrollList::scroll() const { return GetComponent<ScrollRect>(); }
RectTransform* RecyclingScrollList::content() const {
    ScrollRect* s = scroll();
    return s ? s->content.get() : nullptr;
}

// Distance from one row's start to the next: cells of 100 with a spacing of 10 give 110.
float RecyclingScrollList::stride() const { return cellSize[main()] + spacing[main()]; }

// Called from both Start and SetCount, as either may come first. hooked_ is set once a ScrollRect
// is found, so an earlier call without one can be followed by another try.
void RecyclingScrollList::Hook() {
    if (hooked_) return;
    ScrollRect* s = scroll();
    if (!s) return;
    hooked_ = true;
    // The listener holds a Ref and tests it, so an event arriving after the list is gone does
    // nothing. Scrolling passes false: cells that stay in range are not rendered again.
    Ref<RecyclingScrollList> self(this);
    s->onValueChanged.AddListener([self](Vector2) {
        if (self) self->Refresh(false);
    });
}

void RecyclingScrollList::Start() {
    Hook();
    Refresh(false);
}

void RecyclingScrollList::SetCount(int n) {
    count_ = std::max(0, n);
    Hook();
    RectTransform* c = content();
    if (!c) {
        Log::Warning("RecyclingScrollList on '" + name() + "' has no scroll view content");
        return;
    }
    int cols = std::max(1, columns);
    // Rounds up: 10 items in 3 columns need 4 rows.
    int rows = (count_ + cols - 1) / cols;
    // The last row has no gap after it: 4 rows at stride 110 with spacing 10 take 430. The max
    // keeps an empty list from counting as -10.
    float along = static_cast<float>(main() == 1 ? padding.vertical() : padding.horizontal()) +
                  std::max(0.0f, rows * stride() - spacing[main()]);
    // the content runs from its start edge: top for lists, left for horizontal ones
    Vector2 sd = c->sizeDelta();
    sd[main()] = along;
    c->setSizeDelta(sd);
    // a shorter list must not leave the view past its end
    if (ScrollRect* s = scroll()) {
        float view = s->viewBounds().size()[main()];
        float maxOffset = std::max(0.0f, along - view);
        Vector2 ap = c->anchoredPosition();
        // Content moves up to show later rows but left to show later columns, hence the opposite
        // signs.
        float offset = main() == 1 ? ap.y : -ap.x;
        if (offset > maxOffset) {
            if (main() == 1)
                ap.y = maxOffset;
            else
                ap.x = -maxOffset;
            // Leftover velocity would otherwise carry the content on from the corrected position.
            s->StopMovement();
            c->setAnchoredPosition(ap);
        }
    }
    Refresh(true); // items past the new end go back to the pool there
}

void RecyclingScrollList::Rebuild() { Refresh(true); }

// The count stays, so the next Refresh finds no active cell and treats each index in range as
// fresh.
void RecyclingScrollList::ReleaseCells() {
    active_.clear();
    pool_.clear();
    created_ = 0;
}

GameObject* RecyclingScrollList::TakeCell() {
    while (!pool_.empty()) {
        Ref<GameObject> r = pool_.back();
        pool_.pop_back();
        // A pooled cell may have been destroyed meanwhile; its empty Ref is dropped and the next
        // one tried.
        if (GameObject* g = r.get()) {
            g->SetActive(true);
            return g;
        }
    }
    if (makeCell) {
        // The cell keeps whatever parent its maker gave it, unlike a clone, which goes under the
        // content.
        GameObject* made = makeCell();
        if (!made) return nullptr;
        made->SetActive(true);
        ++created_;
        return made;
    }
    GameObject* tpl = cellTemplate.get();
    if (!tpl) return nullptr;
    GameObject* cell = Instantiate(tpl, content());
    if (!cell) return nullptr;
    cell->SetActive(true);
    ++created_;
    return cell;
}

void RecyclingScrollList::Place(GameObject* cell, int index) const {
    auto* rt = dynamic_cast<RectTransform*>(cell->transform());
    if (!rt) return;
    int cols = std::max(1, columns);
    // With 3 columns, index 7 is row 2, column 1. At cell size 100 and spacing 10 that is x 110, y
    // -220 in a vertical list, and x 220, y -110 in a horizontal one, where `columns` counts the
    // cells stacked in each column.
    int row = index / cols, col = index % cols;
    int cross = 1 - main();
    Vector2 pos;
    pos[main()] = static_cast<float>(main() == 1 ? padding.top : padding.left) + static_cast<float>(row) * stride();
    pos[cross] = static_cast<float>(cross == 0 ? padding.left : padding.top) +
                 static_cast<float>(col) * (cellSize[cross] + spacing[cross]);
    // Anchored and pivoted at the parent's top left, so y is negated to run downwards.
    rt->setAnchors({0, 1}, {0, 1});
    rt->setPivot({0, 1});
    rt->setSizeDelta(cellSize);
    rt->setAnchoredPosition({pos.x, -pos.y});
}

void RecyclingScrollList::Refresh(bool renderAll) {
    ScrollRect* s = scroll();
    RectTransform* c = content();
    if (!s || !c) return;
    float view = s->viewBounds().size()[main()];
    // how far the content is scrolled from its start
    float offset = main() == 1 ? c->anchoredPosition().y : -c->anchoredPosition().x;
    float start = static_cast<float>(main() == 1 ? padding.top : padding.left);
    // Avoids dividing by zero when cell size and spacing add up to nothing.
    float st = stride() > 0 ? stride() : 1.0f;
    int cols = std::max(1, columns);
    int rows = (count_ + cols - 1) / cols;
    // At offset 250, view 300, stride 110 and one extra row, the first row is 2 - 1 = 1. The far
    // edge at 550 is exactly where row 5 starts, so the last row in view is 4, and the extra row
    // makes it 5.
    int first = static_cast<int>(std::floor((offset - start) / st)) - extraRows;
    // a row starting exactly at the far edge is not in view
    int last = static_cast<int>(std::ceil((offset + view - start) / st)) - 1 + extraRows;
    first = std::max(0, first);
    last = std::min(rows - 1, last);
    // The last row may be partly filled, so the end is capped by the count.
    int lo = first * cols, hi = std::min(count_, (last + 1) * cols); // [lo, hi)
    if (count_ == 0 || last < first) lo = hi = 0;
    // Cells are released before any are taken, so those leaving one end can serve the other in the
    // same pass.
    for (auto it = active_.begin(); it != active_.end();) {
        if (it->first < lo || it->first >= hi || !it->second) {
            if (GameObject* g = it->second.get()) {
                g->SetActive(false);
                pool_.push_back(it->second);
            }
            it = active_.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = lo; i < hi; ++i) {
        auto it = active_.find(i);
        bool fresh = it == active_.end();
        GameObject* cell = fresh ? TakeCell() : it->second.get();
        // No cell to be had: the remaining indices wait for a later refresh.
        if (!cell) return;
        if (fresh) {
            // Registered before rendering, so renderCell can already find the cell through CellAt.
            active_[i] = Ref<GameObject>(cell);
            Place(cell, i);
        }
        if (fresh || renderAll) {
            ++renders_;
            if (renderCell) renderCell(cell, i);
        }
    }
}

void RecyclingScrollList::ScrollToIndex(int index, bool center) {
    ScrollRect* s = scroll();
    RectTransform* c = content();
    if (!s || !c || count_ == 0) return;
    // Out-of-range indices go to the nearest item.
    index = std::clamp(index, 0, count_ - 1);
    int row = index / std::max(1, columns);
    float view = s->viewBounds().size()[main()];
    float total = c->rect().size()[main()];
    float offset = static_cast<float>(main() == 1 ? padding.top : padding.left) + static_cast<float>(row) * stride();
    // A view of 300 and a cell of 100 leave 200 over, so the row starts 100 into the view.
    if (center) offset -= (view - cellSize[main()]) * 0.5f;
    // Near the end the row may not reach the wanted place, as the view stops at the content's
    // edge. The inner max keeps the clamp's bounds in order when the content is shorter than the
    // view.
    offset = std::clamp(offset, 0.0f, std::max(0.0f, total - view));
    Vector2 ap = c->anchoredPosition();
    if (main() == 1)
        ap.y = offset;
    else
        ap.x = -offset;
    s->StopMovement();
    c->setAnchoredPosition(ap);
    // Refreshes at once rather than at the ScrollRect's next LateUpdate, so CellAt can find the
    // item right after the call.
    Refresh(false);
}

GameObject* RecyclingScrollList::CellAt(int index) const {
    auto it = active_.find(index);
    return it == active_.end() ? nullptr : it->second.get();
}

std::vector<int> RecyclingScrollList::visibleIndices() const {
    std::vector<int> out;
    // The map is ordered by index, so the result is ascending; destroyed cells are skipped.
    for (auto& [i, r] : active_)
        if (r) out.push_back(i);
    return out;
}

void RecyclingScrollList::Fields(FieldVisitor& v) {
    // The count and the two callbacks are not visited, so code has to supply them at run time.
    v("cellTemplate", cellTemplate);
    v("cellSize", cellSize);
    v("spacing", spacing);
    v("padding", padding);
    v("columns", columns);
    v("horizontal", horizontal);
    v("extraRows", extraRows);
}

} // namespace engine
