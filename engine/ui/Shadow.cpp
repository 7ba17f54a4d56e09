/*
 * Passes the effect's settings to the field visitor and mirrors effectDistance into the outline's
 * four offsets.
 */
#include "engine/ui/Shadow.h"

#include <vector>

#include "engine/core/FieldVisitor.h"

namespace engine {

void Shadow::Fields(FieldVisitor& v) {
    v("effectColor", effectColor);
    v("effectDistance", effectDistance);
    v("useGraphicAlpha", useGraphicAlpha);
}

void Outline::Describe(ComponentTypeInfo& info) { info.Inherits<Shadow>(); }

std::vector<Vector2> Outline::Offsets() const {
    Vector2 d = effectDistance;
    // A distance of (1, -1) gives (1, -1), (1, 1), (-1, -1) and (-1, 1).
    return {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
}

} // namespace engine
