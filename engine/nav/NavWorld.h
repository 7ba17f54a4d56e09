#pragma once
// The world's navigation state behind the public nav types; included by engine/nav sources only.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

class NavMeshAgent;
class NavMeshObstacle;
class NavMeshSurface;
class NavMeshData;

class NavWorld {
public:
    static NavWorld& Get();

    void AddAgent(NavMeshAgent& a);
    void RemoveAgent(NavMeshAgent& a);
    void AddObstacle(NavMeshObstacle& o);
    void RemoveObstacle(NavMeshObstacle& o);
    void AddSurface(NavMeshSurface& s);
    void RemoveSurface(NavMeshSurface& s);

    void MarkDirty();
    // Rebuilds now from the surfaces' collected sources and the obstacles; false when no mesh
    // came of it.
    bool Rebuild();
    void EnsureUpToDate();
    // The frame's work: take in moved obstacles and transforms, step the crowd, move transforms.
    void Step(float dt);

    // Null without a mesh.
    const dtNavMeshQuery* query() const { return data_ ? query_.get() : nullptr; }
    const std::shared_ptr<NavMeshData>& data() const { return data_; }
    int buildCount() const { return buildCount_; }
    const dtCrowdAgent* CrowdAgent(const NavMeshAgent& a) const;
    bool FindNearest(const Vector3& p, const Vector3& halfExtents, dtPolyRef& ref, Vector3& out) const;

    // Puts the agent at the mesh point nearest pos (leaving the crowd when there is none); keeps
    // its destination when keepPath.
    bool Place(NavMeshAgent& a, const Vector3& pos, bool keepPath);
    bool RequestTarget(NavMeshAgent& a, const Vector3& target);
    void ResetTarget(NavMeshAgent& a);
    float RemainingDistance(const NavMeshAgent& a) const;

    static Vector3 HalfExtentsFor(const NavMeshAgent& a);
    static const dtQueryFilter& Filter();
    // The agent's path is still being searched.
    static bool Pending(const dtCrowdAgent& ag);

private:
    struct CrowdDeleter {
        void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
    };
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
    };
    std::vector<NavMeshAgent*> agents_;
    std::vector<NavMeshObstacle*> obstacles_;
    std::vector<NavMeshSurface*> surfaces_;
    std::shared_ptr<NavMeshData> data_;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd_;
    int crowdCapacity_ = 0;
    float crowdMaxRadius_ = 0;
    bool dirty_ = false;
    bool rebuilding_ = false;
    int buildCount_ = 0;
    FrameHook hook_; // added again after Engine::Reset

    void EnsureHook();
    void ResetCrowd();
    bool CrowdFits(const NavMeshAgent& a) const;
    void PushParams(NavMeshAgent& a, float maxSpeed, const Vector3* joinAt);
    float SpeedLimit(NavMeshAgent& a, const dtCrowdAgent& ag) const;
    void Leave(NavMeshAgent& a);
};

} // namespace engine
