/*
 * Checks how a held button repeats by feeding pointer events to it directly and running frames of
 * 0.01 s. The fixture puts the repeat component on an ordinary button and records the real time of
 * each click. Hold presses and lets time pass, and the test then ends the hold with a release, an
 * exit or a deactivation. The click times give the schedule, and an event log covers the variant
 * that has its own callbacks.
 */
#include "ui/framework/RepeatButton.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiBuilder.h"
#include "tests/engine/ui/UiTestScene.h"

namespace {
struct RepeatButtonTest : UiTestScene {
    RepeatButton* repeat = nullptr;
    std::vector<float> fired;
    engine::PointerEventData e;
    void SetUp() override {
        engine::Engine::Reset();
        UiTestScene::SetUp();
        engine::UiNode btn = AddButton(canvas, "plus", {100, 100}, {0, 0});
        repeat = btn.Add<RepeatButton>();
        btn.Get<engine::Button>()->onClick.AddListener([this] { fired.push_back(Now()); });
        arpg::test::RunFrames(1, 0.01f); // started: repeats fire the button's click
    }
    static float Now() { return engine::Time::realtimeSinceStartup(); }
    // Holds for `seconds`; returns the times of the repeats from the press.
    std::vector<float> Hold(float seconds) {
        // The earlier clicks go first, so the result covers just this hold. The button is still
        // pressed on return, and ending the hold is left to the caller.
        fired.clear();
        float start = Now();
        repeat->OnPointerDown(e);
        // Rounded to whole frames: 1.0 s is 100 frames of 0.01 s.
        arpg::test::RunFrames(static_cast<int>(seconds / 0.01f + 0.5f), 0.01f);
        std::vector<float> out;
        for (float t : fired) out.push_back(t - start);
        return out;
    }
};
} // namespace

TEST_F(RepeatButtonTest, HoldingRepeatsTheClickFasterAndFaster) {
    std::vector<float> times = Hold(1.0f);
    // The waits are 0.5 s and then 0.45 s. A third click would need another 0.40 s and come at
    // about 1.35 s, after this hold has ended.
    ASSERT_EQ(times.size(), 2u) << "at about 0.5 s and 0.95 s";
    EXPECT_NEAR(times[0], 0.5f, 0.011f);
    // Each wait can run over by up to a frame, so the second click is looked for a little after
    // 0.95 s, with a tolerance of two frames.
    EXPECT_NEAR(times[1], 0.96f, 0.021f);
    repeat->OnPointerUp(e);

    // The release put the schedule back to its start, so the gaps begin at 0.45 s again. The nine
    // expected gaps add up to 2.30 s, which with the first 0.5 s fits well inside 4 s.
    times = Hold(4.0f);
    std::vector<float> gaps;
    for (size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
    // The gap shrinks by 0.05 s a click until it reaches 0.10 s and stays there; the repeated last
    // value checks that floor.
    const float expected[] = {0.45f, 0.40f, 0.35f, 0.30f, 0.25f, 0.20f, 0.15f, 0.10f, 0.10f};
    ASSERT_GE(gaps.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_NEAR(gaps[i], expected[i], 0.011f) << i;
    repeat->OnPointerUp(e);
    size_t n = fired.size();
    arpg::test::RunFrames(100, 0.01f);
    EXPECT_EQ(fired.size(), n) << "released: no more repeats";
}

TEST_F(RepeatButtonTest, InvokeOnceExitAndDisableStopTheRepeats) {
    repeat->invokeOnce = true;
    // Without the flag a 3 s hold would click many times.
    EXPECT_EQ(Hold(3.0f).size(), 1u);
    repeat->OnPointerUp(e);
    EXPECT_EQ(Hold(1.0f).size(), 1u) << "a new hold may fire once again";
    repeat->OnPointerUp(e);

    repeat->invokeOnce = false;
    int released = 0;
    repeat->type = 2;
    repeat->onRelease.AddListener([&] { ++released; });
    // 0.3 s is shorter than the 0.5 s before the first repeat, so the pointer leaves before
    // anything was due.
    Hold(0.3f);
    repeat->OnPointerExit(e);
    arpg::test::RunFrames(100, 0.01f);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(released, 0) << "leaving the button fires no release";

    Hold(0.3f);
    repeat->gameObject()->SetActive(false);
    repeat->gameObject()->SetActive(true);
    arpg::test::RunFrames(100, 0.01f);
    EXPECT_TRUE(fired.empty()) << "a disabled button is no longer held";

    repeat->type = 1;
    // Back on type 1, where a 1 s hold normally clicks twice, so the empty result comes from
    // `interactable`.
    repeat->interactable = false;
    EXPECT_TRUE(Hold(1.0f).empty());
}

TEST_F(RepeatButtonTest, TypeTwoUsesItsOwnEventsAndAction) {
    repeat->type = 2;
    std::vector<std::string> log;
    repeat->onClickDown.AddListener([&] { log.push_back("down"); });
    repeat->onRelease.AddListener([&] { log.push_back("release"); });
    repeat->invokeAct = [&] { log.push_back("act"); };
    Hold(1.0f);
    repeat->OnPointerUp(e);
    // The two "act" entries are the repeats at about 0.5 s and 0.95 s; the press and the release
    // add one entry each.
    EXPECT_EQ(log, (std::vector<std::string>{"down", "act", "act", "release"}));
    EXPECT_TRUE(fired.empty()) << "type 2 leaves the button's click to the release";

    repeat->RemoveAddListener();
    repeat->type = 1;
    log.clear();
    Hold(1.0f);
    repeat->OnPointerUp(e);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(fired.empty()) << "onPress is the button's click event: its listeners went too";
}
