#pragma once
#include <array>

#include "engine/core/Math.h"

namespace engine {

// An axis-aligned box: centre and half-size.
struct Bounds {
    Vector3 center;
    Vector3 extents;
    Bounds() = default;
    bool operator==(const Bounds& o) const { return center == o.center && extents == o.extents; }
    Bounds(const Vector3& center_, const Vector3& size) : center(center_), extents(size * 0.5f) {}
    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetMinMax(const Vector3& lo, const Vector3& hi);
    void Encapsulate(const Vector3& point);
    void Encapsulate(const Bounds& other);
    void Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }
    bool Contains(const Vector3& point) const;
    bool Intersects(const Bounds& other) const;
};

struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};
    Ray() = default;
    Ray(const Vector3& origin_, const Vector3& direction_) : origin(origin_), direction(direction_.normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Points p with Dot(normal, p) + distance >= 0 lie on the positive side.
struct Plane {
    Vector3 normal{0, 1, 0};
    float distance = 0;
    float GetDistanceToPoint(const Vector3& p) const { return Vector3::Dot(normal, p) + distance; }
};

// The six planes of a view volume (left, right, bottom, top, near, far), normals inward.
using FrustumPlanes = std::array<Plane, 6>;

// Whether the box is at least partly inside the planes (a conservative test, as culling needs).
bool TestPlanesAABB(const FrustumPlanes& planes, const Bounds& bounds);

} // namespace engine

#include <glm/mat4x4.hpp>

namespace engine {
// The box around the eight transformed corners of `local`.
Bounds TransformBounds(const glm::mat4& m, const Bounds& local);
// The box around the points; empty points give a zero box at `fallback`.
Bounds BoundsOfPoints(const Vector3* points, size_t count, const Vector3& fallback);
} // namespace engine
