/*
 * Holds the world's one navigation mesh, the query over it and the Detour crowd that walks on it,
 * and carries the crowd's motion back to transforms. Adding or removing a surface or obstacle only
 * marks the mesh dirty; EnsureUpToDate, called from Step and AddAgent, does the rebuild. Rebuild
 * drops the crowd, swaps the mesh, then makes a new query and a new crowd, because both point into
 * the mesh. An agent's slot_ is its index in the current crowd and -1 while it has no place there,
 * so it is reset whenever the crowd goes.
 */
#include "engine/nav/NavWorld.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {

namespace {

// Size of the query's node pool, which bounds how far a single search can spread.
constexpr int kQueryNodes = 2048;
// Corners that RemainingDistance has room for; a path with more is measured only up to the last
// one kept.
constexpr int kMaxStraight = 256;
// Runs after Update and before animators take the frame's motion.
constexpr int kHookOrder = -100;

void Set(float* d, const Vector3& v) {
    d[0] = v.x;
    d[1] = v.y;
    d[2] = v.z;
}
Vector3 ToVector(const float* s) { return {s[0], s[1], s[2]}; }

// Serves twice: as the transform of a box carve and as the fingerprint Step compares with carved_.
// Size is part of the scale, so resizing an obstacle shows up just like moving it. A capsule is
// scaled by its diameter: radius 0.5 and height 2 give (1, 2, 1).
glm::mat4 CarvePlacement(NavMeshObstacle& o, NavMeshObstacleShape shape, const Vector3& center, const Vector3& size,
                         float radius, float height) {
    // The centre is applied in local space ahead of the size, so the size does not shift it.
    glm::mat4 m = o.transform()->localToWorldMatrix() * glm::translate(glm::mat4(1.0f), glm::vec3(center));
    if (shape == NavMeshObstacleShape::Box) return glm::scale(m, glm::vec3(size));
    return glm::scale(m, glm::vec3(radius * 2, height, radius * 2));
}

} // namespace

NavWorld& NavWorld::Get() {
    // Never destroyed: components held by other statics may leave it late.
    static NavWorld* w = new NavWorld;
    return *w;
}

bool NavWorld::Pending(const dtCrowdAgent& ag) {
    return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// A default filter accepts polygons that have some flag set, at equal cost. The agents keep the
// crowd's filter 0, which is not changed here, so placement and path search agree.
const dtQueryFilter& NavWorld::Filter() {
    static const dtQueryFilter f;
    return f;
}

// The search box grows with the agent but has a floor: radius 0.5 and height 2 give (2, 4, 2),
// radius 1.5 and height 3 give (3, 6, 3).
Vector3 NavWorld::HalfExtentsFor(const NavMeshAgent& a) {
    return {std::max(2.0f, a.radius() * 2), std::max(4.0f, a.height() * 2), std::max(2.0f, a.radius() * 2)};
}

void NavWorld::EnsureHook() {
    hook_.Ensure(
        FramePhase::PostUpdate, [] { NavWorld::Get().Step(Time::deltaTime()); }, kHookOrder);
}

void NavWorld::AddAgent(NavMeshAgent& a) {
    EnsureHook();
    if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end()) agents_.push_back(&a);
    // The agent is already listed, so a rebuild started here counts and places it; Place below
    // then gives up that slot and joins again.
    EnsureUpToDate();
    a.written_ = a.transform()->position();
    // Without a mesh the agent just stays listed, and the next successful rebuild places it.
    if (!data_) return;
    // Capacity and largest radius are fixed when a crowd is made. An agent beyond them needs a new
    // crowd, and ResetCrowd places all listed agents, this one included.
    if (!CrowdFits(a)) {
        ResetCrowd();
        return;
    }
    if (!Place(a, a.written_, false))
        Log::Warning("NavMeshAgent on '" + a.gameObject()->name() + "' is not near the navigation mesh");
}

void NavWorld::RemoveAgent(NavMeshAgent& a) {
    // The crowd slot carries the agent's address as user data, so it is given up together with the
    // list entry.
    Leave(a);
    std::erase(agents_, &a);
}

void NavWorld::AddObstacle(NavMeshObstacle& o) {
    EnsureHook();
    if (std::find(obstacles_.begin(), obstacles_.end(), &o) == obstacles_.end()) obstacles_.push_back(&o);
    MarkDirty();
}

void NavWorld::RemoveObstacle(NavMeshObstacle& o) {
    // Removing an obstacle that was not registered costs no rebuild.
    if (std::erase(obstacles_, &o)) MarkDirty();
}

void NavWorld::AddSurface(NavMeshSurface& s) {
    EnsureHook();
    if (std::find(surfaces_.begin(), surfaces_.end(), &s) == surfaces_.end()) surfaces_.push_back(&s);
    MarkDirty();
}

void NavWorld::RemoveSurface(NavMeshSurface& s) {
    if (std::erase(surfaces_, &s)) MarkDirty();
}

void NavWorld::MarkDirty() { dirty_ = true; }

void NavWorld::EnsureUpToDate() {
    // The flag stops a call made in the middle of a rebuild from starting a second one inside it.
    if (dirty_ && !rebuilding_) Rebuild();
}

bool NavWorld::Rebuild() {
    rebuilding_ = true;
    // Cleared before the work starts, so a MarkDirty during the rebuild survives and leads to
    // another.
    dirty_ = false;
    std::vector<NavMeshBuildSource> sources;
    // Takes what the surfaces collected last; geometry is not gathered again here.
    for (auto* s : surfaces_) sources.insert(sources.end(), s->collected_.begin(), s->collected_.end());
    std::vector<NavMeshBuilder::Carve> carves;
    for (auto* o : obstacles_) {
        // Remembers the placement being cut, so that Step can tell when the obstacle has moved
        // away from it.
        o->carved_ = CarvePlacement(*o, o->shape_, o->center_, o->size_, o->radius_, o->height_);
        NavMeshBuilder::Carve c;
        if (o->shape_ == NavMeshObstacleShape::Box) {
            c.shape = NavMeshBuilder::Carve::Box;
            c.transform = o->carved_;
        } else {
            // Capsules stand upright: a cylinder over the scaled footprint.
            Vector3 s = o->transform()->lossyScale();
            c.shape = NavMeshBuilder::Carve::Cylinder;
            // Uneven scale takes the wider side: radius 0.5 under scale (2, 1, 3) becomes 1.5. The
            // absolute values keep a mirrored object from giving a negative size.
            c.radius = o->radius_ * std::max(std::abs(s.x), std::abs(s.z));
            c.height = o->height_ * std::abs(s.y);
            // The carve is given by its base, not its middle: height 2 around a centre at y = 1
            // starts at y = 0.
            c.bottom = o->transform()->TransformPoint(o->center_) - Vector3(0, c.height * 0.5f, 0);
        }
        carves.push_back(c);
    }
    std::shared_ptr<NavMeshData> built;
    // With no surface left nothing is built and nothing is logged; the old mesh is still dropped
    // below.
    if (!surfaces_.empty()) {
        std::string error;
        built = NavMeshBuilder::Build(surfaces_.front()->settings_, sources, carves, &error);
        if (!built) Log::Error(error + " (on '" + surfaces_.front()->gameObject()->name() + "')");
    }
    ++buildCount_;
    // The crowd refers to the old mesh and goes before data_ is replaced. Its slot numbers mean
    // nothing in the next crowd, so they are reset too.
    crowd_.reset();
    for (auto* a : agents_) a->slot_ = -1;
    data_ = std::move(built);
    if (data_) {
        query_.reset(dtAllocNavMeshQuery());
        // When the query fails the mesh is dropped as well, so query() and data() agree that there
        // is nothing to walk on.
        if (!query_ || dtStatusFailed(query_->init(data_->detourNavMesh(), kQueryNodes))) {
            Log::Error("navigation mesh: no query could be made over the new mesh");
            data_.reset();
        }
    }
    if (data_) ResetCrowd();
    rebuilding_ = false;
    return data_ != nullptr;
}

bool NavWorld::CrowdFits(const NavMeshAgent& a) const {
    // The count includes the agent being added, since AddAgent lists it first. 64 agents fit the
    // smallest crowd; the 65th calls for a new one.
    return crowd_ && static_cast<int>(agents_.size()) <= crowdCapacity_ && a.radius() <= crowdMaxRadius_;
}

void NavWorld::ResetCrowd() {
    crowd_.reset();
    for (auto* a : agents_) a->slot_ = -1;
    if (!data_) return;
    float maxRadius = 1.0f;
    for (auto* a : agents_) maxRadius = std::max(maxRadius, a->radius());
    // Room is left so that not every new agent or larger radius forces a reset: 10 agents get 64
    // places, 65 get 130, and a largest radius of 2 allows growth up to 3.
    crowdCapacity_ = std::max<int>(64, static_cast<int>(agents_.size()) * 2);
    crowdMaxRadius_ = maxRadius * 1.5f;
    crowd_.reset(dtAllocCrowd());
    if (!crowd_ || !crowd_->init(crowdCapacity_, crowdMaxRadius_, data_->detourNavMesh())) {
        Log::Error("navigation: the agents' crowd could not be made");
        crowd_.reset();
        return;
    }
    // Avoidance qualities from low to high.
    static constexpr unsigned char divs[4] = {5, 5, 7, 7}, rings[4] = {2, 2, 2, 3}, depth[4] = {1, 2, 3, 3};
    for (int i = 0; i < 4; ++i) {
        // Fields not set below keep the crowd's defaults. Entry 0 is overwritten on the first
        // pass, which does no harm because the fields set here are set again for each entry.
        dtObstacleAvoidanceParams p = *crowd_->getObstacleAvoidanceParams(0);
        p.velBias = 0.5f;
        p.adaptiveDivs = divs[i];
        p.adaptiveRings = rings[i];
        p.adaptiveDepth = depth[i];
        crowd_->setObstacleAvoidanceParams(i, &p);
    }
    // Agents rejoin where their transforms stand and ask again for the destination they had.
    for (auto* a : agents_) Place(*a, a->transform()->position(), true);
}

void NavWorld::Leave(NavMeshAgent& a) {
    if (a.slot_ >= 0 && crowd_) crowd_->removeAgent(a.slot_);
    a.slot_ = -1;
}

bool NavWorld::FindNearest(const Vector3& p, const Vector3& halfExtents, dtPolyRef& ref, Vector3& out) const {
    // query_ can remain after the mesh is gone, so the test goes through query(), which looks at
    // data_ too.
    if (!query()) return false;
    float c[3], e[3], n[3];
    Set(c, p);
    Set(e, halfExtents);
    ref = 0;
    // The search also succeeds when no polygon lies in the box and then leaves ref at 0, so both
    // are tested. out is written only on success.
    if (dtStatusFailed(query_->findNearestPoly(c, e, &Filter(), &ref, n)) || !ref) return false;
    out = ToVector(n);
    return true;
}

// With joinAt the agent is added to the crowd there and gets its slot; without it the agent's
// present slot is updated.
void NavWorld::PushParams(NavMeshAgent& a, float maxSpeed, const Vector3* joinAt) {
    dtCrowdAgentParams p{};
    p.radius = a.radius_;
    p.height = a.height_;
    p.maxAcceleration = a.acceleration_;
    p.maxSpeed = maxSpeed;
    // Both ranges follow the radius: 0.5 gives 6 for neighbours and 15 for path shortening.
    p.collisionQueryRange = a.radius_ * 12.0f;
    p.pathOptimizationRange = a.radius_ * 30.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (a.avoidance_ != ObstacleAvoidanceType::NoObstacleAvoidance) {
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        // The enum value less one is the index into the four qualities set up in ResetCrowd.
        p.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(a.avoidance_) - 1);
    }
    p.userData = &a;
    if (joinAt) {
        float pos[3];
        Set(pos, *joinAt);
        // addAgent returns -1 when the crowd is full, which Place checks for.
        a.slot_ = crowd_->addAgent(pos, &p);
    } else if (a.slot_ >= 0) {
        crowd_->updateAgentParameters(a.slot_, &p);
    }
    a.appliedMaxSpeed_ = maxSpeed;
    a.paramsDirty_ = false;
}

bool NavWorld::Place(NavMeshAgent& a, const Vector3& pos, bool keepPath) {
    Leave(a);
    // What the transform shows once synced; a later difference is a move from code.
    a.written_ = a.transform()->position();
    if (!crowd_) return false;
    dtPolyRef ref;
    Vector3 onMesh;
    // The old slot is already gone here, so an agent with no mesh nearby stays out of the crowd.
    // Its destination is kept, and a later Place with keepPath can take it up again.
    if (!FindNearest(pos, HalfExtentsFor(a), ref, onMesh)) return false;
    PushParams(a, a.isStopped_ ? 0.0f : a.speed_, &onMesh);
    if (a.slot_ < 0) {
        Log::Error("navigation: the crowd is full; '" + a.gameObject()->name() + "' is left off the mesh");
        return false;
    }
    if (a.updatePosition_) {
        a.transform()->setPosition(onMesh);
        // Read back instead of copying onMesh, because Step compares against what the transform
        // returns.
        a.written_ = a.transform()->position();
    }
    if (keepPath && a.hasDestination_)
        RequestTarget(a, a.destination_);
    else
        a.hasDestination_ = false;
    return true;
}

// True means the request was accepted; the path itself is searched during later crowd updates. The
// stored destination is the nearest mesh point, not the point asked for.
bool NavWorld::RequestTarget(NavMeshAgent& a, const Vector3& target) {
    if (a.slot_ < 0 || !crowd_) return false;
    dtPolyRef ref;
    Vector3 onMesh;
    if (!FindNearest(target, HalfExtentsFor(a), ref, onMesh)) return false;
    float t[3];
    Set(t, onMesh);
    if (!crowd_->requestMoveTarget(a.slot_, ref, t)) return false;
    a.destination_ = onMesh;
    a.hasDestination_ = true;
    return true;
}

void NavWorld::ResetTarget(NavMeshAgent& a) {
    if (a.slot_ >= 0 && crowd_) crowd_->resetMoveTarget(a.slot_);
    // Cleared off the mesh too, so that a later Place does not resume the old destination.
    a.hasDestination_ = false;
}

const dtCrowdAgent* NavWorld::CrowdAgent(const NavMeshAgent& a) const {
    if (a.slot_ < 0 || !crowd_) return nullptr;
    return crowd_->getAgent(a.slot_);
}

float NavWorld::RemainingDistance(const NavMeshAgent& a) const {
    const dtCrowdAgent* ag = CrowdAgent(a);
    if (!ag || !a.hasDestination_) return 0.0f;
    // Infinity while the path is still searched keeps a caller from taking "not known yet" for
    // "arrived", which 0 would suggest.
    if (Pending(*ag)) return std::numeric_limits<float>::infinity();
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return 0.0f;
    const int npath = ag->corridor.getPathCount();
    if (npath <= 0) return 0.0f;
    float straight[kMaxStraight * 3];
    int n = 0;
    // The corridor is a list of polygons; this turns it into corner points.
    if (dtStatusFailed(query_->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(), npath,
                                                straight, nullptr, nullptr, &n, kMaxStraight)))
        return 0.0f;
    float d = 0;
    // Adds up the legs: corners (0,0,0), (3,0,0) and (3,0,4) give 3 + 4 = 7.
    for (int i = 1; i < n; ++i) d += dtVdist(&straight[(i - 1) * 3], &straight[i * 3]);
    return d;
}

// Brakes by lowering the crowd's maximum speed near the goal. With speed 4, acceleration 8 and
// stopping distance 0.5 the braking range is 16 / 16 + 0.5 = 1.5; at distance 1 the limit is
// sqrt(2 * 8 * 0.5), about 2.83, and at 0.5 it is 0.
float NavWorld::SpeedLimit(NavMeshAgent& a, const dtCrowdAgent& ag) const {
    if (a.isStopped_) return 0.0f;
    if (!a.hasDestination_ || ag.targetState != DT_CROWDAGENT_TARGET_VALID) return a.speed_;
    // Distance to the goal from the corners the crowd keeps; past them, the whole path.
    float d = 0;
    const float* prev = ag.npos;
    for (int i = 0; i < ag.ncorners; ++i) {
        d += dtVdist(prev, &ag.cornerVerts[i * 3]);
        prev = &ag.cornerVerts[i * 3];
    }
    const bool endInSight = ag.ncorners == 0 || (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END);
    const float brake = a.autoBraking_ && a.acceleration_ > 0
                            ? a.speed_ * a.speed_ / (2 * a.acceleration_) + a.stoppingDistance_
                            : a.stoppingDistance_;
    if (!endInSight) {
        // The known corners alone already lie beyond the braking range, so the costlier whole-path
        // measure is not needed.
        if (d > brake) return a.speed_;
        d = RemainingDistance(a);
    }
    if (d <= a.stoppingDistance_) return 0.0f;
    if (!a.autoBraking_ || a.acceleration_ <= 0) return a.speed_;
    return std::min(a.speed_, std::sqrt(2 * a.acceleration_ * (d - a.stoppingDistance_)));
}

void NavWorld::Step(float dt) {
    // Obstacles moved since the mesh was cut rebuild it.
    for (auto* o : obstacles_)
        if (CarvePlacement(*o, o->shape_, o->center_, o->size_, o->radius_, o->height_) != o->carved_) {
            dirty_ = true;
            break;
        }
    EnsureUpToDate();
    if (!crowd_) return;
    for (auto* a : agents_)
        if (a->radius_ > crowdMaxRadius_) {
            ResetCrowd(); // a grown agent needs wider neighbour queries
            break;
        }
    // ResetCrowd can fail and leave no crowd.
    if (!crowd_) return;
    // A copy keeps the loops intact if agents_ changes while transforms are written.
    auto agents = agents_;
    for (auto* a : agents) {
        const Vector3 now = a->transform()->position();
        if (now != a->written_) {
            // Moved from code, or still off the mesh and moved: join at the new place.
            Place(*a, now, true);
            if (a->slot_ < 0) continue;
        }
        if (a->slot_ < 0) continue;
        const float limit = SpeedLimit(*a, *crowd_->getAgent(a->slot_));
        // Parameters are pushed only after a setting or the speed limit has changed.
        if (a->paramsDirty_ || limit != a->appliedMaxSpeed_) PushParams(*a, limit, nullptr);
    }
    // With time standing still, moves made from code are taken in above, but the crowd does not
    // advance.
    if (dt <= 0) return;
    crowd_->update(dt, nullptr);
    for (auto* a : agents) {
        if (a->slot_ < 0 || a->IsDestroyed()) continue;
        const dtCrowdAgent* ag = crowd_->getAgent(a->slot_);
        Transform* t = a->transform();
        if (a->updatePosition_) {
            t->setPosition(ToVector(ag->npos));
            a->written_ = t->position();
        }
        if (a->updateRotation_ && a->angularSpeed_ > 0) {
            // Height is left out so the agent turns about the vertical axis only. Below a speed of
            // 0.001 the direction means little, and the facing stays as it is.
            Vector3 dir(ag->vel[0], 0, ag->vel[2]);
            if (dir.sqrMagnitude() > 1e-6f)
                t->setRotation(
                    Quaternion::RotateTowards(t->rotation(), Quaternion::LookRotation(dir), a->angularSpeed_ * dt));
        }
    }
}

} // namespace engine
