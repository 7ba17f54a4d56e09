/*
 * Fills and runs the shared dialogs. In most of them Awake binds the buttons, then SetCommonTips
 * or Init supplies the content, and a press plays a sound and closes the panel. The two question
 * dialogs also keep their callbacks as members: these decide which buttons show, and CloseThen
 * runs the pressed one's callback. A panel can be used again, so each fill has to undo what the
 * last one left, such as a hidden button, a fixed content height or a mirrored body.
 */
#include "ui/framework/CommonDialogs.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/tools/ExTools.h"
#include "ui/framework/UIManager.h"

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

namespace {

// Shows the button only with a callback, labelled with the localised key when one is given.
void ShowButton(GameObject* go, bool shown, const std::string* labelKey) {
    if (!go) return;
    go->SetActive(shown);
    // A null key leaves the button's own label alone, as CommonTipsPanel wants.
    if (!shown || !labelKey) return;
    if (auto* label = go->GetComponentInChildren<engine::Text>(true)) Vrel::ExTools::AutoToText(label, *labelKey);
}

// Closes the dialog, then runs the callback: it may open another panel.
void CloseThen(BaseUIForm& panel, const std::function<void()>& callback) {
    // `callback` refers to a member of the panel, so a copy is taken first: closing the panel, or
    // a callback that fills the same dialog again, cannot then pull the function away while it is
    // needed.
    std::function<void()> run = callback;
    panel.Close();
    if (run) run();
}

// Returns the canvas size and writes its position to `centre`. Without a canvas the rect is a
// default one and `centre` is not written.
engine::Rect CanvasRect(engine::Vector3& centre) {
    GameObject* canvas = GameObject::FindWithTag(SystemDefine::SYS_TAG_CANVAS);
    auto* rt = canvas ? dynamic_cast<engine::RectTransform*>(canvas->transform()) : nullptr;
    if (!rt) return {};
    centre = rt->position();
    return rt->rect();
}

} // namespace

// ---- TipsPanel ----

void TipsPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void TipsPanel::Awake() {
    BaseUIForm::Awake();
    BindClick(CloseObject.get(), this, &TipsPanel::OnClickClose);
    BindClick(OKObject.get(), this, &TipsPanel::OnClickOK);
}

void TipsPanel::SetCommonTips(const std::string& titleKey_, const std::string& tipsKey_, const std::string& closeKey_,
                              const std::string& OkKey_, std::function<void()> BtnClose_,
                              std::function<void()> BtnOK_) {
    titleKey = titleKey_;
    tipsKey = tipsKey_;
    closeKey = closeKey_;
    OkKey = OkKey_;
    BtnClose = std::move(BtnClose_);
    BtnOK = std::move(BtnOK_);
    // The members are tested, not the parameters, which have just been moved from.
    ShowButton(CloseObject.get(), static_cast<bool>(BtnClose), &closeKey);
    ShowButton(OKObject.get(), static_cast<bool>(BtnOK), &OkKey);
    SetTextShow();
}

void TipsPanel::SetTextShow() {
    if (auto* t = title.get()) Vrel::ExTools::AutoToText(t, titleKey);
    if (auto* t = tips.get()) Vrel::ExTools::AutoToText(t, tipsKey);
}

// tipsKey keeps its value, so a later SetTextShow shows the key's text again in place of `desc`.
void TipsPanel::resetTips(const std::string& desc) {
    // A ready text replaces the bound key, so a language change must not put the key back.
    if (auto* t = tips.get())
        Vrel::ExTools::textBinder ? Vrel::ExTools::textBinder(t, [t, desc] { t->setText(desc); }) : t->setText(desc);
}

void TipsPanel::OnClickClose() {
    Vrel::ExTools::CloseButtonSound("button_cancle");
    CloseThen(*this, BtnClose);
}

void TipsPanel::OnClickOK() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    CloseThen(*this, BtnOK);
}

// ---- CommonTipsPanel ----

void CommonTipsPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void CommonTipsPanel::Awake() {
    BaseUIForm::Awake();
    BindClick(CloseObject.get(), this, &CommonTipsPanel::OnClickClose);
    BindClick(OKObject.get(), this, &CommonTipsPanel::OnClickOK);
}

// Shows both strings through SetText as they are given, although the parameters are called keys.
// SetCanTouch comes last because it measures the text that SetTextShow has just set.
void CommonTipsPanel::SetCommonTips(const std::string& titleKey_, const std::string& tipsKey_,
                                    std::function<void()> BtnClose_, std::function<void()> BtnOK_) {
    titleKey = titleKey_;
    tipsKey = tipsKey_;
    BtnClose = std::move(BtnClose_);
    BtnOK = std::move(BtnOK_);
    ShowButton(CloseObject.get(), static_cast<bool>(BtnClose), nullptr);
    ShowButton(OKObject.get(), static_cast<bool>(BtnOK), nullptr);
    SetTextShow();
    SetCanTouch();
}

void CommonTipsPanel::SetTextShow() {
    Vrel::ExTools::SetText(title, titleKey);
    Vrel::ExTools::SetText(tips, tipsKey);
}

// Decides whether the text scrolls by comparing the laid-out content height with the view height.
// Without a content or view nothing is changed; without a scroll rect only the sizing is done.
void CommonTipsPanel::SetCanTouch() {
    engine::RectTransform* content = Content.get();
    engine::RectTransform* view = mask.get();
    engine::ScrollRect* scroll = scrollRect.get();
    if (!content || !view) return;
    // Measured with its fitter on: a reused dialog whose last text was short switched it off.
    auto* fitter = content->gameObject()->GetComponent<engine::ContentSizeFitter>();
    if (fitter) fitter->setEnabled(true);
    // The layout is brought up to date here, so that the height read below belongs to the new text
    // and not to the previous one.
    Vrel::ExTools::LayoutRefresh(gameObject());
    // Content 900 high in a view of 600 scrolls and keeps its fitter; content 400 high is set to
    // 600 and stays still. Equal heights do not scroll.
    if (content->rect().height > view->rect().height) {
        if (scroll) scroll->vertical = true;
        return;
    }
    // The fitter goes off before the height is set, or its next layout would shrink the content
    // back to the text.
    if (fitter) fitter->setEnabled(false);
    content->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, view->rect().height);
    if (scroll) scroll->vertical = false;
}

void CommonTipsPanel::OnClickClose() {
    Vrel::ExTools::CloseButtonSound("button_cancle");
    CloseThen(*this, BtnClose);
}

void CommonTipsPanel::OnClickOK() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    CloseThen(*this, BtnOK);
}

// ---- CommonBigTipsPanel ----

void CommonBigTipsPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void CommonBigTipsPanel::Awake() {
    BaseUIForm::Awake();
    if (engine::Transform* close = transform()->FindDeep("btn_close"))
        BindClick(close->gameObject(), this, &CommonBigTipsPanel::OnClick_Close);
}

void CommonBigTipsPanel::Init(const std::string& _title, const std::string& _tips) {
    Vrel::ExTools::SetText(title, _title);
    Vrel::ExTools::SetText(tips, _tips);
}

void CommonBigTipsPanel::OnClick_Close() {
    Vrel::ExTools::CloseButtonSound("button_cancle");
    Close();
}

// ---- CommonExplainPanel ----

void CommonExplainPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void CommonExplainPanel::Update() {
    // The press that opened the panel does not close it.
    if (engine::Input::GetMouseButtonDown(0) && engine::Time::frameCount() != openedFrame_) Close();
}

// Puts the node at `worldPos`, fills the texts, then tests the lower and right canvas edges and
// turns the panel away from an edge it would cross. Without the node or the background the texts
// are still set, but nothing is turned.
void CommonExplainPanel::Init(const Vector3& worldPos, const std::string& _title, const std::string& _explain) {
    openedFrame_ = engine::Time::frameCount();
    GameObject* node = describeNode.get();
    engine::RectTransform* bg = BGNode.get();
    if (node) node->transform()->setPosition(worldPos);
    Vrel::ExTools::SetText(title, _title);
    Vrel::ExTools::SetText(explain, _explain);
    if (!node || !bg) return;
    // The pivot at the upper left makes the panel hang down and to the right of the point. It is
    // set on each call, since the last one may have moved it to the lower left.
    bg->setPivot({0, 1});
    bg->setAnchoredPosition({0, 0});
    Vector3 canvasCentre;
    const engine::Rect canvas = CanvasRect(canvasCentre);
    const float height = bg->rect().height;
    const float width = bg->rect().width;
    // With the canvas centre at 0 and its height 1080, the lower edge is -540. A top at -300 and a
    // height of 400 reach -700, so the pivot moves to the lower left and the panel stands above
    // the point.
    if (bg->position().y - height < canvasCentre.y - canvas.height * 0.5f) {
        bg->setPivot({0, 0});
        bg->setAnchoredPosition({0, 0});
    }
    // Scales return to 1 before the right edge is tested, as an earlier call may have left the
    // panel mirrored.
    node->transform()->setLocalScale({1, 1, 1});
    if (auto* t = title.get()) t->transform()->setLocalScale({1, 1, 1});
    if (auto* t = explain.get()) t->transform()->setLocalScale({1, 1, 1});
    // With the centre at 0 and a canvas width of 1920 the right edge is 960. A left side at 700
    // plus a width of 500 gives 1200, so the node is mirrored to open leftwards. The texts get -1
    // as well: under the mirrored node the two signs cancel and the words read normally.
    if (bg->position().x + width > canvasCentre.x + canvas.width * 0.5f) {
        node->transform()->setLocalScale({-1, 1, 1});
        if (auto* t = title.get()) t->transform()->setLocalScale({-1, 1, 1});
        if (auto* t = explain.get()) t->transform()->setLocalScale({-1, 1, 1});
    }
}

void CommonExplainPanel::OnClick_Close() { Close(); }

// ---- ShowInfoPanel ----

void ShowInfoPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void ShowInfoPanel::Awake() {
    BaseUIForm::Awake();
    if (engine::Transform* ok = transform()->FindDeep("btn_ok"))
        BindClick(ok->gameObject(), this, &ShowInfoPanel::OnClick_OK);
}

void ShowInfoPanel::Init(const std::string& _title, std::shared_ptr<const engine::Sprite> _sprite,
                         const std::string& _explain) {
    Vrel::ExTools::SetText(title, _title);
    if (auto* i = icon.get()) i->setSprite(std::move(_sprite));
    Vrel::ExTools::SetText(explain, _explain);
}

void ShowInfoPanel::OnClick_OK() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    Close();
}

// ---- WaitingRequestPanel ----

void WaitingRequestPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

// Repeated on every frame, because a sibling added later would otherwise be drawn over the wait
// panel.
void WaitingRequestPanel::Update() { transform()->SetAsLastSibling(); }

void WaitingRequestPanel::OpenUIAnim() {
    StopTweens(false);
    if (GameObject* body = mainGO.get()) body->transform()->setLocalScale({1, 1, 1});
}

// Hides the panel at once and leaves the body at full scale, so a stopped tween cannot leave it
// half-sized for the next opening.
float WaitingRequestPanel::CloseUIAnim() {
    StopTweens(false);
    gameObject()->SetActive(false);
    if (GameObject* body = mainGO.get()) body->transform()->setLocalScale({1, 1, 1});
    return 0;
}
