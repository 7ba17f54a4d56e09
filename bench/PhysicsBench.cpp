// One fixed step of a battle-sized scene and ray casts, through the engine and built directly in
// Bullet, so that the engine's share of the cost can be read as a ratio.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace {

// Times one physics step and one downward ray cast, each against two worlds filled from the same
// placements: one made of engine objects, one assembled by hand from Bullet parts. L() supplies
// the placements and ShotPos moves the shots by step number alone, so equal step numbers ask for
// equal motion in both. Each scene runs one step in its constructor, which keeps the first intake
// of objects out of the timed loops. The engine scene changes process-wide settings and undoes its
// layer rule on destruction; the Bullet scene owns all its parts.
constexpr int kUnits = 200;
constexpr int kShots = 1000;
constexpr int kObstacles = 50;
constexpr float kStep = 0.02f;
constexpr int kUnitLayer = 12;
constexpr int kShotLayer = 13;
constexpr int kWallLayer = 9;

// Placements shared by both builds.
struct Layout {
    // shots and shotDirs run in parallel: entry i of one belongs to entry i of the other.
    std::vector<engine::Vector3> units, shots, shotDirs, obstacles;
    std::vector<engine::Vector3> rayFrom;
    Layout() {
        // The fixed seed makes the layout repeat from run to run. All random placements draw from
        // this one sequence, so an added or moved draw shifts every placement after it.
        engine::Random rng(12345);
        // Rows of 20 units, 3 apart; the integer division picks the row. Unit 0 stands at (-30, 1,
        // -15) and unit 199 at (27, 1, 12). Height 1 is half a capsule, so the feet touch the
        // ground's top at 0.
        for (int i = 0; i < kUnits; ++i) units.push_back({(i % 20) * 3.0f - 30, 1.0f, (i / 20) * 3.0f - 15});
        for (int i = 0; i < kShots; ++i) {
            shots.push_back({rng.Range(-30.0f, 30.0f), 1.0f, rng.Range(-20.0f, 20.0f)});
            // An angle in radians over about one full turn, which gives a flat direction of length
            // 1.
            float a = rng.Range(0.0f, 6.2831f);
            shotDirs.push_back({std::cos(a), 0, std::sin(a)});
        }
        // Walls lie in five lines from z = 25 to z = 33, beyond the last row of units at z = 12
        // but within reach of shots flying that way.
        for (int i = 0; i < kObstacles; ++i) obstacles.push_back({rng.Range(-35.0f, 35.0f), 1.0f, 25.0f + (i % 5) * 2});
        // 1024 is a power of two because the ray benchmarks wrap their index with & 1023; change
        // both together.
        for (int i = 0; i < 1024; ++i) rayFrom.push_back({rng.Range(-35.0f, 35.0f), 5.0f, rng.Range(-20.0f, 30.0f)});
    }
};
// Built on the first call, which comes from a scene's constructor and so stays outside the timed
// loops.
const Layout& L() {
    static Layout l;
    return l;
}

// Projectiles fly back and forth across the field.
engine::Vector3 ShotPos(int i, int step) {
    // Distance flown at 8 units a second, 0.16 a step, wrapped at 40. The next line folds it into
    // there and back: step 125 gives 20, the far end; step 150 gives 24, folded to 16; step 250 is
    // back at the start.
    float t = std::fmod(step * kStep * 8.0f, 40.0f);
    return L().shots[static_cast<size_t>(i)] + L().shotDirs[static_cast<size_t>(i)] * (t < 20 ? t : 40 - t);
}

// ---- through the engine -----------------------------------------------------------------------

struct EngineScene {
    // Borrowed pointers: the objects belong to the engine, and the destructor's reset comes before
    // these lists go.
    std::vector<engine::Rigidbody*> units;
    std::vector<engine::Transform*> shots;
    EngineScene() {
        using namespace engine;
        Engine::Reset();
        // The same length is passed to Tick, so that one tick stands for one physics step, as in
        // the Bullet scene.
        Time::setFixedDeltaTime(kStep);
        // Matches the Bullet shots' mask, which leaves out kShot. Without it the 1,000 shots would
        // also be tested against each other here and the two scenes would differ.
        Physics::IgnoreLayerCollision(kShotLayer, kShotLayer);
        auto* ground = GameObject::Create("ground");
        ground->transform()->setPosition({0, -0.5f, 0});
        // Full edge lengths here, half extents in Bullet: {200, 1, 200} is the counterpart of
        // (100, 0.5, 100).
        ground->AddComponent<BoxCollider>()->setSize({200, 1, 200});
        for (auto& p : L().obstacles) {
            auto* go = GameObject::Create("wall");
            go->setLayer(kWallLayer);
            go->transform()->setPosition(p);
            go->AddComponent<BoxCollider>()->setSize({2, 2, 2});
        }
        for (auto& p : L().units) {
            auto* go = GameObject::Create("unit");
            go->setLayer(kUnitLayer);
            go->transform()->setPosition(p);
            auto* cap = go->AddComponent<CapsuleCollider>();
            cap->setRadius(0.5f);
            cap->setHeight(2);
            auto* rb = go->AddComponent<Rigidbody>();
            // Keeps the capsules upright; the zero angular factor does this in the Bullet scene.
            rb->setConstraints(FreezeRotation);
            units.push_back(rb);
        }
        for (int i = 0; i < kShots; ++i) {
            auto* go = GameObject::Create("shot");
            go->setLayer(kShotLayer);
            go->transform()->setPosition(L().shots[static_cast<size_t>(i)]);
            auto* s = go->AddComponent<SphereCollider>();
            s->setRadius(0.2f);
            s->setIsTrigger(true);
            go->AddComponent<Rigidbody>()->setIsKinematic(true);
            shots.push_back(go->transform());
        }
        Engine::Tick(kStep);
    }
    [[gnu::noinline]] void Step(int step) {
        for (size_t i = 0; i < shots.size(); ++i) shots[i]->setPosition(ShotPos(static_cast<int>(i), step));
        float a = step * 0.05f;
        // Only the horizontal velocity is replaced; the vertical part is kept so that falling and
        // resting on the ground go on. The heading turns 0.05 radians a step, so a free unit
        // circles within about 0.8 of its centre.
        for (auto* u : units) u->setVelocity({std::cos(a) * 2, u->velocity().y, std::sin(a) * 2});
        engine::Engine::Tick(kStep);
    }
    ~EngineScene() {
        engine::Engine::Reset();
        // The layer rule is set back explicitly, so that benchmarks run later in this process do
        // not inherit it.
        engine::Physics::IgnoreLayerCollision(kShotLayer, kShotLayer, false);
    }
};

// ---- directly in Bullet -----------------------------------------------------------------------

struct RawScene {
    // Declaration order matters: the dispatcher takes the configuration's address and the world
    // takes those of all four parts, so they must be built before it and outlive it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(100, 0.5f, 100)};
    btBoxShape wallShape{btVector3(1, 1, 1)};
    // Bullet's capsule height leaves out the round ends: 1.0 plus two radii of 0.5 makes the
    // engine capsule's height of 2.
    btCapsuleShape unitShape{0.5f, 1.0f};
    btSphereShape shotShape{0.2f};
    // These lists own the objects, while the world keeps plain pointers to them.
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> units;
    std::vector<std::unique_ptr<btCollisionObject>> shots;
    // Touching pairs found by the latest Step, not a running total.
    int touching = 0;

    enum : int { kGround = 1, kWall = 2, kUnit = 4, kShot = 8 };

    // A callback of the engine's kind, so that every candidate pair costs the same call.
    struct MaskFilter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            // Both sides must accept each other. Two shots fail, since 8 & (1 | 2 | 4) is 0; a
            // unit and a wall pass both ways.
            return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
                   (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
        }
    } filter;

    RawScene() {
        // the broadphase as the engine's world tunes it: new pairs found once a step by walking
        // the trees against each other, moving boxes stretched ahead along their way
        broadphase.m_deferedcollide = true;
        broadphase.m_prediction = 0.5f;
        // pairs as the engine's filter allows them (the groups and masks below say the same:
        // layers that collide, never two standing objects, shots never with shots)
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(btVector3(0, -9.81f, 0));
        auto addStatic = [&](btCollisionShape* shape, const btVector3& p, int group) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shape);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), p));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            world.addCollisionObject(o.get(), group, kUnit | kShot);
            statics.push_back(std::move(o));
        };
        addStatic(&groundShape, btVector3(0, -0.5f, 0), kGround);
        for (auto& p : L().obstacles) addStatic(&wallShape, btVector3(p.x, p.y, p.z), kWall);
        btVector3 inertia;
        unitShape.calculateLocalInertia(1, inertia);
        for (auto& p : L().units) {
            // Mass 1 and no motion state, so the pose is set on the body itself.
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &unitShape, inertia);
            auto b = std::make_unique<btRigidBody>(info);
            b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            b->setAngularFactor(btVector3(0, 0, 0));
            world.addRigidBody(b.get(), kUnit, kGround | kWall | kUnit | kShot);
            units.push_back(std::move(b));
        }
        for (auto& p : L().shots) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&shotShape);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            // Moved by hand, and overlaps are still recorded without pushing anything: the
            // counterpart of a kinematic trigger.
            o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            o->setActivationState(DISABLE_DEACTIVATION);
            world.addCollisionObject(o.get(), kShot, kGround | kWall | kUnit);
            shots.push_back(std::move(o));
        }
        // With 0 substeps Bullet advances by exactly the time given, once, with no leftover time
        // carried over or interpolated.
        world.stepSimulation(kStep, 0);
    }
    [[gnu::noinline]] void Step(int step) {
        for (size_t i = 0; i < shots.size(); ++i) {
            engine::Vector3 p = ShotPos(static_cast<int>(i), step);
            shots[i]->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        }
        float a = step * 0.05f;
        for (auto& u : units) {
            u->setLinearVelocity(btVector3(std::cos(a) * 2, u->getLinearVelocity().y(), std::sin(a) * 2));
            // Setting a velocity does not wake a sleeping body in Bullet, so each unit is woken
            // explicitly.
            u->activate(true);
        }
        world.stepSimulation(kStep, 0);
        // what a game needs from the step: who touches whom
        touching = 0;
        // A manifold can exist for a pair that is merely near, with no points or only points at a
        // positive distance. Only a distance of 0 or less counts, and the break counts a pair once
        // however many points it has.
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            auto* m = dispatcher.getManifoldByIndexInternal(i);
            for (int j = 0; j < m->getNumContacts(); ++j)
                if (m->getContactPoint(j).getDistance() <= 0) {
                    ++touching;
                    break;
                }
        }
    }
    // The object lists are declared after the world and so are destroyed before it; without these
    // removals the world would be left with dangling pointers.
    ~RawScene() {
        for (auto& o : shots) world.removeCollisionObject(o.get());
        for (auto& b : units) world.removeRigidBody(b.get());
        for (auto& o : statics) world.removeCollisionObject(o.get());
    }
};

void BM_PhysicsStepEngine(benchmark::State& state) {
    EngineScene scene;
    int step = 0;
    // Counts from 1, because the constructor has already placed the shots where step 0 would.
    for (auto _ : state) scene.Step(++step);
}
BENCHMARK(BM_PhysicsStepEngine)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepRawBullet(benchmark::State& state) {
    RawScene scene;
    int step = 0;
    for (auto _ : state) {
        scene.Step(++step);
        // Uses the count, so that the compiler cannot drop the contact walk as dead work.
        benchmark::DoNotOptimize(scene.touching);
    }
}
BENCHMARK(BM_PhysicsStepRawBullet)->Unit(benchmark::kMicrosecond);

void BM_RaycastEngine(benchmark::State& state) {
    EngineScene scene;
    size_t i = 0;
    engine::RaycastHit hit;
    for (auto _ : state) {
        const auto& from = L().rayFrom[i++ & 1023];
        // The ray runs from y = 5 to y = -5 and so crosses the ground's top at 0: every start lies
        // over the ground, and no cast is a cheap miss.
        benchmark::DoNotOptimize(
            engine::Physics::Raycast(from, engine::Vector3::down(), hit, 10.0f, engine::Physics::kAllLayers));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaycastEngine);

void BM_RaycastRawBullet(benchmark::State& state) {
    RawScene scene;
    size_t i = 0;
    for (auto _ : state) {
        const auto& f = L().rayFrom[i++ & 1023];
        btVector3 from(f.x, f.y, f.z), to(f.x, f.y - 10, f.z);
        // Made anew for each ray, since it holds the closest hit so far. Its default group, 1,
        // shares no bit with the ground's and walls' mask, 4 | 8, so they would not answer without
        // the wider group set below.
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        // every object answers, as the engine's query with all layers does
        cb.m_collisionFilterGroup = -1;
        cb.m_collisionFilterMask = -1;
        scene.world.rayTest(from, to, cb);
        benchmark::DoNotOptimize(cb.hasHit());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaycastRawBullet);

} // namespace
