#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"
#include "engine/ui/Typewriter.h"
#include "tests/support/TestEnv.h"

using namespace engine;

namespace {
Text* MakeText(const std::string& s, Vector2 size, int fontSize = 20) {
    // A weak handle: the reset between tests destroys the canvas.
    static Ref<GameObject> canvas;
    if (!canvas) {
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
    }
    auto* go = canvas->AddChild("text");
    go->AddComponent<RectTransform>()->setSizeDelta(size);
    auto* t = go->AddComponent<Text>();
    t->setFontSize(fontSize);
    t->setText(s);
    return t;
}
} // namespace

// Fixed metrics: Latin glyphs are half the size wide, CJK glyphs and sprites the full size.
TEST(TextTest, RichTextAndSpriteGlyphsMeasureWithFixedMetrics) {
    Text* t = MakeText("a<b>b</b><color=#FF0000>cd</color><size=40>e</size><sprite=3 color=#00FF00>", {400, 100});
    EXPECT_FLOAT_EQ(t->preferredWidth(), 10 * 4 + 20 + 20); // abcd, a size-40 e, a 20-wide sprite
    EXPECT_FLOAT_EQ(t->preferredHeight(), 40);              // the tallest glyph sets the line
    const auto& chars = t->characters();
    ASSERT_EQ(chars.size(), 6u);
    EXPECT_EQ(chars[1].glyph.style, FontStyle::Bold);
    EXPECT_EQ(chars[2].glyph.color, Color::red());
    EXPECT_EQ(chars[0].glyph.color, Color::white());
    EXPECT_EQ(chars[4].glyph.size, 40);
    EXPECT_EQ(chars[5].glyph.sprite, 3);
    EXPECT_EQ(chars[5].glyph.color, Color::green());
    EXPECT_FLOAT_EQ(chars[5].rect.x - chars[0].rect.x, 60);
    EXPECT_EQ(t->characterCount(), 6);
}

TEST(TextTest, MalformedTagsStayAsText) {
    struct Case {
        const char* text;
        int visible;
    };
    const Case cases[] = {
        {"<color=nothex>x</color>", 23},
        {"<size=-3>x", 10},
        {"a</b>", 5},
        {"<sprite=x>", 10},
        {"<b>open", 4},
        {"1 < 2", 5},
        {"a\xE4\xBD", 3}, // a cut-off character reads as replacement characters
        {"\xFF\xF0\x9F", 3},
    };
    for (const Case& c : cases) {
        auto glyphs = ParseRichText(c.text, true, 10, FontStyle::Normal, Color::white());
        EXPECT_EQ(static_cast<int>(glyphs.size()), c.visible) << c.text;
    }
}

TEST(TextTest, ChineseWrapsByCharacterAndLatinByWord) {
    // 20-unit CJK glyphs in a 100-unit box: five to a line, any two may part
    Text* zh = MakeText("这是一段需要换行的中文文本", {100, 200});
    ASSERT_EQ(zh->lineCount(), 3);
    EXPECT_FLOAT_EQ(zh->layout().lines[0].width, 100);
    EXPECT_EQ(zh->layout().lines[1].startChar, 5);
    EXPECT_FLOAT_EQ(zh->preferredHeight(), 60);
    // closing punctuation never starts a line: it takes the glyph before it along
    Text* punct = MakeText("一二三四五，六", {100, 200});
    ASSERT_EQ(punct->lineCount(), 2);
    EXPECT_EQ(punct->layout().lines[1].startChar, 4);
    // Latin breaks at spaces; a word longer than the line breaks inside
    Text* en = MakeText("hello big world abcdefghijklmnop", {100, 200});
    ASSERT_EQ(en->lineCount(), 4);
    EXPECT_EQ(en->layout().lines[1].startChar, 10); // "hello big " then "world "
    // mixed: Latin words and CJK characters
    Text* mix = MakeText("ab中文cd", {50, 200});
    EXPECT_EQ(mix->lineCount(), 2);
}

TEST(TextTest, AlignmentTruncationAndBestFit) {
    struct Case {
        TextAnchor anchor;
        float x, y; // bottom-left of the first glyph, the rect being (-50,-50)..(50,50)
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, -50, 30}, {TextAnchor::MiddleCenter, -10, -10}, {TextAnchor::LowerRight, 30, -50},
        {TextAnchor::UpperRight, 30, 30}, {TextAnchor::LowerCenter, -10, -50},
    };
    for (const Case& c : cases) {
        Text* t = MakeText("ab", {100, 100});
        t->setAlignment(c.anchor);
        ASSERT_EQ(t->characters().size(), 2u);
        EXPECT_FLOAT_EQ(t->characters()[0].rect.x, c.x) << static_cast<int>(c.anchor);
        EXPECT_FLOAT_EQ(t->characters()[0].rect.y, c.y) << static_cast<int>(c.anchor);
    }
    // four 20-unit lines do not fit 50 units: the last two are cut
    Text* cut = MakeText("一二三四五六七八", {40, 50});
    EXPECT_EQ(cut->lineCount(), 2);
    EXPECT_EQ(cut->characters().size(), 4u);
    cut->setVerticalOverflow(VerticalWrapMode::Overflow);
    EXPECT_EQ(cut->lineCount(), 4);
    // best fit picks the largest size that fits: 8 CJK glyphs in 100x50 fit at 25 (4 per line, 2 lines)
    Text* fit = MakeText("一二三四五六七八", {100, 50}, 60);
    fit->setResizeTextForBestFit(true);
    fit->setResizeTextRange(10, 60);
    EXPECT_EQ(fit->fontSizeUsed(), 25);
    EXPECT_EQ(fit->lineCount(), 2);
    // line spacing stretches lines
    Text* spaced = MakeText("a\nb", {100, 100});
    spaced->setLineSpacing(1.5f);
    EXPECT_FLOAT_EQ(spaced->preferredHeight(), 60);
}

TEST(TextTest, TypewriterRevealsCharactersOnRealTime) {
    Text* t = MakeText("", {200, 50});
    auto* tw = t->gameObject()->AddComponent<Typewriter>();
    tw->charactersPerSecond = 10;
    int completed = 0;
    tw->onComplete.AddListener([&] { ++completed; });
    tw->Play("<color=red>你好</color>abc");
    EXPECT_EQ(t->maxVisibleCharacters(), 0);
    Time::setTimeScale(0); // typing goes on in a paused game
    arpg::test::RunFrames(3, 0.1f);
    EXPECT_EQ(tw->shownCharacters(), 3);
    EXPECT_EQ(t->maxVisibleCharacters(), 3);
    EXPECT_TRUE(tw->isPlaying());
    tw->Skip();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(t->maxVisibleCharacters(), -1);
    EXPECT_FALSE(tw->isPlaying());
    Time::setTimeScale(1);
}

TEST(TextTest, TextOnAPlainObjectGetsARect) {
    auto* go = GameObject::Create("plain");
    auto* t = go->AddComponent<Text>();
    t->setText("x");
    EXPECT_EQ(t->text(), "x");
    EXPECT_NE(t->rectTransform(), nullptr);
}
