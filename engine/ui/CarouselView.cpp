/*
 * Scrolls a row of UI items past a centre, which is held as one fractional index, position_.
 * MoveTo, drags and Update change position_, and Apply then turns each item's distance from it
 * into offset, scale and drawing order through the curves. MoveTo sets current_ at once, while
 * Update carries position_ there over the following frames.
 */
#include "engine/ui/CarouselView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Keys must ascend in x. Between (0, 1) and (1, 0.6), t = 0.5 gives 1 - 0.4 * 0.5 = 0.8.
float UiCurve::Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().x) return keys.front().y;
    if (t >= keys.back().x) return keys.back().y;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].x) {
            const Vector2 &a = keys[i - 1], &b = keys[i];
            float span = b.x - a.x;
            return span > 0 ? a.y + (b.y - a.y) * (t - a.x) / span : b.y;
        }
    return keys.back().y;
}

void UiCurve::Fields(FieldVisitor& v) { v("keys", keys); }

// ---- CarouselView -----------------------------------------------------------------------------
int CarouselView::Wrap(int index) const {
    int n = static_cast<int>(items.size());
    if (n == 0) return 0;
    // % keeps the sign in C++, so n is added: index -1 of 5 items gives -1, then 4.
    return loop ? ((index % n) + n) % n : std::clamp(index, 0, n - 1);
}

// Signed, and when looping the shorter way round: with 5 items and the centre at 0, item 4 is at 4
// - 5 = -1.
float CarouselView::Distance(int item) const {
    float d = static_cast<float>(item) - position_;
    if (loop && !items.empty()) {
        float n = static_cast<float>(items.size());
        d = std::fmod(d, n);
        if (d < -n / 2) d += n;
        if (d >= n / 2) d -= n;
    }
    return d;
}

void CarouselView::Apply() {
    struct Placed {
        RectTransform* rt;
        float depth;
    };
    std::vector<Placed> placed;
    for (size_t i = 0; i < items.size(); ++i) {
        RectTransform* rt = items[i].get();
        if (!rt) continue;
        // Items beyond visibleHalf share the curves' end values.
        float t = std::clamp(Distance(static_cast<int>(i)) / std::max(0.001f, visibleHalf), -1.0f, 1.0f);
        rt->setAnchoredPosition({positionCurve.Evaluate(t) * spread, rt->anchoredPosition().y});
        float s = scaleCurve.Evaluate(t);
        rt->setLocalScale({s, s, 1});
        placed.push_back({rt, depthCurve.Evaluate(t)});
    }
    // deeper first, so the nearest is drawn (and hit) last
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.depth < b.depth; });
    for (auto& p : placed) p.rt->SetAsLastSibling();
}

void CarouselView::MoveTo(int index, bool instant) {
    if (items.empty()) return;
    int target = loop ? index : std::clamp(index, 0, static_cast<int>(items.size()) - 1);
    int wrapped = Wrap(target);
    // travel the short way round: the target in the position's frame
    float dest = static_cast<float>(target);
    if (loop) {
        float n = static_cast<float>(items.size());
        // From 4 of 5 items, Next asks for 5, wrapped to 0; remainder(0 - 4, 5) is 1, so dest is 5
        // and the row moves on one step instead of back four.
        dest = position_ + std::remainder(static_cast<float>(wrapped) - position_, n);
    }
    bool changed = wrapped != current_;
    current_ = wrapped;
    if (instant || duration <= 0) {
        position_ = dest;
        moving_ = false;
        Apply();
    } else {
        from_ = position_;
        to_ = dest;
        elapsed_ = 0;
        moving_ = true;
    }
    // Sent when the move begins, after the state is set, so a handler can call MoveTo itself.
    if (changed) onCenterChanged.Invoke(current_);
}

void CarouselView::OnBeginDrag(PointerEventData&) {
    dragging_ = true;
    moving_ = false;
}

void CarouselView::OnDrag(PointerEventData& e) {
    if (!dragging_ || dragUnitsPerItem <= 0) return;
    position_ -= e.delta.x / dragUnitsPerItem;
    // max keeps the unsigned size from wrapping below zero when there are no items.
    if (!loop) position_ = std::clamp(position_, 0.0f, static_cast<float>(std::max<size_t>(1, items.size()) - 1));
    Apply();
}

void CarouselView::OnEndDrag(PointerEventData&) {
    dragging_ = false;
    MoveTo(static_cast<int>(std::lround(position_)));
}

void CarouselView::Start() { MoveTo(current_, true); }

void CarouselView::Update() {
    if (!moving_) return;
    elapsed_ += Time::unscaledDeltaTime();
    float k = std::clamp(elapsed_ / duration, 0.0f, 1.0f);
    float eased = 1 - (1 - k) * (1 - k) * (1 - k); // cubic out
    position_ = from_ + (to_ - from_) * eased;
    if (k >= 1) {
        moving_ = false;
        // A looping move may end at 5 or -1, which is the same place as 0 or 4 of 5 items.
        position_ = static_cast<float>(current_); // back into 0..n-1
    }
    Apply();
}

void CarouselView::Fields(FieldVisitor& v) {
    v("items", items);
    v("positionCurve", positionCurve);
    v("scaleCurve", scaleCurve);
    v("depthCurve", depthCurve);
    v("spread", spread);
    v("visibleHalf", visibleHalf);
    v("duration", duration);
    v("dragUnitsPerItem", dragUnitsPerItem);
    v("loop", loop);
}

} // namespace engine
