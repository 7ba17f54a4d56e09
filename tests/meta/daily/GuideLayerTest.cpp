/*
 * Checks the tutorial in two halves. The step tests drive GuideManager's static state: which step
 * runs, its stage, and which steps are recorded as finished across a restart. The layer tests
 * build a GuideLayer over a page with one button and call GuideManager to highlight it or show a
 * bubble. They follow the shrinking hole, what a touch reaches, and the count of input blocks in
 * the UI manager, which must return to zero or the page stays dead to touches.
 */
#include "meta/daily/GuideWidgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "meta/daily/GuideManager.h"
#include "player/UserDataManager.h"
#include "tests/player/PlayerTestSupport.h"
#include "tests/support/TestEnv.h"
#include "tests/ui/framework/PanelTestSupport.h"
#include "ui/framework/UIManager.h"

namespace {

// The tutorial live, on a fresh profile.
class GuideStepsTest : public player::test::ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        // Without this flag every step asked about counts as finished, and SetGuideStep would
        // start nothing.
        GuideManager::tutorialLive = true;
    }
};

TEST_F(GuideStepsTest, AStepStartsAtItsFirstStageAndARecordedOneIsIgnoredAlsoAfterARestart) {
    GuideManager::SetGuideStep(126);
    EXPECT_EQ(GuideManager::stepNum, 126);
    EXPECT_EQ(GuideManager::progress, 1);
    EXPECT_TRUE(GuideManager::inGuide);
    EXPECT_TRUE(GuideManager::IsGuideStepFinished(126)) << "its first stage records it";
    GuideManager::SetGuideStep(103);
    // Stage 2 is set by hand so that a wrongly accepted call would show up, since starting a step
    // puts the stage back to 1.
    GuideManager::progress = 2;
    GuideManager::SetGuideStep(126);
    EXPECT_EQ(GuideManager::stepNum, 103) << "recorded: ignored";
    EXPECT_EQ(GuideManager::progress, 2);
    GuideManager::GuideCampFinish();
    EXPECT_TRUE(GuideManager::IsGuideStepFinished(103)) << "resting ends the camp guide";

    Restart();
    // Cleared by hand so that the last check can tell an ignored request from a started one: 103
    // would appear here if its record had been lost.
    GuideManager::stepNum = 0;
    EXPECT_TRUE(GuideManager::IsGuideStepFinished(126));
    EXPECT_TRUE(GuideManager::IsGuideStepFinished(103));
    // Step 125 was never started, so its false answer shows that the restart restores particular
    // steps and does not mark everything as done.
    EXPECT_FALSE(GuideManager::IsGuideStepFinished(125));
    GuideManager::SetGuideStep(103);
    EXPECT_EQ(GuideManager::stepNum, 0);
}

TEST_F(GuideStepsTest, TheForgeStepStartsEveryTimeWithoutBeingRecorded) {
    for (int visit = 0; visit < 2; ++visit) {
        // A leftover stage from an earlier visit must not carry over; each start goes back to
        // stage 1. The second visit starts too, because the first left no record.
        GuideManager::progress = 3;
        GuideManager::SetGuideStep(115);
        EXPECT_EQ(GuideManager::stepNum, 115);
        EXPECT_EQ(GuideManager::progress, 1);
        EXPECT_FALSE(GuideManager::IsGuideStepFinished(115));
    }
}

TEST_F(GuideStepsTest, NoStepStartsWhenSkippedOrJumpedOrWhileTheTutorialIsNotLive) {
    struct Case {
        const char* name;
        bool live, launchSkip, jump;
    };
    // Any one of the three conditions is enough to keep step 116 from starting. They differ for
    // the battle guide: a jump leaves it on, while the launch option or a tutorial that is not
    // live turns it off.
    for (const Case& c : std::vector<Case>{
             {"not live", false, false, false}, {"--skip-tutorial", true, true, false}, {"jump", true, false, true}}) {
        SCOPED_TRACE(c.name);
        GuideManager::tutorialLive = c.live;
        GuideManager::skipByLaunchOption = c.launchSkip;
        GuideManager::isJumpGuid = c.jump;
        GuideManager::stepNum = 0;
        GuideManager::SetGuideStep(116);
        EXPECT_EQ(GuideManager::stepNum, 0);
        EXPECT_EQ(user->InBattleGuide(), c.live && !c.launchSkip);
    }
    // These flags are static and outlive the test, so they are lowered for the ones that follow.
    GuideManager::skipByLaunchOption = false;
    GuideManager::isJumpGuid = false;
}

// The layer on a kept manager over a page with one control.
class GuideLayerTest : public panels::test::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        manager = engine::GameObject::Create("Manager");
        layer = GuideLayer::BuildOn(manager);
        page = engine::UiNode::Canvas("Page");
        engine::UiNode button = page.Child("button");
        // The size matters to the tests below: a 200 by 100 control gives a finished hole of 100
        // by 50, measured from its centre.
        button.Size(200, 100).Pos(100, -300).Image();
        target = button.rect();
        sink = engine::Log::AddSink([this](engine::LogLevel, std::string_view text) { logged.emplace_back(text); });
        arpg::test::RunFrames(1);
    }
    void TearDown() override {
        engine::Log::RemoveSink(sink);
        // The time scale is global and some tests end with it at 0, so it goes back to normal here
        // even when an assertion stops a test early.
        engine::Time::setTimeScale(1);
    }
    RectGuidanceController& Rect() { return *layer->rectGuidanceController; }
    // What a touch at the control's centre reaches first.
    engine::GameObject* TouchOnTarget() {
        const engine::Vector3 at = target->position();
        auto hits = engine::EventSystem::RaycastAll(engine::Vector2(at.x, at.y));
        // The first hit is the topmost one. With no hit the result is null, so a comparison with
        // the control fails instead of reading an empty list.
        return hits.empty() ? nullptr : hits.front().go();
    }
    bool Logged(const std::string& part) const {
        for (const auto& line : logged)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    engine::GameObject* manager = nullptr;
    GuideLayer* layer = nullptr;
    engine::UiNode page;
    engine::RectTransform* target = nullptr;
    std::vector<std::string> logged;
    int sink = 0;
};

TEST_F(GuideLayerTest, OverAPausedGameTheHoleShrinksInRealTimeOtherwiseItWaitsForGameTime) {
    engine::Time::setTimeScale(0);
    // Both passes run at time scale 0, so only the pause flag decides whether the 0.5 s shrink
    // moves.
    for (bool pause : {true, false}) {
        SCOPED_TRACE(pause ? "pause flag" : "no pause flag");
        GuideManager::SetTarget(target->gameObject(), pause, 1, 0.5f, true, 0);
        const float start = Rect().SliderX();
        EXPECT_GT(start, 500.0f) << "the hole starts larger than the screen";
        arpg::test::RunFrames(20); // 0.67 s of real time, none of game time
        if (pause) {
            EXPECT_NEAR(Rect().SliderX(), 100.0f, 0.01f);
            EXPECT_NEAR(Rect().SliderY(), 50.0f, 0.01f);
        } else {
            EXPECT_FLOAT_EQ(Rect().SliderX(), start);
        }
    }
    // The highlight without the pause flag is still open and has not moved. Ninety frames are 3 s
    // of game time, well past the 0.5 s it needs.
    engine::Time::setTimeScale(1);
    arpg::test::RunFrames(90);
    EXPECT_NEAR(Rect().SliderX(), 100.0f, 1.0f) << "game time moves it again";
}

TEST_F(GuideLayerTest, TheTargetTakesTouchesOnlyAfterTheShrinkAndTheHandShowsThen) {
    GuideManager::SetTarget(target->gameObject(), false, 1, 0.5f, true, 2);
    arpg::test::RunFrames(1);
    EXPECT_EQ(TouchOnTarget(), Rect().gameObject()) << "a tap during the shrink is caught by the mask";
    EXPECT_FALSE(Rect().HandTra->gameObject()->activeSelf());
    // Together with the frame above this makes 17 frames, about 0.57 s, just past the 0.5 s
    // shrink. Only then does the mask let the touch through and show the hand.
    arpg::test::RunFrames(16);
    EXPECT_EQ(TouchOnTarget(), target->gameObject());
    EXPECT_TRUE(Rect().HandTra->gameObject()->activeSelf());
    // Without a mask every touch reaches the page, the target or not.
    GuideManager::SetTarget(target->gameObject(), false, 3, 0.5f, false, 0);
    EXPECT_EQ(TouchOnTarget(), target->gameObject());
}

TEST_F(GuideLayerTest, TheBubbleIsAtLeast120HighAndFiftyTallerThanItsText) {
    GuideManager::ShowBubble(1, "引导_对话1", 0.5f, 0, 0);
    GuideBubble& bubble = *layer->guideBubble;
    // The text is replaced directly so that its length does not depend on the language table. The
    // frames that follow let the layout catch up before it is measured.
    bubble.bubbleTxt->setText("one line");
    arpg::test::RunFrames(2);
    EXPECT_FLOAT_EQ(bubble.bubbleFrame->rect().height, 120.0f) << "a short line";
    bubble.bubbleTxt->setText("1\n2\n3\n4\n5\n6\n7\n8");
    arpg::test::RunFrames(2);
    const float text = bubble.bubbleTxtRectTra->rect().height;
    // Text height plus 50 passes the minimum of 120 only above 70. A shorter text would meet the
    // minimum and prove nothing about the margin.
    ASSERT_GT(text, 70.0f);
    EXPECT_FLOAT_EQ(bubble.bubbleFrame->rect().height, text + 50.0f);
}

TEST_F(GuideLayerTest, ABubblesDelayBlocksThePageAlsoWhilePausedAndCloseAllFreesIt) {
    engine::Time::setTimeScale(0);
    // The delay runs in real time: at time scale 0 the 20 frames still cover 0.67 s, enough to end
    // the 0.5 s wait, release the input block and show the bubble.
    GuideManager::ShowBubble(1, "引导_对话1", 0.5f, 0, 0.5f);
    EXPECT_EQ(ui->stopBlocksRaycastsCount, 1);
    EXPECT_FALSE(layer->guideBubble->gameObject()->activeSelf());
    arpg::test::RunFrames(20);
    EXPECT_EQ(ui->stopBlocksRaycastsCount, 0);
    EXPECT_TRUE(layer->guideBubble->gameObject()->activeSelf());

    // Each waiting bubble takes its own block, even when it repeats the one before, so two calls
    // count 2.
    GuideManager::ShowBubble(2, "引导_对话2", 0.5f, 0, 1.0f);
    GuideManager::ShowBubble(2, "引导_对话2", 0.5f, 0, 1.0f);
    EXPECT_EQ(ui->stopBlocksRaycastsCount, 2);
    GuideManager::CloseAll();
    EXPECT_EQ(ui->stopBlocksRaycastsCount, 0);
    // Forty frames are about 1.33 s, longer than the dropped 1 s delays. A delay that had survived
    // CloseAll would release its block now and push the count below zero, or show its bubble.
    arpg::test::RunFrames(40);
    EXPECT_EQ(ui->stopBlocksRaycastsCount, 0) << "the dropped bubbles release nothing twice";
    EXPECT_FALSE(layer->guideBubble->gameObject()->activeSelf());
}

TEST_F(GuideLayerTest, AMissingOrDestroyedTargetClosesTheLayerLogged) {
    // A bubble is left waiting on purpose: it holds an input block, and the failed highlight must
    // free that too, not just hide its own mask.
    GuideManager::ShowBubble(1, "引导_对话1", 0.5f, 0, 1.0f);
    GuideManager::SetTarget(nullptr, true, 1, 0.5f, true, 0);
    EXPECT_TRUE(Logged("the highlight's target is missing or gone"));
    EXPECT_FALSE(Rect().gameObject()->activeSelf()) << "no mask without a hole";
    EXPECT_EQ(ui->stopBlocksRaycastsCount, 0);

    logged.clear();
    GuideManager::SetTarget(target->gameObject(), true, 1, 0.5f, true, 0);
    ASSERT_TRUE(Rect().gameObject()->activeSelf());
    // The control goes away while its highlight is up, with no further call to GuideManager. The
    // layer has to notice by itself within the next frames.
    engine::Object::Destroy(target->gameObject());
    arpg::test::RunFrames(2);
    EXPECT_TRUE(Logged("the highlighted control is gone"));
    EXPECT_FALSE(Rect().gameObject()->activeSelf());
}

} // namespace
