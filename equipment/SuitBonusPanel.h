#pragma once
// The suit bonus pop-up: suit rows and the tiers of the top suit, each lit (in force) or dim. Its
// refresh lights a fixed pattern; nothing reads the player's equipment here.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Image;
class Text;
} // namespace engine

// The lit text colour, #21EFE7.
inline const engine::Color kSuitBonusLit{33.0f / 255.0f, 239.0f / 255.0f, 231.0f / 255.0f, 1.0f};

class SuitBonusItem : public kit::View {
public:
    static constexpr const char* kTypeName = "SuitBonusItem";
    kit::Widget<engine::Image> Icon{this};
    kit::WidgetList<engine::Text> textList{this};

    // Lit: plain icon and lit texts; dim: the grey icon and white texts.
    void ChangeState(bool isTrigger);
};

class GodSuitBonusItem : public kit::View {
public:
    static constexpr const char* kTypeName = "GodSuitBonusItem";
    kit::WidgetList<engine::Text> textList{this};

    // Lights tier num (from 1); every other tier white. A tier outside the list is logged and
    // leaves them all white.
    void ChangeState(int num);
};

// Panel 103.
class SuitBonusPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "SuitBonusPanel";
    kit::WidgetList<SuitBonusItem> suitBonusItems{this};
    kit::Widget<GodSuitBonusItem> godSuitBonusItem{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Awake() override;

    void Init();
    void SetSuitBonusState();
    void OnClick_Close();
};

void RegisterSuitBonusPanelTemplate();
