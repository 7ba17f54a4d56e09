#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiBuilder.h"
#include "ui/framework/BaseUIForm.h"
#include "ui/framework/UIPanelType.h"
#include "ui/framework/UiSprites.h"

namespace engine {
class Image;
class Text;
} // namespace engine

// The one way screens are built: a panel's root from the panel table, the common setters, the
// close button and the binding of widgets to a panel's members.
namespace kit {

inline const engine::Color kPanelColour{0.13f, 0.15f, 0.2f, 0.96f};
inline const engine::Color kCloseColour{0.6f, 0.2f, 0.2f, 1.0f};

// How a panel sits and behaves. The panel table holds one row per panel that differs from the
// base defaults (a pop-up over a shade that pauses the game).
struct PanelLook {
    UIPanelType type;
    UIFormsType layer = UIFormsType::PopUp;
    UIFormsShowMode mode = UIFormsShowMode::ReverseChange;
    UIFormsLucenyType mask = UIFormsLucenyType::HighTransparency;
    bool pause = true;
    bool blankClose = false;
    bool closeDestroy = false;
};
// The row of `type`; the base defaults for a panel without one.
PanelLook LookOf(UIPanelType type);

// A panel template's root named after its type, full screen and parked inactive, with `add`'s
// panel component on it and every look of it, the type included, set from the panel table; the
// blank area "maskBtn" when it closes on a blank touch.
std::shared_ptr<engine::GameObject> PanelRootWith(UIPanelType type, engine::UiNode& root,
                                                  BaseUIForm* (*add)(engine::UiNode&), BaseUIForm*& panel);
// The same with the body "mainGO", w by h in the middle in `colour` (full screen and clear of
// any picture when w or h is 0).
engine::UiNode PanelBody(engine::UiNode& root, float w, float h, engine::Color colour = kPanelColour);

// A root without a body, for a panel that lays out its root itself.
template <class P> std::shared_ptr<engine::GameObject> PanelRoot(UIPanelType type, engine::UiNode& root, P*& panel) {
    BaseUIForm* base = nullptr;
    auto tpl = PanelRootWith(
        type, root, [](engine::UiNode& n) -> BaseUIForm* { return n.Add<P>(); }, base);
    panel = static_cast<P*>(base);
    return tpl;
}
template <class P> std::shared_ptr<engine::GameObject> PanelRoot(UIPanelType type, engine::UiNode& root,
                                                                 engine::UiNode& body, P*& panel, float w, float h,
                                                                 engine::Color colour = kPanelColour) {
    auto tpl = PanelRoot(type, root, panel);
    body = PanelBody(root, w, h, colour);
    return tpl;
}
template <class P>
std::shared_ptr<engine::GameObject> PanelRoot(UIPanelType type, engine::UiNode& body, P*& panel, float w, float h) {
    engine::UiNode root;
    return PanelRoot(type, root, body, panel, w, h);
}

// The close button: a red square in the upper right corner of `parent`.
engine::UiNode CloseButton(engine::UiNode& parent, const std::string& name = "closeBtn");
// A close that sits at a side by design (a "back", "cancel" or "OK" that leaves the panel): a text
// button labelled by the localisation key, at `corner` of `parent`, 240 by 90 and 40 units in.
engine::UiNode BackButton(engine::UiNode& parent, const std::string& name, engine::TextAnchor corner,
                          const std::string& labelKey);
// The same with its own size and offset from the corner.
engine::UiNode BackButton(engine::UiNode& parent, const std::string& name, engine::TextAnchor corner,
                          engine::Vector2 size, engine::Vector2 offset, const std::string& labelKey);

// ---- binding ----
// A widget is named once: the builder's Child("name") creates and names it, and its member is a
// kit::Widget / kit::WidgetList declared with its owner ({this}, ui/framework/BoundWidgets.h). The
// member registers itself with its panel or view, whose base Fields visits every widget, so a
// cloned panel's widgets are remapped into the clone with no per-class list of them.

void MissingWidget(const engine::GameObject* root, std::string_view name);
void MissingPart(const engine::UiNode& node, std::string_view part);

// Stores the node's T in `member` and hands the node back, so one expression creates, names and
// binds a widget: kit::Bind(p->title, body.Child("title").Top(80).Text("", 40)). A node without a
// T leaves the member empty and logs which widget lacks what.
template <class T> engine::UiNode Bind(engine::Ref<T>& member, engine::UiNode node) {
    T* got = nullptr;
    if constexpr (std::is_same_v<T, engine::GameObject>)
        got = node.go();
    else if constexpr (std::is_same_v<T, engine::RectTransform>)
        got = node.rect();
    else
        got = node.template Get<T>();
    if (!got && node) {
        if constexpr (requires { T::kTypeName; })
            MissingPart(node, T::kTypeName);
        else
            MissingPart(node, "component");
    }
    member = engine::Ref<T>(got);
    return node;
}

// The descendant of `root` named `name` (a "child/grandchild" path works), or null and one
// error line naming the panel and the widget.
engine::GameObject* WidgetAt(engine::GameObject* root, std::string_view name);
// Binds a member to a widget already in the tree, found by name; false (member empty, the miss
// logged) when the widget or its T is missing.
template <class T> bool Find(engine::Ref<T>& member, engine::GameObject* root, std::string_view name) {
    engine::GameObject* go = WidgetAt(root, name);
    if (!go) {
        member = engine::Ref<T>();
        return false;
    }
    Bind(member, engine::UiNode(go));
    return member.alive();
}

// ---- setters: each does nothing on a missing or destroyed target ----

inline void Show(engine::GameObject* go, bool shown) {
    if (go && go->activeSelf() != shown) go->SetActive(shown);
}
template <class C>
requires std::is_base_of_v<engine::Component, C>
void Show(C* c, bool shown) {
    if (c) Show(c->gameObject(), shown);
}
template <class T> void Show(const engine::Ref<T>& r, bool shown) { Show(r.get(), shown); }

// Sets the picture at `path` (a stand-in when the art is missing).
void SetSprite(engine::Image* image, const std::string& path);
void SetSprite(const engine::Ref<engine::Image>& image, const std::string& path);
// The picture at `index` of `sprites`; nothing when the index is out of the list.
void SetSpriteAt(engine::Image* image, const std::vector<std::string>& sprites, int index);
void SetSpriteAt(const engine::Ref<engine::Image>& image, const std::vector<std::string>& sprites, int index);
// Sets the localised text of `key`, kept current when the language changes.
void SetTextKey(engine::Text* text, const std::string& key);
void SetTextKey(const engine::Ref<engine::Text>& text, const std::string& key);

} // namespace kit
