/*
 * Scrolls by changing the content's anchored position. Drag and wheel handlers move it directly,
 * while LateUpdate handles the spring at the edges, the glide after a drag, the scrollbars and the
 * change event. All of them compare contentBounds with viewBounds in the viewport's local space,
 * and CalculateOffset tells how far the content must shift to cover the view again. LateUpdate
 * spots movement by comparing with the state saved on an earlier frame, so a move made by any
 * route is reported there and not at the moment it happens.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"

namespace engine {
namespace {
// Resistance past an edge: grows with the overshoot but stays below the view's size. Pulling 100
// too far in a view of 300 gives about 46.5. The sign of the overshoot is kept.
float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / ((std::fabs(over) * 0.55f / viewSize) + 1)) * viewSize * Mathf::Sign(over);
}
} // namespace

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

Rect ScrollRect::viewBounds() const {
    RectTransform* v = viewRect();
    return v ? v->rect() : Rect();
}

Rect ScrollRect::contentBounds() const {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (!c || !v) return Rect();
    auto corners = c->worldCorners();
    Vector3 a = v->InverseTransformPoint(corners[0]);
    Vector3 b = v->InverseTransformPoint(corners[2]);
    // Two opposite corners are enough for the bounds; min and fabs keep the size positive when the
    // content is mirrored.
    Rect r(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    // content smaller than the view counts as the view's size, placed by its pivot
    Rect view = viewBounds();
    Vector2 pivot = c->pivot();
    if (r.width < view.width) {
        // In a view of 300, content 200 high with pivot.y = 1 is extended by 100 at the bottom,
        // which holds it to the top of the view; a pivot of 0.5 adds 50 on both sides.
        float excess = view.width - r.width;
        r.x -= excess * pivot.x;
        r.width = view.width;
    }
    if (r.height < view.height) {
        float excess = view.height - r.height;
        r.y -= excess * pivot.y;
        r.height = view.height;
    }
    return r;
}

// The correction needed after the content has moved by `delta`; zero while it covers the view. For
// a view from -150 to 150 and content from -130 to 370, it is -20 in x. The bounds are at least as
// large as the view, so a gap can open on one side of an axis but not on both.
Vector2 ScrollRect::CalculateOffset(const Vector2& delta) const {
    Vector2 offset{0, 0};
    if (movementType == MovementType::Unrestricted) return offset;
    Rect view = viewBounds();
    Rect cb = contentBounds();
    Vector2 min = cb.min() + glm::vec2(delta), max = cb.max() + glm::vec2(delta);
    if (horizontal) {
        if (min.x > view.xMin())
            offset.x = view.xMin() - min.x;
        else if (max.x < view.xMax())
            offset.x = view.xMax() - max.x;
    }
    if (vertical) {
        if (max.y < view.yMax())
            offset.y = view.yMax() - max.y;
        else if (min.y > view.yMin())
            offset.y = view.yMin() - min.y;
    }
    return offset;
}

// An axis that is switched off keeps its current coordinate, whatever the caller worked out for
// it.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content.get();
    if (!c) return;
    Vector2 cur = c->anchoredPosition();
    if (!horizontal) position.x = cur.x;
    if (!vertical) position.y = cur.y;
    if (position != cur) c->setAnchoredPosition(position);
}

Vector2 ScrollRect::normalizedPosition() const {
    Rect view = viewBounds();
    Rect cb = contentBounds();
    Vector2 out;
    for (int axis = 0; axis < 2; ++axis) {
        float hidden = cb.size()[axis] - view.size()[axis];
        float viewMin = view.min()[axis], contentMin = cb.min()[axis];
        // With nothing hidden there is no range to divide by, so the result is one of the two
        // ends.
        if (hidden <= 0.001f)
            out[axis] = viewMin > contentMin + 0.001f ? 1.0f : 0.0f;
        else
            out[axis] = (viewMin - contentMin) / hidden;
    }
    return out;
}

void ScrollRect::setNormalizedPosition(const Vector2& v) {
    SetNormalized(0, v.x);
    SetNormalized(1, v.y);
}

// The inverse of normalizedPosition: with a view of 300 starting at -150 and content of 500, the
// value 0.5 puts the content's start at -150 - 0.5 * 200 = -250. It writes the position directly,
// so it also moves an axis that is closed to drags.
void ScrollRect::SetNormalized(int axis, float value) {
    RectTransform* c = content.get();
    if (!c) return;
    Canvas::ForceUpdateCanvases(); // the content's size must be current
    Rect view = viewBounds();
    Rect cb = contentBounds();
    float hidden = cb.size()[axis] - view.size()[axis];
    float wantMin = view.min()[axis] - value * hidden;
    Vector2 pos = c->anchoredPosition();
    float next = pos[axis] + wantMin - cb.min()[axis];
    // Tiny differences are ignored, which also spares the axis its velocity when the content is
    // already in place.
    if (std::fabs(next - pos[axis]) > 0.01f) {
        pos[axis] = next;
        c->setAnchoredPosition(pos);
        velocity_[axis] = 0;
    }
}

Vector2 ScrollRect::LocalPointer(const PointerEventData& e) const {
    RectTransform* v = viewRect();
    // The screen position gets the viewport's own depth before the conversion, so that the result
    // lies in local units comparable with the content's position.
    Vector3 p = v ? v->InverseTransformPoint({e.position.x, e.position.y, v->position().z}) : Vector3{};
    return {p.x, p.y};
}

// A press stops content that is still gliding, even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {0, 0}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) return;
    // OnDrag measures from this starting pair rather than adding up steps, so rounding does not
    // build up and the content meets the pointer again after being held at an edge.
    pointerStartLocal_ = LocalPointer(e);
    contentStart_ = content->anchoredPosition();
    dragging_ = true;
    onBeginDrag.Invoke(e);
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !isActiveAndEnabled() || !content) return;
    Vector2 delta = LocalPointer(e) - pointerStartLocal_;
    Vector2 position = contentStart_ + delta;
    // CalculateOffset expects a movement from where the content is now, not from where the drag
    // began.
    Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    position = position + offset;
    // Adding the offset has put the content exactly on the edge; the damped part of the overshoot
    // is now given back. Dragged 100 past the left edge in a view of 300, the offset is -100 and
    // the content ends about 46.5 past it. Clamped content stays on the edge.
    if (movementType == MovementType::Elastic) {
        Rect view = viewBounds();
        if (offset.x != 0) position.x -= RubberDelta(offset.x, view.width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, view.height);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    // Activity is not tested here, so a drag that ends while the component is disabled still
    // clears dragging_.
    if (!dragging_) return;
    dragging_ = false;
    onEndDrag.Invoke(e);
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) return;
    Vector2 delta = e.scrollDelta;
    delta.y *= -1; // wheel up shows what is above
    // With one open axis the stronger wheel direction drives it, so a sideways wheel also scrolls
    // a vertical list.
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = content->anchoredPosition() + delta * scrollSensitivity;
    // Elastic content may overshoot here; LateUpdate springs it back.
    if (movementType == MovementType::Clamped)
        position = position + CalculateOffset(position - content->anchoredPosition());
    SetContentAnchoredPosition(position);
}

// Runs each LateUpdate so that a scrollbar assigned later is picked up; hookedH_ and hookedV_ keep
// the current one from gaining another listener every frame.
void ScrollRect::HookScrollbars() {
    // a scrollbar moved by the player scrolls the content
    if (Scrollbar* h = horizontalScrollbar.get(); h && hookedH_.get() != h) {
        hookedH_.Reset(h);
        Ref<ScrollRect> self(this);
        h->onValueChanged.AddListener([self, h](float v) {
            // The listener stays on a scrollbar that has since been replaced, and this comparison
            // makes it do nothing.
            if (self && self->horizontalScrollbar.get() == h) self->SetNormalized(0, v);
        });
    }
    if (Scrollbar* vb = verticalScrollbar.get(); vb && hookedV_.get() != vb) {
        hookedV_.Reset(vb);
        Ref<ScrollRect> self(this);
        vb->onValueChanged.AddListener([self, vb](float v) {
            if (self && self->verticalScrollbar.get() == vb) self->SetNormalized(1, v);
        });
    }
}

void ScrollRect::LateUpdate() {
    HookScrollbars();
    RectTransform* c = content.get();
    if (!c) return;
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset({0, 0});
    // While the pointer holds the content, neither spring nor glide may move it. A zero time step
    // is skipped as well.
    if (!dragging_ && dt > 0 && (offset != Vector2{0, 0} || velocity_ != Vector2{0, 0})) {
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && offset[axis] != 0) {
                float speed = velocity_[axis];
                // An elasticity of zero or less becomes a very short smoothing time, so the
                // content returns almost at once.
                float smooth = elasticity > 0 ? elasticity : 0.0001f;
                position[axis] = Mathf::SmoothDamp(position[axis], position[axis] + offset[axis], speed, smooth, dt);
                if (std::fabs(speed) < 1) speed = 0;
                velocity_[axis] = speed;
            } else if (inertia) {
                // The power makes the decay independent of frame rate: at 0.135, a velocity of
                // 1000 falls to about 367 after half a second, however many frames that takes.
                // Below 1 it is cut to zero so the glide ends.
                velocity_[axis] *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity_[axis]) < 1) velocity_[axis] = 0;
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0;
            }
        }
        if (movementType == MovementType::Clamped)
            position = position + CalculateOffset(position - c->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    // Estimates the velocity the content will have on release. It needs prevPosition_ from before
    // the update further down. With dt = 0.02 and a move of 10, the new speed is 500 and its
    // weight 0.2, so a velocity of 0 becomes 100; a single jerky frame counts for little.
    if (dragging_ && inertia && dt > 0) {
        Vector2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
        velocity_ = Vector2::Lerp(velocity_, newVelocity, std::min(1.0f, dt * 10));
    }
    Rect view = viewBounds(), cb = contentBounds();
    if (!hasPrev_ || !(view == prevViewBounds_) || !(cb == prevContentBounds_) ||
        c->anchoredPosition() != prevPosition_) {
        UpdateScrollbars();
        // The first pass has nothing to compare with, so it sets the scrollbars and records the
        // state without telling listeners.
        if (hasPrev_) onValueChanged.Invoke(normalizedPosition());
        hasPrev_ = true;
        prevViewBounds_ = view;
        prevContentBounds_ = cb;
        prevPosition_ = c->anchoredPosition();
    }
}

void ScrollRect::UpdateScrollbars() {
    Rect view = viewBounds(), cb = contentBounds();
    Vector2 n = normalizedPosition();
    if (Scrollbar* h = horizontalScrollbar.get()) {
        // The handle's size is the visible share: 300 of 500 gives 0.6.
        h->setSize(cb.width > 0 ? std::clamp(view.width / cb.width, 0.0f, 1.0f) : 1.0f);
        // Set without notifying, since the listener from HookScrollbars would pass the value to
        // SetNormalized, which can clear the velocity in the middle of a glide.
        h->SetValueWithoutNotify(n.x);
    }
    if (Scrollbar* v = verticalScrollbar.get()) {
        v->setSize(cb.height > 0 ? std::clamp(view.height / cb.height, 0.0f, 1.0f) : 1.0f);
        v->SetValueWithoutNotify(n.y);
    }
}

void ScrollRect::Fields(FieldVisitor& v) {
    // Velocity, drag state and the saved bounds are left out, so they begin at their defaults.
    v("content", content);
    v("viewport", viewport);
    v("horizontal", horizontal);
    v("vertical", vertical);
    v("movementType", movementType);
    v("elasticity", elasticity);
    v("inertia", inertia);
    v("decelerationRate", decelerationRate);
    v("scrollSensitivity", scrollSensitivity);
    v("horizontalScrollbar", horizontalScrollbar);
    v("verticalScrollbar", verticalScrollbar);
}

} // namespace engine
