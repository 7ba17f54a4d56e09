/*
 * Checks the components that fit or decorate a text by its measured size: font shrinking,
 * underlines, and icons, gifts and red lines placed by text length. Most tests build a label on a
 * 1000x1000 canvas, add a component, run a frame and compare positions with numbers worked out
 * from the simple headless metrics. MyScreen caches the canvas scale, so it has to be refreshed
 * after the canvas is created or rescaled and before a component uses it.
 */
#include "ui/startup/TextAdaptation.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/events/PerFrameCallbacker.h"
#include "tests/support/TestEnv.h"
#include "ui/startup/MyScreen.h"

using engine::UiNode;

namespace {
// Headless text metrics: a latin character is half the font size wide, a line is the size tall.
class TextAdaptationTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        // Screen and canvas are the same size, so the scale is 1 and layout numbers can be
        // compared directly.
        engine::Screen::SetSize(1000, 1000);
        canvas = UiNode::Canvas("Canvas", {1000, 1000}, 0);
        MyScreen::UpdataMyScreen();
    }
    UiNode Label(const std::string& s, int size, float w, float h,
                 engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
        return canvas.Child("label").Size(w, h).Text(s, size, align);
    }
    UiNode canvas;
};
} // namespace

TEST_F(TextAdaptationTest, TextAdaptiveShrinksUntilTheTextFitsAndStartsOverForANewText) {
    UiNode label = Label("abcdefghij", 40, 200, 40); // 10 x 20 wide: fits
    auto* text = label.Get<engine::Text>();
    auto* fit = label.Add<TextAdaptive>();
    EXPECT_EQ(fit->mBeginFontSize, 40);
    arpg::test::RunFrames(1);
    EXPECT_EQ(text->fontSize(), 40) << "a text that fits keeps its size";

    // 20 characters at 20 each are 400 wide in a 200 box, so they wrap to two lines, 80 tall in a
    // height of 40.
    text->setText("abcdefghijabcdefghij"); // two lines at 40: too tall
    arpg::test::RunFrames(1);
    EXPECT_LE(text->preferredHeight(), 40);
    // At 20 the text is 20 x 10 = 200 wide and fits on one line. At 21 it would be 210, wrap, and
    // stand 42 tall.
    EXPECT_EQ(text->fontSize(), 20) << "the largest size on one line";
    EXPECT_TRUE(fit->isAdaptive);

    text->setText("abc");
    arpg::test::RunFrames(1);
    // Without going back to mBeginFontSize, the short text would stay at the shrunken 20.
    EXPECT_EQ(text->fontSize(), 40) << "a new text starts from the size at creation";

    fit->mStartAxis = TextAdaptive::StartAxisType::Horizontal;
    // With overflow the text stays on one line, so its width is what has to fit: 400 at size 40,
    // 200 at size 20.
    text->setHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
    text->setText("abcdefghijklmnopqrst"); // 400 wide at 40
    arpg::test::RunFrames(1);
    EXPECT_EQ(text->fontSize(), 20);
}

TEST_F(TextAdaptationTest, UnderlineWidthFromTheCharacterPositions) {
    struct Case {
        std::vector<float> xs;
        int first;
        float width;
    };
    // Measuring runs from `first` until x falls back, which marks a new line: {0, 10, 20, 0, 10}
    // gives 20 from index 0 and 10 from index 3. The last character's own width is not counted, so
    // one character gives 0, as does an empty list.
    for (const Case& c : {Case{{0, 10, 20, 30}, 0, 30}, Case{{0, 10, 20, 0, 10}, 0, 20},
                          Case{{0, 10, 20, 0, 10}, 3, 10}, Case{{5}, 0, 0}, Case{{}, 0, 0}})
        EXPECT_FLOAT_EQ(TextUnderline::LineWidth(c.xs, c.first), c.width) << c.xs.size() << " from " << c.first;
}

TEST_F(TextAdaptationTest, UnderlinesFollowTheLaidOutLinesAndDimWhilePressed) {
    struct Case {
        int size;
        float thickness;
    };
    for (Case k : {Case{8, 1}, Case{27, 3}}) {
        UiNode label = Label("abcd", k.size, 300, 100, engine::TextAnchor::MiddleLeft);
        label.Get<engine::Text>()->setColor(engine::Color::red());
        auto* u = label.Add<TextUnderline>();
        arpg::test::RunFrames(1);
        ASSERT_EQ(u->_lines.size(), 1u) << k.size;
        engine::Image* line = u->_lines[0].get();
        EXPECT_EQ(line->gameObject()->name(), "underline0");
        EXPECT_FLOAT_EQ(line->rectTransform()->rect().height, k.thickness) << k.size;
        // one line: from the first character's x to the last one's
        EXPECT_FLOAT_EQ(line->rectTransform()->rect().width, static_cast<float>(static_cast<int>(3 * k.size / 2.0f)));
        EXPECT_EQ(line->color(), engine::Color::red()) << "the text's colour";
        const auto& layout = label.Get<engine::Text>()->layout();
        int top = static_cast<int>(layout.characters[0].rect.yMax());
        int h = static_cast<int>(layout.lines[0].height);
        // Whole-number arithmetic: the line sits one line height below the top plus a seventh of
        // that height, so a height of 27 adds 3.
        EXPECT_FLOAT_EQ(line->rectTransform()->anchoredPosition().y, static_cast<float>(top - h - h / 7));
        EXPECT_FLOAT_EQ(line->rectTransform()->anchoredPosition().x, layout.characters[0].rect.x);

        engine::PointerEventData e;
        u->OnPointerDown(e);
        EXPECT_NEAR(line->color().a, 0.7f, 1e-6);
        u->OnPointerUp(e);
        EXPECT_NEAR(line->color().a, 1.0f, 1e-6);
        engine::Object::DestroyImmediate(label.go());
    }

    // a second line appears when the text grows past the width; the lines are rebuilt
    UiNode label = Label("ab", 20, 40, 200, engine::TextAnchor::UpperCenter);
    auto* u = label.Add<TextUnderline>();
    u->lineType = LineType::Strikethrough;
    arpg::test::RunFrames(1);
    ASSERT_EQ(u->_lines.size(), 1u);
    EXPECT_FLOAT_EQ(u->_lines[0]->rectTransform()->anchoredPosition().x, 0) << "centred lines sit at 0";
    label.Get<engine::Text>()->setText("abcdef");
    arpg::test::RunFrames(1);
    EXPECT_EQ(u->_lines.size(), 2u);
    // Two children and not three: the old underline is removed when the lines are rebuilt.
    EXPECT_EQ(label.go()->transform()->childCount(), 2);
}

TEST_F(TextAdaptationTest, IconsAndLinesFollowTheTextLengthUpToTheRect) {
    canvas.rect()->setLocalScale({2, 2, 1});
    // Picks up the new canvas scale of 2, which the icon's world offsets below depend on.
    MyScreen::UpdataMyScreen();
    UiNode label = Label("abcdefghijklmnopqrstuvwxyz", 20, 100, 30); // 260 long, 100 wide
    UiNode icon = canvas.Child("icon").Size(30, 30);
    auto* beside = canvas.Child("holder").Add<ImageAdaptiveText>();
    beside->text = label.Get<engine::Text>();
    beside->image = icon.go()->transform();
    beside->imagePosition = ImageAdaptiveText::ImagePosition::Right;
    arpg::test::RunFrames(1);
    const float textX = label.go()->transform()->position().x;
    // The text is 260 long but counts as its rect's 100; with the gap of 10 and the scale of 2,
    // the icon lands 220 to the right.
    EXPECT_FLOAT_EQ(icon.go()->transform()->position().x, textX + (100 + 10) * 2) << "capped at the rect";

    // Four visible characters at 10 each make 40; counting the tags would reach the cap of 100.
    label.Get<engine::Text>()->setText("<color=#ff0000>abcd</color>");
    arpg::test::RunFrames(1);
    EXPECT_FLOAT_EQ(icon.go()->transform()->position().x, textX + (40 + 10) * 2) << "markup does not count";

    Vrel::PerFrameCallbacker::Instance(); // the delayed placement runs in the scheduler's pass
    UiNode gift = canvas.Child("gift").Size(40, 40);
    auto* g = canvas.Child("giftHolder").Add<GiftAdaptiveText>();
    g->describeText = label.Get<engine::Text>();
    g->gift = gift.rect();
    arpg::test::RunFrames(1, 0.05f);
    // Taken after a single frame, when the delayed placement must not have happened yet.
    const engine::Vector3 before = gift.go()->transform()->position();
    arpg::test::RunFrames(3, 0.05f);
    // Half the text, half the gift and a gap of 10 make 50 to the left, in world units and without
    // the canvas scale.
    engine::Vector3 expected = label.go()->transform()->position() - engine::Vector3{40 * 0.5f + 40 * 0.5f + 10, 0, 0};
    EXPECT_NE(before, expected);
    EXPECT_NEAR(gift.go()->transform()->position().x, expected.x, 1e-3);

    // Starts inactive so that the text can be assigned before the component is enabled; the width
    // is then set on activation, with no frame run.
    UiNode red = canvas.Child("redline").Size(5, 3).Active(false);
    auto* line = red.Add<RedLineAdaptive>();
    line->text = label.Get<engine::Text>();
    red.go()->SetActive(true);
    EXPECT_FLOAT_EQ(red.rect()->rect().width, 40);
    EXPECT_FLOAT_EQ(red.rect()->rect().height, 3);
}
