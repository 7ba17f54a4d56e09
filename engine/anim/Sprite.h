#pragma once
#include <memory>
#include <string>

#include "engine/anim/Asset.h"
#include "engine/anim/Renderer.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiTypes.h"

namespace engine {

enum class SpriteDrawMode { Simple = 0, Sliced = 1, Tiled = 2 };

class SpriteRenderer : public Renderer {
public:
    static constexpr const char* kTypeName = "SpriteRenderer";
    AssetRef<const Sprite> sprite; // by resource path, as images name theirs
    Color color = Color::white();
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    Vector2 size{1, 1}; // used when sliced or tiled
    bool flipX = false;
    bool flipY = false;
    void Fields(FieldVisitor& v) override;
    Bounds bounds() const override;
    static void Describe(ComponentTypeInfo& info);
};

// Text placed in the world (head-top bars, floating numbers). Measured with fixed metrics: each
// character is `characterSize` × fontSize / 10 wide and high.
class TextMesh : public Renderer {
public:
    static constexpr const char* kTypeName = "TextMesh";
    std::string text;
    int fontSize = 10;
    float characterSize = 0.1f;
    Color color = Color::white();
    TextAnchor anchor = TextAnchor::MiddleCenter;
    void Fields(FieldVisitor& v) override;
    Vector2 worldSize() const;
    Bounds bounds() const override;
    static void Describe(ComponentTypeInfo& info);
};

} // namespace engine
