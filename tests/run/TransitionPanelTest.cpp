#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "run/TransitionPanel.h"

namespace {

class TransitionPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Time::setTimeScale(1);
    }
    std::vector<std::string> ran;
};

TEST_F(TransitionPanelTest, ClosingPausesAndRunsTheActionOpeningResumesAndRunsTheChainedOnesInOrder) {
    TransitionPanel::ShowAni([this] {
        ran.push_back("closed");
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0) << "the game waits behind the curtain";
    });
    EXPECT_TRUE(TransitionPanel::isAnim);
    // A second request while closed runs at once, without closing again.
    TransitionPanel::ShowAni([this] { ran.push_back("again"); });
    // Without the animation the actions wait for the next opening.
    TransitionPanel::HideAni([this] { ran.push_back("first"); }, false);
    EXPECT_TRUE(TransitionPanel::isAnim);
    TransitionPanel::HideAni([this] { ran.push_back("second"); }, true);
    EXPECT_EQ(ran, (std::vector<std::string>{"closed", "again", "first", "second"}));
    EXPECT_FALSE(TransitionPanel::isAnim);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1) << "no pausing panel: the game runs again";
}

} // namespace
