#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/TextGenerator.h"

namespace engine {

class FieldVisitor;

// A UI text: a string (rich text by default) laid out in its rectangle with the installed font
// metrics. Layout is computed when asked for and kept until something that affects it changes.
class Text : public Graphic, public ILayoutElement {
public:
    static constexpr const char* kTypeName = "Text";
    static void Describe(ComponentTypeInfo& info);

    const std::string& text() const { return text_; }
    void setText(std::string value);

    const std::string& font() const { return settings_.font; }
    void setFont(std::string font);
    int fontSize() const { return settings_.fontSize; }
    void setFontSize(int size);
    FontStyle fontStyle() const { return settings_.fontStyle; }
    void setFontStyle(FontStyle style);
    TextAnchor alignment() const { return settings_.alignment; }
    void setAlignment(TextAnchor a);
    float lineSpacing() const { return settings_.lineSpacing; }
    void setLineSpacing(float s);
    HorizontalWrapMode horizontalOverflow() const { return settings_.horizontalOverflow; }
    void setHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode verticalOverflow() const { return settings_.verticalOverflow; }
    void setVerticalOverflow(VerticalWrapMode m);
    bool supportRichText() const { return settings_.richText; }
    void setSupportRichText(bool on);
    bool resizeTextForBestFit() const { return settings_.bestFit; }
    void setResizeTextForBestFit(bool on);
    int resizeTextMinSize() const { return settings_.minSize; }
    int resizeTextMaxSize() const { return settings_.maxSize; }
    void setResizeTextRange(int minSize, int maxSize);
    // How many visible characters are shown (typewriter); -1 shows all.
    int maxVisibleCharacters() const { return maxVisible_; }
    void setMaxVisibleCharacters(int n);

    // Width on one line per paragraph (no wrapping) and height wrapped at the current width.
    float preferredWidth() const;
    float preferredHeight() const;
    // The layout in the current rectangle.
    const TextLayout& layout() const;
    int lineCount() const { return static_cast<int>(layout().lines.size()); }
    const std::vector<UICharInfo>& characters() const { return layout().characters; }
    // Visible characters (tags and newlines excluded) of the whole string.
    int characterCount() const;
    // The font size actually used (best fit may choose another).
    int fontSizeUsed() const { return layout().fontSizeUsed; }

    float minSize(int axis) const override { return 0; }
    float preferredSize(int axis) const override { return axis == 0 ? preferredWidth() : preferredHeight(); }

    void Fields(FieldVisitor& v) override;

private:
    std::string text_;
    TextGenerationSettings settings_;
    int maxVisible_ = -1;
    // caches
    mutable TextLayout layout_;
    mutable Rect layoutRect_{-1, -1, -1, -1};
    mutable unsigned layoutVersion_ = ~0u;
    mutable float prefWidth_ = -1;
    mutable float prefHeight_ = -1, prefHeightFor_ = -1;
    mutable unsigned prefVersion_ = ~0u;
    mutable int charCount_ = -1;
    unsigned version_ = 0;

    void Changed();
    unsigned Stamp() const;
    TextGenerationSettings SettingsFor(const Rect& r) const;
};

} // namespace engine
