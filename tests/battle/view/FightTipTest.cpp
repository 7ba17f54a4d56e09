/*
 * Plays the tip that shows how fighting power and attributes changed, and checks its movement, its
 * coloured text and its end. Init takes the values before and after, with the power at index 0 and
 * an attribute for each line behind it. The fixture pauses the game, so the tests advance the tip
 * by unscaled frame time.
 */
#include "battle/view/FightTip.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/VrelExtend.h"
#include "tests/support/TestEnv.h"

using engine::UiNode;

namespace {
class FightTipTest : public ::testing::Test {
protected:
    FightTip* tip = nullptr;
    // Shifted by one against changeVals, whose first entry is the empty one for the power:
    // lines[0] holds changeVals[1].
    std::vector<engine::GameObject*> lines;
    void SetUp() override {
        engine::Engine::Reset();
        UiNode canvas = UiNode::Canvas("Canvas");
        UiNode root = canvas.Child("FightTip").Size(400, 300).Group();
        tip = root.Add<FightTip>();
        tip->canvasGroup.Reset(root.Get<engine::CanvasGroup>());
        tip->txt_fight.Reset(root.Child("power").Size(400, 40).Text("").Get<engine::Text>());
        tip->changeVals.emplace_back(); // the power's entry is not written
        for (int k = 1; k <= 5; ++k) {
            UiNode parent = root.Child("line" + std::to_string(k));
            lines.push_back(parent);
            tip->changeVals.emplace_back(parent.Child("val").Size(100, 30).Text("").Get<engine::Text>());
        }
        engine::Time::setTimeScale(0); // the tip plays while the game is paused
    }
    void TearDown() override { engine::Time::setTimeScale(1); }
    float Y() const { return tip->transform()->localPosition().y; }
    std::string Power() const { return tip->txt_fight->text(); }
    static std::string Label() { return Vrel::VrelExtend::ToText(FightTip::kPowerLabel); }
};
} // namespace

// Only the power differs, by 1050 - 1000 = +50, so every attribute line stays hidden. At 1.1 s the
// tip stands at its full height of 100; five more frames make 1.6 s, past its end.
TEST_F(FightTipTest, GainRisesCountsAndReturns) {
    tip->Init({1000, 10, 100, 5, 5, 1}, {1050, 10, 100, 5, 5, 1});
    arpg::test::RunFrames(11, 0.1f); // 1.1 s
    EXPECT_NEAR(Y(), 100, 1e-3);
    EXPECT_EQ(Power(), Label() + "<color=#F4E032>1050</color><color=#38DF48> +50</color>");
    for (engine::GameObject* line : lines) EXPECT_FALSE(line->activeSelf());
    arpg::test::RunFrames(5, 0.1f); // past 1.5 s: faded and sent back
    EXPECT_FALSE(tip->gameObject()->activeSelf());
}

// A lower power sends the tip down instead of up. Each line is judged on its own: 10 to 15 gives a
// green "+5", 100 to 90 a red "-10", and the unchanged 5 keeps its line hidden.
TEST_F(FightTipTest, LossSinksAndAttributeLinesShowChanges) {
    tip->Init({1000, 10, 100, 5, 5, 1}, {990, 15, 90, 5, 5, 1});
    arpg::test::RunFrames(11, 0.1f);
    EXPECT_NEAR(Y(), -100, 1e-3);
    EXPECT_EQ(Power(), Label() + "<color=#F4E032>990</color><color=#FD3623> -10</color>");
    EXPECT_TRUE(lines[0]->activeSelf());
    EXPECT_EQ(tip->changeVals[1]->text(), "+5");
    EXPECT_EQ(tip->changeVals[1]->color(), engine::Color(0, 1, 0, 1));
    EXPECT_TRUE(lines[1]->activeSelf());
    EXPECT_EQ(tip->changeVals[2]->text(), "-10");
    EXPECT_EQ(tip->changeVals[2]->color(), engine::Color(1, 0, 0, 1));
    EXPECT_FALSE(lines[2]->activeSelf());
}

TEST_F(FightTipTest, UnchangedPowerRisesWithoutSuffixAndClearTipEndsAtOnce) {
    tip->Init({1000, 10, 0, 0, 0, 0}, {1000, 15, 0, 0, 0, 0});
    // After 0.3 s the tip is still on its way, so only the direction is checked.
    arpg::test::RunFrames(3, 0.1f);
    EXPECT_GT(Y(), 0);
    EXPECT_EQ(Power(), Label() + "<color=#F4E032>1000</color>");
    EXPECT_TRUE(lines[0]->activeSelf());
    // No frame runs between the event and the check, so the tip has to switch itself off while
    // handling the event.
    Vrel::VrelExtend::SendEvent(nullptr, "ClearTip");
    EXPECT_FALSE(tip->gameObject()->activeSelf());
}
