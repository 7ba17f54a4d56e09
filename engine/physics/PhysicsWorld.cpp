#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

btVector3 B(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 V(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion B(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion Q(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
btTransform PoseOf(const Transform* t) { return btTransform(B(t->rotation()), B(t->position())); }

// Separation up to which two shapes count as touching; triggers need a real overlap (<= 0).
constexpr float kContactSlop = 1e-3f;
constexpr float kFarAway = 1e6f;
constexpr int kColliderObject = 1;
constexpr int kBodyObject = 2;

// Placement stamps: cheap to compute, they change whenever this transform or one above it moved
// (versions) or the chain of parents changed (pointers).
struct Stamps {
    uint64_t chain, version;
};
// Both in one climb of the parents.
Stamps StampsOf(const Transform* t) {
    uint64_t chain = 7, version = 1469598103934665603ull;
    for (; t; t = t->parent()) {
        const auto at = reinterpret_cast<uintptr_t>(t);
        chain = (chain ^ at) * 1099511628211ull;
        version = (version ^ (at + (static_cast<uint64_t>(t->version()) << 20))) * 1099511628211ull;
    }
    return {chain, version};
}
uint64_t VersionStamp(const Transform* t) { return StampsOf(t).version; }

struct Settings {
    Vector3 gravity{0, -9.81f, 0};
    std::array<uint32_t, 32> collides;
    bool queriesHitTriggers = true;
    bool autoSync = true;
    Settings() { collides.fill(~0u); }
};
Settings& S() {
    static Settings s;
    [[maybe_unused]] static const bool kept = StateRegistry::Keep(StateLayer::Engine, "engine::Physics settings", s);
    return s;
}

// What the shape was built from; a difference means a rebuild.
struct ShapeKey {
    int type = -1;
    Vector3 center, size, scale;
    float radius = 0, height = 0;
    int direction = 1;
    bool convex = false;
    uint32_t meshVersion = 0;
    bool operator==(const ShapeKey& o) const {
        return type == o.type && center == o.center && size == o.size && scale == o.scale && radius == o.radius &&
               height == o.height && direction == o.direction && convex == o.convex && meshVersion == o.meshVersion;
    }
};

// Dimensions in world units (scale applied).
struct Dims {
    Vector3 halfExtents;
    float radius = 0;
    float height = 0; // capsule end to end
    int direction = 1;
};

Dims ScaledDims(const Collider& c, const Vector3& scale) {
    Vector3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    Dims d;
    switch (c.shapeType()) {
    case Collider::Shape::Box: {
        Vector3 size = static_cast<const BoxCollider&>(c).size();
        d.halfExtents = Vector3{std::fabs(size.x) * s.x, std::fabs(size.y) * s.y, std::fabs(size.z) * s.z} * 0.5f;
        break;
    }
    case Collider::Shape::Sphere:
        d.radius = std::fabs(static_cast<const SphereCollider&>(c).radius()) * std::max({s.x, s.y, s.z});
        d.halfExtents = Vector3(d.radius);
        break;
    case Collider::Shape::Capsule: {
        auto& cap = static_cast<const CapsuleCollider&>(c);
        d.direction = std::clamp(cap.direction(), 0, 2);
        float axisScale = d.direction == 0 ? s.x : d.direction == 1 ? s.y : s.z;
        float ring = d.direction == 0 ? std::max(s.y, s.z) : d.direction == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
        d.radius = std::fabs(cap.radius()) * ring;
        d.height = std::max(std::fabs(cap.height()) * axisScale, 2 * d.radius);
        d.halfExtents = Vector3(d.radius);
        d.halfExtents[d.direction] = d.height * 0.5f;
        break;
    }
    case Collider::Shape::Mesh: break;
    }
    return d;
}

} // namespace

struct BodyProxy;

// What every sync reads of a proxy fills its first cache line, and the proxy starts on one.
struct alignas(64) ColliderProxy {
    Transform* transform = nullptr; // never changes for a component
    BodyProxy* body = nullptr;      // the rigid body it is attached to
    uint64_t stamp = 0, chain = 0;
    Vector3 keyScale; // key.scale, and whether the key is a mesh's: read by every sync
    bool meshKey = false;
    bool trigger = false;
    bool poseDirty = true, shapeDirty = true, standaloneDirty = true;
    // Set by the collider's setters: its shape, centre or trigger flag may have changed. Until
    // then the sync reads nothing of the collider itself.
    bool settingsChanged = true;
    bool member = false;       // part of that body's shape
    bool onBodyObject = false; // a member on the body's own object, which keeps its place on it
    int layer = 0;
    std::unique_ptr<btCollisionObject> object; // its own object: static, or a trigger riding a body
    Collider* collider = nullptr;
    uint64_t joined = 0; // order of joining the world
    ShapeKey key;
    Ref<Collider> ref;
    int32_t id = 0;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<float> meshVerts;
    std::vector<int> meshIndices;
    btTransform local = btTransform::getIdentity(); // collider frame in its object's frame
    btTransform relToBody = btTransform::getIdentity();
};

struct alignas(64) BodyProxy {
    // What every sync and step reads comes first.
    Transform* transform = nullptr; // the body's object's, never changes for a component
    std::unique_ptr<btRigidBody> body;
    Rigidbody* rb = nullptr;
    uint64_t stamp = 0;
    uint64_t shownStamp = 0; // the stamp of the pose shown between the last two simulated ones
    // Set by the body's setters: mass, gravity, kinematics, constraints or sleep may have changed.
    bool paramsChanged = true;
    bool dirty = true;
    bool hasMove = false;
    bool hasPoses = false; // interpolation: prevPose and simPose hold the last two simulated poses
    struct Params {
        float mass;
        bool kinematic, gravity;
        int constraints;
        float sleep;
        bool operator==(const Params&) const = default;
    } params{};
    int32_t id = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::vector<ColliderProxy*> members;
    std::vector<ColliderProxy*> attached;            // every collider whose body this is, in no order
    btTransform offset = btTransform::getIdentity(); // body frame in the object's frame
    uint32_t layers = 0, collides = 0;
    bool allTriggers = false;
    btVector3 preVelocity{0, 0, 0};
    btTransform move = btTransform::getIdentity();
    btTransform prevPose = btTransform::getIdentity(), simPose = btTransform::getIdentity();
};

namespace {

BodyProxy::Params ParamsOf(const Rigidbody& rb) {
    return {rb.mass(), rb.isKinematic(), rb.useGravity(), rb.constraints(), rb.sleepThreshold()};
}

uint32_t CollideMaskOfLayers(uint32_t layers) {
    uint32_t m = 0;
    for (int i = 0; i < 32; ++i)
        if (layers & (1u << i)) m |= S().collides[static_cast<size_t>(i)];
    return m;
}

struct Side {
    uint32_t layers = 0, collides = 0;
    const BodyProxy* body = nullptr; // attached body
    bool dynamic = false, trigger = false;
};

Side SideOf(const btCollisionObject* o) {
    Side s;
    if (o->getUserIndex() == kColliderObject) {
        auto* p = static_cast<const ColliderProxy*>(o->getUserPointer());
        s.layers = 1u << p->layer;
        s.collides = S().collides[static_cast<size_t>(p->layer)];
        s.body = p->body;
        s.trigger = p->trigger;
    } else if (o->getUserIndex() == kBodyObject) {
        auto* b = static_cast<const BodyProxy*>(o->getUserPointer());
        s.layers = b->layers;
        s.collides = b->collides;
        s.body = b;
        s.dynamic = !b->params.kinematic;
        s.trigger = b->allTriggers;
    }
    return s;
}

// The usual rules: layers that collide, at least one rigid body, and for solid contacts at least
// one body that is not kinematic. Parts of one body never pair.
uint64_t gPairChecks = 0;

struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        ++gPairChecks;
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        Side a = SideOf(o0), b = SideOf(o1);
        if (!(a.layers & b.collides) || !(b.layers & a.collides)) return false;
        if (!a.body && !b.body) return false;
        if (a.body && a.body == b.body) return false;
        return a.dynamic || b.dynamic || a.trigger || b.trigger;
    }
};

// Parts of a compound body pair only when their own layers collide.
bool ChildShapesPair(const btCollisionShape* s0, const btCollisionShape* s1) {
    auto* p0 = static_cast<const ColliderProxy*>(s0->getUserPointer());
    auto* p1 = static_cast<const ColliderProxy*>(s1->getUserPointer());
    if (!p0 || !p1) return true;
    return (S().collides[static_cast<size_t>(p0->layer)] >> p1->layer) & 1u;
}

struct PairKey {
    int32_t a, b;
    auto operator<=>(const PairKey&) const = default;
};

enum class EventKind : uint8_t { Enter, Stay, Exit };

// Two colliders in touch, kept in a vector sorted by key. Contact points live in the world's pool
// for the step that found them; a pair carried over as an exit has none.
struct PairState {
    PairKey key;
    Ref<Collider> a, b;
    bool trigger = false;
    bool gone = false; // a collider left during delivery; its exit is queued
    EventKind kind = EventKind::Enter;
    uint32_t first = 0, count = 0; // its points in World::contacts, normals from b towards a
    Vector3 va, vb;
};

// One run of touching points of a manifold that belong to one pair, in manifold order.
struct ContactRun {
    PairKey key;
    uint32_t order;
    ColliderProxy* pa;
    ColliderProxy* pb;
    bool trigger;
    uint32_t first, count; // in World::runPoints
};

} // namespace

// Static colliders get their box when they are placed or moved (Sync); the step refreshes only the
// boxes of what can move and saves the state only of the bodies, so a large static arena costs the
// step nothing.
struct DynamicsWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            if (o->isStaticObject() && o->getUserIndex() == kColliderObject) continue;
            if (m_forceUpdateAllAabbs || o->isActive()) updateSingleAabb(o);
        }
    }
    // Only bodies can be kinematic: the standing colliders need not be visited for it.
    void saveKinematicState(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
                body->saveKinematicState(timeStep);
        }
    }
};

// Bullet keeps two trees: proxies that moved lately and resting ones, and pairs the first with
// itself and with the second. A standing collider (no body) can never pair with another, so it
// lives in the resting tree from the start and stays there when code moves it: a pile of them on
// one spot then costs a check per pile member and moving thing, never one per two of them. All
// that can move has its box refreshed every step (the world updates every box but the standing
// ones) and so stays in the first tree, where it meets them.
namespace {
struct Broadphase : btDbvtBroadphase {
    static bool Standing(const btBroadphaseProxy* p) {
        auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        return o && o->getUserIndex() == kColliderObject && o->isStaticObject();
    }
    static void Unlink(btDbvtProxy* item, btDbvtProxy*& list) {
        if (item->links[0])
            item->links[0]->links[1] = item->links[1];
        else
            list = item->links[1];
        if (item->links[1]) item->links[1]->links[0] = item->links[0];
    }
    static void Link(btDbvtProxy* item, btDbvtProxy*& list) {
        item->links[0] = nullptr;
        item->links[1] = list;
        if (list) list->links[0] = item;
        list = item;
    }
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int group, int mask, btDispatcher* dispatcher) override {
        auto* p = static_cast<btDbvtProxy*>(
            btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher));
        if (p && Standing(p)) {
            Unlink(p, m_stageRoots[p->stage]);
            m_sets[0].remove(p->leaf);
            ATTRIBUTE_ALIGNED16(btDbvtVolume) box = btDbvtVolume::FromMM(aabbMin, aabbMax);
            p->leaf = InsertResting(box, p);
            p->stage = STAGECOUNT;
            Link(p, m_stageRoots[STAGECOUNT]);
            m_needcleanup = true;
        }
        return p;
    }
    void setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override {
        auto* p = static_cast<btDbvtProxy*>(absproxy);
        if (p->stage != STAGECOUNT || !Standing(p)) {
            btDbvtBroadphase::setAabb(absproxy, aabbMin, aabbMax, dispatcher);
            return;
        }
        ATTRIBUTE_ALIGNED16(btDbvtVolume) box = btDbvtVolume::FromMM(aabbMin, aabbMax);
        m_sets[1].remove(p->leaf);
        p->leaf = InsertResting(box, p);
        p->m_aabbMin = aabbMin;
        p->m_aabbMax = aabbMax;
        m_needcleanup = true;
    }
    // Bullet's insertion descends to the child whose centre is nearer and on a tie always to the
    // second, so boxes on one spot grow a chain one node deeper per insert: n of them cost n²/2
    // steps. Here a tie goes either way.
    btDbvtNode* InsertResting(const btDbvtVolume& box, btDbvtProxy* proxy) {
        btDbvt& tree = m_sets[1];
        btDbvtNode* leaf = NewNode(tree, nullptr, proxy);
        leaf->volume = box;
        ++tree.m_leaves;
        if (!tree.m_root) {
            tree.m_root = leaf;
            return leaf;
        }
        // The bits of a well-mixed counter, one per tie: a pile gets the shape of a random trie,
        // whose height stays near twice the log of its size however inserts interleave.
        uint64_t path = ++restingInserts;
        path = (path ^ (path >> 30)) * 0xbf58476d1ce4e5b9ull;
        path = (path ^ (path >> 27)) * 0x94d049bb133111ebull;
        path ^= path >> 31;
        btDbvtNode* at = tree.m_root;
        for (unsigned ties = 0; at->isinternal();) {
            const btScalar d0 = Proximity(box, at->childs[0]->volume);
            const btScalar d1 = Proximity(box, at->childs[1]->volume);
            at = at->childs[d0 < d1 ? 0 : d1 < d0 ? 1 : (path >> (ties++ % 64)) & 1u];
        }
        btDbvtNode* prev = at->parent;
        btDbvtNode* node = NewNode(tree, prev, nullptr);
        Merge(box, at->volume, node->volume);
        node->childs[0] = at;
        node->childs[1] = leaf;
        at->parent = leaf->parent = node;
        if (!prev) {
            tree.m_root = node;
            return leaf;
        }
        prev->childs[prev->childs[1] == at ? 1 : 0] = node;
        for (; prev && !prev->volume.Contain(node->volume); node = prev, prev = prev->parent)
            Merge(prev->childs[0]->volume, prev->childs[1]->volume, prev->volume);
        return leaf;
    }
    // As Bullet makes its nodes, so that its removal frees these too.
    static btDbvtNode* NewNode(btDbvt& tree, btDbvtNode* parent, void* data) {
        btDbvtNode* n = tree.m_free;
        if (n)
            tree.m_free = nullptr;
        else
            n = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
        n->parent = parent;
        n->childs[1] = nullptr;
        n->data = data;
        return n;
    }
    static int Height(const btDbvtNode* n) {
        return !n ? 0 : n->isleaf() ? 1 : 1 + std::max(Height(n->childs[0]), Height(n->childs[1]));
    }
    uint64_t restingInserts = 0;
};
} // namespace

struct World {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    Broadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    std::vector<std::unique_ptr<ColliderProxy>> colliders; // in the order they joined
    std::vector<std::unique_ptr<BodyProxy>> bodies;
    std::vector<PairState> pairs;        // sorted by key
    std::vector<PairState> pendingExits; // partners of colliders that left
    // step buffers, kept to spare allocations
    std::vector<PairState> previous, exits;
    std::vector<ContactRun> runs;
    std::vector<ContactPoint> runPoints, contacts;
    std::vector<ColliderProxy*> posesLeft;    // within one sync
    std::vector<ColliderProxy*> membersMoved; // within one sync: members off their body's object
    // Triggers riding a body as objects of their own, in joining order; rebuilt when one gains or
    // loses its object or its body.
    std::vector<ColliderProxy*> riders;
    bool ridersDirty = true;
    uint64_t layersSeen = ~0ull; // object layer changes as of the last sync
    // The layers some collider of the world is on, as of the last sync: a query whose mask
    // selects none of them has nothing to meet and skips the broadphase.
    uint32_t occupiedLayers = ~0u;
    bool anyShown = false; // some body is shown between its poses
    bool anyPosed = false; // some body kept two poses at the last step
    Collision collision;
    HookId hook = 0, showHook = 0;
    uint64_t syncedChanges = ~0ull;
    uint64_t joins = 0;
    bool structureDirty = true;
    bool stepping = false;

    World() {
        // New pairs are found once a step by walking the trees against each other, rather than
        // by a query from the root for every box that moved.
        broadphase.m_deferedcollide = true;
        // A moving box is stretched ahead along its way by a quarter of its size, so a bullet in
        // flight goes back into the tree less often than every step.
        broadphase.m_prediction = 0.5f;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(B(S().gravity));
        gCompoundChildShapePairCallback = &ChildShapesPair;
    }
    ~World() {
        for (auto& b : bodies)
            if (b->body) world.removeRigidBody(b->body.get());
        for (auto& c : colliders)
            if (c->object) world.removeCollisionObject(c->object.get());
    }
};

namespace {

std::unique_ptr<World>& WorldPtr() {
    static std::unique_ptr<World> w;
    [[maybe_unused]] static const bool kept = StateRegistry::Keep(StateLayer::Engine, "engine::Physics world", w);
    return w;
}

void ShowInterpolated();

World& EnsureWorld() {
    auto& w = WorldPtr();
    if (!w) {
        Physics::RegisterComponentTypes();
        w = std::make_unique<World>();
        w->hook = Engine::AddHook(FramePhase::FixedStep, [] { Physics::Simulate(Time::fixedDeltaTime()); });
        w->showHook = Engine::AddHook(FramePhase::PostUpdate, [] { ShowInterpolated(); });
    }
    return *w;
}

// An empty world is dropped, so that the next scene starts from a fresh, reproducible state.
void DropWorldIfEmpty() {
    auto& w = WorldPtr();
    if (w && !w->stepping && w->colliders.empty() && w->bodies.empty()) {
        Engine::RemoveHook(w->hook);
        Engine::RemoveHook(w->showHook);
        w.reset();
    }
}

btTransform ColliderPose(const ColliderProxy& p) { return PoseOf(p.transform) * p.local; }

void BuildShape(ColliderProxy& p) {
    const Collider& c = *p.collider;
    Vector3 scale = p.key.scale;
    Dims d = ScaledDims(c, scale);
    p.shape.reset();
    p.meshArray.reset();
    switch (c.shapeType()) {
    case Collider::Shape::Box: p.shape = std::make_unique<btBoxShape>(B(d.halfExtents)); break;
    case Collider::Shape::Sphere: p.shape = std::make_unique<btSphereShape>(d.radius); break;
    case Collider::Shape::Capsule: {
        float cyl = std::max(0.0f, d.height - 2 * d.radius);
        if (d.direction == 0)
            p.shape = std::make_unique<btCapsuleShapeX>(d.radius, cyl);
        else if (d.direction == 2)
            p.shape = std::make_unique<btCapsuleShapeZ>(d.radius, cyl);
        else
            p.shape = std::make_unique<btCapsuleShape>(d.radius, cyl);
        break;
    }
    case Collider::Shape::Mesh: {
        auto& m = static_cast<const MeshCollider&>(c);
        const auto& verts = m.vertices();
        const auto& tris = m.triangles();
        bool validTris = tris.size() >= 3 && tris.size() % 3 == 0 && std::all_of(tris.begin(), tris.end(), [&](int i) {
                             return i >= 0 && static_cast<size_t>(i) < verts.size();
                         });
        if (verts.empty()) {
            Log::Error("MeshCollider on '" + c.gameObject()->name() + "' has no vertices; it takes no space");
            p.shape = std::make_unique<btEmptyShape>();
        } else if (p.key.convex || !validTris) {
            if (!p.key.convex)
                Log::Error("MeshCollider on '" + c.gameObject()->name() +
                           "' has triangles that are not index triples into its vertices; using its hull");
            auto hull = std::make_unique<btConvexHullShape>();
            for (auto& v : verts) hull->addPoint(B(Vector3::Scale(v, scale)), false);
            hull->recalcLocalAabb();
            hull->optimizeConvexHull();
            p.shape = std::move(hull);
        } else {
            p.meshVerts.clear();
            for (auto& v : verts) {
                Vector3 s = Vector3::Scale(v, scale);
                p.meshVerts.insert(p.meshVerts.end(), {s.x, s.y, s.z});
            }
            p.meshIndices = tris;
            p.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(tris.size() / 3), p.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
                static_cast<int>(verts.size()), p.meshVerts.data(), 3 * static_cast<int>(sizeof(float)));
            p.shape = std::make_unique<btBvhTriangleMeshShape>(p.meshArray.get(), true);
        }
        break;
    }
    }
    p.shape->setUserPointer(&p);
    p.local = btTransform(btQuaternion::getIdentity(), B(Vector3::Scale(c.center(), scale)));
}

ShapeKey KeyOf(const ColliderProxy& p, const Vector3& scale) {
    const Collider& c = *p.collider;
    ShapeKey k;
    k.type = static_cast<int>(c.shapeType());
    k.center = c.center();
    k.scale = scale;
    switch (c.shapeType()) {
    case Collider::Shape::Box: k.size = static_cast<const BoxCollider&>(c).size(); break;
    case Collider::Shape::Sphere: k.radius = static_cast<const SphereCollider&>(c).radius(); break;
    case Collider::Shape::Capsule: {
        auto& cap = static_cast<const CapsuleCollider&>(c);
        k.radius = cap.radius();
        k.height = cap.height();
        k.direction = cap.direction();
        break;
    }
    case Collider::Shape::Mesh: {
        auto& m = static_cast<const MeshCollider&>(c);
        // moving bodies need a convex shape
        k.convex = m.convex() || (p.body && !p.body->rb->isKinematic());
        k.meshVersion = m.meshVersion();
        break;
    }
    }
    return k;
}

// The proxies and what they point at lie all over the heap: asking for those a few places ahead
// lets a walk's loads overlap instead of stalling one after another.
// Only what the walks read every time: the collider and the body component are read only after
// their setters ran.
void PrefetchParts(const ColliderProxy& p) { __builtin_prefetch(p.transform); }
void PrefetchParts(const BodyProxy& b) { __builtin_prefetch(b.body.get()); }
template <class P> void PrefetchAhead(const std::vector<std::unique_ptr<P>>& v, const std::unique_ptr<P>& at) {
    const size_t i = static_cast<size_t>(&at - v.data());
    if (i + 8 < v.size()) __builtin_prefetch(v[i + 8].get());
    if (i + 4 < v.size()) PrefetchParts(*v[i + 4]);
}

BodyProxy* FindBody(const Transform* t) {
    for (; t; t = t->parent())
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->proxy_) return rb->proxy_;
    return nullptr;
}

// The body a collider belongs to; the body keeps the list, so that building or removing it visits
// only its own colliders, not the world's.
void SetBody(World& w, ColliderProxy& p, BodyProxy* b) {
    w.ridersDirty = true;
    if (p.body) std::erase(p.body->attached, &p);
    p.body = b;
    if (b) b->attached.push_back(&p);
}

void RemoveStandalone(World& w, ColliderProxy& p) {
    if (!p.object) return;
    w.ridersDirty = true;
    w.world.removeCollisionObject(p.object.get());
    p.object.reset();
}

void AddStandalone(World& w, ColliderProxy& p) {
    RemoveStandalone(w, p);
    w.ridersDirty = true;
    p.object = std::make_unique<btCollisionObject>();
    p.object->setCollisionShape(p.shape.get());
    int flags = p.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (p.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    p.object->setCollisionFlags(flags);
    if (p.body) p.object->setActivationState(DISABLE_DEACTIVATION);
    p.object->setWorldTransform(ColliderPose(p));
    p.object->setUserPointer(&p);
    p.object->setUserIndex(kColliderObject);
    w.world.addCollisionObject(p.object.get(), 1, -1);
}

// Takes the body out of the world (keeping its motion on the component) until it is rebuilt.
void Unbuild(World& w, BodyProxy& b) {
    b.dirty = true;
    b.hasPoses = false;
    if (!b.body) return;
    b.rb->velocity_ = V(b.body->getLinearVelocity());
    b.rb->angularVelocity_ = V(b.body->getAngularVelocity());
    w.world.removeRigidBody(b.body.get());
    b.body.reset();
    b.compound.reset();
    for (auto* m : b.members) m->member = false;
    b.members.clear();
}

void ApplyParams(BodyProxy& b) {
    btRigidBody& body = *b.body;
    const Rigidbody& rb = *b.rb;
    int c = rb.constraints();
    body.setLinearFactor(
        btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1, c & FreezePositionZ ? 0 : 1));
    body.setAngularFactor(
        btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1, c & FreezeRotationZ ? 0 : 1));
    float th = std::sqrt(2.0f * std::max(0.0f, rb.sleepThreshold()));
    body.setSleepingThresholds(th, th);
    body.setDamping(0, 0);
}

void Rebuild(World& w, BodyProxy& b) {
    Unbuild(w, b);
    Rigidbody& rb = *b.rb;
    Transform* t = rb.transform();
    std::vector<ColliderProxy*> solid, triggers, mine = b.attached;
    // in the order they joined, as the parts of a compound shape always were
    std::sort(mine.begin(), mine.end(),
              [](const ColliderProxy* x, const ColliderProxy* y) { return x->joined < y->joined; });
    for (ColliderProxy* c : mine) (c->trigger ? triggers : solid).push_back(c);
    b.allTriggers = solid.empty() && !triggers.empty();
    b.members = solid.empty() ? triggers : solid;
    // triggers of a solid body ride along as objects of their own
    if (!solid.empty())
        for (auto* tr : triggers) AddStandalone(w, *tr);
    btTransform objPose = PoseOf(t);
    btTransform inv = objPose.inverse();
    b.layers = 0;
    btCollisionShape* shape = nullptr;
    for (auto* m : b.members) {
        RemoveStandalone(w, *m);
        m->member = true;
        m->onBodyObject = m->transform == t;
        m->relToBody = inv * ColliderPose(*m);
        b.layers |= 1u << m->layer;
    }
    b.collides = CollideMaskOfLayers(b.layers);
    if (b.members.size() == 1) {
        shape = b.members[0]->shape.get();
        b.offset = b.members[0]->relToBody;
    } else if (b.members.size() > 1) {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.members.size()));
        for (auto* m : b.members) b.compound->addChildShape(m->relToBody, m->shape.get());
        shape = b.compound.get();
        b.offset = btTransform::getIdentity();
    } else {
        if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
        shape = b.empty.get();
        b.offset = btTransform::getIdentity();
    }
    b.params = ParamsOf(rb);
    bool kinematic = b.params.kinematic;
    float mass = kinematic ? 0.0f : std::max(b.params.mass, 1e-7f);
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
        if (b.members.empty())
            inertia = btVector3(mass, mass, mass) * 0.4f;
        else
            shape->calculateLocalInertia(mass, inertia);
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_friction = 0.6f;
    b.body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *b.body;
    btTransform pose = objPose * b.offset;
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    int flags = body.getCollisionFlags();
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.allTriggers || b.members.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.setCollisionFlags(flags);
    if (!b.params.gravity) body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setUserPointer(&b);
    body.setUserIndex(kBodyObject);
    ApplyParams(b);
    if (kinematic) {
        body.setActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setLinearVelocity(B(rb.velocity_));
        body.setAngularVelocity(B(rb.angularVelocity_));
    }
    w.world.addRigidBody(&body, 1, -1);
    if (!b.params.gravity) body.setGravity(btVector3(0, 0, 0));
    b.stamp = VersionStamp(t);
    b.dirty = false;
}

// A member below its body's object may have shifted on the body (then the body's shape is built
// again); the bodies' walk need not visit every member for the few that moved. Those whose body
// is to be built anyway are finished with the poses the sync left.
void CheckMovedMembers(World& w) {
    const BodyProxy* invOf = nullptr;
    btTransform inv;
    for (ColliderProxy* m : w.membersMoved) {
        BodyProxy* b = m->body;
        if (!m->member || !b || b->dirty) {
            w.posesLeft.push_back(m);
            continue;
        }
        m->poseDirty = false;
        if (invOf != b) {
            inv = PoseOf(b->transform).inverse();
            invOf = b;
        }
        btTransform rel = inv * ColliderPose(*m);
        if (!(rel.getOrigin() - m->relToBody.getOrigin()).fuzzyZero() ||
            rel.getRotation().angleShortestPath(m->relToBody.getRotation()) > 1e-4f) {
            Unbuild(w, *b);
            invOf = nullptr;
        }
    }
    w.membersMoved.clear();
}

// A body's moves and damping for the coming step.
void PrepareForStep(BodyProxy& b, float dt) {
    if (!b.body) return;
    btRigidBody& body = *b.body;
    if (b.params.kinematic) {
        if (b.hasMove) body.setWorldTransform(b.move);
    } else if (body.isActive()) {
        const Rigidbody& rb = *b.rb;
        float lin = std::max(0.0f, 1.0f - rb.drag() * dt);
        float ang = std::max(0.0f, 1.0f - rb.angularDrag() * dt);
        btVector3 wv = body.getAngularVelocity() * ang;
        float maxW = rb.maxAngularVelocity();
        if (wv.length2() > maxW * maxW) wv = wv.normalized() * maxW;
        body.setLinearVelocity(body.getLinearVelocity() * lin);
        body.setAngularVelocity(wv);
    }
    b.preVelocity = body.getLinearVelocity();
}

// Before a step the boxes of what can move are left to the step, which refreshes them itself,
// and each body is readied for it while the walk is on it (a pass of its own would fetch every
// body again).
void Sync(World& w, bool forStep = false, float stepDt = 0) {
    const uint64_t layersSeen = GameObject::layerChanges();
    uint32_t occupied = 0;
    for (auto& up : w.colliders) {
        PrefetchAhead(w.colliders, up);
        ColliderProxy& p = *up;
        Transform* t = p.transform;
        const auto [chain, stamp] = StampsOf(t);
        if (chain != p.chain) {
            p.chain = chain;
            BodyProxy* b = FindBody(t);
            if (b != p.body) {
                if (p.body) Unbuild(w, *p.body);
                if (b) Unbuild(w, *b);
                SetBody(w, p, b);
                p.standaloneDirty = true;
            }
        }
        Vector3 scale = p.keyScale;
        if (stamp != p.stamp) {
            p.stamp = stamp;
            p.poseDirty = true;
            scale = t->lossyScale();
        }
        const bool settings = p.settingsChanged;
        p.settingsChanged = false;
        // a mesh's key also follows its body's kinematics
        if (settings || !(scale == p.keyScale) || p.meshKey) {
            ShapeKey k = KeyOf(p, scale);
            if (!(k == p.key)) {
                p.key = k;
                p.keyScale = k.scale;
                p.meshKey = k.type == static_cast<int>(Collider::Shape::Mesh);
                p.shapeDirty = true;
            }
        }
        if (settings || layersSeen != w.layersSeen) {
            int layer = std::clamp(p.collider->gameObject()->layer(), 0, 31);
            bool trigger = p.collider->isTrigger();
            if (layer != p.layer || trigger != p.trigger) {
                p.layer = layer;
                p.trigger = trigger;
                p.standaloneDirty = true;
            }
        }
        occupied |= 1u << p.layer;
        if (p.shapeDirty || p.standaloneDirty) {
            // the old shape may still be held by a body or an object
            if (p.body) Unbuild(w, *p.body);
            RemoveStandalone(w, p);
            if (p.shapeDirty) BuildShape(p);
            p.shapeDirty = false;
            p.standaloneDirty = false;
            if (!p.body) AddStandalone(w, p);
            p.poseDirty = false;
        } else if (p.poseDirty && p.object) {
            p.object->setWorldTransform(ColliderPose(p));
            if (!forStep || !p.body) w.world.updateSingleAabb(p.object.get());
            p.poseDirty = false;
        }
        if (p.poseDirty) {
            if (!p.member)
                w.posesLeft.push_back(&p);
            else if (p.onBodyObject)
                p.poseDirty = false;
            else
                w.membersMoved.push_back(&p);
        }
    }
    CheckMovedMembers(w);
    for (auto& up : w.bodies) {
        PrefetchAhead(w.bodies, up);
        BodyProxy& b = *up;
        Transform* t = b.transform;
        const bool params = b.paramsChanged;
        b.paramsChanged = false;
        if (!b.dirty && params && !(ParamsOf(*b.rb) == b.params)) {
            // cheap changes in place, the rest by a rebuild
            auto np = ParamsOf(*b.rb);
            if (np.mass == b.params.mass && np.kinematic == b.params.kinematic && np.gravity == b.params.gravity) {
                b.params = np;
                ApplyParams(b);
                b.body->activate(true);
            } else {
                Unbuild(w, b);
            }
        }
        if (b.dirty) {
            Rebuild(w, b);
        } else if (uint64_t stamp = VersionStamp(t); stamp != b.stamp && stamp != b.shownStamp) {
            b.stamp = stamp;
            b.hasPoses = false; // a teleport: nothing to show between
            btTransform pose = PoseOf(t) * b.offset;
            b.body->setWorldTransform(pose);
            // a kinematic body keeps its last pose so that the step derives its velocity
            if (!b.params.kinematic) b.body->setInterpolationWorldTransform(pose);
            b.body->activate(true);
            if (!forStep) w.world.updateSingleAabb(b.body.get());
        }
        if (forStep) PrepareForStep(b, stepDt);
    }
    // Only the first pass marks poses; what it left (members of bodies, and triggers that a
    // rebuilt body just set riding on their own) is finished here.
    for (ColliderProxy* pp : w.posesLeft) {
        ColliderProxy& p = *pp;
        if (p.poseDirty && p.object) {
            p.object->setWorldTransform(ColliderPose(p));
            if (!forStep || !p.body) w.world.updateSingleAabb(p.object.get());
        }
        p.poseDirty = false;
    }
    w.posesLeft.clear();
    w.layersSeen = layersSeen;
    w.occupiedLayers = occupied;
    w.structureDirty = false;
    w.syncedChanges = Transform::changeCount();
}

void SyncForQuery(World& w) {
    if (!S().autoSync) return;
    if (w.structureDirty || w.syncedChanges != Transform::changeCount() || w.layersSeen != GameObject::layerChanges())
        Sync(w);
}

ColliderProxy* Resolve(const btCollisionObject* o, int index) {
    if (!o) return nullptr;
    if (o->getUserIndex() == kColliderObject) return static_cast<ColliderProxy*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyObject) return nullptr;
    auto* b = static_cast<BodyProxy*>(o->getUserPointer());
    if (b->members.empty()) return nullptr;
    if (b->members.size() > 1 && index >= 0 && static_cast<size_t>(index) < b->members.size())
        return b->members[static_cast<size_t>(index)];
    return b->members[0];
}

template <class Fn> void Guarded(const char* what, Component* c, Fn&& fn) { Guard(GuardPlace{what, c}, fn); }

uint8_t HandlerBit(EventKind kind, bool trigger) {
    if (trigger) return kind == EventKind::Stay ? kHandlesTriggerStay : kHandlesTriggerEnterExit;
    return kind == EventKind::Stay ? kHandlesCollisionStay : kHandlesCollisionEnterExit;
}

bool HasHandler(const GameObject* go, uint8_t bit) {
    for (auto& c : go->components()) {
        const ComponentTypeInfo* info = c->typeInfo();
        if (!info || (info->phases & bit)) return true;
    }
    return false;
}

void CallHandlers(GameObject* go, EventKind kind, bool trigger, Collider* other, const Collision& collision) {
    // a copy: handlers may add or remove components
    auto comps = go->components();
    uint8_t bit = HandlerBit(kind, trigger);
    for (auto& c : comps) {
        if (c->IsDestroyed() || !other->gameObject()) continue;
        if (const ComponentTypeInfo* info = c->typeInfo(); info && !(info->phases & bit)) continue;
        Component* comp = c.get();
        if (trigger) {
            if (kind == EventKind::Enter) Guarded("OnTriggerEnter", comp, [&] { comp->OnTriggerEnter(other); });
            if (kind == EventKind::Stay) Guarded("OnTriggerStay", comp, [&] { comp->OnTriggerStay(other); });
            if (kind == EventKind::Exit) Guarded("OnTriggerExit", comp, [&] { comp->OnTriggerExit(other); });
        } else {
            if (kind == EventKind::Enter) Guarded("OnCollisionEnter", comp, [&] { comp->OnCollisionEnter(collision); });
            if (kind == EventKind::Stay) Guarded("OnCollisionStay", comp, [&] { comp->OnCollisionStay(collision); });
            if (kind == EventKind::Exit) Guarded("OnCollisionExit", comp, [&] { comp->OnCollisionExit(collision); });
        }
    }
}

// Delivers one side of an event to every component of the collider's object and, when the
// collider belongs to a rigid body elsewhere, of the body's object. Objects with no component
// that handles the event are skipped before anything is built for them.
void DeliverSide(World& w, EventKind kind, const PairState& pair, Collider* self, Collider* other, bool sideA) {
    GameObject* own = self->gameObject();
    if (!own || !other->gameObject()) return;
    GameObject* bodyObject = nullptr;
    if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() && rb->gameObject() != own)
        bodyObject = rb->gameObject();
    uint8_t bit = HandlerBit(kind, pair.trigger);
    bool toOwn = own->activeInHierarchy() && HasHandler(own, bit);
    bool toBody = bodyObject && bodyObject->activeInHierarchy() && HasHandler(bodyObject, bit);
    if (!toOwn && !toBody) return;
    // a handler may step queries or raise events of its own: build into a local, reusing the buffer
    Collision collision = std::move(w.collision);
    collision.contacts.clear();
    if (!pair.trigger) {
        collision.collider = other;
        collision.rigidbody = other->attachedRigidbody();
        collision.gameObject = other->gameObject();
        collision.transform = other->transform();
        collision.relativeVelocity = sideA ? pair.vb - pair.va : pair.va - pair.vb;
        for (uint32_t i = 0; i < pair.count; ++i) {
            ContactPoint cp = w.contacts[pair.first + i];
            if (!sideA) cp.normal = -cp.normal;
            cp.thisCollider = self;
            cp.otherCollider = other;
            collision.contacts.push_back(cp);
        }
    }
    if (toOwn) CallHandlers(own, kind, pair.trigger, other, collision);
    if (toBody && bodyObject->activeInHierarchy()) CallHandlers(bodyObject, kind, pair.trigger, other, collision);
    w.collision = std::move(collision);
}

void Deliver(World& w, EventKind kind, const PairState& pair) {
    // colliders destroyed since the contact was seen raise nothing
    Collider* a = pair.a.get();
    Collider* b = pair.b.get();
    if (!a || !b) return;
    DeliverSide(w, kind, pair, a, b, true);
    a = pair.a.get();
    b = pair.b.get();
    if (!a || !b || pair.gone) return;
    DeliverSide(w, kind, pair, b, a, false);
}

// This step's pairs into w.pairs (sorted by key, points in w.contacts, in manifold order within a
// pair), from the narrow-phase points: one run per manifold and pair, sorted, then merged.
void GatherContacts(World& w, std::vector<PairState>& now) {
    w.runs.clear();
    w.runPoints.clear();
    int n = w.dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(i);
        ContactRun* run = nullptr;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            float dist = pt.getDistance();
            if (dist > kContactSlop) continue;
            ColliderProxy* ca = Resolve(m->getBody0(), pt.m_index0);
            ColliderProxy* cb = Resolve(m->getBody1(), pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            bool trigger = ca->trigger || cb->trigger;
            if (trigger && dist > 0) continue;
            bool swap = ca->id > cb->id;
            ColliderProxy* pa = swap ? cb : ca;
            ColliderProxy* pb = swap ? ca : cb;
            if (!run || run->pa != pa || run->pb != pb) {
                w.runs.push_back({PairKey{pa->id, pb->id}, static_cast<uint32_t>(w.runs.size()), pa, pb, trigger,
                                  static_cast<uint32_t>(w.runPoints.size()), 0});
                run = &w.runs.back();
            }
            if (!trigger) {
                ContactPoint cp;
                cp.point = V((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                // the normal on body1 points towards body0
                Vector3 n0 = V(pt.m_normalWorldOnB);
                cp.normal = swap ? -n0 : n0;
                cp.separation = dist;
                w.runPoints.push_back(cp);
                ++run->count;
            }
        }
    }
    std::sort(w.runs.begin(), w.runs.end(), [](const ContactRun& x, const ContactRun& y) {
        return x.key != y.key ? x.key < y.key : x.order < y.order;
    });
    now.clear();
    w.contacts.clear();
    for (const ContactRun& r : w.runs) {
        if (now.empty() || now.back().key != r.key) {
            PairState& s = now.emplace_back();
            s.key = r.key;
            s.a = r.pa->ref;
            s.b = r.pb->ref;
            s.trigger = r.trigger;
            s.first = static_cast<uint32_t>(w.contacts.size());
            s.va = r.pa->body ? V(r.pa->body->preVelocity) : Vector3();
            s.vb = r.pb->body ? V(r.pb->body->preVelocity) : Vector3();
        }
        PairState& s = now.back();
        w.contacts.insert(w.contacts.end(), w.runPoints.begin() + r.first, w.runPoints.begin() + r.first + r.count);
        s.count += r.count;
    }
}

void Step(World& w, float dt) {
    // bodies shown between poses go back to their simulated pose, unless code moved them since
    if (w.anyShown)
        for (auto& up : w.bodies) {
            PrefetchAhead(w.bodies, up);
            BodyProxy& b = *up;
            if (!b.shownStamp) continue;
            Transform* t = b.transform;
            if (VersionStamp(t) == b.shownStamp) {
                t->SetPositionAndRotation(V(b.simPose.getOrigin()), Q(b.simPose.getRotation()));
                b.stamp = VersionStamp(t);
            }
            b.shownStamp = 0;
        }
    w.anyShown = false;
    Sync(w, true, dt);
    w.world.stepSimulation(dt, 0);
    // write poses back; placements set here are already in the world
    w.anyPosed = false;
    for (auto& up : w.bodies) {
        PrefetchAhead(w.bodies, up);
        BodyProxy& b = *up;
        if (!b.body) continue;
        bool moved = b.params.kinematic ? b.hasMove : b.body->isActive();
        b.hasMove = false;
        bool interpolate = !b.params.kinematic && b.rb->interpolation() == RigidbodyInterpolation::Interpolate;
        if (!interpolate) {
            b.hasPoses = false;
        } else if (!moved) {
            b.prevPose = b.simPose;
        }
        if (moved) {
            Transform* t = b.transform;
            btTransform pose = b.body->getWorldTransform() * b.offset.inverse();
            t->SetPositionAndRotation(V(pose.getOrigin()), Q(pose.getRotation()));
            b.stamp = VersionStamp(t);
            if (interpolate) {
                b.prevPose = b.hasPoses ? b.simPose : pose;
                b.simPose = pose;
                b.hasPoses = true;
            }
        }
        w.anyPosed = w.anyPosed || b.hasPoses;
    }
    // Triggers riding a moved body follow it now; the members' stamps are left to the next sync,
    // which finds them moved with their body and changes nothing.
    if (w.ridersDirty) {
        w.riders.clear();
        for (auto& up : w.colliders)
            if (up->body && up->object) w.riders.push_back(up.get());
        w.ridersDirty = false;
    }
    for (ColliderProxy* pp : w.riders) {
        ColliderProxy& p = *pp;
        uint64_t stamp = VersionStamp(p.transform);
        if (stamp == p.stamp) continue;
        p.stamp = stamp;
        p.object->setWorldTransform(ColliderPose(p));
        w.world.updateSingleAabb(p.object.get());
    }
    w.syncedChanges = Transform::changeCount();

    // last step's pairs against this step's, both sorted by key: exits, then enters and stays
    std::swap(w.previous, w.pairs);
    GatherContacts(w, w.pairs);
    w.exits.clear();
    std::swap(w.exits, w.pendingExits);
    size_t k = 0;
    for (PairState& s : w.pairs) {
        while (k < w.previous.size() && w.previous[k].key < s.key) w.exits.push_back(std::move(w.previous[k++]));
        bool known = k < w.previous.size() && w.previous[k].key == s.key;
        if (known) ++k;
        s.kind = known ? EventKind::Stay : EventKind::Enter;
    }
    while (k < w.previous.size()) w.exits.push_back(std::move(w.previous[k++]));
    w.previous.clear();
    for (PairState& e : w.exits) {
        e.kind = EventKind::Exit;
        e.count = 0;
    }
    w.stepping = true;
    for (const PairState& e : w.exits) Deliver(w, EventKind::Exit, e);
    // colliders that leave meanwhile only mark their pairs, so the vector stays put
    for (size_t i = 0; i < w.pairs.size(); ++i)
        if (!w.pairs[i].gone) Deliver(w, w.pairs[i].kind, w.pairs[i]);
    w.stepping = false;
    w.exits.clear();
    std::erase_if(w.pairs, [](const PairState& s) { return s.gone; });
    DropWorldIfEmpty();
}

// After the frame's updates, interpolated bodies show the pose between their last two steps that
// the time since the last step gives. Bullet keeps the simulated pose; the next step puts it back.
void ShowInterpolated() {
    auto& w = WorldPtr();
    if (!w || !w->anyPosed) return; // poses are kept only by steps: none kept, none to show
    double fixedDt = Time::fixedDeltaTime();
    float alpha = fixedDt > 0 ? static_cast<float>((Time::timeAsDouble() - Time::fixedTimeAsDouble()) / fixedDt) : 1;
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    for (auto& up : w->bodies) {
        BodyProxy& b = *up;
        if (!b.hasPoses || !b.body || b.rb->interpolation() != RigidbodyInterpolation::Interpolate) continue;
        if (b.prevPose == b.simPose) continue; // at rest: nothing between
        Transform* t = b.transform;
        uint64_t stamp = VersionStamp(t);
        if (stamp != b.stamp && stamp != b.shownStamp) continue; // code placed it: that wins
        btVector3 p = b.prevPose.getOrigin().lerp(b.simPose.getOrigin(), alpha);
        btQuaternion q = b.prevPose.getRotation().slerp(b.simPose.getRotation(), alpha);
        t->SetPositionAndRotation(V(p), Q(q));
        b.shownStamp = VersionStamp(t);
        w->anyShown = true;
    }
}

} // namespace

// ---- membership -------------------------------------------------------------------------------

uint64_t PhysicsWorld::pairChecks() { return gPairChecks; }

int PhysicsWorld::contactPairs() {
    const auto& w = WorldPtr();
    return w ? w->dispatcher.getNumManifolds() : 0;
}

int PhysicsWorld::restingTreeHeight() {
    const auto& w = WorldPtr();
    return w ? Broadphase::Height(w->broadphase.m_sets[1].m_root) : 0;
}

void PhysicsWorld::AddCollider(Collider* c) {
    if (!c || c->proxy_ || !c->gameObject()) return;
    World& w = EnsureWorld();
    auto p = std::make_unique<ColliderProxy>();
    p->collider = c;
    p->transform = c->transform();
    p->ref = Ref<Collider>(c);
    p->id = c->GetInstanceID();
    p->layer = std::clamp(c->gameObject()->layer(), 0, 31);
    p->trigger = c->isTrigger();
    p->joined = ++w.joins;
    c->proxy_ = p.get();
    w.colliders.push_back(std::move(p));
    w.structureDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    auto& wp = WorldPtr();
    if (!c || !c->proxy_ || !wp) return;
    World& w = *wp;
    ColliderProxy* p = c->proxy_;
    if (p->body) Unbuild(w, *p->body);
    SetBody(w, *p, nullptr);
    RemoveStandalone(w, *p);
    // partners still in the world hear that it left
    bool any = false;
    for (PairState& s : w.pairs)
        if ((s.key.a == p->id || s.key.b == p->id) && !s.gone) {
            PairState& ev = w.pendingExits.emplace_back(s);
            ev.kind = EventKind::Exit;
            ev.count = 0;
            // events of this step still walk the vector: mark now, erase after delivery
            s.gone = true;
            any = true;
        }
    if (any && !w.stepping) std::erase_if(w.pairs, [](const PairState& s) { return s.gone; });
    c->proxy_ = nullptr;
    std::erase_if(w.colliders, [p](auto& u) { return u.get() == p; });
    w.structureDirty = true;
    DropWorldIfEmpty();
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
    if (!rb || rb->proxy_ || !rb->gameObject()) return;
    World& w = EnsureWorld();
    auto b = std::make_unique<BodyProxy>();
    b->rb = rb;
    b->transform = rb->transform();
    b->id = rb->GetInstanceID();
    rb->proxy_ = b.get();
    w.bodies.push_back(std::move(b));
    // Only colliders on its object or below may now belong to it; their owner is looked up again.
    // (Marking every collider made each pooled body that came back cost a walk of the world.)
    std::vector<Transform*> open{rb->transform()};
    while (!open.empty()) {
        Transform* t = open.back();
        open.pop_back();
        for (const auto& comp : t->gameObject()->components())
            if (auto* c = GameObject::As<Collider>(comp.get()); c && c->proxy_) c->proxy_->chain = 0;
        for (int i = 0; i < t->childCount(); ++i) open.push_back(t->GetChild(i));
    }
    w.structureDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
    auto& wp = WorldPtr();
    if (!rb || !rb->proxy_ || !wp) return;
    World& w = *wp;
    BodyProxy* b = rb->proxy_;
    Unbuild(w, *b);
    for (ColliderProxy* c : b->attached) {
        RemoveStandalone(w, *c);
        c->body = nullptr;
        c->chain = 0;
        c->standaloneDirty = true;
    }
    b->attached.clear();
    rb->proxy_ = nullptr;
    std::erase_if(w.bodies, [b](auto& u) { return u.get() == b; });
    w.structureDirty = true;
    DropWorldIfEmpty();
}

// A proxy lives only in a world, so there is none to mark without one.
void PhysicsWorld::Changed(Collider& c) {
    auto& w = WorldPtr();
    if (!w) return;
    if (c.proxy_) c.proxy_->settingsChanged = true;
    w->structureDirty = true;
}
void PhysicsWorld::Changed(Rigidbody& rb) {
    auto& w = WorldPtr();
    if (!w) return;
    if (rb.proxy_) rb.proxy_->paramsChanged = true;
    w->structureDirty = true;
}

// ---- rigid body state -------------------------------------------------------------------------

namespace {
// The body in the world, built now when it joined since the last step.
btRigidBody* Native(const Rigidbody& rb) {
    auto& w = WorldPtr();
    if (!rb.proxy_ || !w) return nullptr;
    if (!rb.proxy_->body || rb.proxy_->dirty) Sync(*w);
    return rb.proxy_ ? rb.proxy_->body.get() : nullptr;
}
} // namespace

Vector3 Rigidbody::velocity() const {
    if (auto* b = Native(*this)) return V(b->getLinearVelocity());
    return velocity_;
}
void Rigidbody::setVelocity(const Vector3& v) {
    velocity_ = v;
    if (auto* b = Native(*this)) {
        b->setLinearVelocity(B(v));
        b->activate(true);
    }
}
Vector3 Rigidbody::angularVelocity() const {
    if (auto* b = Native(*this)) return V(b->getAngularVelocity());
    return angularVelocity_;
}
void Rigidbody::setAngularVelocity(const Vector3& w) {
    angularVelocity_ = w;
    if (auto* b = Native(*this)) {
        b->setAngularVelocity(B(w));
        b->activate(true);
    }
}
Vector3 Rigidbody::position() const { return transform()->position(); }
Quaternion Rigidbody::rotation() const { return transform()->rotation(); }

void Rigidbody::MovePosition(const Vector3& p) {
    btRigidBody* b = isKinematic() ? Native(*this) : nullptr;
    if (!b) {
        transform()->setPosition(p);
        return;
    }
    BodyProxy& bp = *proxy_;
    btTransform cur = bp.hasMove ? bp.move * bp.offset.inverse() : PoseOf(transform());
    cur.setOrigin(B(p));
    bp.move = cur * bp.offset;
    bp.hasMove = true;
}
void Rigidbody::MoveRotation(const Quaternion& q) {
    btRigidBody* b = isKinematic() ? Native(*this) : nullptr;
    if (!b) {
        transform()->setRotation(q);
        return;
    }
    BodyProxy& bp = *proxy_;
    btTransform cur = bp.hasMove ? bp.move * bp.offset.inverse() : PoseOf(transform());
    cur.setRotation(B(q.normalized()));
    bp.move = cur * bp.offset;
    bp.hasMove = true;
}

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    btRigidBody* b = Native(*this);
    if (!b || isKinematic()) return;
    btVector3 v = B(f);
    switch (mode) {
    case ForceMode::Force: b->applyCentralForce(v); break;
    case ForceMode::Acceleration: b->applyCentralForce(v * mass()); break;
    case ForceMode::Impulse: b->applyCentralImpulse(v); break;
    case ForceMode::VelocityChange: b->applyCentralImpulse(v * mass()); break;
    }
    b->activate(true);
}
void Rigidbody::AddRelativeForce(const Vector3& f, ForceMode mode) {
    AddForce(transform()->TransformDirection(f), mode);
}
void Rigidbody::AddForceAtPosition(const Vector3& f, const Vector3& p, ForceMode mode) {
    btRigidBody* b = Native(*this);
    if (!b || isKinematic()) return;
    btVector3 v = B(f);
    btVector3 rel = B(p) - b->getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force: b->applyForce(v, rel); break;
    case ForceMode::Acceleration: b->applyForce(v * mass(), rel); break;
    case ForceMode::Impulse: b->applyImpulse(v, rel); break;
    case ForceMode::VelocityChange: b->applyImpulse(v * mass(), rel); break;
    }
    b->activate(true);
}
void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    btRigidBody* b = Native(*this);
    if (!b || isKinematic()) return;
    btVector3 v = B(t);
    btMatrix3x3 inertia = b->getInvInertiaTensorWorld();
    switch (mode) {
    case ForceMode::Force: b->applyTorque(v); break;
    case ForceMode::Acceleration:
        if (inertia.determinant() != 0) b->applyTorque(inertia.inverse() * v);
        break;
    case ForceMode::Impulse: b->applyTorqueImpulse(v); break;
    case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + v * b->getAngularFactor()); break;
    }
    b->activate(true);
}
void Rigidbody::AddRelativeTorque(const Vector3& t, ForceMode mode) {
    AddTorque(transform()->TransformDirection(t), mode);
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* b = Native(*this);
    return b && b->getActivationState() == ISLAND_SLEEPING;
}
void Rigidbody::Sleep() {
    if (btRigidBody* b = Native(*this); b && !isKinematic()) {
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->setActivationState(ISLAND_SLEEPING);
    }
}
void Rigidbody::WakeUp() {
    if (btRigidBody* b = Native(*this)) b->activate(true);
}

// ---- colliders --------------------------------------------------------------------------------

Rigidbody* Collider::attachedRigidbody() const {
    if (proxy_) {
        if (auto& w = WorldPtr(); w && (w->structureDirty || proxy_->chain == 0)) Sync(*w);
        return proxy_ && proxy_->body ? proxy_->body->rb : nullptr;
    }
    return GetComponentInParent<Rigidbody>(true);
}

Bounds Collider::bounds() const {
    Bounds out;
    if (!proxy_ || !gameObject()) return out;
    if (auto& w = WorldPtr()) SyncForQuery(*w);
    if (!proxy_->shape) return out;
    btVector3 lo, hi;
    proxy_->shape->getAabb(ColliderPose(*proxy_), lo, hi);
    // Bullet pads its boxes by the collision margin; report the shape itself
    if (shapeType() != Shape::Mesh) {
        Dims d = ScaledDims(*this, proxy_->key.scale);
        btTransform pose = ColliderPose(*proxy_);
        btMatrix3x3 abs = pose.getBasis().absolute();
        btVector3 e = abs * B(d.halfExtents);
        if (shapeType() == Shape::Sphere) e = btVector3(d.radius, d.radius, d.radius);
        lo = pose.getOrigin() - e;
        hi = pose.getOrigin() + e;
    }
    out.center = V((lo + hi) * 0.5f);
    out.extents = V((hi - lo) * 0.5f);
    return out;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    if (!proxy_ || !gameObject() || ray.direction.sqrMagnitude() == 0) return false;
    if (auto& w = WorldPtr()) SyncForQuery(*w);
    if (!proxy_->shape) return false;
    float len = std::min(maxDistance, kFarAway);
    btVector3 from = B(ray.origin), to = B(ray.origin + ray.direction.normalized() * len);
    btTransform f(btQuaternion::getIdentity(), from), t(btQuaternion::getIdentity(), to);
    btCollisionObject probe;
    probe.setCollisionShape(proxy_->shape.get());
    btTransform pose = ColliderPose(*proxy_);
    probe.setWorldTransform(pose);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    btCollisionWorld::rayTestSingle(f, t, &probe, proxy_->shape.get(), pose, cb);
    if (!cb.hasHit()) return false;
    hit.point = V(cb.m_hitPointWorld);
    hit.normal = V(cb.m_hitNormalWorld.normalized());
    hit.distance = cb.m_closestHitFraction * len;
    hit.collider = const_cast<Collider*>(this);
    return true;
}

Vector3 Collider::ClosestPoint(const Vector3& position) const {
    if (!gameObject()) return position;
    Vector3 scale = transform()->lossyScale();
    Dims d = ScaledDims(*this, scale);
    Vector3 c = transform()->TransformPoint(center());
    Quaternion r = transform()->rotation();
    Vector3 local = Quaternion::Inverse(r) * (position - c);
    Vector3 q = local;
    switch (shapeType()) {
    case Shape::Sphere:
        if (local.magnitude() > d.radius) q = local.normalized() * d.radius;
        break;
    case Shape::Capsule: {
        float half = std::max(0.0f, d.height * 0.5f - d.radius);
        Vector3 seg;
        seg[d.direction] = std::clamp(local[d.direction], -half, half);
        Vector3 off = local - seg;
        q = off.magnitude() > d.radius ? seg + off.normalized() * d.radius : local;
        break;
    }
    case Shape::Box:
    case Shape::Mesh: {
        Vector3 e = d.halfExtents;
        if (shapeType() == Shape::Mesh) {
            Bounds b = bounds();
            return Vector3::Max(b.min(), Vector3::Min(b.max(), position));
        }
        q = Vector3::Max(-e, Vector3::Min(e, local));
        break;
    }
    }
    return c + r * q;
}

// ---- queries ----------------------------------------------------------------------------------

namespace {

bool WantTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && S().queriesHitTriggers);
}

// Object-level test before the narrow phase: any part on a wanted layer.
bool ObjectMayMatch(const btCollisionObject* o, uint32_t mask, bool triggers) {
    if (o->getUserIndex() == kColliderObject) {
        auto* p = static_cast<const ColliderProxy*>(o->getUserPointer());
        return ((1u << p->layer) & mask) && (triggers || !p->trigger);
    }
    if (o->getUserIndex() == kBodyObject) {
        auto* b = static_cast<const BodyProxy*>(o->getUserPointer());
        return (b->layers & mask) && (triggers || !b->allTriggers);
    }
    return false;
}

bool ProxyMatches(const ColliderProxy* p, uint32_t mask, bool triggers) {
    return p && ((1u << p->layer) & mask) && (triggers || !p->trigger);
}

// Keeps the nearest hit per collider; in closest mode only the nearest overall, clipping the ray.
struct HitList {
    bool closest;
    std::vector<RaycastHit> hits;
    void Add(const RaycastHit& h) {
        for (auto& e : hits)
            if (e.collider == h.collider) {
                if (h.distance < e.distance) e = h;
                return;
            }
        if (closest && !hits.empty()) {
            if (h.distance < hits[0].distance) hits[0] = h;
            return;
        }
        hits.push_back(h);
    }
    void Sort() {
        std::stable_sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
    }
};

struct RayCollect : btCollisionWorld::RayResultCallback {
    btVector3 from, to;
    float length;
    uint32_t mask;
    bool triggers;
    HitList& out;
    RayCollect(const btVector3& f, const btVector3& t, float len, uint32_t m, bool tr, HitList& o)
        : from(f), to(t), length(len), mask(m), triggers(tr), out(o) {}
    // Compound bodies met by the ray: their parts are tested one by one afterwards, only those whose
    // own layer the mask asks for (Bullet would cast the ray at every part of a unit first).
    mutable std::vector<const btCollisionObject*> compounds;
    ColliderProxy* part = nullptr; // the part being tested, while one is
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!ObjectMayMatch(o, mask, triggers)) return false;
        if (o->getUserIndex() == kBodyObject && static_cast<const BodyProxy*>(o->getUserPointer())->compound) {
            compounds.push_back(o);
            return false;
        }
        return true;
    }
    void TestParts() {
        const btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
        for (const btCollisionObject* o : compounds) {
            auto* b = static_cast<const BodyProxy*>(o->getUserPointer());
            for (ColliderProxy* m : b->members) {
                if (!ProxyMatches(m, mask, triggers) || !m->shape) continue;
                part = m;
                btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(o), m->shape.get(),
                                                o->getWorldTransform() * m->relToBody, *this);
            }
        }
        part = nullptr;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderProxy* p = part ? part : Resolve(r.m_collisionObject, index);
        if (!ProxyMatches(p, mask, triggers)) return m_closestHitFraction;
        RaycastHit h;
        h.point = V(from.lerp(to, r.m_hitFraction));
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        h.normal = V(n.normalized());
        h.distance = r.m_hitFraction * length;
        h.collider = p->collider;
        out.Add(h);
        m_collisionObject = r.m_collisionObject;
        if (out.closest) m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }
};

// The world to query, or none when no collider is on a layer of the mask.
World* QueryWorld(int layerMask) {
    auto& w = WorldPtr();
    if (!w) return nullptr;
    SyncForQuery(*w);
    if ((static_cast<uint32_t>(layerMask) & w->occupiedLayers) == 0) return nullptr;
    return w.get();
}

HitList RayQuery(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                 QueryTriggerInteraction q, bool closest) {
    HitList out{closest, {}};
    World* w = QueryWorld(layerMask);
    if (!w || direction.sqrMagnitude() == 0 || !(maxDistance > 0)) return out;
    float len = std::min(maxDistance, kFarAway);
    btVector3 from = B(origin), to = B(origin + direction.normalized() * len);
    RayCollect cb(from, to, len, static_cast<uint32_t>(layerMask), WantTriggers(q), out);
    w->world.rayTest(from, to, cb);
    cb.TestParts();
    out.Sort();
    return out;
}

struct OverlapCollect : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe;
    uint32_t mask;
    bool triggers;
    bool any = false;
    std::vector<Collider*> found;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectMayMatch(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        if (cp.getDistance() > 0) return 0;
        bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* other = probeFirst ? w1 : w0;
        ColliderProxy* p = Resolve(other->getCollisionObject(), probeFirst ? i1 : i0);
        if (!ProxyMatches(p, mask, triggers)) return 0;
        if (std::find(found.begin(), found.end(), p->collider) == found.end()) found.push_back(p->collider);
        return 0;
    }
};

std::vector<Collider*> Overlap(btCollisionShape& shape, const btTransform& pose, int layerMask,
                               QueryTriggerInteraction q) {
    World* w = QueryWorld(layerMask);
    if (!w) return {};
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    OverlapCollect cb;
    cb.probe = &probe;
    cb.mask = static_cast<uint32_t>(layerMask);
    cb.triggers = WantTriggers(q);
    w->world.contactTest(&probe, cb);
    return cb.found;
}

struct SweepCollect : btCollisionWorld::ConvexResultCallback {
    float length;
    uint32_t mask;
    bool triggers;
    HitList& out;
    SweepCollect(float len, uint32_t m, bool tr, HitList& o) : length(len), mask(m), triggers(tr), out(o) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectMayMatch(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction <= 0) return m_closestHitFraction; // started inside
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderProxy* p = Resolve(r.m_hitCollisionObject, index);
        if (!ProxyMatches(p, mask, triggers)) return m_closestHitFraction;
        RaycastHit h;
        h.point = V(r.m_hitPointLocal);
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        h.normal = V(n.normalized());
        h.distance = r.m_hitFraction * length;
        h.collider = p->collider;
        out.Add(h);
        if (out.closest) m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }
};

HitList Sweep(btConvexShape& shape, const btTransform& start, const Vector3& direction, float maxDistance,
              int layerMask, QueryTriggerInteraction q, bool closest) {
    HitList out{closest, {}};
    World* w = QueryWorld(layerMask);
    if (!w || direction.sqrMagnitude() == 0 || !(maxDistance > 0)) return out;
    float len = std::min(maxDistance, kFarAway);
    btTransform end = start;
    end.setOrigin(start.getOrigin() + B(direction.normalized() * len));
    SweepCollect cb(len, static_cast<uint32_t>(layerMask), WantTriggers(q), out);
    w->world.convexSweepTest(&shape, start, end, cb);
    out.Sort();
    return out;
}

// A capsule between two end-cap centres, as Bullet wants it: centred, along its local y.
btTransform CapsulePose(const Vector3& p0, const Vector3& p1, float& cylinder) {
    Vector3 axis = p1 - p0;
    cylinder = axis.magnitude();
    Quaternion r = cylinder > 0 ? Quaternion::FromToRotation(Vector3::up(), axis / cylinder) : Quaternion::identity();
    return btTransform(B(r), B((p0 + p1) * 0.5f));
}

bool First(const HitList& list, RaycastHit& hit) {
    if (list.hits.empty()) return false;
    hit = list.hits.front();
    return true;
}

} // namespace

Vector3 Physics::gravity() { return S().gravity; }
void Physics::setGravity(const Vector3& g) {
    S().gravity = g;
    if (auto& w = WorldPtr()) {
        w->world.setGravity(B(g));
        for (auto& b : w->bodies)
            if (b->body && !b->params.kinematic) {
                if (!b->params.gravity) b->body->setGravity(btVector3(0, 0, 0));
                b->body->activate(true);
            }
    }
}
bool Physics::queriesHitTriggers() { return S().queriesHitTriggers; }
void Physics::setQueriesHitTriggers(bool on) { S().queriesHitTriggers = on; }
bool Physics::AnyColliderOnLayers(int layerMask) { return QueryWorld(layerMask) != nullptr; }

bool Physics::autoSyncTransforms() { return S().autoSync; }
void Physics::setAutoSyncTransforms(bool on) { S().autoSync = on; }
void Physics::SyncTransforms() {
    if (auto& w = WorldPtr()) Sync(*w);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error("IgnoreLayerCollision: layers are 0 to 31, not " + std::to_string(a) + " and " + std::to_string(b));
        return;
    }
    auto set = [&](int x, int y) {
        if (ignore)
            S().collides[static_cast<size_t>(x)] &= ~(1u << y);
        else
            S().collides[static_cast<size_t>(x)] |= 1u << y;
    };
    set(a, b);
    set(b, a);
    if (auto& w = WorldPtr()) {
        // pairs are filtered when they form: rebuild everything under the new matrix
        for (auto& c : w->colliders) c->standaloneDirty = true;
        w->structureDirty = true;
    }
}
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return !((S().collides[static_cast<size_t>(a)] >> b) & 1u);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, q);
}
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction q) {
    return First(RayQuery(origin, direction, maxDistance, layerMask, q, true), hit);
}
bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, q);
}
std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction q) {
    return RayQuery(ray.origin, ray.direction, maxDistance, layerMask, q, false).hits;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction q) {
    btSphereShape shape(std::max(0.0f, radius));
    return Overlap(shape, btTransform(btQuaternion::getIdentity(), B(center)), layerMask, q);
}
std::vector<Collider*> Physics::OverlapCapsule(const Vector3& p0, const Vector3& p1, float radius, int layerMask,
                                               QueryTriggerInteraction q) {
    float cyl = 0;
    btTransform pose = CapsulePose(p0, p1, cyl);
    btCapsuleShape shape(std::max(0.0f, radius), cyl);
    return Overlap(shape, pose, layerMask, q);
}
std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, int layerMask, QueryTriggerInteraction q) {
    btBoxShape shape(B(Vector3::Max(halfExtents, Vector3::zero())));
    return Overlap(shape, btTransform(B(orientation.normalized()), B(center)), layerMask, q);
}
bool Physics::CheckSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction q) {
    return !OverlapSphere(center, radius, layerMask, q).empty();
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction q) {
    btSphereShape shape(std::max(0.0f, radius));
    return First(
        Sweep(shape, btTransform(btQuaternion::getIdentity(), B(origin)), direction, maxDistance, layerMask, q, true),
        hit);
}
std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, int layerMask, QueryTriggerInteraction q) {
    btSphereShape shape(std::max(0.0f, radius));
    return Sweep(shape, btTransform(btQuaternion::getIdentity(), B(origin)), direction, maxDistance, layerMask, q,
                 false)
        .hits;
}
bool Physics::CapsuleCast(const Vector3& p0, const Vector3& p1, float radius, const Vector3& direction, RaycastHit& hit,
                          float maxDistance, int layerMask, QueryTriggerInteraction q) {
    float cyl = 0;
    btTransform pose = CapsulePose(p0, p1, cyl);
    btCapsuleShape shape(std::max(0.0f, radius), cyl);
    return First(Sweep(shape, pose, direction, maxDistance, layerMask, q, true), hit);
}
bool Physics::BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction, RaycastHit& hit,
                      const Quaternion& orientation, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    btBoxShape shape(B(Vector3::Max(halfExtents, Vector3::zero())));
    return First(
        Sweep(shape, btTransform(B(orientation.normalized()), B(center)), direction, maxDistance, layerMask, q, true),
        hit);
}

void Physics::Simulate(float step) {
    auto& w = WorldPtr();
    if (!w || w->stepping || !(step > 0)) return;
    Step(*w, step);
}
int Physics::colliderCount() { return WorldPtr() ? static_cast<int>(WorldPtr()->colliders.size()) : 0; }
int Physics::bodyCount() { return WorldPtr() ? static_cast<int>(WorldPtr()->bodies.size()) : 0; }

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

} // namespace engine
