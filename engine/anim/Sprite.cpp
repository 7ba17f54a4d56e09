/*
 * Works out the world boxes of sprites and world text, which the visibility test in Renderer uses.
 * Both build a flat local box shifted by the pivot or anchor, then transform it to world space.
 */
#include "engine/anim/Sprite.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

void SpriteRenderer::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    v("sprite", sprite);
    v("color", color);
    v("drawMode", drawMode);
    v("size", size);
    v("flipX", flipX);
    v("flipY", flipY);
}

void SpriteRenderer::Describe(ComponentTypeInfo& info) { info.Inherits<Renderer>(); }

Bounds SpriteRenderer::bounds() const {
    auto* self = const_cast<SpriteRenderer*>(this);
    const Sprite* s = self->sprite.get();
    Vector2 sz = size;
    Vector2 pivot{0.5f, 0.5f};
    // Sliced or tiled sprites, and those without an image, use `size` around a central pivot.
    if (drawMode == SpriteDrawMode::Simple && s) {
        sz = s->worldSize();
        pivot = s->pivot;
    }
    // Distance from the pivot to the middle of the box: pivot (0, 0) with size 2 by 1 gives (1,
    // 0.5).
    const Vector3 center((0.5f - pivot.x) * sz.x, (0.5f - pivot.y) * sz.y, 0);
    return TransformBounds(transform()->localToWorldMatrix(), Bounds(center, Vector3(sz.x, sz.y, 0)));
}

void TextMesh::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    v("text", text);
    v("fontSize", fontSize);
    v("characterSize", characterSize);
    v("color", color);
    v("anchor", anchor);
}

void TextMesh::Describe(ComponentTypeInfo& info) { info.Inherits<Renderer>(); }

Vector2 TextMesh::worldSize() const {
    const float cell = characterSize * static_cast<float>(fontSize) / 10.0f;
    // Empty text still counts as one line: it has height but no width.
    int lines = 1, longest = 0, current = 0;
    for (unsigned char c : text) {
        if (c == '\n') {
            ++lines;
            current = 0;
            continue;
        }
        if ((c & 0xC0) != 0x80) longest = std::max(longest, ++current); // count code points
    }
    return {cell * longest, cell * lines};
}

Bounds TextMesh::bounds() const {
    const Vector2 sz = worldSize();
    const int a = static_cast<int>(anchor);
    // The anchor counts along rows of three from the top: 0 gives (0, 1), 4 gives (0.5, 0.5) and 8
    // gives (1, 0).
    const float px = (a % 3) * 0.5f, py = 1.0f - (a / 3) * 0.5f; // anchor point within the box
    const Vector3 center((0.5f - px) * sz.x, (0.5f - py) * sz.y, 0);
    return TransformBounds(transform()->localToWorldMatrix(), Bounds(center, Vector3(sz.x, sz.y, 0)));
}

} // namespace engine
