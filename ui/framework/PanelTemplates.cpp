/*
 * Builds UI templates in code: a Build function assembles a tree of nodes, points the fields of
 * its panel or pooled component at them and returns the template. RegisterPanelTemplates hands
 * these functions to engine::Resources keyed by path, so it has to run before the first load of
 * such a path. In the panel builders kit::PanelRoot comes first, because it fills `body` and `p`,
 * which the later lines use.
 */
#include "ui/framework/PanelTemplates.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/Tips.h"
#include "ui/framework/VrelWebView.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;

namespace {

using kit::kPanelColour;
using UiSprite::kWhite;
const Color kButtonColour{0.85f, 0.55f, 0.12f, 1.0f};

engine::Text* TextOf(const UiNode& n) { return n.Get<engine::Text>(); }

// The question dialogs' cancel and OK buttons.
template <class P> void QuestionButtons(UiNode& body, P* panel) {
    kit::Bind(panel->CloseObject, kit::BackButton(body, "btn_close", TextAnchor::LowerLeft, "通用_取消"));
    panel->OKObject = Ref<GameObject>(ButtonNode(body, "btn_ok", TextAnchor::LowerRight, "通用_确定"));
}

// `p` is null until PanelRoot sets it, so no field can be bound earlier. The title ends 80 + 20 =
// 100 units below the top and the text starts at 110; its bottom margin of 140 clears the OK
// button, whose top edge is at 30 + 90 = 120.
std::shared_ptr<GameObject> BuildTipsPanel() {
    UiNode body;
    TipsPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::TipsPanel, body, p, 760, 460);
    p->title = Ref<engine::Text>(TextOf(body.Child("title").Top(80, 20).Text("", 40)));
    p->tips = Ref<engine::Text>(TextOf(body.Child("tips").Stretch(40, 40, 110, 140).Text("", 32)));
    QuestionButtons(body, p);
    return tpl;
}

std::shared_ptr<GameObject> BuildCommonTipsPanel() {
    UiNode body;
    CommonTipsPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::CommonTipsPanel, body, p, 760, 620);
    p->title = Ref<engine::Text>(TextOf(body.Child("title").Top(80, 20).Text("", 40)));
    // `view` is the fixed, masked window and `content` the node that moves inside it. The fit lets
    // the content's height follow the text, which gives the scroll view something to move; at a
    // fixed height, long text would be cut off.
    UiNode view = body.Child("scrollView");
    view.Stretch(40, 40, 110, 140).Mask();
    UiNode content = view.Scroll(true, false);
    UiNode tips = content.Child("tips");
    tips.Text("", 32, TextAnchor::UpperLeft);
    content.Vertical(0, {}, TextAnchor::UpperLeft, true, false).Fit(false, true);
    p->tips = Ref<engine::Text>(TextOf(tips));
    kit::Bind(p->scrollRect, view);
    kit::Bind(p->mask, view);
    kit::Bind(p->Content, content);
    QuestionButtons(body, p);
    return tpl;
}

std::shared_ptr<GameObject> BuildCommonBigTipsPanel() {
    UiNode body;
    CommonBigTipsPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::CommonBigTipsPanel, body, p, 900, 1200);
    p->title = Ref<engine::Text>(TextOf(body.Child("title").Top(90, 20).Text("", 42)));
    p->tips =
        Ref<engine::Text>(TextOf(body.Child("tips").Stretch(40, 40, 130, 150).Text("", 30, TextAnchor::UpperLeft)));
    kit::BackButton(body, "btn_close", TextAnchor::LowerRight, "通用_关闭");
    return tpl;
}

std::shared_ptr<GameObject> BuildCommonExplainPanel() {
    UiNode body;
    CommonExplainPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::CommonExplainPanel, body, p, 0, 0);
    // The root was given no size, so it is stretched over its parent, and the clear colour leaves
    // just the small box visible.
    body.Stretch().Color(Color::clear());
    UiNode node = body.Child("describeNode");
    node.Corner(TextAnchor::MiddleCenter, {0, 0});
    UiNode bg = node.Child("BGNode");
    // With the pivot in its top left corner, the box hangs right and down from the zero-size
    // describeNode instead of being centred on it, so moving that node places the corner.
    bg.Corner(TextAnchor::MiddleCenter, {520, 300}).Pivot(0, 1).Image(kWhite, kPanelColour);
    p->title = Ref<engine::Text>(TextOf(bg.Child("title").Top(60, 10).Text("", 32)));
    p->explain =
        Ref<engine::Text>(TextOf(bg.Child("explain").Stretch(20, 20, 80, 20).Text("", 26, TextAnchor::UpperLeft)));
    kit::Bind(p->BGNode, bg);
    kit::Bind(p->describeNode, node);
    return tpl;
}

std::shared_ptr<GameObject> BuildShowInfoPanel() {
    UiNode body;
    ShowInfoPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::ShowInfoPanel, body, p, 760, 700);
    p->title = Ref<engine::Text>(TextOf(body.Child("title").Top(80, 20).Text("", 40)));
    UiNode icon = body.Child("icon");
    // The icon starts 120 below the top and is 200 high, so it ends at 320; the explanation's top
    // margin of 340 leaves a gap of 20.
    icon.Corner(TextAnchor::UpperCenter, {200, 200}, {0, -120}).Image();
    kit::Bind(p->icon, icon);
    p->explain = Ref<engine::Text>(TextOf(body.Child("explain").Stretch(40, 40, 340, 140).Text("", 30)));
    ButtonNode(body, "btn_ok", TextAnchor::LowerRight, "通用_确定");
    return tpl;
}

std::shared_ptr<GameObject> BuildWaitingRequestPanel() {
    UiNode body;
    WaitingRequestPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::WaitingRequestPanel, body, p, 360, 260);
    // Siblings are drawn in order, so the shadow is made before the star to lie beneath it, 4
    // units to the right and 4 lower.
    UiNode shadow = body.Child("starShadow");
    shadow.Corner(TextAnchor::UpperCenter, {90, 90}, {4, -34}).Image(kWhite, {0, 0, 0, 0.5f}).NoRaycast();
    UiNode star = body.Child("star");
    star.Corner(TextAnchor::UpperCenter, {90, 90}, {0, -30}).Image(kWhite, kButtonColour).NoRaycast();
    // The node's name carries the localisation key after the prefix, as the labels in ButtonNode
    // do. That is why the text is empty, and renaming the node would change the key.
    body.Child("I18n_提示_网络请求中").Bottom(70, 30).Text("", 30).NoRaycast();
    kit::Bind(p->star, star);
    kit::Bind(p->starShadow, shadow);
    return tpl;
}

// The UI canvas: the layer roots, the tips root, the managers' node and the mask under the pop-up
// layer (so a pop-up moved after it is drawn right above it). It is an overlay in screen pixels,
// so there is no UI camera.
std::shared_ptr<GameObject> BuildCanvas() {
    UiNode root;
    auto tpl = UiNode::Template(SystemDefine::SYS_CANVAS_NAME, &root);
    // ResourcesManager finds the canvas by this tag and then looks up the SYS_SCRIPTMANAGER_NODE
    // child by name, so neither can change on one side alone.
    root.go()->setTag(SystemDefine::SYS_TAG_CANVAS);
    root.Add<engine::Canvas>();
    auto* scaler = root.Add<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    // Template sizes are units of a 1080 by 1920 portrait screen; 0.5 weighs width and height
    // equally on screens of another shape.
    scaler->matchWidthOrHeight = 0.5f;
    // Later siblings are drawn over earlier ones: normal panels, fixed ones, pop-ups, then tips.
    // Reordering these lines changes what covers what.
    root.Child(SystemDefine::SYS_NORMAL_NODE).Stretch();
    root.Child(SystemDefine::SYS_FIXED_NODE).Stretch();
    UiNode popUp = root.Child(SystemDefine::SYS_POPUP_NODE);
    popUp.Stretch();
    popUp.Child(SystemDefine::SYS_MASK_NODE).Stretch().Image(kWhite, {0, 0, 0, 191.0f / 255.0f}).Active(false);
    root.Child(SystemDefine::SYS_TIPS_NODE).Stretch();
    root.Child(SystemDefine::SYS_SCRIPTMANAGER_NODE).Stretch();
    // Taps reach the panels only through an event system; the UI root brings its own.
    root.Child("EventSystem").Add<engine::EventSystem>();
    return tpl;
}

std::shared_ptr<GameObject> BuildTipTxt() {
    UiNode root;
    auto tpl = UiNode::Template(TipTxt::kPoolName, &root);
    // The root and both children ignore raycasts, so taps pass through a tip to the panel beneath.
    root.Corner(TextAnchor::MiddleCenter, {720, 90}).Image(kWhite, {0, 0, 0, 0.6f}).NoRaycast();
    auto* tip = root.Add<TipTxt>();
    UiNode text = root.Child("tipTxt");
    text.Stretch().Text("", 45).NoRaycast();
    UiNode hp = root.Child("replyHp");
    hp.Corner(TextAnchor::MiddleLeft, {60, 60}, {20, 0}).Image(kWhite, {0.3f, 0.9f, 0.4f, 1}).NoRaycast().Active(false);
    kit::Bind(tip->tipTxt, text);
    kit::Bind(tip->replyHpGO, hp);
    return tpl;
}

std::shared_ptr<GameObject> BuildBubbleItem() {
    UiNode root;
    auto tpl = UiNode::Template(BubbleItem::kPoolName, &root);
    // The root has no size and is the point the bubble stands on. The frame's pivot is the middle
    // of its bottom edge, so a taller frame grows upwards while the arrow keeps its place at the
    // bottom.
    root.Corner(TextAnchor::MiddleCenter, {0, 0}).Group(1, false, false);
    auto* bubble = root.Add<BubbleItem>();
    UiNode frame = root.Child("bubbleFrame");
    frame.Corner(TextAnchor::MiddleCenter, {350, 100}).Pivot(0.5f, 0).Image(kWhite, kPanelColour).NoRaycast();
    UiNode text = frame.Child("bubbleTxt");
    text.Stretch(20, 20, 25, 25).Text("", 28).NoRaycast();
    UiNode arrow = frame.Child("arraw");
    arrow.Corner(TextAnchor::LowerCenter, {30, 20}).Image(kWhite, kPanelColour).NoRaycast();
    kit::Bind(bubble->bubbleFrame, frame);
    kit::Bind(bubble->bubbleTxt, text);
    kit::Bind(bubble->bubbleTxtRectTra, text);
    kit::Bind(bubble->arraw, arrow);
    kit::Bind(bubble->bgImg, frame);
    kit::Bind(bubble->arrawImg, arrow);
    bubble->bgSpr = {kWhite};
    bubble->arrawSpr = {kWhite};
    return tpl;
}

} // namespace

GameObject* ButtonNode(UiNode& parent, const char* name, TextAnchor corner, engine::Vector2 size,
                       engine::Vector2 offset, const std::string& labelKey, int textSize) {
    UiNode b = parent.Child(name);
    b.Corner(corner, size, offset).Image(kWhite, kButtonColour);
    b.Button();
    // The label ignores raycasts so that a press on the words reaches the button behind them.
    b.Child(std::string(BaseUIForm::kI18nPrefix) + labelKey).Stretch().Text("", textSize).NoRaycast();
    return b.go();
}

GameObject* ButtonNode(UiNode& parent, const char* name, TextAnchor corner, const std::string& labelKey) {
    // LowerLeft shifts the button 40 to the right, any other anchor 40 to the left, and 30 lifts
    // it. That suits the two lower corners; use the longer overload elsewhere.
    return ButtonNode(parent, name, corner, {240, 90}, {corner == TextAnchor::LowerLeft ? 40.0f : -40.0f, 30},
                      labelKey);
}

// Panel keys come from UIPanelTypePath, so they follow the panel type. A new template needs a
// builder and a line here under the path its loader asks for.
void RegisterPanelTemplates() {
    using engine::Resources;
    Resources::RegisterTemplate(SystemDefine::SYS_PATH_CANVAS, BuildCanvas);
    Resources::RegisterTemplate(kTipTxtPath, BuildTipTxt);
    Resources::RegisterTemplate(kBubbleItemPath, BuildBubbleItem);
    Resources::RegisterTemplate(VrelWebView::kTemplatePath, BuildVrelWebView);
    Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::TipsPanel), BuildTipsPanel);
    Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::CommonTipsPanel), BuildCommonTipsPanel);
    Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::CommonBigTipsPanel), BuildCommonBigTipsPanel);
    Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::CommonExplainPanel), BuildCommonExplainPanel);
    Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::ShowInfoPanel), BuildShowInfoPanel);
    Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::WaitingRequestPanel), BuildWaitingRequestPanel);
}
