#pragma once
#include <cstdint>

#include "engine/core/Math.h"

// The layer a panel lives on; its object sits under the canvas child of the same name.
enum class UIFormsType : int32_t { Normal = 0, Fixed = 1, PopUp = 2 };

// How opening a panel treats the others.
enum class UIFormsShowMode : int32_t {
    Normal = 0,        // joins the shown set, others untouched
    ReverseChange = 1, // pushed on the stack; the one below freezes and is redisplayed later
    HideOther = 2,     // every shown and stacked panel hides until it closes
};

// The look of the mask behind a pop-up. The mask tells only 0 (invisible, still catching
// touches) from the rest (black at 191/255).
enum class UIFormsLucenyType : int32_t {
    FullyTransparent = 0,
    HighTransparency = 1,
    LowTransparency = 2,
    ClickThrough = 3,
    FrostedGlass = 4,
};

// The four layout settings of a panel; no behaviour.
struct UIType {
    bool isClearStack = false;
    UIFormsType UIForms_Type = UIFormsType::Normal;
    UIFormsShowMode UIForms_ShowMode = UIFormsShowMode::Normal;
    UIFormsLucenyType UIForm_LucencyType = UIFormsLucenyType::FullyTransparent;
};

// Names and constants the panel framework shares.
struct SystemDefine {
    static constexpr const char* SYS_PATH_CANVAS = "UIPanelPrefabs/Canvas";
    static constexpr const char* SYS_PATH_UIFORMS_CONFIG_INFO = "PanelConfig/UIPanelConfigInfo";
    static constexpr const char* SYS_TAG_CANVAS = "_TagCanvas";
    static constexpr const char* SYS_TAG_UICAMERA = "_TagUICamera";
    static constexpr const char* SYS_NORMAL_NODE = "Normal";
    static constexpr const char* SYS_FIXED_NODE = "Fixed";
    static constexpr const char* SYS_POPUP_NODE = "PopUp";
    static constexpr const char* SYS_SCRIPTMANAGER_NODE = "_ScriptMgr";
    // The rest of the canvas layout.
    static constexpr const char* SYS_TIPS_NODE = "Tips";
    static constexpr const char* SYS_MASK_NODE = "_UIMaskPanel";
    static constexpr const char* SYS_CANVAS_NAME = "Canvas";

    static constexpr float SYS_UIMASK_LUCENCY_COLOR_RGB = 1.0f;
    static constexpr float SYS_UIMASK_LUCENCY_COLOR_RGB_A = 0.0f;
    static constexpr float SYS_UIMASK_TRANS_LUCENCY_COLOR_RGB = 220.0f / 255.0f;
    static constexpr float SYS_UIMASK_TRANS_LUCENCY_COLOR_RGB_A = 115.0f / 255.0f;
    static constexpr float SYS_UIMASK_IMPENETRABLE_COLOR_RGB = 0.0f;
    static constexpr float SYS_UIMASK_IMPENETRABLE_COLOR_RGB_A = 191.0f / 255.0f;

    static constexpr float MAPROOM_VRRAICAL_SPACING = 250.0f;
    // Price colours: the player cannot, or can, afford it.
    static engine::Color NotCanBuy() { return {228.0f / 255.0f, 71.0f / 255.0f, 66.0f / 255.0f, 1.0f}; }
    static engine::Color CanBuy() { return {1.0f, 173.0f / 255.0f, 14.0f / 255.0f, 1.0f}; }
};
