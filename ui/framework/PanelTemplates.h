#pragma once
#include <memory>
#include <string>

#include "engine/ui/UiBuilder.h"
#include "ui/framework/BaseUIForm.h"
#include "ui/framework/PanelKit.h"

// The code-built templates of the panel framework: the UI canvas ("UIPanelPrefabs/Canvas"), the
// common dialogs under "UIPanelPrefabs/<name>" and the pooled tip and bubble.
constexpr const char* kTipTxtPath = "UI/Pool/TipTxt";
constexpr const char* kBubbleItemPath = "UI/Pool/BubbleItem";

void RegisterPanelTemplates();

// A button with its label bound to a localisation key ("I18n_<key>"): at a corner of its parent,
// 240 by 90 and 40 units in from the side.
engine::GameObject* ButtonNode(engine::UiNode& parent, const char* name, engine::TextAnchor corner,
                               const std::string& labelKey);
// The same with its size, its offset from the corner and its text size.
engine::GameObject* ButtonNode(engine::UiNode& parent, const char* name, engine::TextAnchor corner,
                               engine::Vector2 size, engine::Vector2 offset, const std::string& labelKey,
                               int textSize = 32);
