/*
 * Checks how anchors, pivot, offsets and size delta together place a rect, and how that placement
 * holds when the screen, the parent or the parent's size changes. Most tests build a canvas, hang
 * rects under it and compare local values or world corners with sums worked out by hand. Local
 * values are in canvas units and world corners in screen pixels, with the canvas scale factor
 * between them. The last tests cover copying a template into a canvas and the sorting order of a
 * canvas inside another.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {
RectTransform* AddRect(GameObject* parent, const char* name) {
    return parent->AddChild(name)->AddComponent<RectTransform>();
}
// Set the screen size first: the forced update derives the scale factor from it, and the callers
// read the factor at once.
Canvas* MakeCanvas(Vector2 reference, float match) {
    auto* go = GameObject::Create("Canvas");
    go->AddComponent<RectTransform>();
    auto* canvas = go->AddComponent<Canvas>();
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = reference;
    scaler->matchWidthOrHeight = match;
    Canvas::ForceUpdateCanvases();
    return canvas;
}
void ExpectCorner(const Vector3& c, float x, float y) {
    // The expected scales in the table are rounded to four decimals. At the largest offset used,
    // 210 units, that is an error of about 0.007 pixels, just within this tolerance; larger
    // offsets would need more digits in the table.
    EXPECT_NEAR(c.x, x, 0.01f);
    EXPECT_NEAR(c.y, y, 0.01f);
}
} // namespace

TEST(RectTransformTest, AnchoredAndStretchedRectsFollowTheScreenAndScaler) {
    struct Case {
        int w, h;
        float match;
        float scale; // expected scale factor against 1080x1920
    };
    const Case cases[] = {
        {1080, 1920, 0.0f, 1.0f},    // the reference itself
        {540, 960, 0.5f, 0.5f},      // same aspect, half size
        {1440, 1920, 1.0f, 1.0f},    // wider (4:3), matching height
        {1440, 1920, 0.0f, 1.3333f}, // wider, matching width
        {1080, 2400, 0.5f, 1.1180f}, // taller (9:20), halfway in log space
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match));
        Engine::Reset();
        Screen::SetSize(c.w, c.h);
        Canvas* canvas = MakeCanvas({1080, 1920}, c.match);
        // On 1080x2400 the width ratio is 1 and the height ratio 2400 / 1920 = 1.25. Halfway
        // between their logarithms is the square root of 1.25, about 1.118, and not the plain
        // average of 1.125.
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-3f);
        RectTransform* root = canvas->rectTransform();
        // The tolerance is wider here because the rounding of the scale is multiplied by the whole
        // canvas size.
        EXPECT_NEAR(root->rect().width * c.scale, c.w, 0.5f);
        EXPECT_NEAR(root->rect().height * c.scale, c.h, 0.5f);

        // a 200x100 box anchored at the top-right corner, 10 units in from each edge
        RectTransform* box = AddRect(canvas->gameObject(), "box");
        box->setAnchors({1, 1}, {1, 1});
        box->setPivot({1, 1});
        box->setSizeDelta({200, 100});
        box->setAnchoredPosition({-10, -10});
        auto corners = box->worldCorners();
        // Corner 2 is the top right and corner 0 the bottom left. The pivot sits on the anchored
        // corner, so the margin of 10 is measured from the box's own corner, and the far side is
        // at 10 + 200 across and 10 + 100 down.
        ExpectCorner(corners[2], c.w - 10 * c.scale, c.h - 10 * c.scale);
        ExpectCorner(corners[0], c.w - 210 * c.scale, c.h - 110 * c.scale);

        // stretched with 20-unit margins, and a child stretched over half of it
        RectTransform* panel = AddRect(canvas->gameObject(), "panel");
        panel->setAnchors({0, 0}, {1, 1});
        // Offsets run from each anchor to the matching corner of the rect, so an inward margin is
        // positive at the lower left and negative at the upper right.
        panel->setOffsetMin({20, 20});
        panel->setOffsetMax({-20, -20});
        RectTransform* half = AddRect(panel->gameObject(), "half");
        // The anchors span the left half of the panel, and a zero size delta adds nothing to that
        // span.
        half->setAnchors({0, 0}, {0.5f, 1});
        half->setSizeDelta({0, 0});
        float pw = root->rect().width - 40, ph = root->rect().height - 40;
        EXPECT_NEAR(panel->rect().width, pw, 0.01f);
        EXPECT_NEAR(half->rect().width, pw / 2, 0.01f);
        EXPECT_NEAR(half->rect().height, ph, 0.01f);
        ExpectCorner(half->worldCorners()[0], 20 * c.scale, 20 * c.scale);
    }
}

TEST(RectTransformTest, OffsetsSizeAndEdgesAgree) {
    Screen::SetSize(1000, 1000);
    auto* go = GameObject::Create("Canvas");
    go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>();
    RectTransform* r = AddRect(go, "r");
    // Stretched across the width but fixed to the bottom edge, so the width depends on the parent
    // and the height does not.
    r->setAnchors({0, 0}, {1, 0});
    r->setPivot({0.5f, 0});
    r->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Bottom, 30, 80);
    EXPECT_NEAR(r->rect().height, 80, 1e-4f);
    EXPECT_NEAR(r->offsetMin().y, 30, 1e-4f);
    // The inset of 30 plus the height of 80, both counted from the bottom anchor.
    EXPECT_NEAR(r->offsetMax().y, 110, 1e-4f);
    r->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 400);
    EXPECT_NEAR(r->rect().width, 400, 1e-4f);
    // The anchors span the parent's 1000 units, so a width of 400 is stored as a size delta of 400
    // - 1000.
    EXPECT_NEAR(r->sizeDelta().x, -600, 1e-4f);
    // z of the anchored position is the local z
    r->setAnchoredPosition3D({5, 6, 7});
    EXPECT_EQ(r->localPosition().z, 7);
    EXPECT_EQ(r->anchoredPosition(), Vector2(5, 6));
    // setting the local position moves the anchored position with it
    Vector3 lp = r->localPosition();
    r->setLocalPosition({lp.x + 10, lp.y, lp.z});
    // While the anchors and the parent stay the same, local and anchored positions differ by a
    // fixed amount, so moving one by 10 moves the other from 5 to 15.
    EXPECT_NEAR(r->anchoredPosition().x, 15, 1e-4f);
}

TEST(RectTransformTest, ChildKeepsAnchorsWhenTheParentResizesOrChanges) {
    Screen::SetSize(1000, 1000);
    auto* go = GameObject::Create("Canvas");
    go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>();
    RectTransform* a = AddRect(go, "a");
    a->setSizeDelta({400, 400});
    RectTransform* b = AddRect(go, "b");
    b->setSizeDelta({200, 200});
    RectTransform* child = AddRect(a->gameObject(), "child");
    child->setAnchors({1, 1}, {1, 1});
    child->setSizeDelta({10, 10});
    // Local positions are measured from the parent's centred pivot, so the top-right anchor of a
    // 400-wide parent lies 200 to the right.
    EXPECT_NEAR(child->localPosition().x, 200, 1e-4f);
    a->setSizeDelta({600, 600});
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(child->localPosition().x, 300, 1e-4f);
    // a new parent: anchors and anchored position stay, the place follows the new rect
    child->SetParent(b, false);
    // Half of the new parent's 200, with the anchored position still at zero.
    EXPECT_NEAR(child->localPosition().x, 100, 1e-4f);
    EXPECT_EQ(child->anchoredPosition(), Vector2(0, 0));
}

TEST(RectTransformTest, TemplatesKeepRectFieldsThroughInstantiate) {
    Screen::SetSize(1000, 1000);
    auto* canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<RectTransform>();
    canvasGo->AddComponent<Canvas>();
    // The template has no parent, so its fields are set with no rect to resolve them against; the
    // clone gets its place from the canvas. The test keeps ownership of the template and passes
    // only a raw pointer.
    auto tpl = GameObject::CreateTemplate("cell");
    auto* rt = tpl->AddComponent<RectTransform>();
    rt->setAnchors({0, 1}, {0, 1});
    rt->setSizeDelta({50, 20});
    rt->setAnchoredPosition({5, -5});
    GameObject* clone = Instantiate(tpl.get(), canvasGo->transform());
    auto* crt = dynamic_cast<RectTransform*>(clone->transform());
    ASSERT_NE(crt, nullptr);
    EXPECT_EQ(crt->anchoredPosition(), Vector2(5, -5));
    EXPECT_EQ(crt->sizeDelta(), Vector2(50, 20));
    // Corner 1 is the top left. The centred pivot lies at (5, 995), and half of the 50 x 20 size
    // is taken off to the left and added upwards.
    ExpectCorner(crt->worldCorners()[1], 5 - 25, 1000 - 5 + 10);
}

TEST(RectTransformTest, NestedCanvasOverridesSorting) {
    auto* go = GameObject::Create("Canvas");
    go->AddComponent<RectTransform>();
    auto* root = go->AddComponent<Canvas>();
    root->setSortingOrder(3);
    auto* inner = AddRect(go, "inner")->gameObject()->AddComponent<Canvas>();
    EXPECT_FALSE(inner->isRootCanvas());
    EXPECT_EQ(inner->rootCanvas(), root);
    // Without an override, a nested canvas takes the order of its root.
    EXPECT_EQ(inner->effectiveSortingOrder(), 3);
    inner->setOverrideSorting(true);
    inner->setSortingOrder(9);
    EXPECT_EQ(inner->effectiveSortingOrder(), 9);
    // The nested canvas stays out of the root list even when it sorts by its own order.
    EXPECT_EQ(Canvas::RootCanvases().size(), 1u);
}
