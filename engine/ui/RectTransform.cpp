/*
 * Turns anchors, pivot, size delta and anchored position into a rectangle and a Transform local
 * position, measured against the parent's rectangle. The setters store a value and then call
 * ApplyPosition, which writes the local position. In the other direction, Changed reads a position
 * set from elsewhere back into anchoredPosition_. The applying_ flag keeps the two directions from
 * feeding each other. Changes of size or parent also queue layout through LayoutRebuilder, while a
 * plain move does so when the parent lays out its children.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UiTypes.h"

namespace engine {

void RectOffset::Fields(FieldVisitor& v) {
    v("left", left);
    v("right", right);
    v("top", top);
    v("bottom", bottom);
}

void RectTransform::Describe(ComponentTypeInfo& info) { info.Inherits<Transform>(); }

RectTransform* RectTransform::parentRect() const { return dynamic_cast<RectTransform*>(parent()); }

// Nothing is cached: each call walks up through the parent rectangles, so the result follows a
// parent's size at once, at a cost that grows with depth.
Rect RectTransform::rect() const {
    const RectTransform* p = parentRect();
    return RectIn(p ? p->rect() : Rect());
}

// For a parent 200 wide, anchors 0 and 1 and a sizeDelta of -20 give a width of 180. With pivot
// 0.5 the rectangle then starts at x = -90.
Rect RectTransform::RectIn(const Rect& parent) const {
    Vector2 ps = parent.size();
    Vector2 size = ps * (anchorMax_ - anchorMin_) + glm::vec2(sizeDelta_);
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// The point anchoredPosition_ is measured from: the pivot's fraction of the way from the lower to
// the upper anchor. In a parent running from -100 to 100, anchors 0.25 and 0.75 with pivot 0 give
// -100 + 200 * 0.25 = -50.
Vector2 RectTransform::AnchorReference(const Rect& p) const {
    Vector2 a = anchorMin_ + (anchorMax_ - anchorMin_) * glm::vec2(pivot_);
    return {p.x + p.width * a.x, p.y + p.height * a.y};
}

void RectTransform::ApplyPosition() {
    const RectTransform* p = parentRect();
    Vector2 ref = AnchorReference(p ? p->rect() : Rect());
    Vector3 lp = localPosition();
    // The depth is carried over, since anchors say nothing about z.
    Vector3 want{ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, lp.z};
    if (want == lp) return;
    // While this is set, Changed returns before it recomputes anchoredPosition_ from the position
    // being written here.
    applying_ = true;
    setLocalPosition(want);
    applying_ = false;
}

void RectTransform::MarkLayoutDirty() {
    if (!gameObject() || gameObject()->isTemplate()) return;
    LayoutRebuilder::MarkLayoutForRebuild(this);
}

// Position comes along with size because the anchor reference depends on the anchors and the
// pivot.
void RectTransform::SizeChanged() {
    ApplyPosition();
    MarkLayoutDirty();
}

void RectTransform::setAnchorMin(const Vector2& v) {
    if (v == anchorMin_) return;
    anchorMin_ = v;
    SizeChanged();
}
void RectTransform::setAnchorMax(const Vector2& v) {
    if (v == anchorMax_) return;
    anchorMax_ = v;
    SizeChanged();
}
// Sets both anchors before one update, so nothing is placed with a new minimum and an old maximum.
void RectTransform::setAnchors(const Vector2& min, const Vector2& max) {
    if (min == anchorMin_ && max == anchorMax_) return;
    anchorMin_ = min;
    anchorMax_ = max;
    SizeChanged();
}
// The anchored position is kept, so the rectangle itself shifts: at size 100 with both anchors at
// one point, going from pivot 0 to 0.5 moves its left edge 50 to the left.
void RectTransform::setPivot(const Vector2& v) {
    if (v == pivot_) return;
    pivot_ = v;
    SizeChanged();
}
void RectTransform::setSizeDelta(const Vector2& v) {
    if (v == sizeDelta_) return;
    sizeDelta_ = v;
    SizeChanged();
}
void RectTransform::setAnchoredPosition(const Vector2& v) {
    if (v == anchoredPosition_) return;
    anchoredPosition_ = v;
    ApplyPosition();
    // a moved child of a layout group is put back by the group; anything else only moves
    if (LayoutUtility::HasChildLayout(parentRect())) parentRect()->MarkLayoutDirty();
}
void RectTransform::setAnchoredPosition3D(const Vector3& v) {
    Vector3 lp = localPosition();
    if (lp.z != v.z) {
        // Depth is written first under the flag; x and y then go through the normal setter, which
        // may return early if they are unchanged.
        applying_ = true;
        setLocalPosition({lp.x, lp.y, v.z});
        applying_ = false;
    }
    setAnchoredPosition({v.x, v.y});
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition_ - sizeDelta_ * glm::vec2(pivot_); }
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + sizeDelta_ * (Vector2{1, 1} - glm::vec2(pivot_));
}
void RectTransform::setOffsetMin(const Vector2& v) {
    // Moves one corner and keeps the other. With size 100, pivot 0.5 and position 0, the offsets
    // are -50 and 50; setting the minimum to -30 gives d = 20, size 80 and position 10, so the
    // maximum is still 10 + 40 = 50.
    Vector2 d = v - offsetMin();
    sizeDelta_ = sizeDelta_ - d;
    anchoredPosition_ = anchoredPosition_ + d * (Vector2{1, 1} - glm::vec2(pivot_));
    SizeChanged();
}
void RectTransform::setOffsetMax(const Vector2& v) {
    // The mirror case: the size grows by d and the pivot moves by its own share of d, which leaves
    // offsetMin where it was.
    Vector2 d = v - offsetMax();
    sizeDelta_ = sizeDelta_ + d;
    anchoredPosition_ = anchoredPosition_ + d * glm::vec2(pivot_);
    SizeChanged();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = axis == Axis::Horizontal ? 0 : 1;
    const RectTransform* p = parentRect();
    float parentSize = p ? p->rect().size()[i] : 0.0f;
    Vector2 sd = sizeDelta_;
    // RectIn solved for sizeDelta: a size of 150 in a parent of 200 with anchors 0 and 1 needs
    // -50.
    sd[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
    setSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int i = edge == Edge::Top || edge == Edge::Bottom ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float anchor = end ? 1.0f : 0.0f;
    // Both anchors meet on the chosen edge, so sizeDelta is the full size on this axis. The other
    // axis is left alone. Inset 10, size 50 and pivot 0.5 give 35 from the left edge and -35 from
    // the right one.
    anchorMin_[i] = anchor;
    anchorMax_[i] = anchor;
    sizeDelta_[i] = size;
    anchoredPosition_[i] = end ? -inset - size * (1.0f - pivot_[i]) : inset + size * pivot_[i];
    SizeChanged();
}

std::array<Vector3, 4> RectTransform::worldCorners() const {
    Rect r = rect();
    return {TransformPoint({r.xMin(), r.yMin(), 0}), TransformPoint({r.xMin(), r.yMax(), 0}),
            TransformPoint({r.xMax(), r.yMax(), 0}), TransformPoint({r.xMax(), r.yMin(), 0})};
}

bool RectTransform::ContainsWorldPoint(const Vector2& p) const {
    // Two points one unit apart in world z give the ray in local space; subtracting them cancels
    // the translation. Points on the border count as inside.
    const Vector3 a = InverseTransformPoint({p.x, p.y, 0});
    Vector2 local;
    if (!RayOnPlane(a, InverseTransformPoint({p.x, p.y, 1}) - a, local)) return false;
    Rect r = rect();
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

bool RectTransform::RayOnPlane(const Vector3& point, const Vector3& dir, Vector2& at) {
    if (dir.x == 0 && dir.y == 0) { // facing the screen: depth does not matter
        at = {point.x, point.y};
        return true;
    }
    if (std::fabs(dir.z) < 1e-6f) return false;
    // A point at z = 4 with dir.z = -2 gives k = 2. A negative k is accepted too, so the plane may
    // lie behind the point.
    const float k = -point.z / dir.z;
    at = {point.x + k * dir.x, point.y + k * dir.y};
    return true;
}

void RectTransform::Changed() {
    Transform::Changed();
    if (applying_) return;
    Transform* p = parent();
    // A new parent keeps the anchored position and re-places the object in the new rectangle. The
    // old parent has to be marked before knownParent_ is replaced.
    if (p != knownParent_.get()) {
        if (auto* old = dynamic_cast<RectTransform*>(knownParent_.get())) old->MarkLayoutDirty();
        knownParent_.Reset(p);
        ApplyPosition();
        MarkLayoutDirty();
        if (RectTransform* pr = parentRect()) pr->MarkLayoutDirty();
        return;
    }
    const RectTransform* pr = parentRect();
    Vector3 lp = localPosition();
    Vector2 ref = AnchorReference(pr ? pr->rect() : Rect());
    // The inverse of ApplyPosition: a local x of -40 against a reference of -50 is stored as 10.
    anchoredPosition_ = {lp.x - ref.x, lp.y - ref.y};
    if (LayoutUtility::HasChildLayout(pr)) const_cast<RectTransform*>(pr)->MarkLayoutDirty();
}

void RectTransform::Awake() {
    // Recorded up front so that Changed does not take the first later move for a change of parent.
    knownParent_.Reset(parent());
    ApplyPosition();
}

void RectTransform::OnEnable() {
    MarkLayoutDirty();
    if (RectTransform* pr = parentRect(); LayoutUtility::HasChildLayout(pr)) pr->MarkLayoutDirty();
}

// The parent's group has to close the gap or make room; the disabled object itself is not queued.
void RectTransform::OnDisable() {
    if (RectTransform* pr = parentRect(); LayoutUtility::HasChildLayout(pr)) pr->MarkLayoutDirty();
}

void RectTransform::Fields(FieldVisitor& v) {
    // The values are visited directly, without the setters, so loading them does not move the
    // object; Awake places it from them.
    Transform::Fields(v);
    v("anchorMin", anchorMin_);
    v("anchorMax", anchorMax_);
    v("pivot", pivot_);
    v("sizeDelta", sizeDelta_);
    v("anchoredPosition", anchoredPosition_);
}

} // namespace engine
