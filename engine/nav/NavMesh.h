#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class NavMeshData;

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

// A path as its corner points, start and end included.
class NavMeshPath {
public:
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

    void ClearCorners() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
    float Length() const;
};

struct NavMeshHit {
    Vector3 position;
    Vector3 normal;
    float distance = 0;
    bool hit = false;
};

// Queries on the world's navigation mesh: the one built from every enabled NavMeshSurface, with
// the enabled NavMeshObstacles cut out. A change of obstacles is taken in before the next query or
// agent step. All calls are for the main thread.
class NavMesh {
public:
    // Nearest point of the mesh within maxDistance of the position.
    static bool SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance);
    // A path between the points nearest to source and target; partial when the target cannot be
    // reached (it then ends as near as the mesh allows). False with an invalid path when either end
    // is not near the mesh.
    static bool CalculatePath(const Vector3& source, const Vector3& target, NavMeshPath& path);
    // Walks the mesh surface from source toward target; true when an edge stops it first, with the
    // stopping point and the edge's normal in hit.
    static bool Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit);

    // The current mesh, or null when there is none.
    static std::shared_ptr<const NavMeshData> data();
    // Number of times the world's mesh was built (tests and tools see rebuilds happen).
    static int buildCount();

    // Registers NavMeshAgent, NavMeshObstacle and NavMeshSurface for templates.
    static void RegisterComponentTypes();
};

} // namespace engine
