#include "ui/framework/PanelKit.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/tools/ExTools.h"
#include "ui/framework/PanelTemplates.h"

namespace kit {

namespace {

using L = UIFormsLucenyType;
using M = UIFormsShowMode;
using T = UIFormsType;

// The panel table: every panel whose look differs from the base defaults. This is the one place
// a panel's layer, show mode, shade, pause and blank close are written.
constexpr std::array kLooks{
    // opened next to a pressed element over a live screen: no shade, no pause
    PanelLook{UIPanelType::CommonExplainPanel, T::PopUp, M::ReverseChange, L::FullyTransparent, false},
    PanelLook{UIPanelType::CommonBigTipsPanel, T::PopUp, M::ReverseChange, L::HighTransparency, true, true},
    PanelLook{UIPanelType::ShowInfoPanel, T::PopUp, M::ReverseChange, L::HighTransparency, true, true},
    PanelLook{UIPanelType::SettingPanel, T::PopUp, M::ReverseChange, L::HighTransparency, true, true},
    // the start-up screen: full screen under the dialogs, no shade, the game is not running yet
    PanelLook{UIPanelType::LoadingPanel, T::Normal, M::Normal, L::ClickThrough, false},
    PanelLook{UIPanelType::InlandLoginPanel, T::PopUp, M::ReverseChange, L::HighTransparency, false},
    PanelLook{UIPanelType::NewVersionPanel, T::PopUp, M::ReverseChange, L::HighTransparency, false},
    // the chapter map: the main screen's page, beside the other pages, not over them
    PanelLook{UIPanelType::GameMapPanel, T::Normal, M::Normal},
    // a small tip beside the pressed artifact: no shade, other pop-ups stay
    PanelLook{UIPanelType::ArtifactTip, T::PopUp, M::Normal, L::FullyTransparent},
    // a mini-game on game time in the fixed step: its panel must not pause it
    PanelLook{UIPanelType::JFCFPanel, T::PopUp, M::ReverseChange, L::HighTransparency, false},
    PanelLook{UIPanelType::EquipLinkSuccessPanel, T::PopUp, M::ReverseChange, L::HighTransparency, true, true},
    PanelLook{UIPanelType::EquipOperationTipsPanel, T::PopUp, M::ReverseChange, L::HighTransparency, true, true},
    PanelLook{UIPanelType::AwakenSuccessPanel, T::PopUp, M::ReverseChange, L::HighTransparency, true, true},
    // The seven-day calendar refreshes on game time: the game runs on under it.
    PanelLook{UIPanelType::SevenDaysInPanel, T::PopUp, M::ReverseChange, L::HighTransparency, false},
};

std::string WhereOf(const engine::GameObject* go) {
    std::string where;
    for (const engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        where = where.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + where;
    return where;
}

} // namespace

PanelLook LookOf(UIPanelType type) {
    for (const PanelLook& look : kLooks)
        if (look.type == type) return look;
    return PanelLook{type};
}

std::shared_ptr<engine::GameObject> PanelRootWith(UIPanelType type, engine::UiNode& root,
                                                  BaseUIForm* (*add)(engine::UiNode&), BaseUIForm*& panel) {
    auto tpl = engine::UiNode::Template(std::string(UIPanelTypeName(type)), &root);
    root.Stretch();
    panel = add(root);
    const PanelLook look = LookOf(type);
    panel->_UIForms_Type = look.layer;
    panel->_UIForms_ShowMode = look.mode;
    panel->_UIForm_LucencyType = look.mask;
    panel->isPauseGame = look.pause;
    panel->isBlankClose = look.blankClose;
    panel->isPopPanelCloseDestroy = look.closeDestroy;
    panel->uiPanelName = type;
    if (look.blankClose) root.Child(BaseUIForm::kMaskChild).Stretch().Image(UiSprite::kWhite, engine::Color::clear());
    root.go()->SetActive(false);
    return tpl;
}

engine::UiNode PanelBody(engine::UiNode& root, float w, float h, engine::Color colour) {
    engine::UiNode body = root.Child(BaseUIForm::kMainChild);
    if (w > 0 && h > 0)
        body.Corner(engine::TextAnchor::MiddleCenter, {w, h}).Image(UiSprite::kWhite, colour);
    else
        body.Stretch();
    return body;
}

engine::UiNode CloseButton(engine::UiNode& parent, const std::string& name) {
    engine::UiNode b = parent.Child(name);
    b.Corner(engine::TextAnchor::UpperRight, {80, 80}, {-10, -10}).Image(UiSprite::kWhite, kCloseColour);
    b.Button();
    return b;
}

engine::UiNode BackButton(engine::UiNode& parent, const std::string& name, engine::TextAnchor corner,
                          const std::string& labelKey) {
    return engine::UiNode(ButtonNode(parent, name.c_str(), corner, labelKey));
}

engine::UiNode BackButton(engine::UiNode& parent, const std::string& name, engine::TextAnchor corner,
                          engine::Vector2 size, engine::Vector2 offset, const std::string& labelKey) {
    return engine::UiNode(ButtonNode(parent, name.c_str(), corner, size, offset, labelKey));
}

void MissingWidget(const engine::GameObject* root, std::string_view name) {
    engine::Log::Error("panel " + WhereOf(root) + ": no widget \"" + std::string(name) + "\"");
}

void MissingPart(const engine::UiNode& node, std::string_view part) {
    engine::Log::Error("panel widget " + WhereOf(node.go()) + ": has no " + std::string(part));
}

engine::GameObject* WidgetAt(engine::GameObject* root, std::string_view name) {
    if (!root) {
        engine::Log::Error("panel: no root to find the widget \"" + std::string(name) + "\" in");
        return nullptr;
    }
    engine::Transform* found = root->transform()->Find(name);
    if (!found) found = root->transform()->FindDeep(name);
    if (!found) {
        MissingWidget(root, name);
        return nullptr;
    }
    return found->gameObject();
}

void SetSprite(engine::Image* image, const std::string& path) {
    if (image && image->spritePath() != path) image->setSprite(path);
}

void SetSpriteAt(engine::Image* image, const std::vector<std::string>& sprites, int index) {
    if (image && index >= 0 && index < static_cast<int>(sprites.size())) image->setSprite(sprites[index]);
}

void SetSprite(const engine::Ref<engine::Image>& image, const std::string& path) { SetSprite(image.get(), path); }

void SetSpriteAt(const engine::Ref<engine::Image>& image, const std::vector<std::string>& sprites, int index) {
    SetSpriteAt(image.get(), sprites, index);
}

void SetTextKey(engine::Text* text, const std::string& key) { Vrel::ExTools::AutoToText(text, key); }

void SetTextKey(const engine::Ref<engine::Text>& text, const std::string& key) { SetTextKey(text.get(), key); }

} // namespace kit
