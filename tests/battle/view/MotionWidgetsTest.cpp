/*
 * Steps small motion components with chosen frame lengths and compares the resulting angles,
 * positions and alphas with values worked out by hand. Many checks set the time scale to 0 to tell
 * motion on game time from motion on real time. Expected values add up over the RunFrames calls in
 * a test, so changing one step shifts the checks after it.
 */
#include "battle/view/MotionWidgets.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuilder.h"
#include "tests/support/TestEnv.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {
class MotionWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Reset(); }
    void TearDown() override { engine::Time::setTimeScale(1); }
};

float YawOf(GameObject* go) { return go->transform()->eulerAngles().y; }
// Euler angles come back as 0 to 360, so a tilt of -10 reads as 350; this folds it to -180 to 180
// for comparison.
float LocalZ(GameObject* go) {
    float z = go->transform()->localEulerAngles().z;
    return z > 180 ? z - 360 : z;
}
} // namespace

// At 90 degrees a second, five frames of 0.1 s give 45. isPause is on by default, which is why
// just one of the two objects clears it.
TEST_F(MotionWidgetsTest, RotateFollowsThePauseAndClampsLongFrames) {
    auto* paused = GameObject::Create("Paused")->AddComponent<Rotate>();
    paused->rotate = {0, 90, 0};
    auto* always = GameObject::Create("Always")->AddComponent<Rotate>();
    always->rotate = {0, 90, 0};
    always->isPause = false;

    arpg::test::RunFrames(5, 0.1f);
    EXPECT_NEAR(YawOf(paused->gameObject()), 45, 1e-3);
    EXPECT_NEAR(YawOf(always->gameObject()), 45, 1e-3);

    engine::Time::setTimeScale(0);
    arpg::test::RunFrames(5, 0.1f);
    EXPECT_NEAR(YawOf(paused->gameObject()), 45, 1e-3) << "isPause stops with the game";
    EXPECT_NEAR(YawOf(always->gameObject()), 90, 1e-3) << "without isPause it keeps turning";

    engine::Time::setTimeScale(1);
    // Unclamped, 0.8 s would add 72 degrees; counted as 0.02 s it adds 1.8.
    arpg::test::RunFrames(1, 0.8f);
    EXPECT_NEAR(YawOf(paused->gameObject()), 45 + 90 * 0.02f, 1e-3) << "a long frame counts as 0.02 s";
}

// The first frame turns both by 10 degrees, then both are set to a yaw of 30 from outside. The
// world one writes its own running angle, so the yaw is lost and z reads 20. The local one turns
// from what it finds, keeping the yaw and showing z = 10.
TEST_F(MotionWidgetsTest, WorldRotateOverwritesRotationsSetByOthersLocalRotateBuildsOnThem) {
    auto* world = GameObject::Create("World")->AddComponent<Rotate>();
    world->rotate = {0, 0, 100};
    auto* local = GameObject::Create("Local")->AddComponent<Rotate>();
    local->rotate = {0, 0, 100};
    local->isLocal = true;
    arpg::test::RunFrames(1, 0.1f);
    for (auto* r : {world, local}) r->transform()->setRotation(Quaternion::Euler(0, 30, 0));
    arpg::test::RunFrames(1, 0.1f);
    EXPECT_NEAR(world->transform()->eulerAngles().y, 0, 1e-3);
    EXPECT_NEAR(world->transform()->eulerAngles().z, 20, 1e-3);
    EXPECT_NEAR(local->transform()->eulerAngles().y, 30, 1e-3);
    EXPECT_NEAR(local->transform()->localEulerAngles().z, 10, 1e-3);
}

// Six frames of 0.25 s at speed 20 make 30 degrees, so forward becomes (sin 30, 0, cos 30). The 90
// degree roll tells the axes apart: a turn about the object's own up axis would tip forward
// vertically and leave x at 0.
TEST_F(MotionWidgetsTest, RotateObjectTurnsAboutTheWorldAxesOnGameTime) {
    auto* go = GameObject::Create("Spinner");
    go->transform()->setRotation(Quaternion::Euler(0, 0, 90));
    auto* r = go->AddComponent<RotateObject>();
    r->Speed = 20;
    arpg::test::RunFrames(6, 0.25f);
    // 30 degrees about world up, after the roll
    Vector3 fwd = go->transform()->forward();
    EXPECT_NEAR(fwd.x, 0.5f, 1e-4);
    EXPECT_NEAR(fwd.z, 0.8660254f, 1e-4);
    engine::Time::setTimeScale(0);
    arpg::test::RunFrames(3, 0.25f);
    EXPECT_NEAR(go->transform()->forward().x, 0.5f, 1e-4);
}

TEST_F(MotionWidgetsTest, WaveSwaysAlongItsRightAndDrawsANewAmplitudeEveryPeriod) {
    auto* go = GameObject::Create("Wave");
    // Added while inactive so that the period and range are in place before activation draws the
    // first amplitude.
    go->SetActive(false);
    auto* w = go->AddComponent<Wave>();
    w->waveT = 0.4f;
    w->waveRange = {2, 5};
    go->SetActive(true);
    float first = w->curWaveMax;
    EXPECT_GE(first, 2);
    EXPECT_LE(first, 5);

    arpg::test::RunFrames(1, 0.1f); // a quarter period: the crest
    EXPECT_NEAR(go->transform()->localPosition().x, first, 1e-4);
    arpg::test::RunFrames(2, 0.1f); // three quarters: the trough
    EXPECT_NEAR(go->transform()->localPosition().x, -first, 1e-4);

    std::vector<float> amplitudes{first};
    // Sampling starts at 0.3 s and moves on by one 0.4 s period, so each pass crosses one period
    // boundary and should see one new draw.
    for (int period = 0; period < 4; ++period) {
        arpg::test::RunFrames(4, 0.1f);
        amplitudes.push_back(w->curWaveMax);
    }
    int changes = 0;
    for (size_t i = 1; i < amplitudes.size(); ++i) changes += amplitudes[i] != amplitudes[i - 1];
    EXPECT_EQ(changes, 4) << "a new amplitude each period";
    EXPECT_NEAR(go->transform()->localPosition().y, 0, 1e-6);
}

// Elapsed time is 0.1, 0.2, then 0.75 s at rest, 3.65 s when the pause ends, and 3.75 s at the
// first peak again. The last check is looser because the many small steps add rounding.
TEST_F(MotionWidgetsTest, ShakeAnimShakesOnRealTimeAndStopsWhenDisabled) {
    auto* go = GameObject::Create("TaskIcon");
    go->AddComponent<ShakeAnim>();
    engine::Time::setTimeScale(0);
    arpg::test::RunFrames(1, 0.1f);
    EXPECT_NEAR(LocalZ(go), 10, 1e-3);
    arpg::test::RunFrames(1, 0.1f);
    EXPECT_NEAR(LocalZ(go), -10, 1e-3);
    arpg::test::RunFrames(5, 0.1f);
    arpg::test::RunFrames(1, 0.05f);
    EXPECT_NEAR(LocalZ(go), 0, 1e-3);
    arpg::test::RunFrames(29, 0.1f); // the rest of the 3 s pause, then it starts over
    arpg::test::RunFrames(1, 0.1f);
    EXPECT_NEAR(LocalZ(go), 10, 1e-2);

    // The shake repeats, so disabling the object has to end its tween explicitly.
    go->SetActive(false);
    EXPECT_FALSE(engine::Tweens::IsTweening(go, true));
}

TEST_F(MotionWidgetsTest, ShakeAnimWithoutTheShakeOnlyStopsOlderTweens) {
    auto* go = GameObject::Create("TaskIcon");
    go->SetActive(false);
    go->AddComponent<ShakeAnim>()->haveShakeAni = false;
    // Started before activation, so it counts as an older tween. Left running, it would be partway
    // to x = 5 after 0.5 s.
    engine::Tweens::Move(go->transform(), {5, 0, 0}, 1.0f);
    go->SetActive(true);
    arpg::test::RunFrames(5, 0.1f);
    EXPECT_NEAR(LocalZ(go), 0, 1e-6);
    EXPECT_NEAR(go->transform()->position().x, 0, 1e-6) << "the older move was stopped";
}

// Fades last 0.3 s and run on real time: down, up, down, up by 1.2 s, then a wait until 1.7 s. The
// check at 1.85 s is halfway down, where (1 + 0.3) / 2 gives 0.65; the wide tolerance leaves room
// for easing.
TEST_F(MotionWidgetsTest, LightFlashingFadesTwiceThenWaitsAndCloseKeepsTheAlpha) {
    engine::UiNode canvas = engine::UiNode::Canvas("Canvas", {1000, 1000});
    engine::UiNode card = canvas.Child("card").Size(100, 100).Image();
    auto* flash = card.Add<LightFlashing>();
    auto* img = card.Get<engine::Image>();
    ASSERT_EQ(flash->img.get(), img);

    engine::Time::setTimeScale(0);
    flash->OpenLifhtFlash();
    arpg::test::RunFrames(1, 0.3f);
    EXPECT_NEAR(img->color().a, 0.3f, 1e-4);
    arpg::test::RunFrames(1, 0.3f);
    EXPECT_NEAR(img->color().a, 1.0f, 1e-4);
    arpg::test::RunFrames(1, 0.3f);
    EXPECT_NEAR(img->color().a, 0.3f, 1e-4);
    arpg::test::RunFrames(1, 0.3f);
    arpg::test::RunFrames(1, 0.25f); // inside the wait
    EXPECT_NEAR(img->color().a, 1.0f, 1e-4);
    arpg::test::RunFrames(1, 0.25f);
    arpg::test::RunFrames(1, 0.15f); // half-way down the next round
    float mid = img->color().a;
    EXPECT_NEAR(mid, 0.65f, 0.2f);

    // Closing stops the tween where it is and does not restore full alpha, so the value read just
    // before must hold.
    flash->CloseLifhtFlash();
    arpg::test::RunFrames(3, 0.1f);
    EXPECT_FLOAT_EQ(img->color().a, mid);

    flash->OpenLifhtFlash();
    flash->OpenLifhtFlash();
    EXPECT_EQ(engine::Tweens::Kill(card.go()), 2) << "two calls run two sequences";
}

// SendMessage returns true when a handler took the message, so this also proves that both names
// are registered. The component starts out as not visible.
TEST_F(MotionWidgetsTest, RenderVisFollowsTheRenderersVisibilityMessages) {
    auto* go = GameObject::Create("Boss");
    auto* vis = go->AddComponent<RenderVis>();
    EXPECT_FALSE(vis->IsVisible());
    EXPECT_TRUE(go->SendMessage("OnBecameVisible"));
    EXPECT_TRUE(vis->IsVisible());
    EXPECT_TRUE(go->SendMessage("OnBecameInvisible"));
    EXPECT_FALSE(vis->IsVisible());
}
