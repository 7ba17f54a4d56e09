/*
 * Two layout controllers that resize their own rectangle, one from content sizes, the other from a
 * width-to-height ratio. Setters and OnEnable only mark the layout dirty; sizes change when
 * SetLayout is called, with axis 0 for width and 1 for height. Both do nothing on an object
 * without a RectTransform.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
RectTransform* RectOf(const Component* c) { return dynamic_cast<RectTransform*>(c->transform()); }
void Dirty(const Component* c) {
    if (RectTransform* rt = RectOf(c)) rt->MarkLayoutDirty();
}
} // namespace

void ContentSizeFitter::setFit(FitMode horizontal, FitMode vertical) {
    fit_[0] = horizontal;
    fit_[1] = vertical;
    Dirty(this);
}

void ContentSizeFitter::SetLayout(int axis) {
    RectTransform* rt = RectOf(this);
    if (!rt || fit_[axis] == FitMode::Unconstrained) return;
    float size = fit_[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                                : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

void ContentSizeFitter::OnEnable() { Dirty(this); }

void ContentSizeFitter::Fields(FieldVisitor& v) {
    v("horizontalFit", fit_[0]);
    v("verticalFit", fit_[1]);
}

void AspectRatioFitter::setAspect(AspectMode mode, float ratio) {
    mode_ = mode;
    // SetLayout divides by the ratio, so zero, negative or NaN becomes 1.
    ratio_ = ratio > 0 ? ratio : 1.0f;
    Dirty(this);
}

void AspectRatioFitter::SetLayout(int axis) {
    RectTransform* rt = RectOf(this);
    if (!rt) return;
    switch (mode_) {
    case AspectMode::None: return;
    case AspectMode::WidthControlsHeight:
        if (axis == 1) rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, rt->rect().width / ratio_);
        return;
    case AspectMode::HeightControlsWidth:
        if (axis == 0) rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, rt->rect().height * ratio_);
        return;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent: {
        // Both sizes are set in the horizontal pass, so the vertical one has nothing to do.
        if (axis != 0) return;
        RectTransform* parent = rt->parentRect();
        if (!parent) return;
        Vector2 ps = parent->rect().size();
        bool fit = mode_ == AspectMode::FitInParent;
        // A 200 x 100 parent at ratio 1 has 100 < 200: fitting takes the height and gives 100 x
        // 100, enveloping takes the width and gives 200 x 200.
        bool widthLimits = (ps.y * ratio_ < ps.x) != fit;
        Vector2 size = widthLimits ? Vector2{ps.x, ps.x / ratio_} : Vector2{ps.y * ratio_, ps.y};
        rt->setAnchors({0, 0}, {1, 1});
        rt->setAnchoredPosition({0, 0});
        // With anchors stretched over the parent, sizeDelta is the difference from its size: 100 x
        // 100 in 200 x 100 gives (-100, 0).
        rt->setSizeDelta(size - glm::vec2(ps));
        return;
    }
    }
}

void AspectRatioFitter::OnEnable() { Dirty(this); }

void AspectRatioFitter::Fields(FieldVisitor& v) {
    v("aspectMode", mode_);
    v("aspectRatio", ratio_);
}

} // namespace engine
