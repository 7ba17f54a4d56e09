/*
 * Measures texts with their markup removed and uses the result to fit a font size, draw lines,
 * place icons or set a rect's width. The components differ in when they work: font fitting, line
 * drawing and the image beside a text are checked in frame updates and act on a change, while the
 * gift icon is placed once after a delay and the red line is sized on enable. Line drawing has two
 * steps: the text's layout is turned into plain properties, and those are then turned into child
 * images.
 */
#include "ui/startup/TextAdaptation.h"

#include <algorithm>
#include <memory>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"
#include "engine/ui/UiBuilder.h"
#include "framework/VrelExtend.h"
#include "framework/tools/ExTools.h"
#include "ui/framework/EngineHelper.h"
#include "ui/startup/MyScreen.h"

// Gives 0 for a missing text. A text measuring 240 in a rect 200 wide gives 200 with capToRect and
// 240 without it.
float AdaptedTextLength(const engine::Text* text, bool capToRect) {
    if (!text) return 0;
    float length =
        static_cast<float>(EngineHelper::CalculateLengthOfText(text, Vrel::ExTools::GetNoHtmlString(text->text())));
    if (capToRect)
        if (auto* rt = dynamic_cast<const engine::RectTransform*>(text->transform()))
            length = std::min(length, rt->rect().width);
    return length;
}

// ---- TextAdaptive ----

void TextAdaptive::Fields(engine::FieldVisitor& v) {
    v("mAdaptiveSize", mAdaptiveSize);
    v("mStartAxis", mStartAxis);
    v("isReuse", isReuse);
}

void TextAdaptive::Awake() {
    mText = GetComponent<engine::Text>();
    // Taken before any shrinking, because LateUpdate goes back to this size for each new string.
    if (engine::Text* t = mText.get()) mBeginFontSize = t->fontSize();
}

void TextAdaptive::OnEnable() {
    // With isReuse set, each enable causes a new fitting pass even for an unchanged string. That
    // pass starts from the current font size, since only a changed string restores mBeginFontSize.
    if (isReuse) isAdaptive = false;
    // Best fit would choose a font size of its own and compete with the one LateUpdate sets.
    if (engine::Text* t = mText.get()) t->setResizeTextForBestFit(false);
}

// Does the fitting once per string: isAdaptive blocks further passes until the string changes or a
// reusing component is enabled again. A change of the rect alone starts no new pass.
void TextAdaptive::LateUpdate() {
    engine::Text* t = mText.get();
    if (!mAdaptiveSize || !t) return;
    if (t->text() != curStr) {
        curStr = t->text();
        isAdaptive = false;
        t->setFontSize(mBeginFontSize);
    }
    if (isAdaptive) return;
    auto* rt = dynamic_cast<engine::RectTransform*>(transform());
    mRectSize = rt ? rt->rect() : engine::Rect();
    const bool vertical = mStartAxis == StartAxisType::Vertical;
    const float limit = vertical ? mRectSize.height : mRectSize.width;
    // Has to be asked again after each font change, as the preferred size depends on the font
    // size.
    auto preferred = [&] { return vertical ? t->preferredHeight() : t->preferredWidth(); };
    const float p0 = preferred();
    float p = p0;
    // a font size of 1 is as small as a text gets
    for (int i = 0; i < kMaxSteps && p > limit && t->fontSize() > 1; ++i) {
        // With a limit of 40 and a preferred size of 48 at font size 20, steps giving 46, 43 and
        // 40 end the loop at size 17, because 40 no longer exceeds the limit.
        t->setFontSize(t->fontSize() - 1);
        p = preferred();
        // A preferred size still equal to the starting one means the font size has no effect on
        // it, so further steps are given up.
        if (p == p0) break;
    }
    isAdaptive = true;
}

// ---- TextUnderline ----

void TextUnderline::Fields(engine::FieldVisitor& v) {
    v("lineType", lineType);
    v("color", color);
    v("isUseTextColor", isUseTextColor);
}

void TextUnderline::Start() {
    _text = GetComponent<engine::Text>();
    // Copied once, so a later colour change of the text does not reach the lines.
    if (engine::Text* t = _text.get(); t && isUseTextColor) color = t->color();
}

void TextUnderline::Update() {
    engine::Text* t = _text.get();
    if (!t) return;
    const engine::TextLayout& layout = t->layout();
    const int count = static_cast<int>(layout.characters.size());
    if (!_isInitUnderline) {
        // Before the first layout there is nothing to underline; the flag stays false and the next
        // frame tries again.
        if (layout.lines.empty()) return;
        _isInitUnderline = true;
        _curCharacterCount = count;
        Draw(BuildProperties());
    } else if (count != _curCharacterCount) {
        _curCharacterCount = count;
        Draw(BuildProperties());
    }
}

// Finds the end of a line by the x position falling back, which marks the first character of the
// next line. With xs {0, 10, 20, 0, 12}, first = 0 gives 20 and first = 3 gives 12, the latter
// through the end-of-list case. An index out of range, or the very last character, gives 0.
float TextUnderline::LineWidth(const std::vector<float>& xs, int first) {
    const int count = static_cast<int>(xs.size());
    if (first < 0 || first >= count) return 0;
    const float x0 = xs[static_cast<size_t>(first)];
    for (int i = first; i < count - 1; ++i) {
        if (xs[static_cast<size_t>(i)] > xs[static_cast<size_t>(i + 1)]) return xs[static_cast<size_t>(i)] - x0;
        if (i + 2 == count) return xs[static_cast<size_t>(i + 1)] - x0;
    }
    return 0;
}

namespace {
// Pivots run from {0, 0} at the lower left to {1, 1} at the upper right; a value outside the
// enumeration gets the centre.
engine::Vector2 AlignmentPivot(engine::TextAnchor a) {
    using engine::TextAnchor;
    switch (a) {
    case TextAnchor::UpperLeft: return {0, 1};
    case TextAnchor::UpperCenter: return {0.5f, 1};
    case TextAnchor::UpperRight: return {1, 1};
    case TextAnchor::MiddleLeft: return {0, 0.5f};
    case TextAnchor::MiddleCenter: return {0.5f, 0.5f};
    case TextAnchor::MiddleRight: return {1, 0.5f};
    case TextAnchor::LowerLeft: return {0, 0};
    case TextAnchor::LowerCenter: return {0.5f, 0};
    case TextAnchor::LowerRight: return {1, 0};
    }
    return {0.5f, 0.5f};
}
} // namespace

// Only reads the text and its layout; Draw makes the scene objects. Without a text the list is
// empty.
std::vector<UnderlineProperty> TextUnderline::BuildProperties() const {
    std::vector<UnderlineProperty> out;
    const engine::Text* t = _text.get();
    if (!t) return out;
    const engine::TextLayout& layout = t->layout();
    std::vector<float> xs;
    xs.reserve(layout.characters.size());
    for (const auto& c : layout.characters) xs.push_back(c.rect.x);
    // Integer division: font size 28 gives 3, and size 8 would give 0, so it is raised to 1.
    const int thickness = std::max(1, t->fontSize() / 9);
    for (const auto& line : layout.lines) {
        // A line whose start has no laid-out character is skipped, so the list can be shorter than
        // layout.lines.
        if (line.startChar < 0 || line.startChar >= static_cast<int>(layout.characters.size())) continue;
        const engine::UICharInfo& first = layout.characters[static_cast<size_t>(line.startChar)];
        const int h = static_cast<int>(line.height);
        // the cursor of a character is its top-left corner
        const int y = static_cast<int>(first.rect.yMax());
        // Y grows upwards. For a top of 50 and a height of 28, Underline gives 50 - 28 - 4 = 18,
        // Strikethrough 50 - 14 - 4 = 32 and Overline 50.
        int lineY = y;
        switch (lineType) {
        case LineType::Underline: lineY = y - h - h / 7; break;
        case LineType::Strikethrough: lineY = y - h / 2 - h / 7; break;
        case LineType::Overline: lineY = y; break;
        }
        UnderlineProperty p;
        p._color = color;
        p._position = {first.rect.x, static_cast<float>(lineY), 0};
        p._width = LineWidth(xs, line.startChar);
        p._height = static_cast<float>(thickness);
        p._privot = AlignmentPivot(t->alignment());
        out.push_back(p);
    }
    return out;
}

// Rebuilds from nothing and destroys every child of this object, so children of other kinds must
// not be kept under it.
void TextUnderline::Draw(const std::vector<UnderlineProperty>& properties) {
    engine::Transform* self = transform();
    // Walks backwards so that the indexes still to be visited stay valid as children disappear.
    for (int i = self->childCount() - 1; i >= 0; --i) engine::Object::DestroyImmediate(self->GetChild(i)->gameObject());
    _lines.clear();
    const engine::Text* t = _text.get();
    const engine::TextAnchor align = t ? t->alignment() : engine::TextAnchor::MiddleCenter;
    const bool centred = align == engine::TextAnchor::UpperCenter || align == engine::TextAnchor::MiddleCenter ||
                         align == engine::TextAnchor::LowerCenter;
    const bool right = align == engine::TextAnchor::UpperRight || align == engine::TextAnchor::MiddleRight ||
                       align == engine::TextAnchor::LowerRight;
    auto* ownRect = dynamic_cast<engine::RectTransform*>(self);
    const engine::Vector2 origin = ownRect ? ownRect->pivot() : engine::Vector2{0.5f, 0.5f};
    for (size_t i = 0; i < properties.size(); ++i) {
        const UnderlineProperty& p = properties[i];
        engine::UiNode node = engine::UiNode(gameObject()).Child("underline" + std::to_string(i));
        // anchored at the text's pivot, so positions are in the text's local space
        node.Anchors(origin, origin).Pivot(p._privot.x, p._privot.y);
        node.Image("", p._color).NoRaycast();
        auto* img = node.Get<engine::Image>();
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = "underline";
        // The size is cut to whole units, so a width of 57.8 becomes 57. It must be set before
        // SetNativeSize, which sizes the image from its sprite.
        sprite->size = {static_cast<float>(static_cast<int>(p._width)),
                        static_cast<float>(static_cast<int>(p._height))};
        sprite->pivot = {0, 0};
        img->setSprite(sprite);
        img->SetNativeSize();
        // The x must match the pivot taken from the alignment. For a line starting at -60 with
        // width 120, left alignment places the left edge at -60, centred alignment the middle at
        // 0, and right alignment the right edge at 60.
        float x = p._position.x;
        if (centred) x = 0;
        if (right) x = p._position.x + p._width;
        node.rect()->setAnchoredPosition({x, p._position.y});
        _lines.emplace_back(img);
    }
}

void TextUnderline::ScaleLineAlpha(float factor) {
    for (auto& ref : _lines)
        if (engine::Image* img = ref.get()) {
            engine::Color c = img->color();
            c.a *= factor;
            img->setColor(c);
        }
}

void TextUnderline::OnPointerDown(engine::PointerEventData&) { ScaleLineAlpha(kPressedAlpha); }

void TextUnderline::OnPointerUp(engine::PointerEventData&) { ScaleLineAlpha(1 / kPressedAlpha); }

// ---- ImageAdaptiveText ----

void ImageAdaptiveText::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("imagePosition", imagePosition);
    v("dis", dis);
}

void ImageAdaptiveText::Update() {
    engine::Text* t = text.get();
    if (!t || t->text() == oldStr) return;
    oldStr = t->text();
    engine::Transform* img = image.get();
    if (!img) return;
    const float length = AdaptedTextLength(t, true);
    // The canvas scale converts the length to the units of position(): length 120, dis 10 and
    // scale 0.5 give a shift of 65. Only x is changed.
    const float shift = (length + dis) * MyScreen::canvasLocalScaleX;
    engine::Vector3 p = img->position();
    const float x = t->transform()->position().x;
    if (imagePosition == ImagePosition::Left)
        p.x = x - shift;
    else if (imagePosition == ImagePosition::Right)
        p.x = x + shift;
    img->setPosition(p);
}

// ---- GiftAdaptiveText ----

void GiftAdaptiveText::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("delayCallTime", delayCallTime);
}

void GiftAdaptiveText::Start() {
    // The component may be gone when the delay ends, so the callback holds a Ref and checks it
    // rather than using a raw pointer.
    engine::Ref<GiftAdaptiveText> self(this);
    Vrel::VrelExtend::DelayCall(
        this, delayCallTime,
        [self] {
            if (auto* me = self.get()) me->Place();
        },
        false);
}

void GiftAdaptiveText::Place() {
    engine::Text* t = describeText.get();
    engine::RectTransform* icon = gift.get();
    if (!t || !icon) return;
    const float length = AdaptedTextLength(t, true);
    const float iconWidth = icon->rect().width;
    // Half the text, half the scaled icon and a gap of 10: length 100, icon width 40 and scale 0.5
    // give 50 + 10 + 10 = 70. Y and z come from the text.
    const float dx = length * 0.5f + iconWidth * 0.5f * icon->localScale().x + 10;
    icon->setPosition(t->transform()->position() - engine::Vector3{dx, 0, 0});
}

// ---- RedLineAdaptive ----

void RedLineAdaptive::Fields(engine::FieldVisitor& v) { v("text", text); }

void RedLineAdaptive::Awake() { line = dynamic_cast<engine::RectTransform*>(transform()); }

// Measures without the cap, so the line may be longer than the text's rect; a missing text gives
// width 0. A text changed while this is enabled is measured at the next enable.
void RedLineAdaptive::OnEnable() {
    engine::RectTransform* rt = line.get();
    if (!rt) return;
    rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, AdaptedTextLength(text.get(), false));
}
