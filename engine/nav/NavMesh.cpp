/*
 * Answers nearest-point, path and raycast queries on the shared navigation mesh in NavWorld, using
 * Detour. Each query first brings the mesh up to date, then moves its starting point onto a
 * polygon, and only then runs. Results go into the caller's object, which is reset first so that
 * nothing from an earlier query survives a failure.
 */
#include "engine/nav/NavMesh.h"

#include <DetourCommon.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavWorld.h"

namespace engine {

namespace {
// Limits the polygons of a route and also the corners of the straightened path.
constexpr int kMaxPolys = 512;
// How far off the mesh a path's ends may lie.
const Vector3 kPathExtents{2.0f, 4.0f, 2.0f};
} // namespace

float NavMeshPath::Length() const {
    float d = 0;
    // Starting at 1 makes an empty or single-corner path 0 long. Corners (0,0,0), (3,0,0), (3,0,4)
    // give 3 + 4 = 7.
    for (size_t i = 1; i < corners.size(); ++i) d += Vector3::Distance(corners[i - 1], corners[i]);
    return d;
}

bool NavMesh::SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance) {
    auto& w = NavWorld::Get();
    w.EnsureUpToDate();
    hit = {};
    dtPolyRef ref;
    Vector3 p;
    // Written as a negated >= so that NaN is refused along with negative distances.
    if (!(maxDistance >= 0) || !w.FindNearest(sourcePosition, {maxDistance, maxDistance, maxDistance}, ref, p))
        return false;
    const float d = Vector3::Distance(sourcePosition, p);
    // The search extents apply per axis, so a point can be found yet be too far: with 1 allowed,
    // an offset of (0.9, 0.9, 0) is about 1.27 away.
    if (d > maxDistance) return false;
    hit.position = p;
    hit.normal = Vector3::up();
    hit.distance = d;
    hit.hit = true;
    return true;
}

bool NavMesh::CalculatePath(const Vector3& source, const Vector3& target, NavMeshPath& path) {
    auto& w = NavWorld::Get();
    w.EnsureUpToDate();
    path.ClearCorners();
    const dtNavMeshQuery* q = w.query();
    dtPolyRef startRef, endRef;
    Vector3 start, end;
    if (!q || !w.FindNearest(source, kPathExtents, startRef, start) ||
        !w.FindNearest(target, kPathExtents, endRef, end))
        return false;
    dtPolyRef polys[kMaxPolys];
    int npolys = 0;
    if (dtStatusFailed(
            q->findPath(startRef, endRef, &start.x, &end.x, &NavWorld::Filter(), polys, &npolys, kMaxPolys)) ||
        npolys == 0)
        return false;
    // A path that stops short ends at the point of its last polygon nearest the target.
    Vector3 last = end;
    // Detour also succeeds when the target cannot be reached or the route does not fit in the
    // array; the last polygon then differs from the target's.
    const bool partial = polys[npolys - 1] != endRef;
    if (partial) q->closestPointOnPoly(polys[npolys - 1], &end.x, &last.x, nullptr);
    float straight[kMaxPolys * 3];
    int n = 0;
    if (dtStatusFailed(
            q->findStraightPath(&start.x, &last.x, polys, npolys, straight, nullptr, nullptr, &n, kMaxPolys)) ||
        n == 0)
        return false;
    for (int i = 0; i < n; ++i) path.corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

bool NavMesh::Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit) {
    auto& w = NavWorld::Get();
    w.EnsureUpToDate();
    hit = {};
    const dtNavMeshQuery* q = w.query();
    dtPolyRef startRef;
    Vector3 start;
    if (!q || !w.FindNearest(source, kPathExtents, startRef, start)) return false;
    float t = 0, normal[3] = {0, 0, 0};
    dtPolyRef polys[kMaxPolys];
    int npolys = 0;
    if (dtStatusFailed(
            q->raycast(startRef, &start.x, &target.x, &NavWorld::Filter(), &t, normal, polys, &npolys, kMaxPolys)))
        return false;
    // Detour reports a huge t when no wall was hit. The result is false and hit.hit stays false,
    // but position and distance are filled in.
    if (t > 1.0f) { // reached the target unhindered
        hit.position = target;
        hit.distance = Vector3::Distance(start, target);
        return false;
    }
    // t is the fraction of the way to the target: from x = 0 to x = 10, t = 0.25 stops at 2.5.
    hit.position = Vector3::Lerp(start, target, t);
    hit.distance = Vector3::Distance(start, hit.position);
    hit.normal = Vector3(normal[0], normal[1], normal[2]);
    hit.hit = true;
    return true;
}

std::shared_ptr<const NavMeshData> NavMesh::data() {
    NavWorld::Get().EnsureUpToDate();
    return NavWorld::Get().data();
}

// Unlike data(), this does not bring the mesh up to date first.
int NavMesh::buildCount() { return NavWorld::Get().buildCount(); }

void NavMesh::RegisterComponentTypes() {
    ComponentRegistry::Ensure<NavMeshAgent>();
    ComponentRegistry::Ensure<NavMeshObstacle>();
    ComponentRegistry::Ensure<NavMeshSurface>();
}

} // namespace engine
