/*
 * Keeps a list of enabled canvases, sizes screen-space roots to the screen and works out the scale
 * that does it. Enabling a canvas adds it to the list and fits it; after that LateUpdate fits it
 * again, which costs little while the screen size and scale are unchanged. An enabled CanvasScaler
 * on the same object supplies the scale before each fit. Layout runs after fitting, so it sees the
 * new sizes.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/StateRegistry.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
std::vector<Ref<Canvas>>& Enabled() {
    static std::vector<Ref<Canvas>> list;
    [[maybe_unused]] static const bool kept = StateRegistry::Keep(StateLayer::Engine, "engine::Canvas", list);
    return list;
}
} // namespace

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void Canvas::setRenderMode(RenderMode m) {
    renderMode_ = m;
    // No screen width equals -1, so the next FitToScreen cannot take its early return and places
    // the canvas again.
    fittedW_ = -1;
}

void Canvas::setScaleFactor(float f) {
    if (f > 0) scaleFactor_ = f;
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    // Starts from this canvas and is replaced by each enabled ancestor found, so the topmost one
    // wins. Disabled canvases are passed over.
    Canvas* root = const_cast<Canvas*>(this);
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->GetComponent<Canvas>(); c && c->enabled()) root = c;
    return root;
}

int Canvas::effectiveSortingOrder() const {
    for (const Canvas* c = this; c;) {
        // A nested canvas with order 5 and no override, under a root with order 2, yields 2.
        if (c->overrideSorting_ || c->isRootCanvas()) return c->sortingOrder_;
        const Canvas* up = nullptr;
        for (Transform* t = c->transform()->parent(); t && !up; t = t->parent())
            if (auto* pc = t->GetComponent<Canvas>(); pc && pc->enabled()) up = pc;
        c = up;
    }
    return sortingOrder_;
}

std::vector<Canvas*> Canvas::RootCanvases() {
    auto& list = Enabled();
    // References to destroyed canvases must go first, because the loop below dereferences each
    // entry.
    std::erase_if(list, [](const Ref<Canvas>& r) { return !r; });
    std::vector<Canvas*> out;
    for (auto& r : list)
        if (r->isActiveAndEnabled() && r->isRootCanvas()) out.push_back(r.get());
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    return out;
}

void Canvas::FitToScreen() {
    RectTransform* rt = rectTransform();
    if (!rt || renderMode_ == RenderMode::WorldSpace || !isRootCanvas()) return;
    int w = Screen::width(), h = Screen::height();
    // The scale is refreshed before the comparison below, so a changed scaler setting causes a
    // refit even at the same screen size.
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        scaleFactor_ = scaler->ComputeScaleFactor(static_cast<float>(w), static_cast<float>(h));
    if (w == fittedW_ && h == fittedH_ && scaleFactor_ == fittedScale_) return;
    fittedW_ = w;
    fittedH_ = h;
    fittedScale_ = scaleFactor_;
    float s = scaleFactor_;
    rt->setAnchors({0, 0}, {0, 0});
    rt->setPivot({0.5f, 0.5f});
    // On a 1600x1200 screen with scale 2 the rectangle is 800x600 units, scaled back up to
    // 1600x1200 and centred at (800, 600).
    rt->setSizeDelta({static_cast<float>(w) / s, static_cast<float>(h) / s});
    rt->setLocalScale({s, s, s});
    rt->setPosition({static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f, 0});
    rt->MarkLayoutDirty();
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : RootCanvases()) c->FitToScreen();
    LayoutRebuilder::PerformUpdate();
}

void Canvas::Awake() {
    if (!rectTransform()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    Enabled().emplace_back(this);
    fittedW_ = -1;
    FitToScreen();
}

void Canvas::OnDisable() {
    std::erase_if(Enabled(), [this](const Ref<Canvas>& r) { return !r || r.get() == this; });
}

void Canvas::LateUpdate() {
    FitToScreen();
    LayoutRebuilder::PerformUpdate();
}

void Canvas::Fields(FieldVisitor& v) {
    v("renderMode", renderMode_);
    v("sortingOrder", sortingOrder_);
    v("overrideSorting", overrideSorting_);
    v("scaleFactor", scaleFactor_);
}

float CanvasScaler::ComputeScaleFactor(float w, float h) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    // Guards the divisions here and the logarithms below, which need positive ratios.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1.0f;
    float sx = w / referenceResolution.x, sy = h / referenceResolution.y;
    switch (screenMatchMode) {
    // For a 1600x600 screen and an 800x600 reference the ratios are 2 and 1. Expand takes 1,
    // giving a 1600x600 canvas that holds the whole reference; Shrink takes 2, giving 800x300.
    case ScreenMatchMode::Expand: return std::min(sx, sy);
    case ScreenMatchMode::Shrink: return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms makes opposite ratios cancel: 2 and 0.5 at a match of 0.5 give 1, where
    // a plain average would give 1.25.
    float logScale = std::log2(sx) * (1 - m) + std::log2(sy) * m;
    return std::exp2(logScale);
}

void CanvasScaler::Fields(FieldVisitor& v) {
    v("uiScaleMode", uiScaleMode);
    v("scaleFactor", scaleFactor);
    v("referenceResolution", referenceResolution);
    v("screenMatchMode", screenMatchMode);
    v("matchWidthOrHeight", matchWidthOrHeight);
}

} // namespace engine
