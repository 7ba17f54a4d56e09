#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"

namespace engine {
class Component;
class Material;
struct Sprite;
class Text;
class Transform;
} // namespace engine

// Static helpers for scene-object trees and UI. Holds no state.
class EngineHelper {
public:
    static constexpr const char* kImageGreyShaderPath = "UI/Material/ImageGreyShader";
    static constexpr const char* kImageGreyShader1Path = "UI/Material/ImageGreyShader 1";
    static constexpr const char* kColorAdjustShaderPath = "UI/Material/ColorAdjustEffect";
    static constexpr const char* kGreyButtonSpritePath = "UI/Image/btn_HuiSe";

    // The first descendant of that name, depth-first: at each level the direct children are
    // tried first (the name may be a "child/grandchild" path), then each child's subtree in order.
    static engine::Transform* FindTheChildNode(engine::GameObject* goParent, const std::string& childName);
    // Re-parents without keeping the world placement, then zeroes position and rotation and sets
    // the scale to one.
    static void AddChildNodeToParentNode(engine::Transform* parents, engine::Transform* child);
    // Replaces every T on the named descendant with one new T; null (nothing changed) without it.
    template <class T> static T* AddChildNodeCompnent(engine::GameObject* goParent, const std::string& childName) {
        engine::Transform* child = FindTheChildNode(goParent, childName);
        if (!child) return nullptr;
        engine::GameObject* go = child->gameObject();
        for (T* old : go->GetComponents<T>()) engine::Object::DestroyImmediate(old);
        return go->AddComponent<T>();
    }
    // Re-parents keeping the world position, then multiplies the local x and y scale by the
    // canvas scale, so pooled UI keeps its size under any parent.
    static void MyUISetParent(engine::GameObject* go, engine::Transform* pareantTrans);

    // The UI materials and the grey button picture, loaded on each call; null when missing.
    static std::shared_ptr<engine::Material> GetImageGreyShader();
    static std::shared_ptr<engine::Material> GetImageGreyShader1();
    static std::shared_ptr<engine::Material> GetColorAdjustShader();
    static std::shared_ptr<const engine::Sprite> GetImageGreyBtnImage();

    // Pixel width of `text` (the component's own text when none) at the component's font, size
    // and style.
    static int CalculateLengthOfText(const engine::Text* tex, const std::optional<std::string>& text = std::nullopt);

    // Short form of large numbers: above 10,000,000 in millions ("25m"), from 10,001 in
    // thousands ("10k"), else as it is. The division is in single precision, so 19,999,999
    // gives "20m".
    static std::string LongNumberShow(int32_t number);
    static std::string LongNumberShow(int64_t number);

    // Runs `haveWebTimeCall` once trusted time is there: at once when it is, after a web-time
    // request behind the wait panel when the network is up, else `noWebTimeCall` at once.
    // Missing callbacks are skipped; `mono` changes nothing.
    static void OneWedTimeConfirm(engine::Component* mono, std::function<void()> haveWebTimeCall,
                                  std::function<void()> noWebTimeCall = {});
};
