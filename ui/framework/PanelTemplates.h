#pragma once

// The code-built templates of the panel framework: the UI canvas ("UIPanelPrefabs/Canvas"), the
// common dialogs under "UIPanelPrefabs/<name>" and the pooled tip and bubble.
constexpr const char* kTipTxtPath = "UI/Pool/TipTxt";
constexpr const char* kBubbleItemPath = "UI/Pool/BubbleItem";

void RegisterPanelTemplates();
