#pragma once
#include <array>

#include "engine/core/Transform.h"

namespace engine {

// A UI placement: a rectangle anchored in its parent's rectangle. With both anchors at one point
// the size is sizeDelta; with anchors apart the rectangle stretches with the parent and sizeDelta
// is what it adds to the anchored span. Positions are in the parent's local units (canvas units).
class RectTransform : public Transform {
public:
    static constexpr const char* kTypeName = "RectTransform";
    static void Describe(ComponentTypeInfo& info);
    enum class Axis { Horizontal, Vertical };
    enum class Edge { Left, Right, Top, Bottom };

    Vector2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(const Vector2& v);
    Vector2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(const Vector2& v);
    void setAnchors(const Vector2& min, const Vector2& max);
    Vector2 pivot() const { return pivot_; }
    void setPivot(const Vector2& v);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(const Vector2& v);
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void setAnchoredPosition(const Vector2& v);
    Vector3 anchoredPosition3D() const { return {anchoredPosition_.x, anchoredPosition_.y, localPosition().z}; }
    void setAnchoredPosition3D(const Vector3& v);
    // Edges relative to the anchors: lower-left and upper-right corners' offsets.
    Vector2 offsetMin() const;
    void setOffsetMin(const Vector2& v);
    Vector2 offsetMax() const;
    void setOffsetMax(const Vector2& v);

    // The rectangle in this object's local space (the pivot is the origin).
    Rect rect() const;
    // The rectangle this object would have in a parent of rectangle `parent`.
    Rect RectIn(const Rect& parent) const;
    Vector2 size() const { return rect().size(); }
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> worldCorners() const;
    // Whether the screen's ray through a world-space point meets the rectangle (turned or not).
    bool ContainsWorldPoint(const Vector2& p) const;
    // Where a ray into the screen (a point and a direction in an object's space) meets its plane
    // z = 0; false when the object stands edge-on. A ray straight along z keeps the point's x, y.
    static bool RayOnPlane(const Vector3& point, const Vector3& dir, Vector2& at);

    // The parent's UI placement, or null at the top of a UI tree.
    RectTransform* parentRect() const;

    // Re-places this object from its anchored position in the parent's current rectangle.
    void ApplyPosition();
    // Asks for a layout pass over the part of the tree this object's size affects.
    void MarkLayoutDirty();

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void Changed() override;

private:
    friend class LayoutRebuilder;
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    Vector2 anchoredPosition_{0, 0};
    bool applying_ = false;
    bool queued_ = false;
    Ref<Transform> knownParent_;

    Vector2 AnchorReference(const Rect& parent) const;
    void SizeChanged();
};

} // namespace engine
