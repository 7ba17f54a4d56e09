#pragma once
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class ScrollRect;
class Slider;

// Tweens of UI values. The component is the target: Kill/Complete by it reach these tweens, and a
// destroyed component stops them.
class UiTweens {
public:
    // Images, texts and any other graphic.
    static TweenerPtr<Color> ColorTo(Graphic* g, const Color& to, float duration);
    static TweenerPtr<float> Fade(Graphic* g, float alpha, float duration);
    static TweenerPtr<float> Fade(CanvasGroup* group, float alpha, float duration);
    static TweenerPtr<float> FillAmount(Image* image, float to, float duration);

    static TweenerPtr<Vector2> SizeDelta(RectTransform* rt, const Vector2& to, float duration);
    static TweenerPtr<Vector2> AnchorPos(RectTransform* rt, const Vector2& to, float duration);
    static TweenerPtr<float> AnchorPosX(RectTransform* rt, float to, float duration);
    static TweenerPtr<float> AnchorPosY(RectTransform* rt, float to, float duration);
    static TweenerPtr<Vector3> AnchorPos3D(RectTransform* rt, const Vector3& to, float duration);

    static TweenerPtr<float> Value(Slider* slider, float to, float duration);
    static TweenerPtr<Vector2> NormalizedPos(ScrollRect* scroll, const Vector2& to, float duration);
    static TweenerPtr<float> VerticalNormalizedPos(ScrollRect* scroll, float to, float duration);
    static TweenerPtr<float> HorizontalNormalizedPos(ScrollRect* scroll, float to, float duration);
};

} // namespace engine
