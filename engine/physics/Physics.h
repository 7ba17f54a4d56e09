#pragma once
// The 3D physics facade: world settings, the layer collision matrix and scene queries. The world
// itself steps in the engine's fixed step; colliders and rigid bodies join it while enabled.
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

struct Physics {
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
    static constexpr int kAllLayers = ~0;

    static Vector3 gravity();
    static void setGravity(const Vector3& g);
    // Queries report triggers unless told otherwise (default true).
    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool on);
    // Queries first push moved transforms into the world (default true). Off, they see the world
    // as the last step or SyncTransforms left it.
    static bool autoSyncTransforms();
    static void setAutoSyncTransforms(bool on);
    static void SyncTransforms();

    // The collision matrix: layers a and b (0..31) stop touching and raising events.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);

    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
                        int layerMask = kDefaultRaycastLayers, QueryTriggerInteraction q = {});
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction q = {});
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int layerMask = kDefaultRaycastLayers, QueryTriggerInteraction q = {});
    // Every collider the ray crosses, nearest first (one hit per collider).
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                              int layerMask = kDefaultRaycastLayers, QueryTriggerInteraction q = {});

    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = kAllLayers,
                                                QueryTriggerInteraction q = {});
    static std::vector<Collider*> OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius,
                                                 int layerMask = kAllLayers, QueryTriggerInteraction q = {});
    static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& orientation = Quaternion::identity(),
                                             int layerMask = kAllLayers, QueryTriggerInteraction q = {});
    static bool CheckSphere(const Vector3& center, float radius, int layerMask = kDefaultRaycastLayers,
                            QueryTriggerInteraction q = {});

    // Sweeps: the first collider the moving shape touches. A shape that starts inside a collider
    // does not report it.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = Mathf::Infinity, int layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction q = {});
    static std::vector<RaycastHit> SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                                 float maxDistance = Mathf::Infinity,
                                                 int layerMask = kDefaultRaycastLayers, QueryTriggerInteraction q = {});
    static bool CapsuleCast(const Vector3& point0, const Vector3& point1, float radius, const Vector3& direction,
                            RaycastHit& hit, float maxDistance = Mathf::Infinity, int layerMask = kDefaultRaycastLayers,
                            QueryTriggerInteraction q = {});
    static bool BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction, RaycastHit& hit,
                        const Quaternion& orientation = Quaternion::identity(), float maxDistance = Mathf::Infinity,
                        int layerMask = kDefaultRaycastLayers, QueryTriggerInteraction q = {});

    // One step of the world (the engine calls it in every fixed step; tests and tools may too).
    static void Simulate(float step);
    // Makes the component types known by name (templates); the world also does it when it starts.
    static void RegisterComponentTypes();
    // Whether some collider of the world is on a layer of the mask: a query of the mask can meet
    // nothing otherwise.
    static bool AnyColliderOnLayers(int layerMask);
    // Colliders and rigid bodies now in the world.
    static int colliderCount();
    static int bodyCount();
};

// Queries made in its scope read the world as the last step (or SyncTransforms) left it instead of
// first pushing every transform moved since, which walks every collider. For queries whose answer
// cannot depend on those moves: rays against static scenery, contacts handled right after a step.
class SteppedWorldQueries {
public:
    SteppedWorldQueries() : was_(Physics::autoSyncTransforms()) { Physics::setAutoSyncTransforms(false); }
    ~SteppedWorldQueries() { Physics::setAutoSyncTransforms(was_); }
    SteppedWorldQueries(const SteppedWorldQueries&) = delete;
    SteppedWorldQueries& operator=(const SteppedWorldQueries&) = delete;

private:
    bool was_;
};

} // namespace engine
