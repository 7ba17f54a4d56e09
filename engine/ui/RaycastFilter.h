#pragma once
#include "engine/core/Math.h"

namespace engine {

// A component that narrows where its object's graphic takes pointers (a cut-out in a mask): the
// raycaster asks it before the graphic counts as hit.
class RaycastFilter {
public:
    virtual ~RaycastFilter() = default;
    // False: a pointer at this screen point passes through the object's graphic.
    virtual bool IsRaycastLocationValid(const Vector2& screenPoint) const = 0;
};

} // namespace engine
