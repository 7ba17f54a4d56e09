#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Clips its children to its graphic's rectangle (drawing and pointers alike).
class Mask : public Component {
public:
    static constexpr const char* kTypeName = "Mask";
    bool showMaskGraphic = true;
    // Whether a world-space point is inside the clip.
    bool Contains(const Vector2& worldPoint) const;
    void Fields(FieldVisitor& v) override;
};

// Clips its children to its rectangle, without needing a graphic.
class RectMask2D : public Mask {
public:
    static constexpr const char* kTypeName = "RectMask2D";
    static void Describe(ComponentTypeInfo& info);
};

} // namespace engine
