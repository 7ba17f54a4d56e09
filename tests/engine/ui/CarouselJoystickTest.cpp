/*
 * Drives the carousel and the joystick with simulated touches, keys and frames, then checks where
 * their rect transforms end up and what they report. Press and MoveTo feed the pointer, and
 * RunFrames lets the snapping movement play out and key input take effect. Both widgets are built
 * in code on the test scene's canvas, with their parts assigned before the first frame.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/CarouselView.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace engine;
using CarouselJoystickTest = UiTestScene;

TEST_F(CarouselJoystickTest, CarouselPlacesItemsOnItsCurvesAndSnaps) {
    UiNode strip = canvas.Child("strip").Size(800, 300).Image();
    auto* view = strip.Add<CarouselView>();
    for (int i = 0; i < 5; ++i)
        view->items.emplace_back(strip.Child("item" + std::to_string(i)).Size(100, 100).Image().rect());
    std::vector<int> centres;
    view->onCenterChanged.AddListener([&](int i) { centres.push_back(i); });
    arpg::test::RunFrames(1);
    // centred on 0: item 1 halfway out, item 4 (one the other way round) on the left
    EXPECT_FLOAT_EQ(view->items[1]->anchoredPosition().x, 200);
    EXPECT_FLOAT_EQ(view->items[4]->anchoredPosition().x, -200);
    EXPECT_FLOAT_EQ(view->items[1]->localScale().x, 0.8f);
    EXPECT_EQ(view->items[0]->GetSiblingIndex(), 4); // the centre is drawn last
    view->Next();
    // At 0.15 s the move is still under way; the four further frames bring it to 0.35 s, by which
    // time it has ended.
    arpg::test::RunFrames(3, 0.05f);
    EXPECT_TRUE(view->isMoving());
    EXPECT_GT(view->position(), 0.5f); // eased: most of the way early
    arpg::test::RunFrames(4, 0.05f);
    EXPECT_FALSE(view->isMoving());
    EXPECT_FLOAT_EQ(view->items[1]->anchoredPosition().x, 0);
    // Forwards from 1 to 4 is three steps, backwards through 0 only two.
    view->MoveTo(4); // the short way round: back through 0
    arpg::test::RunFrames(10, 0.05f);
    EXPECT_FLOAT_EQ(view->items[4]->anchoredPosition().x, 0);
    // a drag of 1.4 items to the left snaps to the nearest
    Press({500, 500}, true);
    MoveTo({480, 500});
    // Neighbouring items lie 200 apart, so the 280 dragged in total is 280 / 200 = 1.4 items.
    MoveTo({500 - 280, 500});
    Press({220, 500}, false);
    arpg::test::RunFrames(10, 0.05f);
    EXPECT_EQ(view->currentIndex(), 0); // 4 + 1.4 rounds to 5 = 0
    // Only the item a movement settles on is reported: passing 0 on the way to 4 adds no entry.
    EXPECT_EQ(centres, (std::vector<int>{1, 4, 0}));
}

TEST_F(CarouselJoystickTest, JoystickAppearsAtTheTouchWithDeadZoneAndKeys) {
    // The zone's invisible image receives the touches, while base and knob are kept out of
    // raycasts so that they do not take them when they appear under the finger.
    UiNode zone = canvas.Child("zone").Stretch().Image("", Color::clear());
    UiNode bg = zone.Child("bg").Size(200, 200).Image();
    UiNode knob = bg.Child("knob").Size(80, 80).Image().NoRaycast();
    bg.NoRaycast();
    auto* stick = zone.Add<Joystick>();
    stick->background.Reset(bg.rect());
    stick->handle.Reset(knob.rect());
    stick->deadZone = 0.2f;
    arpg::test::RunFrames(1);
    EXPECT_FALSE(bg.go()->activeSelf());
    Press({300, 300}, true);
    EXPECT_TRUE(bg.go()->activeSelf());
    EXPECT_FLOAT_EQ(bg.rect()->position().x, 300);
    EXPECT_TRUE(stick->pressed());
    // The base is 200 wide, so its radius is 100 and 15 units are 0.15, below the dead zone of
    // 0.2.
    MoveTo({315, 300}); // inside the dead zone
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
    MoveTo({350, 300});
    // 50 of 100 gives 0.5 exactly, so the range beyond the dead zone is not stretched to begin at
    // 0.
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0.5f);
    MoveTo({300, 600}); // far out: clamped to the rim
    EXPECT_FLOAT_EQ(stick->Vertical(), 1.0f);
    // The knob stops at the radius of 100 although the finger is 300 away.
    EXPECT_FLOAT_EQ(knob.rect()->anchoredPosition().y, 100);
    Press({300, 600}, false);
    EXPECT_FALSE(stick->pressed());
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
    EXPECT_FALSE(bg.go()->activeSelf());
    // keys push it while no finger holds it
    Input::FeedKey(KeyCode::D, true);
    Input::FeedKey(KeyCode::W, true);
    arpg::test::RunFrames(1);
    // Right and up together are scaled to length 1, so each axis gets 1 / sqrt(2) and a diagonal
    // is no stronger than a single key.
    EXPECT_NEAR(stick->Horizontal(), 0.7071f, 1e-3f);
    EXPECT_NEAR(stick->Vertical(), 0.7071f, 1e-3f);
    // Keys count as pressed too, not only a finger.
    EXPECT_TRUE(stick->pressed());
    Input::FeedKey(KeyCode::D, false);
    Input::FeedKey(KeyCode::W, false);
    arpg::test::RunFrames(1);
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
}

TEST_F(CarouselJoystickTest, JoystickAutoHideKeepsAHeldBaseAndRestsOnRelease) {
    UiNode zone = canvas.Child("zone").Stretch().Image("", Color::clear());
    UiNode bg = zone.Child("bg").Size(200, 200).Image().NoRaycast();
    auto* stick = zone.Add<Joystick>();
    stick->background.Reset(bg.rect());
    stick->hideWhenReleased = false;
    arpg::test::RunFrames(1);
    // Read after the first frame and before any touch, as the place the base has to return to.
    const Vector3 rest = bg.rect()->localPosition();
    EXPECT_TRUE(bg.go()->activeSelf()); // auto display off: always visible
    Press({300, 300}, true);
    stick->SetAutoDis(true); // switched on while held: stays until release
    EXPECT_TRUE(bg.go()->activeSelf());
    Press({300, 300}, false);
    EXPECT_FALSE(bg.go()->activeSelf());
    // The release puts the base back in its resting place as well as hiding it.
    EXPECT_EQ(bg.rect()->localPosition(), rest);
    stick->SetAutoDis(false);
    // Switching auto display off shows the base at once, without waiting for a frame or a touch.
    EXPECT_TRUE(bg.go()->activeSelf());
}
