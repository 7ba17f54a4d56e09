/*
 * Confirms a payment before the caller carries it out. Init fills in the texts, the icon and the
 * amounts and stores the OK action; SetTip may then replace the content text. OK closes the dialog
 * and runs the action, while cancel goes through Close and runs nothing. The dialog itself neither
 * compares the price with what is held nor spends anything, so both are left to the action.
 */
#include "shop/OpenTreasureBoxTipsPanel.h"

#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/tools/ExTools.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/UIPanelType.h"
#include "ui/framework/UiSprites.h"

using engine::Ref;
using Vrel::ExTools;

void OpenTreasureBoxTipsPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void OpenTreasureBoxTipsPanel::Awake() {
    BaseUIForm::Awake();
    // The two buttons part here: OK has its own handler, cancel shares Close with its closing
    // sound.
    BindClick(sureBtn ? sureBtn->gameObject() : nullptr, this, &OpenTreasureBoxTipsPanel::OnSureClick);
    BindClick(cancelBtn ? cancelBtn->gameObject() : nullptr, this, &OpenTreasureBoxTipsPanel::Close);
}

// Only two kinds have a title of their own; the rest share the general one, so a new kind works
// without a case here.
std::string OpenTreasureBoxTipsPanel::TitleKey(OpenTreasureBoxTipsPanelType kind) {
    switch (kind) {
    case OpenTreasureBoxTipsPanelType::EquipLockLinkFrame: return "装备共鸣_标题_解锁槽位";
    case OpenTreasureBoxTipsPanelType::EquipLinkCdReset: return "装备共鸣_标题_重置冷却";
    default: return "通用文本_标题_提示";
    }
}

// Kinds without a case get an empty key, so their callers need SetTip to supply the content.
std::string OpenTreasureBoxTipsPanel::ContentKey(OpenTreasureBoxTipsPanelType kind) {
    switch (kind) {
    case OpenTreasureBoxTipsPanelType::EquipLockLinkFrame: return "装备共鸣_内容_解锁槽位";
    case OpenTreasureBoxTipsPanelType::EquipLinkCdReset: return "装备共鸣_内容_重置冷却";
    default: return "";
    }
}

void OpenTreasureBoxTipsPanel::Init(OpenTreasureBoxTipsPanelType kind, const std::string& sprite, int64_t cost,
                                    int64_t have, std::function<void()> onSure, int64_t /*coinCount*/) {
    type = kind;
    count = cost;
    held = have;
    // Replaces an action left over from an earlier use that was cancelled.
    onSure_ = std::move(onSure);
    if (auto* t = titleTxt.get()) ExTools::AutoToText(t, TitleKey(kind));
    if (auto* t = contentTxt.get()) ExTools::AutoToText(t, ContentKey(kind));
    // An empty sprite name leaves the icon as it is.
    if (auto* i = costIcon.get(); i && !sprite.empty()) i->setSprite(sprite);
    if (auto* t = numTxt.get()) t->setText("x" + EngineHelper::LongNumberShow(cost));
    if (auto* t = haveTxt.get()) t->setText(EngineHelper::LongNumberShow(have));
}

// Call this after Init, because Init writes the content text again from the kind's key.
void OpenTreasureBoxTipsPanel::SetTip(const std::string& text) {
    if (auto* t = contentTxt.get()) {
        Ref<engine::Text> target(t);
        // The callback owns a copy of the text and tests its reference to the label, so it does
        // not depend on this call's arguments or on the label still being there.
        ExTools::ToDynamicText(t, [target, text] {
            if (auto* x = target.get()) x->setText(text);
        });
    }
}

void OpenTreasureBoxTipsPanel::OnSureClick() {
    ExTools::ButtonClickSound("button_click_2");
    // The exchange leaves the member empty, so a second click finds nothing to run. Running the
    // action after the close lets it open this dialog again without having it closed right away.
    auto action = std::exchange(onSure_, nullptr);
    // Calls the base directly: the override would add the closing sound to the click sound.
    BaseUIForm::Close();
    if (action) action();
}

void OpenTreasureBoxTipsPanel::Close() {
    ExTools::CloseButtonSound("button_cancle");
    BaseUIForm::Close();
}

namespace {

std::shared_ptr<engine::GameObject> BuildOpenTreasureBoxTipsPanel() {
    using engine::TextAnchor;
    engine::UiNode root, body;
    OpenTreasureBoxTipsPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::OpenTreasureBoxTipsPanel, root, body, p, 820, 620);
    // Creates one centred text that takes no raycasts and returns a reference for the panel's
    // field; the arguments are position first, then size.
    auto text = [&](const char* name, engine::Vector2 at, engine::Vector2 size, int fs) {
        engine::UiNode t = body.Child(name);
        t.Corner(TextAnchor::MiddleCenter, size, at).Text("", fs).NoRaycast();
        return Ref<engine::Text>(t.Get<engine::Text>());
    };
    p->titleTxt = text("titleTxt", {0, 250}, {700, 70}, 40);
    p->contentTxt = text("contentTxt", {0, 120}, {720, 140}, 28);
    engine::UiNode icon = body.Child("costIcon");
    icon.Corner(TextAnchor::MiddleCenter, {90, 90}, {-120, -30}).Image().NoRaycast();
    kit::Bind(p->costIcon, icon);
    p->numTxt = text("numTxt", {40, -30}, {220, 60}, 32);
    p->haveTxt = text("haveTxt", {0, -110}, {400, 50}, 26);
    // The label over the button takes no raycasts, so clicks go to the button beneath it.
    auto button = [&](const char* name, const char* key, float x, engine::Color color) {
        engine::UiNode b = body.Child(name);
        b.Corner(TextAnchor::MiddleCenter, {260, 90}, {x, -230}).Image(UiSprite::kWhite, color).Button();
        engine::UiNode l = b.Child("label");
        l.Stretch().Text("", 28).NoRaycast();
        ExTools::AutoToText(l.Get<engine::Text>(), key);
        return Ref<engine::Button>(b.Get<engine::Button>());
    };
    kit::Bind(p->cancelBtn, kit::BackButton(body, "cancelBtn", TextAnchor::MiddleCenter, {260, 90}, {-170, -230},
                                            "通用文本_按钮_取消"));
    p->sureBtn = button("sureBtn", "通用文本_按钮_确定", 170, {0.85f, 0.55f, 0.1f, 1});
    root.go()->SetActive(false);
    return tpl;
}

} // namespace

void RegisterOpenTreasureBoxTipsPanelTemplate() {
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::OpenTreasureBoxTipsPanel),
                                        BuildOpenTreasureBoxTipsPanel);
}
