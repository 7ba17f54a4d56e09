// The toolbox's geometry and ray casts. World space, y up, angles in degrees.
#include <cmath>
#include <unordered_set>

#include "engine/anim/LineRenderer.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "framework/tools/ExTools.h"

namespace Vrel {

using engine::Collider;
using engine::Quaternion;
using engine::RaycastHit;
using engine::Vector2;
using engine::Vector3;

// Compass bearing from self to target on the ground, height ignored: 0 is +z, 90 is +x, and the
// result stays in [0, 360). A target straight along -x gives atan2 = -90, so 270. Points that
// coincide on the ground give 0.
float ExTools::GetAngle(const Vector3& self, const Vector3& target) {
    const Vector3 d(target.x - self.x, 0, target.z - self.z);
    if (d.sqrMagnitude() < 1e-12f) return 0;
    float deg = std::atan2(d.x, d.z) * 57.29578f;
    if (deg < 0) deg += 360;
    // A tiny negative angle plus 360 can round to exactly 360, which GetMapCoordinateOffsetByAngle
    // would reject.
    return deg >= 360 ? 0 : deg;
}

float ExTools::GetAngle(const engine::Transform* self, const engine::Transform* target) {
    return GetAngle(self->position(), target->position());
}

float ExTools::GetAngle(const Vector3& from, const Vector3& to, const Vector3& normal) {
    // Angle carries no sign; the cross product's side of `normal` supplies it. Forward to right
    // around up gives +90, right to forward gives -90.
    const float a = Vector3::Angle(from, to);
    return Vector3::Dot(Vector3::Cross(from, to), normal) < 0 ? -a : a;
}

// Takes two directions, not two positions as the bearing overload does.
float ExTools::GetAngleLessSemicircle(const Vector3& in, const Vector3& target) {
    return GetAngle(in, target, Vector3::up());
}

float ExTools::AngleSigned(const Vector3& a, const Vector3& b, const Vector3& n) {
    // The lengths of a and b cancel out in atan2, so they need not be normalised; n should be a
    // unit vector perpendicular to both.
    return std::atan2(Vector3::Dot(n, Vector3::Cross(a, b)), Vector3::Dot(a, b)) * 57.29578f;
}

Vector3 ExTools::GetPos(const engine::Transform* t, float y) { return GetPos(t->position(), y); }

Vector2 ExTools::GetMapCoordinateOffsetByAngle(float angle) {
    static const Vector2 steps[8] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
    // Written as a negated range test so that NaN is caught too; (100, 100) marks an angle outside
    // the range.
    if (!(angle >= 0 && angle < 360)) return {100, 100};
    // Sectors begin at their angle rather than being centred on it: 44 still gives (0, 1), 45
    // gives (1, 1). The min keeps the index inside the table if the division rounds up to 8.
    return steps[std::min(7, static_cast<int>(angle / 45.0f))];
}

// Sideways offsets 0.65 apart, spread evenly around 0 from the middle outwards. Three give 0,
// 0.65, -0.65; four give -0.325, 0.325, -0.975, 0.975. A count of 0 or less gives an empty list.
std::vector<float> ExTools::Offset(int count) {
    std::vector<float> out;
    for (int i = 0; i < count; ++i) {
        if (count % 2 == 1) {
            const int m = i == 0 ? 0 : (i - 1) / 2 + 1;
            out.push_back(i % 2 == 1 ? m * 0.65f : m * -0.65f);
        } else {
            const float m = static_cast<float>(i / 2) + 0.5f;
            out.push_back(i % 2 == 0 ? m * -0.65f : m * 0.65f);
        }
    }
    return out;
}

Vector3 ExTools::CalculateCubicBezierPoint(float t, const Vector3& begin, const Vector3& control, const Vector3& end) {
    const float u = 1 - t;
    // One control point makes this a quadratic curve: at t = 0.5 the weights are 0.25, 0.5 and
    // 0.25. t is not clamped, so values outside 0 to 1 run past the ends.
    return begin * (u * u) + control * (2 * u * t) + end * (t * t);
}

int ExTools::get2Pow(int n) {
    // The first power of two above n, and at least 2: 5 gives 8, 8 gives 16, 0 gives 2. Growth
    // stops at 2^30 so the shift can't overflow.
    int p = 2;
    while (p <= n && p < (1 << 30)) p <<= 1;
    return p;
}

// ---- ray casts ----

namespace {

// Calls take(hit) for every hit of every ray of the fan, rays in order from -castRange to +castRange.
template <class Take> void Fan(const Vector3& point, const Quaternion& rotation, float castRange, int precision,
                               float length, int mask, bool flip, Take&& take) {
    // the angle step divides by the precision: below 1 it acts as 1
    const int steps = precision < 1 ? 1 : precision;
    for (int i = 0; i <= steps; ++i) {
        // castRange is half the fan's opening, and there is one ray more than steps: 45 with 3
        // steps casts at -45, -15, 15 and 45.
        const float angle = (2 * castRange / steps) * i - castRange;
        const Vector3 dir = (Quaternion::Euler(0, angle, 0) * rotation) * Vector3::forward();
        // Flipped rays cover the same stretch from the far end back towards the point.
        const engine::Ray ray = flip ? engine::Ray(point + dir * length, dir * -1.0f) : engine::Ray(point, dir);
        for (const auto& hit : engine::Physics::RaycastAll(ray, length, mask)) take(hit);
    }
}

} // namespace

std::vector<Collider*> ExTools::SectorRayCast(const Vector3& point, const Quaternion& rotation, float castRange,
                                              int precision, float length, int layerMask, bool flipRayDir) {
    std::vector<Collider*> out;
    std::unordered_set<Collider*> taken;
    Fan(point, rotation, castRange, precision, length, layerMask, flipRayDir, [&](const RaycastHit& h) {
        // The set answers "seen already?", while the vector keeps the order of first hits.
        if (taken.insert(h.collider).second) out.push_back(h.collider);
    });
    return out;
}

std::vector<RaycastHit> ExTools::GetResultsBySectorRayCast(const Vector3& point, const Quaternion& rotation,
                                                           float castRange, int precision, float length, int layerMask,
                                                           bool flipRayDir) {
    std::vector<RaycastHit> out;
    std::unordered_set<Collider*> taken;
    Fan(point, rotation, castRange, precision, length, layerMask, flipRayDir, [&](const RaycastHit& h) {
        // One hit per collider: the first one delivered is kept, even if a later ray hits the same
        // collider closer.
        if (taken.insert(h.collider).second) out.push_back(h);
    });
    return out;
}

bool ExTools::GetHitInfo(const Collider* mainCollider, const Vector3& origin, const Vector3& direction, float distance,
                         int layerMask, RaycastHit& hit, const Collider* containCollider) {
    const Vector3 e = mainCollider ? mainCollider->bounds().extents : Vector3();
    const Vector3 side = Quaternion::Euler(0, 90, 0) * direction;
    const Vector3 up = Quaternion::Euler(90, 0, 0) * direction;
    // Tries the origin first, then starts shifted by the collider's extents, and takes the first
    // that hits. Without a main collider the extents are zero and all seven starts are the same
    // point.
    const Vector3 starts[7] = {origin,
                               origin + direction * e.z,
                               origin - direction * e.z,
                               origin + side * e.x,
                               origin - side * e.x,
                               origin + up * e.y,
                               origin - up * e.y};
    for (const auto& s : starts) {
        RaycastHit h;
        if (!engine::Physics::Raycast(s, direction, h, distance, layerMask)) continue;
        // Only the hit returned for each ray is compared, so another collider in front of the
        // wanted one makes this start fail and the next one is tried.
        if (containCollider && h.collider != containCollider) continue;
        // Written only on success; the caller's hit is untouched when false is returned.
        hit = h;
        return true;
    }
    return false;
}

void ExTools::GetPotsByReflexRay(std::vector<Vector3>& points, const Vector3& begin, const Vector3& direction,
                                 float length, int layerMask, int reflexCount) {
    // Adds the hit points of a bouncing ray to `points` without clearing it or adding `begin`.
    // Each leg gets the full length, and a miss ends the path.
    Vector3 from = begin, dir = direction;
    for (int left = reflexCount;; --left) {
        RaycastHit h;
        if (!engine::Physics::Raycast(from, dir, h, length, layerMask)) return;
        points.push_back(h.point);
        // Tested after the point is added, so a reflexCount of 2 gives up to three points and 0
        // still gives one.
        if (left <= 0) return;
        const Vector3 d = dir.normalized();
        // Mirrors the direction at the surface: heading down and right onto a floor with normal
        // up, only the y part changes sign.
        dir = d - h.normal * (2 * Vector3::Dot(d, h.normal));
        // start a hair off the surface so the next leg does not hit the same point again
        from = h.point + dir * 1e-4f;
    }
}

namespace {

void DrawRays(Vector3 begin, Vector3 end, float width, int precision, int mask, std::vector<Collider*>& out) {
    // Both ends are moved to height 2, so the line's own height plays no part.
    begin.y = end.y = 2;
    const Vector3 along = end - begin;
    const float len = along.magnitude();
    // A segment that was purely vertical has no length left and casts nothing.
    if (len <= 0) return;
    const Vector3 side = Quaternion::Euler(0, 90, 0) * along.normalized();
    // Spreads parallel rays over the width: precision 3 and width 1 give a step of 0.5, so rays
    // run along the middle and 0.5 to either side. The precision must be at least 2 because of
    // this division.
    const float step = width / static_cast<float>(precision - 1);
    for (int k = 0; k < (precision + 1) / 2; ++k) {
        const Vector3 starts[] = {begin + side * (step * k), begin - side * (step * k)};
        for (const Vector3& start : starts) {
            RaycastHit h;
            if (engine::Physics::Raycast(start, along, h, len, mask) &&
                std::find(out.begin(), out.end(), h.collider) == out.end())
                out.push_back(h.collider);
        }
    }
}

// For unit directions this treats bends below about 0.0006 degrees as straight.
bool Differs(const Vector3& a, const Vector3& b) { return Vector3(a - b).sqrMagnitude() >= 1e-10f; }

} // namespace

std::vector<Collider*>* ExTools::PathRay(const engine::LineRenderer* line, int layerMask) {
    if (!line) return nullptr;
    const float width = line->startWidth;
    std::vector<Vector3> points;
    for (int i = 0; i < line->positionCount(); ++i) points.push_back(line->GetPosition(i));
    const int n = static_cast<int>(points.size());
    if (n < 2) return nullptr;
    // Cleared only once the line is known to be usable, so a null return leaves the previous
    // result in place. The next successful call overwrites the list; copy it to keep it.
    colliders.clear();
    Vector3 runStart = points[0];
    Vector3 runDir = Vector3(points[1] - runStart).normalized();
    // Joins segments with the same direction into one run and casts per run. For (0,0,0), (0,0,1),
    // (0,0,2), (1,0,2) the second point is skipped, the bend at the third casts the first run, and
    // the last point casts the second.
    for (int i = 1; i < n; ++i) {
        const Vector3 p = points[i];
        // The last point closes the open run, and must be handled before points[i + 1] is read.
        if (i == n - 1) {
            DrawRays(runStart, p, width, 3, layerMask, colliders);
            break;
        }
        const Vector3 d = Vector3(points[i + 1] - p).normalized();
        if (Differs(d, runDir)) {
            DrawRays(runStart, p, width, 3, layerMask, colliders);
            runStart = p;
            runDir = d;
        }
    }
    return &colliders;
}

} // namespace Vrel
