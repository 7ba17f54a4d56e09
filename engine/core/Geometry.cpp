#include "engine/core/Geometry.h"

#include <cmath>

namespace engine {

void Bounds::SetMinMax(const Vector3& lo, const Vector3& hi) {
    extents = (hi - lo) * 0.5f;
    center = lo + extents;
}

void Bounds::Encapsulate(const Vector3& point) { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }

void Bounds::Encapsulate(const Bounds& other) {
    Encapsulate(other.min());
    Encapsulate(other.max());
}

bool Bounds::Contains(const Vector3& p) const {
    const Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    const Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

bool TestPlanesAABB(const FrustumPlanes& planes, const Bounds& b) {
    for (const Plane& p : planes) {
        // the box corner furthest along the normal
        const float reach = std::abs(p.normal.x) * b.extents.x + std::abs(p.normal.y) * b.extents.y +
                            std::abs(p.normal.z) * b.extents.z;
        if (p.GetDistanceToPoint(b.center) + reach < 0) return false;
    }
    return true;
}

} // namespace engine

namespace engine {

Bounds TransformBounds(const glm::mat4& m, const Bounds& local) {
    // The box around the eight transformed corners: the centre moves as a point, and each world
    // half-extent sums the local ones weighted by the absolute matrix entries (no corner walk).
    const Vector3 c = local.center, e = local.extents;
    float center[3], extents[3];
    for (int i = 0; i < 3; ++i) {
        center[i] = m[0][i] * c.x + m[1][i] * c.y + m[2][i] * c.z + m[3][i];
        extents[i] = std::abs(m[0][i]) * e.x + std::abs(m[1][i]) * e.y + std::abs(m[2][i]) * e.z;
    }
    Bounds b;
    b.center = Vector3(center[0], center[1], center[2]);
    b.extents = Vector3(extents[0], extents[1], extents[2]);
    return b;
}

Bounds BoundsOfPoints(const Vector3* points, size_t count, const Vector3& fallback) {
    Bounds b(count ? points[0] : fallback, Vector3());
    for (size_t i = 1; i < count; ++i) b.Encapsulate(points[i]);
    return b;
}

} // namespace engine
