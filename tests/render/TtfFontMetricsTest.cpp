/*
 * Measures glyphs of a real font, then installs those metrics globally so that text layout wraps
 * with them.
 */
#include <gtest/gtest.h>

#include "engine/render/TtfFontMetrics.h"
#include "engine/ui/TextGenerator.h"

using namespace engine;

TEST(TtfFontMetricsTest, RealGlyphsMeasureAndWrapChineseByCharacter) {
    auto metrics = render::TtfFontMetrics::Open();
    if (!metrics) GTEST_SKIP() << "the CJK font is not installed";
    float wide = metrics->Advance("Default", U'中', 20, FontStyle::Normal);
    float narrow = metrics->Advance("Default", U'i', 20, FontStyle::Normal);
    EXPECT_NEAR(wide, 20, 2);
    EXPECT_GT(narrow, 0);
    EXPECT_LT(narrow, wide);
    EXPECT_GE(metrics->LineHeight("Default", 20), 20);

    FontMetrics::Install(metrics);
    TextGenerationSettings s;
    s.fontSize = 20;
    // Four wide characters fit with one pixel to spare, so nine break as 4 + 4 + 1 and the second
    // line starts at character 4.
    s.rect = Rect(0, 0, wide * 4 + 1, 200);
    TextLayout layout = GenerateText("一二三四五六七八九", s);
    ASSERT_EQ(layout.lines.size(), 3u);
    EXPECT_EQ(layout.lines[1].startChar, 4);
    FontMetrics::Install(nullptr);
}
