/*
 * Checks how UI layouts react to the shape of the screen. The fixture builds a 720x1280 canvas
 * with a stretched page handed to ScreenAdaptive, and one frame then lets the component pick the
 * scaler's match, reset the page and place side masks on wide screens. The top bar test works
 * differently: BangScreenAdjust reads GameManager::sceneSize and has acted by the time it is
 * added, with no frame run.
 */
#include "ui/startup/ScreenAdaptive.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "run/GameManager.h"
#include "tests/support/TestEnv.h"
#include "ui/startup/MyScreen.h"

using engine::UiNode;

namespace {
class ScreenAdaptiveTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Reset(); }
    // sceneSize is static, so a size set by one test would otherwise reach the next.
    void TearDown() override { GameManager::sceneSize = {}; }
    ScreenAdaptive* MakeCanvas(int w, int h) {
        // The screen size is set first, so the canvas is built for it. Callers still have to run a
        // frame before the adaptation shows.
        engine::Screen::SetSize(w, h);
        canvas = UiNode::Canvas("Canvas", {720, 1280}, 0);
        page = canvas.Child("page").Stretch();
        auto* adapt = canvas.Add<ScreenAdaptive>();
        adapt->adaptiveList.emplace_back(page.rect());
        return adapt;
    }
    UiNode canvas, page;
};
} // namespace

TEST_F(ScreenAdaptiveTest, APhoneScreenMatchesTheWidthAndKeepsItsLayout) {
    MakeCanvas(1080, 1920); // 1.778
    // A wrong scale put in on purpose: the adaptation has to bring the listed page back to 1.
    page.rect()->setLocalScale({0.5f, 0.5f, 1});
    arpg::test::RunFrames(1);
    EXPECT_FLOAT_EQ(canvas.Get<engine::CanvasScaler>()->matchWidthOrHeight, 0);
    EXPECT_EQ(canvas.go()->transform()->Find("MaskNode1"), nullptr);
    EXPECT_FLOAT_EQ(page.rect()->localScale().x, 1);
    EXPECT_EQ(page.rect()->anchorMax(), engine::Vector2(1, 1)) << "the stretch stays";
    // Matched by width: 1080 / 720 = 1.5.
    EXPECT_FLOAT_EQ(MyScreen::canvasLocalScaleX, 1.5f);
}

TEST_F(ScreenAdaptiveTest, AWideScreenGetsSideMasksAndTheFixedLayout) {
    MakeCanvas(1536, 2048); // 1.333
    arpg::test::RunFrames(1);
    EXPECT_FLOAT_EQ(canvas.Get<engine::CanvasScaler>()->matchWidthOrHeight, 1);
    engine::Transform* root = canvas.go()->transform();
    // The page and the two masks; the masks are expected as the last children.
    ASSERT_GE(root->childCount(), 3);
    engine::Transform* m1 = root->GetChild(root->childCount() - 2);
    engine::Transform* m2 = root->GetChild(root->childCount() - 1);
    EXPECT_EQ(m1->gameObject()->name(), "MaskNode1");
    EXPECT_EQ(m2->gameObject()->name(), "MaskNode2");
    // Half the design width plus half a mask, 720 / 2 + 1000 / 2 = 860, so each mask's inner edge
    // meets the edge of the page.
    EXPECT_FLOAT_EQ(m1->localPosition().x, -860);
    EXPECT_FLOAT_EQ(m2->localPosition().x, 860);
    EXPECT_EQ(m1->gameObject()->GetComponent<engine::Image>()->color(), engine::Color::black());
    EXPECT_EQ(dynamic_cast<engine::RectTransform*>(m2)->rect().size(), engine::Vector2(1000, 1280));
    EXPECT_EQ(page.rect()->anchorMin(), engine::Vector2(0.5f, 0.5f));
    EXPECT_EQ(page.rect()->rect().size(), engine::Vector2(720, 1280));
    // Matched by height: 2048 / 1280 = 1.6. Metrics taken before the match changed would hold 1536
    // / 720, about 2.13.
    EXPECT_FLOAT_EQ(MyScreen::canvasLocalScaleY, 1.6f) << "metrics after the new match";
    EXPECT_FLOAT_EQ(MyScreen::canvasLocalHeight, 1280);
}

TEST_F(ScreenAdaptiveTest, TheTopBarMovesOnlyOnTallRenderSizes) {
    struct Case {
        int w, h;
        float offset;
    };
    engine::Screen::SetSize(1080, 1920);
    UiNode c = UiNode::Canvas("Canvas", {1080, 1920}, 0);
    // Height over width is about 2.17, 2.03 and 1.78; only the first moves the bar. The screen
    // itself stays at 1080x1920, so the decision comes from the render size.
    for (Case k : {Case{1080, 2340, -40}, Case{1080, 2190, 0}, Case{1080, 1920, 0}}) {
        GameManager::sceneSize = {k.w, k.h};
        UiNode bar = c.Child("top").Top(120);
        // The 7 is overwritten in every case, even where the offset is 0, while the 5 has to
        // survive.
        bar.rect()->setOffsetMax({5, 7});
        bar.Add<BangScreenAdjust>();
        EXPECT_FLOAT_EQ(bar.rect()->offsetMax().y, k.offset) << k.w << "x" << k.h;
        EXPECT_FLOAT_EQ(bar.rect()->offsetMax().x, 5) << "the right edge stays";
    }
}
