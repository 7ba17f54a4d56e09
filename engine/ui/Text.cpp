/*
 * Holds a text's settings and works out its layout, preferred size and character count on demand.
 * Setters that affect layout end in Changed, which raises the version; the lazy getters compare
 * Stamp with the one their cache was built at and call GenerateText again if it differs. The
 * caches are mutable, so const getters write to them.
 */
#include "engine/ui/Text.h"

#include <utility>

#include "engine/core/FieldVisitor.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Text::Describe(ComponentTypeInfo& info) { info.Inherits<Graphic>(); }

void Text::Changed() {
    ++version_;
    // The character count is not tied to the stamp, so it is reset by hand.
    charCount_ = -1;
    SetLayoutDirty();
}

// Mixes in the font metrics' generation so that new metrics also make the caches stale. Without
// the multiplication, version 1 with generation 1 would give the same stamp as 0 with 0.
unsigned Text::Stamp() const { return version_ * 2654435761u ^ FontMetrics::generation(); }

void Text::setText(std::string value) {
    if (value == text_) return;
    text_ = std::move(value);
    Changed();
}

void Text::setFont(std::string font) {
    settings_.font = std::move(font);
    Changed();
}
void Text::setFontSize(int size) {
    // Sizes of zero or less are ignored and keep the old size.
    if (size == settings_.fontSize || size <= 0) return;
    settings_.fontSize = size;
    Changed();
}
void Text::setFontStyle(FontStyle style) {
    settings_.fontStyle = style;
    Changed();
}
void Text::setAlignment(TextAnchor a) {
    settings_.alignment = a;
    Changed();
}
void Text::setLineSpacing(float s) {
    // Must stay above zero, since the layout divides by it.
    settings_.lineSpacing = s > 0 ? s : 1.0f;
    Changed();
}
void Text::setHorizontalOverflow(HorizontalWrapMode m) {
    settings_.horizontalOverflow = m;
    Changed();
}
void Text::setVerticalOverflow(VerticalWrapMode m) {
    settings_.verticalOverflow = m;
    Changed();
}
void Text::setSupportRichText(bool on) {
    settings_.richText = on;
    Changed();
}
void Text::setResizeTextForBestFit(bool on) {
    settings_.bestFit = on;
    Changed();
}
void Text::setResizeTextRange(int minSize, int maxSize) {
    settings_.minSize = std::max(1, minSize);
    // The range cannot be empty: (0, 0) becomes 1..1.
    settings_.maxSize = std::max(settings_.minSize, maxSize);
    Changed();
}
void Text::setMaxVisibleCharacters(int n) {
    maxVisible_ = n;
    // The layout still holds all its characters, so a redraw is enough and the caches stay valid.
    Redraw();
}

TextGenerationSettings Text::SettingsFor(const Rect& r) const {
    TextGenerationSettings s = settings_;
    s.color = color();
    s.rect = r;
    return s;
}

const TextLayout& Text::layout() const {
    const RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect();
    unsigned stamp = Stamp();
    // Resizing the rect alone also rebuilds. The returned reference shows new contents after a
    // later rebuild.
    if (!(r == layoutRect_) || stamp != layoutVersion_) {
        layout_ = GenerateText(text_, SettingsFor(r));
        layoutRect_ = r;
        layoutVersion_ = stamp;
    }
    return layout_;
}

float Text::preferredWidth() const {
    unsigned stamp = Stamp();
    if (prefVersion_ != stamp) {
        prefVersion_ = stamp;
        // The height cache shares this stamp, so it is dropped here too.
        prefHeightFor_ = -1;
        prefWidth_ = -1;
    }
    if (prefWidth_ < 0) {
        TextGenerationSettings s = SettingsFor(Rect(0, 0, 0, 0));
        // Without wrapping, truncation or best fit, the width does not depend on the empty rect
        // passed in.
        s.horizontalOverflow = HorizontalWrapMode::Overflow;
        s.verticalOverflow = VerticalWrapMode::Overflow;
        s.bestFit = false;
        prefWidth_ = GenerateText(text_, s).width;
    }
    return prefWidth_;
}

float Text::preferredHeight() const {
    const RectTransform* rt = rectTransform();
    float width = rt ? rt->rect().width : 0.0f;
    // Must come before the test below, which relies on prefHeightFor_ being reset to -1 when the
    // stamp is old.
    preferredWidth(); // refreshes the stamp
    if (prefHeightFor_ != width || prefHeight_ < 0) {
        TextGenerationSettings s = SettingsFor(Rect(0, 0, width, 0));
        s.verticalOverflow = VerticalWrapMode::Overflow;
        s.bestFit = false;
        prefHeight_ = GenerateText(text_, s).height;
        prefHeightFor_ = width;
    }
    return prefHeight_;
}

int Text::characterCount() const {
    if (charCount_ < 0) {
        int n = 0;
        for (auto& g : ParseRichText(text_, settings_.richText, settings_.fontSize, settings_.fontStyle, color()))
            if (g.code != '\n') ++n;
        charCount_ = n;
    }
    return charCount_;
}

void Text::Fields(FieldVisitor& v) {
    v("text", text_);
    // The colour is not among the settings below; SettingsFor takes it from color().
    Graphic::Fields(v);
    v("font", settings_.font);
    v("fontSize", settings_.fontSize);
    v("fontStyle", settings_.fontStyle);
    v("alignment", settings_.alignment);
    v("lineSpacing", settings_.lineSpacing);
    v("horizontalOverflow", settings_.horizontalOverflow);
    v("verticalOverflow", settings_.verticalOverflow);
    v("supportRichText", settings_.richText);
    v("resizeTextForBestFit", settings_.bestFit);
    v("resizeTextMinSize", settings_.minSize);
    v("resizeTextMaxSize", settings_.maxSize);
}

} // namespace engine
