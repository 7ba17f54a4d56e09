/*
 * Tweens an image, a canvas group, a rect transform and a slider side by side, then stops scaled
 * time and destroys one of the target objects, to show that each tween keeps to its own clock and
 * ends with its own target.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace engine;
using UiTweensTest = UiTestScene;

TEST_F(UiTweensTest, UiValuesMoveOverTimeAndStopWithTheirTarget) {
    UiNode box = canvas.Child("box").Size(100, 100).Image("", Color(1, 0, 0, 1)).Group();
    auto* img = box.Get<Image>();
    auto* group = box.Get<CanvasGroup>();
    UiTweens::Fade(img, 0, 1)->SetEase(Ease::Linear);
    UiTweens::Fade(group, 0.5f, 1)->SetEase(Ease::Linear).SetUpdate(true); // real time
    UiTweens::SizeDelta(box.rect(), {300, 100}, 1)->SetEase(Ease::Linear);
    UiTweens::AnchorPosX(box.rect(), 200, 1)->SetEase(Ease::Linear);
    UiNode s = canvas.Child("slider").Size(200, 20).Image();
    auto* slider = s.Add<Slider>();
    slider->setRange(0, 100);
    UiTweens::Value(slider, 100, 1)->SetEase(Ease::Linear);
    arpg::test::RunFrames(5, 0.1f);
    // Five frames of 0.1 s are half of each 1 s tween: alpha 1 to 0 reads 0.5, width 100 to 300
    // reads 200, and x 0 to 200 reads 100.
    EXPECT_NEAR(img->color().a, 0.5f, 0.02f);
    EXPECT_EQ(img->color().r, 1.0f);
    EXPECT_NEAR(box.rect()->sizeDelta().x, 200, 3);
    EXPECT_NEAR(box.rect()->anchoredPosition().x, 100, 3);
    EXPECT_NEAR(slider->value(), 50, 2);
    Time::setTimeScale(0); // only the real-time fade goes on
    arpg::test::RunFrames(5, 0.1f);
    EXPECT_NEAR(img->color().a, 0.5f, 0.02f);
    // The group's fade has had its full second of real time and rests at its end value, while the
    // image stayed halfway.
    EXPECT_NEAR(group->alpha(), 0.5f, 1e-4f);
    Time::setTimeScale(1);
    Object::DestroyImmediate(box.go());
    arpg::test::RunFrames(10, 0.1f); // the box's tweens stop without touching it
    // The slider sits on another node, so it runs on from 50 to 100 after the box is gone.
    EXPECT_NEAR(slider->value(), 100, 1e-3f);
}
