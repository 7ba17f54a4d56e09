/*
 * Builds UI objects through chained calls on a light handle that holds plain pointers to a
 * GameObject and its RectTransform. Placement calls write straight to the rect, while the graphic,
 * behaviour and layout calls mostly go through Ensure, so repeating one adjusts the component
 * already there instead of adding a second. Most calls return the same node to continue the chain;
 * Child and Scroll return a different one, and what follows them applies to that. Handles own
 * nothing, so the object must outlive them.
 */
#include "engine/ui/UiBuilder.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

// A null object gives an empty node with no rect. Placement calls use rect_ without a test, so
// they need a node that holds an object.
UiNode::UiNode(GameObject* go) : go_(go) {
    if (!go_) return;
    rect_ = dynamic_cast<RectTransform*>(go_->transform());
    if (!rect_) rect_ = go_->AddComponent<RectTransform>();
}

UiNode UiNode::Canvas(const std::string& name, Vector2 reference, float match, int sortingOrder) {
    GameObject* go = GameObject::Create(name);
    UiNode n(go);
    // Inside UiNode the plain name Canvas means the member function, hence the engine:: prefix
    // here and on Image, Text, Button and others below.
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->setSortingOrder(sortingOrder);
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = reference;
    scaler->matchWidthOrHeight = match;
    // Runs last so that the update sees the sorting order and scaler settings made above.
    engine::Canvas::ForceUpdateCanvases();
    return n;
}

std::shared_ptr<GameObject> UiNode::Template(const std::string& name, UiNode* node) {
    auto root = GameObject::CreateTemplate(name);
    if (node) *node = UiNode(root.get());
    return root;
}

GameObject* UiNode::EventSystemObject() {
    GameObject* go = GameObject::Create("EventSystem");
    go->AddComponent<EventSystem>();
    return go;
}

UiNode UiNode::Child(const std::string& name) const { return go_ ? UiNode(go_->AddChild(name)) : UiNode(); }

UiNode& UiNode::Corner(TextAnchor at, Vector2 size, Vector2 offset) {
    // AlignmentOnAxis counts y from the top, anchors count from the bottom, so y is flipped.
    // UpperRight gives x = 1 and y = 1 - 0 = 1; as the pivot is the same point, an offset of {-10,
    // -10} moves the object inward from both edges.
    Vector2 a{AlignmentOnAxis(at, 0), 1.0f - AlignmentOnAxis(at, 1)};
    rect_->setAnchors(a, a);
    rect_->setPivot(a);
    rect_->setSizeDelta(size);
    rect_->setAnchoredPosition(offset);
    return *this;
}

UiNode& UiNode::Stretch(float left, float right, float top, float bottom) {
    rect_->setAnchors({0, 0}, {1, 1});
    rect_->setPivot({0.5f, 0.5f});
    // Insets are positive inward, but the max corner is measured from the parent's upper right, so
    // right and top are negated: Stretch(10, 20, 30, 40) gives min {10, 40} and max {-20, -30}.
    rect_->setOffsetMin({left, bottom});
    rect_->setOffsetMax({-right, -top});
    return *this;
}

UiNode& UiNode::Top(float height, float inset) {
    rect_->setAnchors({0, 1}, {1, 1});
    rect_->setPivot({0.5f, 1});
    // With anchors spanning the width, a size delta of 0 in x means the parent's full width. The
    // pivot is on the top edge, so Top(80, 10) covers 10 to 90 units below the parent's top.
    rect_->setSizeDelta({0, height});
    rect_->setAnchoredPosition({0, -inset});
    return *this;
}

UiNode& UiNode::Bottom(float height, float inset) {
    rect_->setAnchors({0, 0}, {1, 0});
    rect_->setPivot({0.5f, 0});
    rect_->setSizeDelta({0, height});
    rect_->setAnchoredPosition({0, inset});
    return *this;
}

UiNode& UiNode::Size(float w, float h) {
    rect_->setSizeDelta({w, h});
    return *this;
}
UiNode& UiNode::Pos(float x, float y) {
    rect_->setAnchoredPosition({x, y});
    return *this;
}
UiNode& UiNode::Pivot(float x, float y) {
    rect_->setPivot({x, y});
    return *this;
}
UiNode& UiNode::Anchors(Vector2 min, Vector2 max) {
    rect_->setAnchors(min, max);
    return *this;
}
UiNode& UiNode::Active(bool on) {
    go_->SetActive(on);
    return *this;
}

UiNode& UiNode::Image(const std::string& sprite, engine::Color color) {
    auto* img = Ensure<engine::Image>();
    // An empty name keeps the sprite the image already has.
    if (!sprite.empty()) img->setSprite(sprite);
    img->setColor(color);
    return *this;
}

UiNode& UiNode::Raw(const std::string& texture, engine::Color color) {
    auto* img = Ensure<RawImage>();
    img->setTexture(texture);
    img->setColor(color);
    return *this;
}

UiNode& UiNode::Text(const std::string& text, int size, TextAnchor align, engine::Color color) {
    auto* t = Ensure<engine::Text>();
    t->setFontSize(size);
    t->setAlignment(align);
    t->setColor(color);
    t->setText(text);
    // Labels take no pointer hits, so a click on a caption can reach the button graphic behind it.
    t->setRaycastTarget(false);
    return *this;
}

UiNode& UiNode::Color(engine::Color color) {
    if (auto* g = Get<Graphic>()) g->setColor(color);
    return *this;
}

UiNode& UiNode::NoRaycast() {
    // Covers the graphics on this object, not those of its children.
    for (auto* g : go_->GetComponents<Graphic>()) g->setRaycastTarget(false);
    return *this;
}

UiNode& UiNode::Outline(engine::Color color, Vector2 distance) {
    auto* o = Ensure<engine::Outline>();
    o->effectColor = color;
    o->effectDistance = distance;
    return *this;
}

UiNode& UiNode::Button(std::function<void()> onClick) {
    auto* b = Ensure<engine::Button>();
    // Takes the graphic present at this moment, so call Image() or Raw() before Button(). A target
    // set earlier is kept, while each call with a handler adds one more listener.
    if (!b->targetGraphic()) b->setTargetGraphic(Get<Graphic>());
    if (onClick) b->onClick.AddListener(std::move(onClick));
    return *this;
}

UiNode& UiNode::Toggle(bool on, std::function<void(bool)> onChange) {
    auto* t = Ensure<engine::Toggle>();
    if (!t->targetGraphic()) t->setTargetGraphic(Get<Graphic>());
    // Set silently and before onChange is added, so the starting value is not reported as a
    // change. The check mark is not chosen here: Toggle::graphic is left for the caller to assign.
    t->SetIsOnWithoutNotify(on);
    if (onChange) t->onValueChanged.AddListener(std::move(onChange));
    return *this;
}

UiNode& UiNode::Group(float alpha, bool blocksRaycasts, bool interactable) {
    auto* g = Ensure<CanvasGroup>();
    g->setAlpha(alpha);
    g->setBlocksRaycasts(blocksRaycasts);
    g->setInteractable(interactable);
    return *this;
}

UiNode& UiNode::Mask() {
    Ensure<RectMask2D>();
    return *this;
}

UiNode UiNode::Scroll(bool vertical, bool horizontal) const {
    if (!Get<Graphic>()) {
        // drags need something to hit: an invisible image
        auto* hit = Add<engine::Image>();
        hit->setColor(Color::clear());
    }
    auto* sr = Ensure<ScrollRect>();
    sr->vertical = vertical;
    sr->horizontal = horizontal;
    UiNode viewport = Child("Viewport").Stretch().Mask();
    UiNode content = viewport.Child("Content");
    // Content starts with no extent along the scrolling axis and has to be sized by the caller,
    // for example with Fit(false, true) on a vertical list. It is pinned to the edge where
    // scrolling begins: top, left, or the upper left corner when both axes or neither scroll.
    if (vertical && !horizontal) {
        content.Top(0);
    } else if (horizontal && !vertical) {
        content.Anchors({0, 0}, {0, 1}).Pivot(0, 0.5f).Size(0, 0).Pos(0, 0);
    } else {
        content.Corner(TextAnchor::UpperLeft, {0, 0});
    }
    sr->viewport.Reset(viewport.rect());
    sr->content.Reset(content.rect());
    return content;
}

UiNode& UiNode::Vertical(float spacing, RectOffset padding, TextAnchor align, bool controlHeight, bool expandHeight) {
    auto* g = Ensure<VerticalLayoutGroup>();
    g->setSpacing(spacing);
    g->setPadding(padding);
    g->setChildAlignment(align);
    // Width is always controlled and expanded, so children fill the column; the two flags affect
    // height only. Horizontal mirrors this with the axes swapped.
    g->setChildControl(true, controlHeight);
    g->setChildForceExpand(true, expandHeight);
    return *this;
}

UiNode& UiNode::Horizontal(float spacing, RectOffset padding, TextAnchor align, bool controlWidth, bool expandWidth) {
    auto* g = Ensure<HorizontalLayoutGroup>();
    g->setSpacing(spacing);
    g->setPadding(padding);
    g->setChildAlignment(align);
    g->setChildControl(controlWidth, true);
    g->setChildForceExpand(expandWidth, true);
    return *this;
}

UiNode& UiNode::Grid(Vector2 cell, Vector2 spacing, int columns) {
    auto* g = Ensure<GridLayoutGroup>();
    g->setCellSize(cell);
    g->setSpacing(spacing);
    // Zero or a negative count leaves the grid's current constraint as it is.
    if (columns > 0) g->setConstraint(GridLayoutGroup::Constraint::FixedColumnCount, columns);
    return *this;
}

UiNode& UiNode::Fit(bool width, bool height) {
    using M = ContentSizeFitter::FitMode;
    // Both axes are written on each call, so Fit(true, false) followed by Fit(false, true) leaves
    // only the height fitted.
    Ensure<ContentSizeFitter>()->setFit(width ? M::PreferredSize : M::Unconstrained,
                                        height ? M::PreferredSize : M::Unconstrained);
    return *this;
}

UiNode& UiNode::Element(float pw, float ph, float fw, float fh) {
    // All four values are overwritten each time; leaving out the flexible sizes puts them back to
    // -1.
    auto* e = Ensure<LayoutElement>();
    e->setPreferredWidth(pw);
    e->setPreferredHeight(ph);
    e->setFlexibleWidth(fw);
    e->setFlexibleHeight(fh);
    return *this;
}

} // namespace engine
