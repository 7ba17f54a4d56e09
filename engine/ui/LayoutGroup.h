/*
 * Declares the shared base for groups that arrange children, plus the row, column and grid
 * versions. The base holds padding, alignment and the per-axis totals, and offers the helpers that
 * collect and position children; the derived classes fill total_ in CalculateLayoutInput and move
 * children in SetLayout. Size queries from a parent read only the stored totals, so they are as
 * fresh as the last calculation for that axis.
 */
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class RectTransform;

// Places its active children (those not ignoring layout) inside its rectangle less the padding.
// As a layout element it reports what its children need.
class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
public:
    static constexpr const char* kTypeName = "LayoutGroup";

    RectOffset padding() const { return padding_; }
    void setPadding(const RectOffset& p);
    TextAnchor childAlignment() const { return childAlignment_; }
    void setChildAlignment(TextAnchor a);

    // Returns 0 rather than "no opinion" until a first calculation, as the totals start at zero.
    // The priority stays at the interface default, which lets a LayoutElement on the same object
    // override these sizes.
    float minSize(int axis) const override { return total_[axis].min; }
    float preferredSize(int axis) const override { return total_[axis].preferred; }
    float flexibleSize(int axis) const override { return total_[axis].flexible; }

    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldVisitor& v) override;

protected:
    struct Totals {
        float min = 0, preferred = 0, flexible = 0;
    };
    RectOffset padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
    // Indexed by axis, 0 for x and 1 for y. Padding is included in min and preferred.
    Totals total_[2];

    RectTransform* rect() const;
    std::vector<RectTransform*> LayoutChildren() const;
    void SetDirty();
    // Offset from the start edge (left or top) for content of `required` size along an axis.
    float StartOffset(int axis, float requiredWithoutPadding) const;
    // Puts a child at `pos` from the start edge with `size` along an axis (anchored top-left).
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
    // Moves the child but keeps its current size along the axis.
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos);
};

// A row (horizontal) or a column (vertical) of children.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    static constexpr const char* kTypeName = "HorizontalOrVerticalLayoutGroup";
    static void Describe(ComponentTypeInfo& info);

    float spacing() const { return spacing_; }
    void setSpacing(float s);
    bool childControlWidth() const { return control_[0]; }
    bool childControlHeight() const { return control_[1]; }
    void setChildControl(bool width, bool height);
    bool childForceExpandWidth() const { return expand_[0]; }
    bool childForceExpandHeight() const { return expand_[1]; }
    void setChildForceExpand(bool width, bool height);
    bool reverseArrangement() const { return reverse_; }
    void setReverseArrangement(bool on);

    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override;
    void Fields(FieldVisitor& v) override;

protected:
    // Set by the derived constructors and not passed to Fields, so the direction follows from the
    // class.
    bool vertical_ = false;
    float spacing_ = 0;
    // Per axis: true lets the group set the child's size, false only moves the child and leaves
    // its size alone.
    bool control_[2] = {true, true};
    // Per axis: gives children a share of spare room even when they report no flexible size. If
    // their size isn't controlled, the room shows up as space around them.
    bool expand_[2] = {true, true};
    bool reverse_ = false;

private:
    // Used by both the calculation and the placement, so the two agree on what each child needs.
    void ChildSizes(RectTransform* child, int axis, float& min, float& preferred, float& flexible) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    static constexpr const char* kTypeName = "HorizontalLayoutGroup";
    static void Describe(ComponentTypeInfo& info);
    HorizontalLayoutGroup() { vertical_ = false; }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    static constexpr const char* kTypeName = "VerticalLayoutGroup";
    static void Describe(ComponentTypeInfo& info);
    VerticalLayoutGroup() { vertical_ = true; }
};

// Children in cells of one size, filled row by row (or column by column).
class GridLayoutGroup : public LayoutGroup {
public:
    static constexpr const char* kTypeName = "GridLayoutGroup";
    static void Describe(ComponentTypeInfo& info);
    // The order matters: SetLayout reads the side from the value's remainder by 2 and top or
    // bottom from its half.
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    // Flexible fits as many cells as the rectangle allows; the fixed kinds set one count and
    // derive the other from the number of children.
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize() const { return cellSize_; }
    void setCellSize(const Vector2& s);
    Vector2 spacing() const { return spacing_; }
    void setSpacing(const Vector2& s);
    Corner startCorner() const { return startCorner_; }
    void setStartCorner(Corner c);
    Axis startAxis() const { return startAxis_; }
    void setStartAxis(Axis a);
    Constraint constraint() const { return constraint_; }
    int constraintCount() const { return constraintCount_; }
    void setConstraint(Constraint c, int count = 2);

    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override;
    void Fields(FieldVisitor& v) override;

private:
    Vector2 cellSize_{100, 100};
    Vector2 spacing_{0, 0};
    Corner startCorner_ = Corner::UpperLeft;
    Axis startAxis_ = Axis::Horizontal;
    Constraint constraint_ = Constraint::Flexible;
    // Columns or rows, depending on constraint_; not used while that is Flexible.
    int constraintCount_ = 2;
};

} // namespace engine
