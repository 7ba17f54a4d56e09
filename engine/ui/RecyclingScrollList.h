#pragma once
#include <functional>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class RectTransform;
class ScrollRect;

// A long list (or grid) in the scroll view on this object that keeps cells only for the rows in
// view, plus `extraRows` on each side. Cells scrolled out are reused for the rows scrolled in and
// rendered again through `renderCell`, so a list of any length costs a fixed number of cells.
class RecyclingScrollList : public Component {
public:
    static constexpr const char* kTypeName = "RecyclingScrollList";

    // Cloned for each cell (a template, or a live object that stays hidden).
    Ref<GameObject> cellTemplate;
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    RectOffset padding;
    // Cells per row (per column when horizontal): 1 makes a list, more a grid.
    int columns = 1;
    bool horizontal = false;
    int extraRows = 1;
    std::function<void(GameObject* cell, int index)> renderCell;
    // Supplies a cell when none is pooled, instead of cloning cellTemplate: for lists whose owner
    // makes its cells. Null when it has no more.
    std::function<GameObject*()> makeCell;

    int count() const { return count_; }
    // Sizes the content for n items and renders what is in view.
    void SetCount(int n);
    // Renders every cell in view again (the data changed).
    void Rebuild();
    // Scrolls so the item's row is at the start of the view (or in its middle).
    void ScrollToIndex(int index, bool center = false);
    // The cell showing an item, or null when it is out of view.
    GameObject* CellAt(int index) const;
    // Item indices with a cell, in order.
    std::vector<int> visibleIndices() const;
    // Forgets every cell, in view or pooled, without touching it: for cells from makeCell, which
    // stay with their maker. The next refresh asks for cells again.
    void ReleaseCells();
    // Cells made so far, in view or pooled.
    int createdCells() const { return created_; }
    int renderCount() const { return renders_; }

    void Start() override;
    void Fields(FieldVisitor& v) override;

private:
    int count_ = 0;
    int created_ = 0;
    int renders_ = 0;
    bool hooked_ = false;
    std::map<int, Ref<GameObject>> active_;
    std::vector<Ref<GameObject>> pool_;

    ScrollRect* scroll() const;
    RectTransform* content() const;
    int main() const { return horizontal ? 0 : 1; }
    float stride() const;
    void Hook();
    void Refresh(bool renderAll);
    GameObject* TakeCell();
    void Place(GameObject* cell, int index) const;
};

} // namespace engine
