/*
 * Sizes and places children in rows, columns and grids. For each axis, CalculateLayoutInput
 * gathers what the children need into total_, and SetLayout then turns the rectangle's actual size
 * into child positions through StartOffset and SetChildAlongAxis. Rows and columns read total_
 * back in SetLayout, so the calculation for an axis must run first; the grid works out its cells
 * afresh. The setters store a value and call SetDirty, and place nothing themselves.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// ---- LayoutGroup ------------------------------------------------------------------------------
RectTransform* LayoutGroup::rect() const { return dynamic_cast<RectTransform*>(transform()); }

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        // Only the child's own active flag is tested, not its parents'. Sibling order is kept, and
        // it becomes the placement order.
        auto* c = dynamic_cast<RectTransform*>(t->GetChild(i));
        if (c && c->gameObject()->activeSelf() && !LayoutUtility::IgnoresLayout(c)) out.push_back(c);
    }
    return out;
}

void LayoutGroup::SetDirty() {
    if (RectTransform* rt = rect()) rt->MarkLayoutDirty();
}

void LayoutGroup::setPadding(const RectOffset& p) {
    padding_ = p;
    SetDirty();
}
void LayoutGroup::setChildAlignment(TextAnchor a) {
    childAlignment_ = a;
    SetDirty();
}

// The surplus may be negative, in which case any alignment factor above 0 moves content back past
// the start padding. With width 200, padding 10 on both sides and content of 100, the surplus is
// 200 - 120 = 80; a factor of 0.5 gives 10 + 40 = 50.
float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding) const {
    float required =
        requiredWithoutPadding + static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    float available = rect()->rect().size()[axis];
    float surplus = available - required;
    return static_cast<float>(axis == 0 ? padding_.left : padding_.top) +
           surplus * AlignmentOnAxis(childAlignment_, axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    Vector2 amin = child->anchorMin(), amax = child->anchorMax();
    // Both anchors meet on the left edge (0) or the top edge (1), so the child no longer stretches
    // with the parent on this axis and sizeDelta can hold its whole size. The other axis is left
    // alone.
    amin[axis] = amax[axis] = axis == 0 ? 0.0f : 1.0f;
    child->setAnchors(amin, amax);
    Vector2 sd = child->sizeDelta();
    sd[axis] = size;
    child->setSizeDelta(sd);
    Vector2 ap = child->anchoredPosition();
    Vector2 pivot = child->pivot();
    // The position refers to the pivot, and y grows upward while pos counts down from the top. For
    // pos 20, size 100 and a centred pivot, x becomes 20 + 50 = 70 and y becomes -20 - 50 = -70.
    ap[axis] = axis == 0 ? pos + size * pivot.x : -pos - size * (1.0f - pivot.y);
    child->setAnchoredPosition(ap);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
    // Reads the current size before the anchors move, so a child that was stretched keeps the size
    // it had.
    SetChildAlongAxis(child, axis, pos, child->rect().size()[axis]);
}

void LayoutGroup::OnEnable() { SetDirty(); }
void LayoutGroup::OnDisable() { SetDirty(); }

void LayoutGroup::Fields(FieldVisitor& v) {
    v("padding", padding_);
    v("childAlignment", childAlignment_);
}

// ---- HorizontalOrVerticalLayoutGroup ----------------------------------------------------------
void HorizontalOrVerticalLayoutGroup::Describe(ComponentTypeInfo& info) { info.Inherits<LayoutGroup>(); }
void HorizontalLayoutGroup::Describe(ComponentTypeInfo& info) { info.Inherits<HorizontalOrVerticalLayoutGroup>(); }
void VerticalLayoutGroup::Describe(ComponentTypeInfo& info) { info.Inherits<HorizontalOrVerticalLayoutGroup>(); }

void HorizontalOrVerticalLayoutGroup::setSpacing(float s) {
    spacing_ = s;
    SetDirty();
}
void HorizontalOrVerticalLayoutGroup::setChildControl(bool width, bool height) {
    control_[0] = width;
    control_[1] = height;
    SetDirty();
}
void HorizontalOrVerticalLayoutGroup::setChildForceExpand(bool width, bool height) {
    expand_[0] = width;
    expand_[1] = height;
    SetDirty();
}
void HorizontalOrVerticalLayoutGroup::setReverseArrangement(bool on) {
    reverse_ = on;
    SetDirty();
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform* child, int axis, float& min, float& preferred,
                                                 float& flexible) const {
    // A child whose size is not controlled counts with its sizeDelta as both min and preferred, so
    // it can't be squeezed between the two.
    if (!control_[axis]) {
        min = preferred = child->sizeDelta()[axis];
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Force expand gives each child at least one share of the surplus; a child already asking for
    // 3 keeps 3.
    if (expand_[axis]) flexible = std::max(flexible, 1.0f);
}

// Along the main axis the needs add up; across it the neediest child decides. Three children
// preferring 50 with spacing 10 and padding 5 on each side give 10 + 3 * 60 - 10 = 180 along the
// row.
void HorizontalOrVerticalLayoutGroup::CalculateLayoutInput(int axis) {
    float pad = static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    // True for x in a column and for y in a row.
    bool cross = (axis == 0) == vertical_;
    Totals t{pad, pad, 0};
    auto children = LayoutChildren();
    for (RectTransform* c : children) {
        float mn, pr, fl;
        ChildSizes(c, axis, mn, pr, fl);
        if (cross) {
            t.min = std::max(mn + pad, t.min);
            t.preferred = std::max(pr + pad, t.preferred);
            t.flexible = std::max(fl, t.flexible);
        } else {
            t.min += mn + spacing_;
            t.preferred += pr + spacing_;
            t.flexible += fl;
        }
    }
    // The loop adds a gap after each child, so the last one is taken off. With no children there
    // was no gap to remove, and the total stays at the padding.
    if (!cross && !children.empty()) {
        t.min -= spacing_;
        t.preferred -= spacing_;
    }
    // Keeps preferred from falling below min, so the interpolation in SetLayout never divides by a
    // negative range.
    t.preferred = std::max(t.min, t.preferred);
    total_[axis] = t;
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
    RectTransform* self = rect();
    if (!self) return;
    float size = self->rect().size()[axis];
    float pad = static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    bool cross = (axis == 0) == vertical_;
    auto children = LayoutChildren();
    // Only the local list is turned round; the sibling order in the hierarchy stays as it is.
    if (reverse_) std::reverse(children.begin(), children.end());
    float align = AlignmentOnAxis(childAlignment_, axis);
    if (cross) {
        float inner = size - pad;
        for (RectTransform* c : children) {
            float mn, pr, fl;
            ChildSizes(c, axis, mn, pr, fl);
            // The child fills the inner size but stays between its min and its preferred size; a
            // flexible child may grow beyond preferred. With inner 180, min 50 and preferred 100
            // it gets 100, or 180 if flexible. A min above the inner size wins, and the child
            // overflows.
            float required = std::clamp(inner, mn, std::max(mn, fl > 0 ? size : pr));
            float start = StartOffset(axis, required);
            if (control_[axis]) {
                SetChildAlongAxis(c, axis, start, required);
            } else {
                // The child keeps its own size and is aligned inside the cell it was granted: 50
                // wide in a cell of 180 with factor 0.5, it moves in by 65.
                float inCell = (required - c->sizeDelta()[axis]) * align;
                SetChildAlongAxis(c, axis, start + inCell);
            }
        }
        return;
    }
    // These totals must come from CalculateLayoutInput for the same axis and the same set of
    // children, or the shares below won't add up to the size.
    const Totals& t = total_[axis];
    float pos = static_cast<float>(axis == 0 ? padding_.left : padding_.top);
    float flexMultiplier = 0;
    float surplus = size - t.preferred;
    if (surplus > 0) {
        // With nobody to take the surplus, the whole block is aligned instead. The padding is
        // subtracted because StartOffset adds it again. Otherwise a surplus of 60 over a flexible
        // total of 3 gives 20 per share.
        if (t.flexible == 0)
            pos = StartOffset(axis, t.preferred - pad);
        else
            flexMultiplier = surplus / t.flexible;
    }
    // Says how far all children move from min towards preferred: size 150 between min 100 and
    // preferred 200 gives 0.5. Equal totals would divide by zero, so they use 0. Below the min
    // total it stays 0, and the children run past the end edge.
    float lerp = t.min != t.preferred ? std::clamp((size - t.min) / (t.preferred - t.min), 0.0f, 1.0f) : 0.0f;
    for (RectTransform* c : children) {
        float mn, pr, fl;
        ChildSizes(c, axis, mn, pr, fl);
        float childSize = mn + (pr - mn) * lerp + fl * flexMultiplier;
        if (control_[axis]) {
            SetChildAlongAxis(c, axis, pos, childSize);
        } else {
            float inCell = (childSize - c->sizeDelta()[axis]) * align;
            SetChildAlongAxis(c, axis, pos + inCell);
        }
        // Advances by the granted size, not by the child's own, so an uncontrolled child still
        // takes up its full cell.
        pos += childSize + spacing_;
    }
}

void HorizontalOrVerticalLayoutGroup::Fields(FieldVisitor& v) {
    LayoutGroup::Fields(v);
    v("spacing", spacing_);
    v("childControlWidth", control_[0]);
    v("childControlHeight", control_[1]);
    v("childForceExpandWidth", expand_[0]);
    v("childForceExpandHeight", expand_[1]);
    v("reverseArrangement", reverse_);
}

// ---- GridLayoutGroup --------------------------------------------------------------------------
void GridLayoutGroup::Describe(ComponentTypeInfo& info) { info.Inherits<LayoutGroup>(); }

void GridLayoutGroup::setCellSize(const Vector2& s) {
    cellSize_ = s;
    SetDirty();
}
void GridLayoutGroup::setSpacing(const Vector2& s) {
    spacing_ = s;
    SetDirty();
}
void GridLayoutGroup::setStartCorner(Corner c) {
    startCorner_ = c;
    SetDirty();
}
void GridLayoutGroup::setStartAxis(Axis a) {
    startAxis_ = a;
    SetDirty();
}
void GridLayoutGroup::setConstraint(Constraint c, int count) {
    constraint_ = c;
    // A count below 1 becomes 1, since the count is used to divide the children into rows or
    // columns.
    constraintCount_ = std::max(1, count);
    SetDirty();
}

namespace {
// Rounds up so a part-filled line still counts: 7 children in lines of 3 need (7 + 3 - 1) / 3 = 3
// lines.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : a; }
} // namespace

void GridLayoutGroup::CalculateLayoutInput(int axis) {
    int n = static_cast<int>(LayoutChildren().size());
    if (axis == 0) {
        int minCols = 1, prefCols = 1;
        if (constraint_ == Constraint::FixedColumnCount) {
            minCols = prefCols = constraintCount_;
        } else if (constraint_ == Constraint::FixedRowCount) {
            minCols = prefCols = CeilDiv(n, constraintCount_);
        } else {
            // Prefers a roughly square grid while accepting a single column as its min: 10
            // children prefer 4 columns.
            prefCols = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
        }
        float pad = static_cast<float>(padding_.horizontal());
        // One gap fewer than there are columns: 3 columns of 100 with spacing 10 need 330 - 10 =
        // 320 plus padding. The -1 reports no opinion on flexible size.
        total_[0] = {pad + (cellSize_.x + spacing_.x) * minCols - spacing_.x,
                     pad + (cellSize_.x + spacing_.x) * prefCols - spacing_.x, -1};
        return;
    }
    int minRows;
    if (constraint_ == Constraint::FixedColumnCount) {
        minRows = CeilDiv(n, constraintCount_);
    } else if (constraint_ == Constraint::FixedRowCount) {
        minRows = constraintCount_;
    } else {
        // The row count depends on the width, so the x axis must be laid out completely before y
        // is calculated.
        float width = rect()->rect().width;
        // Adding one spacing makes up for the last column having no gap after it: width 320 with
        // cells of 100 and spacing 10 gives 330 / 110 = 3. The small 0.001 keeps a rounding error
        // from losing a column that just fits.
        int cols = std::max(1, static_cast<int>(std::floor((width - padding_.horizontal() + spacing_.x + 0.001f) /
                                                           std::max(0.001f, cellSize_.x + spacing_.x))));
        minRows = CeilDiv(n, cols);
    }
    float h = static_cast<float>(padding_.vertical()) + (cellSize_.y + spacing_.y) * minRows - spacing_.y;
    total_[1] = {h, h, -1};
}

void GridLayoutGroup::SetLayout(int axis) {
    RectTransform* self = rect();
    if (!self) return;
    auto children = LayoutChildren();
    int n = static_cast<int>(children.size());
    if (n == 0) return;
    Vector2 size = self->rect().size();
    int cellsX = 1, cellsY = 1;
    auto fitCount = [&](int a) {
        float step = cellSize_[a] + spacing_[a];
        float pad = static_cast<float>(a == 0 ? padding_.horizontal() : padding_.vertical());
        return step <= 0 ? INT_MAX
                         : std::max(1, static_cast<int>(std::floor((size[a] - pad + spacing_[a] + 0.001f) / step)));
    };
    if (constraint_ == Constraint::FixedColumnCount) {
        cellsX = constraintCount_;
        cellsY = CeilDiv(n, cellsX);
    } else if (constraint_ == Constraint::FixedRowCount) {
        cellsY = constraintCount_;
        cellsX = CeilDiv(n, cellsY);
    } else {
        cellsX = fitCount(0);
        cellsY = fitCount(1);
    }
    // Number of cells filled along the start axis before wrapping to the next line.
    int perMain = startAxis_ == Axis::Horizontal ? cellsX : cellsY;
    int actualX, actualY;
    if (startAxis_ == Axis::Horizontal) {
        actualX = std::clamp(cellsX, 1, n);
        actualY = std::clamp(cellsY, 1, CeilDiv(n, perMain));
    } else {
        actualY = std::clamp(cellsY, 1, n);
        actualX = std::clamp(cellsX, 1, CeilDiv(n, perMain));
    }
    // Aligns only the cells in use, so two children in a grid with room for five columns are
    // centred as a block of two.
    float required = axis == 0 ? actualX * cellSize_.x + (actualX - 1) * spacing_.x
                               : actualY * cellSize_.y + (actualY - 1) * spacing_.y;
    float start = StartOffset(axis, required);
    int corner = static_cast<int>(startCorner_);
    for (int i = 0; i < n; ++i) {
        int px = startAxis_ == Axis::Horizontal ? i % perMain : i / perMain;
        int py = startAxis_ == Axis::Horizontal ? i / perMain : i % perMain;
        // Relies on the order of the Corner values: odd ones are on the right, and 2 and 3 are at
        // the bottom. In 3 columns, a right-hand corner turns column 0 into column 2.
        if (corner % 2 == 1) px = actualX - 1 - px;
        if (corner / 2 == 1) py = actualY - 1 - py;
        int p = axis == 0 ? px : py;
        SetChildAlongAxis(children[static_cast<size_t>(i)], axis, start + (cellSize_[axis] + spacing_[axis]) * p,
                          cellSize_[axis]);
    }
}

void GridLayoutGroup::Fields(FieldVisitor& v) {
    LayoutGroup::Fields(v);
    v("cellSize", cellSize_);
    v("spacing", spacing_);
    v("startCorner", startCorner_);
    v("startAxis", startAxis_);
    v("constraint", constraint_);
    v("constraintCount", constraintCount_);
}

} // namespace engine
