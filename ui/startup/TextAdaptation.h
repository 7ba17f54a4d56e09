#pragma once
// Small components that fit texts and their decorations to the text's length: a font that shrinks
// until the text fits, lines under (over, through) a text, an icon beside a text, a line as long
// as a text.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"
#include "ui/framework/BoundWidgets.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
} // namespace engine

// Lowers its text's font size until the text fits its rect, after the frame's updates; a new text
// starts again from the font size the text had at creation.
class TextAdaptive : public engine::Component {
public:
    static constexpr const char* kTypeName = "TextAdaptive";
    static constexpr int kMaxSteps = 1000;
    enum class StartAxisType { Horizontal = 0, Vertical = 1 };

    engine::Ref<engine::Text> mText;
    int mBeginFontSize = 0;
    bool mAdaptiveSize = true;
    StartAxisType mStartAxis = StartAxisType::Vertical;
    engine::Rect mRectSize;
    std::string curStr;
    bool isAdaptive = false;
    bool isReuse = false;
    void Fields(engine::FieldVisitor& v) override;

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
};

enum class LineType { Overline = 0, Strikethrough = 1, Underline = 2 };

// One line to draw under a laid-out line of text.
struct UnderlineProperty {
    engine::Color _color;
    engine::Vector3 _position;
    float _width = 0;
    float _height = 0;
    engine::Vector2 _privot;
};

// Draws a line image under (over, through) every laid-out line of its text, rebuilt whenever the
// laid-out character count changes; the lines dim while the text is pressed.
class TextUnderline : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    static constexpr const char* kTypeName = "TextUnderline";
    static constexpr float kPressedAlpha = 0.7f;

    engine::Ref<engine::Text> _text;
    int _curCharacterCount = 0;
    std::vector<engine::Ref<engine::Image>> _lines;
    bool _isInitUnderline = false;
    LineType lineType = LineType::Underline;
    engine::Color color = engine::Color::black();
    bool isUseTextColor = true;
    void Fields(engine::FieldVisitor& v) override;

    // One property per laid-out line of the text.
    std::vector<UnderlineProperty> BuildProperties() const;
    // The width of the line starting at character `first`, from the characters' x positions.
    static float LineWidth(const std::vector<float>& xs, int first);

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void Start() override;
    void Update() override;

private:
    void Draw(const std::vector<UnderlineProperty>& properties);
    void ScaleLineAlpha(float factor);
};

// Keeps `image` beside its text, `dis` away from the text's length, whenever the text changes.
class ImageAdaptiveText : public kit::View {
public:
    static constexpr const char* kTypeName = "ImageAdaptiveText";
    enum class ImagePosition { Left = 0, Right = 1 };

    ImagePosition imagePosition = ImagePosition::Left;
    kit::Widget<engine::Text> text{this};
    kit::Widget<engine::Transform> image{this};
    float dis = 10;
    std::string oldStr;
    void Fields(engine::FieldVisitor& v) override;

    void Update() override;
};

// Places the gift icon left of its centred text once, shortly after it starts.
class GiftAdaptiveText : public kit::View {
public:
    static constexpr const char* kTypeName = "GiftAdaptiveText";
    kit::Widget<engine::Text> describeText{this};
    kit::Widget<engine::RectTransform> gift{this};
    float delayCallTime = 0.1f;
    void Fields(engine::FieldVisitor& v) override;

    void Start() override;
    // Puts the icon beside the text now.
    void Place();
};

// Makes its own rect as wide as its text when enabled.
class RedLineAdaptive : public engine::Component {
public:
    static constexpr const char* kTypeName = "RedLineAdaptive";
    engine::Ref<engine::RectTransform> line;
    engine::Ref<engine::Text> text;
    void Fields(engine::FieldVisitor& v) override;

    void Awake() override;
    void OnEnable() override;
};

// The text's length in its font, size and style, markup removed, at most the width of its rect.
float AdaptedTextLength(const engine::Text* text, bool capToRect);
