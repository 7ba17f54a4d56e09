/*
 * Builds tweens that animate properties of UI components, each from a pair of lambdas that read
 * and write one property through the component's own accessors. The methods pass the new tween
 * through On, which either ties it to its component or kills it, so the caller gets the tween
 * pointer back in both cases. The lambdas hold the component as a raw pointer, which is why that
 * tie matters: it lets the tween end with the component. Nothing is stored here between calls.
 */
#include "engine/tween/UiTweens.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"

namespace engine {
namespace {
// A tween on a component: targeted at it, or killed at once (and logged) without one.
template <class P> P On(Object* target, P t, const char* what) {
    // The tween was already built by the time this runs, so for a null component its lambdas hold
    // a null pointer. Killing it here keeps it from playing and calling through that pointer.
    if (!target) {
        Log::Error(std::string("UiTweens::") + what + ": no target");
        t->Kill();
        return t;
    }
    t->SetTarget(target);
    return t;
}
} // namespace

// Writes the whole colour at each step, alpha included, so a Fade running on the same graphic
// competes with it for the alpha.
TweenerPtr<Color> UiTweens::ColorTo(Graphic* g, const Color& to, float d) {
    return On(g, Tweens::To<Color>([g] { return g->color(); }, [g](const Color& c) { g->setColor(c); }, to, d),
              "ColorTo");
}

TweenerPtr<float> UiTweens::Fade(Graphic* g, float alpha, float d) {
    return On(g, Tweens::ToAlpha([g] { return g->color(); }, [g](const Color& c) { g->setColor(c); }, alpha, d),
              "Fade");
}

// The setter clamps to 0..1, so a target of 1.5 from 0 shows full alpha once the tweened value
// passes 1, before the tween ends.
TweenerPtr<float> UiTweens::Fade(CanvasGroup* group, float alpha, float d) {
    return On(group,
              Tweens::To<float>([group] { return group->alpha(); }, [group](const float& a) { group->setAlpha(a); },
                                alpha, d),
              "Fade");
}

TweenerPtr<float> UiTweens::FillAmount(Image* image, float to, float d) {
    return On(image,
              Tweens::To<float>([image] { return image->fillAmount(); },
                                [image](const float& v) { image->setFillAmount(v); }, to, d),
              "FillAmount");
}

TweenerPtr<Vector2> UiTweens::SizeDelta(RectTransform* rt, const Vector2& to, float d) {
    return On(
        rt,
        Tweens::To<Vector2>([rt] { return rt->sizeDelta(); }, [rt](const Vector2& v) { rt->setSizeDelta(v); }, to, d),
        "SizeDelta");
}

// Sets both axes at once and so overwrites what AnchorPosX or AnchorPosY write on the same
// transform while they overlap.
TweenerPtr<Vector2> UiTweens::AnchorPos(RectTransform* rt, const Vector2& to, float d) {
    return On(rt,
              Tweens::To<Vector2>([rt] { return rt->anchoredPosition(); },
                                  [rt](const Vector2& v) { rt->setAnchoredPosition(v); }, to, d),
              "AnchorPos");
}

// Tweens one component of the anchored position, 0 for x and 1 for y, chosen at compile time.
template <int Axis> static TweenerPtr<float> AnchorAxis(RectTransform* rt, float to, float d) {
    return On(rt,
              Tweens::To<float>([rt] { return rt->anchoredPosition()[Axis]; },
                                [rt](const float& v) {
                                    // The position is read afresh at each step so that the other
                                    // axis keeps its current value and an X and a Y tween can run
                                    // together. With the position at (10, 35), an X step to 50
                                    // writes (50, 35), even if a Y tween has just moved y there.
                                    Vector2 p = rt->anchoredPosition();
                                    p[Axis] = v;
                                    rt->setAnchoredPosition(p);
                                },
                                to, d),
              "AnchorPos");
}
TweenerPtr<float> UiTweens::AnchorPosX(RectTransform* rt, float to, float d) { return AnchorAxis<0>(rt, to, d); }
TweenerPtr<float> UiTweens::AnchorPosY(RectTransform* rt, float to, float d) { return AnchorAxis<1>(rt, to, d); }

TweenerPtr<Vector3> UiTweens::AnchorPos3D(RectTransform* rt, const Vector3& to, float d) {
    return On(rt,
              Tweens::To<Vector3>([rt] { return rt->anchoredPosition3D(); },
                                  [rt](const Vector3& v) { rt->setAnchoredPosition3D(v); }, to, d),
              "AnchorPos3D");
}

// Each step goes through setValue, so whatever the slider does when its value is set happens
// throughout the tween, not just at the end.
TweenerPtr<float> UiTweens::Value(Slider* s, float to, float d) {
    return On(s, Tweens::To<float>([s] { return s->value(); }, [s](const float& v) { s->setValue(v); }, to, d),
              "Value");
}

TweenerPtr<Vector2> UiTweens::NormalizedPos(ScrollRect* s, const Vector2& to, float d) {
    return On(s,
              Tweens::To<Vector2>([s] { return s->normalizedPosition(); },
                                  [s](const Vector2& v) { s->setNormalizedPosition(v); }, to, d),
              "NormalizedPos");
}

TweenerPtr<float> UiTweens::VerticalNormalizedPos(ScrollRect* s, float to, float d) {
    return On(s,
              Tweens::To<float>([s] { return s->verticalNormalizedPosition(); },
                                [s](const float& v) { s->setVerticalNormalizedPosition(v); }, to, d),
              "VerticalNormalizedPos");
}

TweenerPtr<float> UiTweens::HorizontalNormalizedPos(ScrollRect* s, float to, float d) {
    return On(s,
              Tweens::To<float>([s] { return s->horizontalNormalizedPosition(); },
                                [s](const float& v) { s->setHorizontalNormalizedPosition(v); }, to, d),
              "HorizontalNormalizedPos");
}

} // namespace engine
