#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "ui/framework/BoundWidgets.h"

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine

// The sliding priced button of the shop room, the camp and the box room: its node slides in from
// the left, and a greyed button dims its pictures and the outlines of its texts.
class BtnItemAni : public kit::View {
public:
    static constexpr const char* kTypeName = "BtnItemAni";
    static constexpr float kSlideFrom = -720.0f;
    static constexpr float kSlideTime = 0.2f;

    kit::Widget<engine::GameObject> moveNode{this};
    engine::Vector3 oldPos{0, 0, 0};
    kit::Widget<engine::Image> raybtnImg{this}, showbtnImg{this};
    kit::Widget<engine::Button> button{this};
    kit::Widget<engine::Image> btnImgDown{this};
    // Texts with an outline; the first one's outline colour is remembered at creation.
    kit::WidgetList<engine::Text> btnTextList{this};
    std::vector<std::string> sprList;
    engine::Color startOutLineColor{0, 0, 0, 1};

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    // Outlines black at half alpha when translucent, else the first text's own colour, opaque.
    void SetBtnTextList(bool isTranslucence);
    // The slide-in: from x = -720 to its place in 0.2 s after delayTime, on real time; however the
    // slide ends the node is back where it was.
    void ShowNode(float delayTime);
    // The grey material on the button's three pictures, or none.
    void SetImagesGrey(bool grey);
    // The outline colour of the first text ("rrggbb").
    void SetFirstOutlineColor(const std::string& hex);
};

// The slide-in of a moving node: placed at x = kSlideFrom, shown, then moved to local x = toX in
// kSlideTime after delayTime, on real time, targeted at the node; however the slide ends the node
// is back at home.
void SlideNodeIn(engine::GameObject* node, const engine::Vector3& home, float toX, float delayTime);

namespace engine {
class UiNode;
}
// Builds a sliding button under `parent` (a sized node named by the caller): a moving node with its
// pictures, the button and an outlined label (a text key), wired to a BtnItemAni on `parent`.
BtnItemAni* BuildBtnItemAni(engine::UiNode& parent, const std::string& labelKey, std::function<void()> onClick);
