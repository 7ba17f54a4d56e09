#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class RectTransform;

// A panel builder's handle on one UI object: each call adds or sets one thing and returns the
// node, so a widget reads as one line:
//     UiNode root = UiNode::Template("ShopPanel");
//     UiNode body = root.Child("mainGO").Stretch().Image("UI/Art/panel", bg);
//     body.Child("title").Top(80).Text("shop_title", 36);
//     body.Child("btn_close").Corner(TextAnchor::UpperRight, {90, 90}, {-10, -10}).Image().Button(close);
// Works on templates (made once, cloned by Instantiate) and on live objects alike.
class UiNode {
public:
    UiNode() = default;
    explicit UiNode(GameObject* go);

    // A screen canvas in the active scene, scaled from a reference resolution.
    static UiNode Canvas(const std::string& name, Vector2 referenceResolution = {1080, 1920}, float match = 0.5f,
                         int sortingOrder = 0);
    // A template root (for Resources::RegisterTemplate); keep the returned pointer alive.
    static std::shared_ptr<GameObject> Template(const std::string& name, UiNode* node);
    // An event system object in the active scene (one per scene is enough).
    static GameObject* EventSystemObject();

    UiNode Child(const std::string& name) const;
    GameObject* go() const { return go_; }
    RectTransform* rect() const { return rect_; }
    operator GameObject*() const { return go_; }
    explicit operator bool() const { return go_ != nullptr; }

    // ---- placement ----
    // Anchors and pivot at one of the nine points of the parent, with a size and an offset.
    UiNode& Corner(TextAnchor at, Vector2 size, Vector2 offset = {0, 0});
    // Fills the parent, less the given insets.
    UiNode& Stretch(float left = 0, float right = 0, float top = 0, float bottom = 0);
    // A full-width band at the top or bottom of the parent.
    UiNode& Top(float height, float inset = 0);
    UiNode& Bottom(float height, float inset = 0);
    UiNode& Size(float width, float height);
    UiNode& Pos(float x, float y);
    UiNode& Pivot(float x, float y);
    UiNode& Anchors(Vector2 min, Vector2 max);
    UiNode& Active(bool on);

    // ---- graphics ----
    UiNode& Image(const std::string& sprite = "", Color color = Color::white());
    UiNode& Raw(const std::string& texture, Color color = Color::white());
    UiNode& Text(const std::string& text, int size = 28, TextAnchor align = TextAnchor::MiddleCenter,
                 Color color = Color::white());
    UiNode& Color(Color color);
    UiNode& NoRaycast();
    UiNode& Outline(engine::Color color = Color::black(), Vector2 distance = {1, -1});

    // ---- behaviour ----
    UiNode& Button(std::function<void()> onClick = {});
    UiNode& Toggle(bool on, std::function<void(bool)> onChange = {});
    UiNode& Group(float alpha = 1, bool blocksRaycasts = true, bool interactable = true);
    UiNode& Mask();
    // Makes this node a vertical (or horizontal) scroll view and returns its content node.
    UiNode Scroll(bool vertical = true, bool horizontal = false) const;

    // ---- layout ----
    UiNode& Vertical(float spacing = 0, RectOffset padding = {}, TextAnchor align = TextAnchor::UpperLeft,
                     bool controlHeight = false, bool expandHeight = false);
    UiNode& Horizontal(float spacing = 0, RectOffset padding = {}, TextAnchor align = TextAnchor::MiddleLeft,
                       bool controlWidth = false, bool expandWidth = false);
    UiNode& Grid(Vector2 cell, Vector2 spacing = {0, 0}, int columns = 0);
    // Grows to the content: width and/or height follow the preferred size.
    UiNode& Fit(bool width, bool height);
    // Sizes seen by a parent layout group (negative: leave alone).
    UiNode& Element(float preferredWidth, float preferredHeight, float flexibleWidth = -1, float flexibleHeight = -1);

    template <class T> T* Add() const { return go_ ? go_->AddComponent<T>() : nullptr; }
    template <class T> T* Get() const { return go_ ? go_->GetComponent<T>() : nullptr; }
    template <class T> T* Ensure() const {
        T* c = Get<T>();
        return c ? c : Add<T>();
    }

private:
    GameObject* go_ = nullptr;
    RectTransform* rect_ = nullptr;
};

} // namespace engine
