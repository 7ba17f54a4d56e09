#pragma once
#include <memory>
#include <string>

#include "engine/ui/UiBuilder.h"
#include "ui/framework/BaseUIForm.h"
#include "ui/framework/UIPanelType.h"

// The root of a player panel's code-built template: full screen, with the dark body "mainGO" of
// w by h in the middle. The caller adds its panel component to root and parks root inactive.
inline std::shared_ptr<engine::GameObject> PlayerPanelRoot(UIPanelType type, engine::UiNode& root, engine::UiNode& body,
                                                           float w, float h) {
    auto tpl = engine::UiNode::Template(std::string(UIPanelTypeName(type)), &root);
    root.Stretch();
    body = root.Child(BaseUIForm::kMainChild);
    body.Corner(engine::TextAnchor::MiddleCenter, {w, h}).Image("UI/Common/white", {0.13f, 0.15f, 0.2f, 0.96f});
    return tpl;
}

// The red close button in the body's upper right corner.
inline engine::GameObject* PlayerPanelCloseButton(engine::UiNode& body) {
    engine::UiNode b = body.Child("closeBtn");
    b.Corner(engine::TextAnchor::UpperRight, {80, 80}, {-10, -10}).Image("UI/Common/white", {0.6f, 0.2f, 0.2f, 1.0f});
    b.Button();
    return b.go();
}
