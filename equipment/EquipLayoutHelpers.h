#pragma once
// The small widget builders of the code-built equipment screens (operation tabs, link frames).
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "equipment/EquipItem.h"
#include "equipment/EquipPackViews.h"
#include "framework/tools/ExTools.h"
#include "ui/framework/UiSprites.h"

namespace equip_layout {

constexpr const char* kWhiteSpr = UiSprite::kWhite;
inline constexpr float kCellSize = 170;
inline const engine::Color kButtonColor{0.25f, 0.45f, 0.7f, 1};

// A centred text, localised by key when one is given.
inline engine::Ref<engine::Text> Txt(engine::UiNode& parent, const std::string& name, engine::Vector2 at,
                                     engine::Vector2 size, int fs, const std::string& key = "") {
    engine::UiNode t = parent.Child(name);
    t.Corner(engine::TextAnchor::MiddleCenter, size, at).Text("", fs).NoRaycast();
    if (!key.empty()) Vrel::ExTools::AutoToText(t.Get<engine::Text>(), key);
    return engine::Ref<engine::Text>(t.Get<engine::Text>());
}

// A plain button with a localised label; the label is handed back when asked for.
inline engine::Ref<engine::Button> Btn(engine::UiNode& parent, const std::string& name, const std::string& key,
                                       engine::Vector2 at, engine::Vector2 size, engine::Color color = kButtonColor,
                                       engine::Ref<engine::Text>* label = nullptr, int labelSize = 28) {
    engine::UiNode b = parent.Child(name);
    b.Corner(engine::TextAnchor::MiddleCenter, size, at).Image(kWhiteSpr, color).Button();
    engine::UiNode l = b.Child("label");
    l.Stretch().Text("", labelSize).NoRaycast();
    if (!key.empty()) Vrel::ExTools::AutoToText(l.Get<engine::Text>(), key);
    if (label) *label = engine::Ref<engine::Text>(l.Get<engine::Text>());
    return engine::Ref<engine::Button>(b.Get<engine::Button>());
}

// An equipment cell of that size, centred at `at`.
inline engine::Ref<EquipItem> Cell(engine::UiNode& parent, const std::string& name, engine::Vector2 at,
                                   float size = kCellSize) {
    engine::UiNode c = parent.Child(name);
    c.Corner(engine::TextAnchor::MiddleCenter, {size, size}, at);
    return engine::Ref<EquipItem>(BuildEquipItemCell(c));
}

// The recycling list of equipment rows on `list` (a node already placed): its scrolled content, the
// recycling driver, then the view bound to both and to its row template.
template <class View> View* RowsList(engine::UiNode& list, const std::string& rowPath = OneRowEquip::kTemplatePath) {
    engine::UiNode content = list.Scroll(true, false);
    auto* reuse = list.Add<IndiniteScrollRect>();
    auto* view = list.Add<View>();
    view->reuse = engine::Ref<IndiniteScrollRect>(reuse);
    view->viewTrans = engine::Ref<engine::Transform>(content.go()->transform());
    view->scrollRect = engine::Ref<engine::ScrollRect>(list.Get<engine::ScrollRect>());
    view->oneRowEquip = engine::Ref<engine::GameObject>(engine::Resources::Load(rowPath));
    return view;
}

// Sprite paths prefix0 .. prefix(n-1) under the common folder.
inline std::vector<std::string> Sprites(const std::string& prefix, int n) {
    std::vector<std::string> list;
    for (int i = 0; i < n; ++i) list.push_back("UI/Common/" + prefix + std::to_string(i));
    return list;
}

} // namespace equip_layout
