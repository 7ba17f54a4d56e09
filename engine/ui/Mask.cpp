/*
 * Tests points against the mask's own rectangle, with false for an object that has no
 * RectTransform, and declares RectMask2D's base type.
 */
#include "engine/ui/Mask.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool Mask::Contains(const Vector2& p) const {
    auto* rt = dynamic_cast<const RectTransform*>(transform());
    return rt && rt->ContainsWorldPoint(p);
}

void Mask::Fields(FieldVisitor& v) { v("showMaskGraphic", showMaskGraphic); }

void RectMask2D::Describe(ComponentTypeInfo& info) { info.Inherits<Mask>(); }

} // namespace engine
