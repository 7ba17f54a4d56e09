#pragma once
#include <memory>
#include <string>

#include "engine/ui/UiBuilder.h"
#include "ui/framework/BaseUIForm.h"

// The code-built templates of the panel framework: the UI canvas ("UIPanelPrefabs/Canvas"), the
// common dialogs under "UIPanelPrefabs/<name>" and the pooled tip and bubble.
constexpr const char* kTipTxtPath = "UI/Pool/TipTxt";
constexpr const char* kBubbleItemPath = "UI/Pool/BubbleItem";

void RegisterPanelTemplates();

// A panel template's root: full screen, parked inactive, its panel component set from the one
// table of how each panel sits and behaves; the blank area "maskBtn" when it closes on a blank
// touch; the body "mainGO", w by h in the middle (full screen when w or h is 0).
std::shared_ptr<engine::GameObject> PanelRootWith(UIPanelType type, engine::UiNode& body,
                                                  BaseUIForm* (*add)(engine::UiNode&), BaseUIForm*& panel, float w,
                                                  float h);
template <class P>
std::shared_ptr<engine::GameObject> PanelRoot(UIPanelType type, engine::UiNode& body, P*& panel, float w, float h) {
    BaseUIForm* base = nullptr;
    auto tpl = PanelRootWith(
        type, body, [](engine::UiNode& n) -> BaseUIForm* { return n.Add<P>(); }, base, w, h);
    panel = static_cast<P*>(base);
    return tpl;
}
// A button with its label bound to a localisation key ("I18n_<key>"): at a corner of its parent,
// 240 by 90 and 40 units in from the side.
engine::GameObject* ButtonNode(engine::UiNode& parent, const char* name, engine::TextAnchor corner,
                               const std::string& labelKey);
// The same with its size, its offset from the corner and its text size.
engine::GameObject* ButtonNode(engine::UiNode& parent, const char* name, engine::TextAnchor corner,
                               engine::Vector2 size, engine::Vector2 offset, const std::string& labelKey,
                               int textSize = 32);
