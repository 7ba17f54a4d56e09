/*
 * Checks the sizes and places that layout groups and fitters give their children. Each test sets
 * the screen size, builds a scaled canvas with a small tree under it, forces a layout pass or runs
 * frames, and then compares rects with sums worked out by hand. Places are compared from the
 * parent's top-left corner with y going down, because padding and cells are counted that way,
 * while the rects themselves have y going up. One test also watches the rebuild counter, to show
 * that layout runs only after a change.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/TestEnv.h"

using namespace engine;

namespace {
RectTransform* Rect_(GameObject* parent, const std::string& name) {
    return parent->AddChild(name)->AddComponent<RectTransform>();
}
// The screen size must be set before this call, because the forced update works out the scale
// factor from it, and with that the canvas's size in units. Adding a RectTransform makes it the
// object's transform, which is why the cast at the end finds one.
RectTransform* MakeCanvas(Vector2 reference, float match) {
    auto* go = GameObject::Create("Canvas");
    go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>();
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = reference;
    scaler->matchWidthOrHeight = match;
    Canvas::ForceUpdateCanvases();
    return dynamic_cast<RectTransform*>(go->transform());
}
// With the anchors on the parent's corners, the size delta is what is added to the parent's size,
// so zero makes the rect match the parent exactly.
RectTransform* Stretch(RectTransform* rt) {
    rt->setAnchors({0, 0}, {1, 1});
    rt->setSizeDelta({0, 0});
    rt->setAnchoredPosition({0, 0});
    return rt;
}
// Top-left corner of a rect in its parent's top-left-origin space (y down).
Vector2 TopLeftInParent(RectTransform* rt) {
    // The local position runs from the parent's pivot to the child's pivot, and each rect is
    // measured from its own pivot. In a 400 x 400 parent with both pivots centred, a 100 x 50
    // child at (-33, 117) has its left edge at -83 and its top at 142, which gives (-83 + 200, 200
    // - 142) = (117, 58).
    Rect pr = rt->parentRect()->rect();
    Vector3 lp = rt->localPosition();
    Rect r = rt->rect();
    return {lp.x + r.xMin() - pr.xMin(), pr.yMax() - (lp.y + r.yMax())};
}
} // namespace

// A column: a fixed header, a body taking the rest, a footer row of three buttons sharing the width.
TEST(LayoutGroupTest, NestedGroupsShareSpaceOverScreenSizes) {
    struct Case {
        int w, h;
        float match;
    };
    // The canvas sizes in units differ from the screens: 1440x1920 matched on width is scaled by
    // 1.3333 and becomes 1080 x 1440, while 1080x2400 matched on height is scaled by 1.25 and
    // becomes 864 x 1920. The sums below therefore start from the canvas rect and not from the
    // screen.
    const Case cases[] = {{1080, 1920, 0}, {720, 1280, 0}, {1440, 1920, 0}, {1080, 2400, 1}, {1080, 2400, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Engine::Reset();
        Screen::SetSize(c.w, c.h);
        RectTransform* canvas = MakeCanvas({1080, 1920}, c.match);
        RectTransform* panel = Stretch(Rect_(canvas->gameObject(), "panel"));
        auto* column = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
        column->setPadding({10, 10, 20, 20});
        column->setSpacing(5);
        column->setChildControl(true, true);
        // Children are widened to the column, but spare height is not spread over all of them. It
        // goes by flexible height, which only the body asks for.
        column->setChildForceExpand(true, false);
        RectTransform* header = Rect_(panel->gameObject(), "header");
        header->gameObject()->AddComponent<LayoutElement>()->setPreferredHeight(100);
        RectTransform* body = Rect_(panel->gameObject(), "body");
        body->gameObject()->AddComponent<LayoutElement>()->setFlexibleHeight(1);
        RectTransform* footer = Rect_(panel->gameObject(), "footer");
        auto* footerSize = footer->gameObject()->AddComponent<LayoutElement>();
        footerSize->setPreferredHeight(80);
        footerSize->setFlexibleHeight(0); // its row would otherwise pass on its buttons' expansion
        auto* row = footer->gameObject()->AddComponent<HorizontalLayoutGroup>();
        row->setSpacing(10);
        RectTransform* buttons[3];
        for (int i = 0; i < 3; ++i) {
            buttons[i] = Rect_(footer->gameObject(), "btn" + std::to_string(i));
            // A minimum well below the final share, so it does not affect the equal split.
            buttons[i]->gameObject()->AddComponent<LayoutElement>()->setMinWidth(50);
        }
        Canvas::ForceUpdateCanvases();

        float W = canvas->rect().width, H = canvas->rect().height;
        EXPECT_NEAR(header->rect().width, W - 20, 0.01f);
        EXPECT_NEAR(header->rect().height, 100, 0.01f);
        EXPECT_NEAR(TopLeftInParent(header).y, 20, 0.01f);
        // Taken off the height are 40 of padding, the header, the footer and two gaps of 5. On a
        // canvas 1920 high the body gets 1690.
        EXPECT_NEAR(body->rect().height, H - 40 - 100 - 80 - 10, 0.01f);
        // 20 of top padding, the header's 100 and one gap of 5.
        EXPECT_NEAR(TopLeftInParent(body).y, 125, 0.01f);
        EXPECT_NEAR(TopLeftInParent(footer).y, H - 20 - 80, 0.01f);
        // The first 20 is the column's side padding, the second is the row's two gaps of 10. A
        // canvas 1080 wide gives buttons of about 346.67.
        float bw = (W - 20 - 20) / 3;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(buttons[i]->rect().width, bw, 0.01f);
            EXPECT_NEAR(TopLeftInParent(buttons[i]).x, i * (bw + 10), 0.01f);
            EXPECT_NEAR(buttons[i]->rect().height, 80, 0.01f);
        }
    }
}

TEST(LayoutGroupTest, ContentSizeFitterGrowsWithWrappedTexts) {
    Screen::SetSize(1000, 1000);
    RectTransform* canvas = MakeCanvas({1000, 1000}, 0);
    RectTransform* content = Rect_(canvas->gameObject(), "content");
    // Anchors and pivot sit together at the top left, so the list keeps its top edge and grows
    // downwards as its height changes.
    content->setAnchors({0, 1}, {0, 1});
    content->setPivot({0, 1});
    content->setSizeDelta({200, 0});
    auto* list = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    list->setSpacing(4);
    list->setChildForceExpand(true, false);
    // The width stays at the 200 set above, and the texts wrap against it; only the height follows
    // the content.
    content->gameObject()->AddComponent<ContentSizeFitter>()->setFit(ContentSizeFitter::FitMode::Unconstrained,
                                                                     ContentSizeFitter::FitMode::PreferredSize);
    Text* texts[3];
    // The middle line has 13 full-width characters, about 260 units at size 20, so it cannot fit
    // on one line of 200.
    const char* lines[] = {"短", "这是一行需要折行的中文文字", "abc"};
    for (int i = 0; i < 3; ++i) {
        texts[i] = Rect_(content->gameObject(), "t")->gameObject()->AddComponent<Text>();
        texts[i]->setFontSize(20);
        texts[i]->setText(lines[i]);
    }
    Canvas::ForceUpdateCanvases();
    // 200 wide: the long line takes two lines of 20
    EXPECT_FLOAT_EQ(texts[1]->rectTransform()->rect().height, 40);
    EXPECT_FLOAT_EQ(content->rect().height, 20 + 4 + 40 + 4 + 20);

    // nothing changed: the next frame does no layout
    size_t before = LayoutRebuilder::rebuildCount();
    // The counter is compared with its earlier value, because the layout above has already raised
    // it.
    arpg::test::RunFrames(2);
    EXPECT_EQ(LayoutRebuilder::rebuildCount(), before);
    // one text changes: one rebuild of the list, and the content grows
    texts[2]->setText("abc\ndef");
    arpg::test::RunFrames(1);
    EXPECT_EQ(LayoutRebuilder::rebuildCount(), before + 1);
    // The line break gives the last text a second line, so the list goes from 88 to 108.
    EXPECT_FLOAT_EQ(content->rect().height, 20 + 4 + 40 + 4 + 40);
    // a deactivated row leaves the list
    texts[1]->gameObject()->SetActive(false);
    arpg::test::RunFrames(1);
    // The hidden row takes one gap with it as well as its 40, leaving a single gap between the two
    // others.
    EXPECT_FLOAT_EQ(content->rect().height, 20 + 4 + 40);
}

TEST(LayoutGroupTest, GridCornersConstraintsAndReverseOrder) {
    Screen::SetSize(1000, 1000);
    RectTransform* canvas = MakeCanvas({1000, 1000}, 0);
    RectTransform* grid = Rect_(canvas->gameObject(), "grid");
    grid->setSizeDelta({400, 400});
    auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
    g->setCellSize({100, 50});
    g->setSpacing({10, 5});
    g->setPadding({7, 0, 3, 0});
    // Seven cells in three columns make three rows, the last holding only cell 6. From one cell to
    // the next is 110 across and 55 down, gaps included.
    g->setConstraint(GridLayoutGroup::Constraint::FixedColumnCount, 3);
    RectTransform* cells[7];
    for (int i = 0; i < 7; ++i) cells[i] = Rect_(grid->gameObject(), "c" + std::to_string(i));
    LayoutRebuilder::ForceRebuildLayoutImmediate(grid);
    EXPECT_EQ(cells[4]->rect().size(), Vector2(100, 50));
    // Index 4 is column 1, row 1: one step each way from the padding, 7 on the left and 3 on top.
    EXPECT_EQ(TopLeftInParent(cells[4]), Vector2(7 + 110, 3 + 55));
    EXPECT_EQ(TopLeftInParent(cells[6]), Vector2(7, 3 + 110));
    // Each row counts a gap after it, so the one after the last row is taken off again: 163.
    EXPECT_FLOAT_EQ(g->preferredSize(1), 3 + 3 * 55 - 5);
    g->setStartCorner(GridLayoutGroup::Corner::UpperRight);
    LayoutRebuilder::ForceRebuildLayoutImmediate(grid);
    // The corner changes the order within the block and not where the block lies. The first cell
    // takes the third column, two steps of 110 from the left padding, although the grid is 400
    // wide.
    EXPECT_EQ(TopLeftInParent(cells[0]), Vector2(7 + 220, 3));

    RectTransform* row = Rect_(canvas->gameObject(), "row");
    row->setSizeDelta({300, 50});
    auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    // The children keep the sizes they are given below, so alignment decides where the spare space
    // goes.
    h->setChildControl(false, false);
    h->setChildForceExpand(false, false);
    h->setReverseArrangement(true);
    h->setChildAlignment(TextAnchor::MiddleRight);
    RectTransform* a = Rect_(row->gameObject(), "a");
    a->setSizeDelta({40, 20});
    RectTransform* b = Rect_(row->gameObject(), "b");
    b->setSizeDelta({60, 30});
    LayoutRebuilder::ForceRebuildLayoutImmediate(row);
    // reversed and packed against the right edge: b then a
    EXPECT_EQ(TopLeftInParent(b), Vector2(200, 10));
    EXPECT_EQ(TopLeftInParent(a), Vector2(260, 15));
}

TEST(LayoutGroupTest, AspectRatioFitterFitsOrEnvelopesTheParent) {
    Screen::SetSize(1000, 1000);
    RectTransform* canvas = MakeCanvas({1000, 1000}, 0);
    RectTransform* box = Rect_(canvas->gameObject(), "box");
    box->setSizeDelta({400, 200});
    RectTransform* pic = Rect_(box->gameObject(), "pic");
    auto* f = pic->gameObject()->AddComponent<AspectRatioFitter>();
    f->setAspect(AspectRatioFitter::AspectMode::FitInParent, 1.0f);
    LayoutRebuilder::ForceRebuildLayoutImmediate(box);
    // In a 400 x 200 parent, a square that must fit inside is limited by the height; one that must
    // cover the parent, as below, is set by the width and sticks out above and below.
    EXPECT_EQ(pic->rect().size(), Vector2(200, 200));
    f->setAspect(AspectRatioFitter::AspectMode::EnvelopeParent, 1.0f);
    LayoutRebuilder::ForceRebuildLayoutImmediate(box);
    EXPECT_EQ(pic->rect().size(), Vector2(400, 400));
    f->setAspect(AspectRatioFitter::AspectMode::WidthControlsHeight, 2.0f);
    // With both anchors on one point the size delta is the size itself, so the width is exactly
    // 300. The height of 10 is then replaced by 300 / 2.
    pic->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    pic->setSizeDelta({300, 10});
    LayoutRebuilder::ForceRebuildLayoutImmediate(box);
    EXPECT_EQ(pic->rect().size(), Vector2(300, 150));
}
