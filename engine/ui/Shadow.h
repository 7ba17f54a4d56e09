#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// A copy of the object's graphic drawn behind it, shifted by effectDistance, in effectColor.
class Shadow : public Component {
public:
    static constexpr const char* kTypeName = "Shadow";
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
    // Multiply the effect's alpha by the graphic's.
    bool useGraphicAlpha = true;

    // Offsets of the copies drawn behind the graphic.
    virtual std::vector<Vector2> Offsets() const { return {effectDistance}; }
    void Fields(FieldVisitor& v) override;
};

// Four copies around the graphic (a shadow at each diagonal), drawn as an outline.
class Outline : public Shadow {
public:
    static constexpr const char* kTypeName = "Outline";
    static void Describe(ComponentTypeInfo& info);
    std::vector<Vector2> Offsets() const override;
};

} // namespace engine
