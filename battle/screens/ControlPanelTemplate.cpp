/*
 * Builds the control layout dialog in code and registers the builder under the panel's path. The
 * builder also fills the ControlPanel's button list and close button, which the panel's Awake
 * needs to attach its click handlers.
 */
#include <memory>
#include <string>

#include "battle/screens/ControlPanel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/ui/UiBuilder.h"
#include "ui/framework/PanelKit.h"

using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::UiNode;

namespace {

using UiSprite::kWhite;

std::shared_ptr<GameObject> BuildControlPanel() {
    UiNode root, body;
    ControlPanel* p = nullptr;
    auto tpl = kit::PanelRoot(UIPanelType::ControlPanel, root, body, p, 900, 600);
    body.Child("I18n_设置_操作模式").Top(90, 20).Text("", 40);
    const char* names[] = {"btn_left", "btn_both", "btn_right"};
    for (int i = 0; i < 3; ++i) {
        UiNode b = body.Child(names[i]);
        // Centres fall at -280, 0 and 280; with buttons 240 wide, that leaves gaps of 40.
        b.Corner(TextAnchor::MiddleCenter, {240, 300}, {static_cast<float>((i - 1) * 280), -40})
            .Image(kWhite, {0.25f, 0.3f, 0.4f, 1.0f});
        b.Button();
        UiNode mark = b.Child(ControlPanel::kSelectMark);
        mark.Corner(TextAnchor::LowerCenter, {200, 20}, {0, 10}).Image(kWhite, {0.4f, 0.9f, 0.4f, 1.0f}).NoRaycast();
        // Marks start hidden; the panel turns one on when it is displayed.
        mark.go()->SetActive(false);
        // The push order decides the layout: btn_left becomes index 0, so layout 1.
        p->btns.push_back(Ref<GameObject>(b.go()));
    }
    kit::Bind(p->closeBtn, kit::CloseButton(body));
    return tpl;
}

} // namespace

void RegisterControlPanelTemplate() {
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::ControlPanel), BuildControlPanel);
}
