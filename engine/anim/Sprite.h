#pragma once
#include <memory>
#include <string>

#include "engine/anim/Asset.h"
#include "engine/anim/Renderer.h"

namespace engine {

class Texture;

// A rectangle of a texture drawn as a flat quad; `pixelsPerUnit` sets its world size.
struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    Rect rect;                 // pixels in the texture
    Vector2 pivot{0.5f, 0.5f}; // 0..1 of the rect
    float pixelsPerUnit = 100;
    Vector2 worldSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
    // A sprite named by its resource path (its last part), its size unknown.
    static std::shared_ptr<Sprite> Load(const std::string& path);
};

enum class SpriteDrawMode { Simple = 0, Sliced = 1, Tiled = 2 };

class SpriteRenderer : public Renderer {
public:
    static constexpr const char* kTypeName = "SpriteRenderer";
    AssetRef<Sprite> sprite;
    Color color = Color::white();
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    Vector2 size{1, 1}; // used when sliced or tiled
    bool flipX = false;
    bool flipY = false;
    void Fields(FieldVisitor& v) override;
    Bounds bounds() const override;
    static void Describe(ComponentTypeInfo& info);
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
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
