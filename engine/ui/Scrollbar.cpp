/*
 * Turns pointer presses and drags into a value, and a value into anchors for a handle or fill. In
 * the scrollbar and the slider alike, a new value from a setter or the pointer goes through Set,
 * which limits it, stores it, calls UpdateVisuals and then raises onValueChanged if asked to and
 * the value differs. SetFromPointer maps a screen position to a value and leaves the limiting to
 * Set. Direction matters just when reading the pointer and placing the rects, so the stored value
 * grows the same way in each direction.
 */
#include "engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldVisitor.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
// The pointer's place along an axis of a rect, 0..1.
float AlongRect(const RectTransform* rt, const Vector2& screen, int axis) {
    if (!rt) return 0;
    Vector3 local = rt->InverseTransformPoint({screen.x, screen.y, rt->position().z});
    Rect r = rt->rect();
    float size = r.size()[axis];
    // A rect with no extent gives 0 instead of a division by zero. With min -50 and size 200, a
    // local position of 0 gives 50 / 200 = 0.25.
    return size > 0 ? std::clamp((local[axis] - r.min()[axis]) / size, 0.0f, 1.0f) : 0.0f;
}
void PlaceAlong(RectTransform* rt, int axis, float from, float to) {
    if (!rt) return;
    // Both anchors are read first so that the other axis keeps its values.
    Vector2 amin = rt->anchorMin(), amax = rt->anchorMax();
    amin[axis] = from;
    amax[axis] = to;
    rt->setAnchors(amin, amax);
}
} // namespace

// ---- Scrollbar --------------------------------------------------------------------------------
void Scrollbar::Describe(ComponentTypeInfo& info) { info.Inherits<Selectable>(); }

void Scrollbar::Set(float v, bool notify) {
    v = std::clamp(v, 0.0f, 1.0f);
    // Steps count the positions including both ends: with 5 steps, 0.3 * 4 = 1.2 rounds to 1 and
    // gives 0.25. One step would divide by zero, so it means no snapping, as 0 does.
    if (steps_ > 1) v = std::round(v * static_cast<float>(steps_ - 1)) / static_cast<float>(steps_ - 1);
    bool changed = v != value_;
    value_ = v;
    UpdateVisuals();
    // The value is stored and shown before listeners run, so a listener that reads value() gets
    // the new one.
    if (changed && notify) onValueChanged.Invoke(value_);
}
void Scrollbar::setValue(float v) { Set(v, true); }
void Scrollbar::SetValueWithoutNotify(float v) { Set(v, false); }
void Scrollbar::setSize(float s) {
    size_ = std::clamp(s, 0.0f, 1.0f);
    UpdateVisuals();
}
void Scrollbar::setNumberOfSteps(int n) {
    steps_ = std::max(0, n);
    // Snaps the current value to the new steps, which can raise onValueChanged.
    Set(value_, true);
}

void Scrollbar::UpdateVisuals() {
    float v = reversed() ? 1 - value_ : value_;
    // The handle's near edge travels over what the handle leaves free: value 0.5 and size 0.2 give
    // anchors 0.4 to 0.6.
    float from = v * (1 - size_);
    PlaceAlong(handleRect.get(), axis(), from, from + size_);
}

void Scrollbar::SetFromPointer(const PointerEventData& e) {
    RectTransform* track = handleRect ? handleRect->parentRect() : nullptr;
    if (!track) return;
    Rect r = track->rect();
    float length = r.size()[axis()] * (1 - size_);
    // A handle as long as the track has nowhere to go, and the division below needs a positive
    // length.
    if (length <= 0) return;
    Vector3 local = track->InverseTransformPoint({e.position.x, e.position.y, track->position().z});
    // Works out the handle's near edge from its centre. On a track from -50 to 50 with size 0.2, a
    // pointer at 0 without offset gives 0 + 50 - 10 = 40, and 40 / 80 is 0.5.
    float handleStart = local[axis()] - dragOffset_[axis()] - r.min()[axis()] - r.size()[axis()] * size_ * 0.5f;
    float v = handleStart / length;
    Set(reversed() ? 1 - v : v, true);
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // grabbing the handle keeps the grab point under the pointer; elsewhere the handle jumps there
    dragOffset_ = {0, 0};
    if (RectTransform* h = handleRect.get(); h && h->ContainsWorldPoint(e.position)) {
        Vector3 local = h->InverseTransformPoint({e.position.x, e.position.y, h->position().z});
        Vector2 c = h->rect().center();
        dragOffset_ = {local.x - c.x, local.y - c.y};
    } else if (IsInteractable()) {
        SetFromPointer(e);
    }
}
void Scrollbar::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }
// The grab offset is already taken in OnPointerDown.
void Scrollbar::OnBeginDrag(PointerEventData&) {}
void Scrollbar::OnDrag(PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e);
}
void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}
void Scrollbar::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v("handleRect", handleRect);
    v("direction", direction);
    v("value", value_);
    v("size", size_);
    v("numberOfSteps", steps_);
}

// ---- Slider -----------------------------------------------------------------------------------
void Slider::Describe(ComponentTypeInfo& info) { info.Inherits<Selectable>(); }

void Slider::setRange(float min, float max) {
    min_ = min;
    // Keeps max_ at or above min_, which std::clamp in Set requires; setRange(5, 2) gives 5..5.
    max_ = std::max(min, max);
    Set(value_, true);
}
void Slider::setWholeNumbers(bool on) {
    whole_ = on;
    Set(value_, true);
}
float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }
void Slider::setNormalizedValue(float n) { Set(min_ + (max_ - min_) * n, true); }
void Slider::setValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
    v = std::clamp(v, min_, max_);
    if (whole_) v = std::round(v);
    bool changed = v != value_;
    value_ = v;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    int a = axis();
    if (reversed()) {
        PlaceAlong(fillRect.get(), a, 1 - n, 1);
        // Equal anchors make the handle a point on the track, so its length does not follow the
        // value.
        PlaceAlong(handleRect.get(), a, 1 - n, 1 - n);
    } else {
        PlaceAlong(fillRect.get(), a, 0, n);
        PlaceAlong(handleRect.get(), a, n, n);
    }
}

void Slider::SetFromPointer(const PointerEventData& e) {
    // the handle's (or the fill's) parent is the track; the slider's own rect otherwise
    RectTransform* track = handleRect ? handleRect->parentRect() : fillRect ? fillRect->parentRect() : nullptr;
    // Also reached when the chosen rect has no parent rect.
    if (!track) track = dynamic_cast<RectTransform*>(transform());
    float n = AlongRect(track, e.position, axis());
    setNormalizedValue(reversed() ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // Unlike the scrollbar, pressing the handle itself also moves the value to the pointer.
    if (IsInteractable()) SetFromPointer(e);
}
void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }
void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e);
}
void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}
void Slider::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v("fillRect", fillRect);
    v("handleRect", handleRect);
    v("direction", direction);
    v("minValue", min_);
    v("maxValue", max_);
    v("wholeNumbers", whole_);
    v("value", value_);
}

} // namespace engine
