/*
 * Runs 2D physics on a Box2D world that mirrors the enabled colliders and bodies. Enabling a
 * component only registers a proxy; Sync later builds the Box2D objects and rebuilds those whose
 * settings changed. Simulate syncs, steps, writes poses back to the transforms, then compares the
 * touching pairs with those of the step before to send enter, stay and exit callbacks. The world
 * is made when the first component is enabled and dropped once no collider or body is left, though
 * not while callbacks run.
 */
#include "engine/physics2d/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

// A Box2D body with the settings it was last given, which Sync compares with the component's. The
// version is that of the transform when the two last agreed, so a different one means the object
// was moved from outside.
struct Body2DProxy {
    Rigidbody2D* rb = nullptr; // null: the static body of a collider without one
    b2Body* body = nullptr;
    uint32_t version = ~0u;
    RigidbodyType2D type = RigidbodyType2D::Static;
    float mass = 0, gravityScale = 0;
};

// Held by unique_ptr so that its address stays put when the list grows: the collider's proxy_ and
// the fixture's user data both point here.
struct Collider2DProxy {
    Collider2D* collider = nullptr;
    Ref<Collider2D> ref;
    int32_t id = 0;
    b2Fixture* fixture = nullptr;
    Body2DProxy own;             // used when the object has no Rigidbody2D
    Body2DProxy* body = nullptr; // the body the fixture is on
    // what the fixture was built from
    bool trigger = false;
    Vector2 offset, size, scale;
    float radius = 0;
};

namespace {

// The smaller id goes in a, so contacts (7,3) and (3,7) share the key (3,7).
struct PairKey {
    int32_t a, b;
    auto operator<=>(const PairKey&) const = default;
};
// Holds Refs because a collider may be gone by the time its event is sent; Dispatch skips the pair
// then.
struct Pair {
    Ref<Collider2D> a, b;
    bool trigger = false;
};

struct World2D {
    b2World world{b2Vec2(0, -9.81f)};
    std::vector<std::unique_ptr<Collider2DProxy>> colliders;
    std::vector<Rigidbody2D*> bodies;
    // The pairs touching after the latest step, against which the next step is compared.
    std::map<PairKey, Pair> pairs;
    // Pairs ended by disabling a collider; the next Simulate sends their exits.
    std::vector<Pair> pendingExits;
    HookId hook = 0;
    // True while callbacks run. It refuses a nested Simulate and keeps DropIfEmpty from freeing
    // the world under the loop.
    bool stepping = false;
};

// Kept apart from the world so that a value set before any world exists, or after one is dropped,
// still reaches the next.
Vector2& Gravity() {
    static Vector2 g{0, -9.81f};
    [[maybe_unused]] static const bool kept = StateRegistry::Add(StateLayer::Engine, "engine::Physics2D gravity", [] {
        Gravity() = {0, -9.81f};
    });
    return g;
}

// Null while nothing is enabled, so callers other than EnsureWorld must test it.
std::unique_ptr<World2D>& W() {
    static std::unique_ptr<World2D> w;
    [[maybe_unused]] static const bool kept = StateRegistry::Keep(StateLayer::Engine, "engine::Physics2D world", w);
    return w;
}

World2D& EnsureWorld() {
    if (!W()) {
        Physics2D::RegisterComponentTypes();
        W() = std::make_unique<World2D>();
        W()->world.SetGravity(b2Vec2(Gravity().x, Gravity().y));
        W()->hook = Engine::AddHook(FramePhase::FixedStep, [] { Physics2D::Simulate(Time::fixedDeltaTime()); });
    }
    return *W();
}

void DropIfEmpty() {
    auto& w = W();
    if (w && !w->stepping && w->colliders.empty() && w->bodies.empty()) {
        // The hook's id is stored in the world, so it is removed before the reset.
        Engine::RemoveHook(w->hook);
        w.reset();
    }
}

float ZAngle(const Transform* t) { return t->eulerAngles().z * Mathf::Deg2Rad; }

// Fixture pointers into this body dangle afterwards; callers must clear them or drop their
// proxies.
void DestroyBody(World2D& w, Body2DProxy& b) {
    if (b.body) w.world.DestroyBody(b.body); // takes its fixtures with it
    b.body = nullptr;
}

void BuildBody(World2D& w, Body2DProxy& b, Transform* t) {
    b2BodyDef def;
    b.type = b.rb ? b.rb->bodyType() : RigidbodyType2D::Static;
    def.type = b.type == RigidbodyType2D::Dynamic     ? b2_dynamicBody
               : b.type == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                      : b2_staticBody;
    Vector3 p = t->position();
    def.position.Set(p.x, p.y);
    def.angle = ZAngle(t);
    if (b.rb) {
        def.gravityScale = b.rb->gravityScale();
        // Brings back the velocity set or saved while there was no Box2D body.
        def.linearVelocity.Set(b.rb->velocity_.x, b.rb->velocity_.y);
        b.mass = b.rb->mass();
        b.gravityScale = b.rb->gravityScale();
    }
    b.body = w.world.CreateBody(&def);
    // Marks the pose as current, so Sync does not place the new body a second time.
    b.version = t->version();
}

// Box2D works out mass from density each time a fixture is added, so this must follow every
// CreateFixture. The centre and inertia from the shapes are kept, and only without inertia is a
// tenth of the mass used: mass 2 gives 0.2.
void ApplyMass(Body2DProxy& b) {
    if (!b.rb || !b.body || b.type != RigidbodyType2D::Dynamic) return;
    b2MassData md;
    b.body->GetMassData(&md);
    md.mass = b.rb->mass();
    if (md.I <= 0) md.I = md.mass * 0.1f;
    b.body->SetMassData(&md);
}

void BuildFixture(Collider2DProxy& p) {
    Collider2D& c = *p.collider;
    Transform* t = c.transform();
    Vector3 s3 = t->lossyScale();
    // Absolute values keep the extents positive on a mirrored object.
    p.scale = {std::fabs(s3.x), std::fabs(s3.y)};
    p.trigger = c.isTrigger();
    p.offset = c.offset();
    // the shape sits in the body's frame: offset relative to the body's object
    Vector2 off = {p.offset.x * p.scale.x, p.offset.y * p.scale.y};
    b2FixtureDef def;
    def.isSensor = p.trigger;
    def.density = 1;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&p);
    // Both shapes are declared outside the branches because def.shape must still point to a live
    // one at CreateFixture, which makes its own copy.
    b2CircleShape circle;
    b2PolygonShape box;
    if (auto* cc = dynamic_cast<CircleCollider2D*>(&c)) {
        p.radius = cc->radius();
        // A circle can't stretch, so the larger axis scale counts: radius 0.5 at scale (2, 3)
        // gives 1.5. The lower bound keeps a zero radius or scale from making an empty shape.
        circle.m_radius = std::max(1e-3f, std::fabs(p.radius) * std::max(p.scale.x, p.scale.y));
        circle.m_p.Set(off.x, off.y);
        def.shape = &circle;
    } else {
        // Whatever isn't a circle is cast to a box, here and in FixtureStale, so a new collider
        // class needs a branch in both.
        p.size = static_cast<BoxCollider2D&>(c).size();
        // Box2D takes half extents: size 1 at scale 4 gives 2.
        float hx = std::max(1e-3f, std::fabs(p.size.x) * p.scale.x * 0.5f);
        float hy = std::max(1e-3f, std::fabs(p.size.y) * p.scale.y * 0.5f);
        box.SetAsBox(hx, hy, b2Vec2(off.x, off.y), 0);
        def.shape = &box;
    }
    p.fixture = p.body->body->CreateFixture(&def);
    ApplyMass(*p.body);
}

// Must compare each value that BuildFixture reads, or a change to it would never reach the
// fixture.
bool FixtureStale(const Collider2DProxy& p) {
    const Collider2D& c = *p.collider;
    Vector3 s3 = c.transform()->lossyScale();
    if (p.trigger != c.isTrigger() || !(p.offset == c.offset()) ||
        !(p.scale == Vector2(std::fabs(s3.x), std::fabs(s3.y))))
        return true;
    if (auto* cc = dynamic_cast<const CircleCollider2D*>(&c)) return p.radius != cc->radius();
    return !(p.size == static_cast<const BoxCollider2D&>(c).size());
}

// The first pass puts each collider on the right body with a current fixture. The second relies on
// that, as it uses up->body and its Box2D body without a null test.
void Sync(World2D& w) {
    for (auto& up : w.colliders) {
        Collider2DProxy& p = *up;
        Transform* t = p.collider->transform();
        Rigidbody2D* rb = p.collider->GetComponent<Rigidbody2D>();
        // Only an enabled Rigidbody2D has a proxy; without one the collider stands on its own
        // static body.
        Body2DProxy* want = rb && rb->proxy_ ? rb->proxy_ : &p.own;
        if (want != p.body || !want->body || !p.fixture || FixtureStale(p)) {
            if (p.fixture && p.body && p.body->body) p.body->body->DestroyFixture(p.fixture);
            p.fixture = nullptr;
            // The collider's own static body is no longer needed once a Rigidbody2D carries it.
            if (want != &p.own) DestroyBody(w, p.own);
            if (!want->body) BuildBody(w, *want, t);
            p.body = want;
            BuildFixture(p);
        }
    }
    for (auto& up : w.colliders) {
        Body2DProxy& b = *up->body;
        Transform* t = up->collider->transform();
        if (b.rb) {
            const Rigidbody2D& rb = *b.rb;
            if (rb.bodyType() != b.type) {
                // a new type needs a new body; its fixtures follow next sync
                DestroyBody(w, b);
                // These fixtures went with the old body. Clearing the pointers and building again
                // in this pass leaves no collider without a fixture for the coming step.
                for (auto& c : w.colliders)
                    if (c->body == &b) c->fixture = nullptr;
                BuildBody(w, b, t);
                for (auto& c : w.colliders)
                    if (c->body == &b) BuildFixture(*c);
            }
            if (rb.mass() != b.mass) {
                b.mass = rb.mass();
                ApplyMass(b);
            }
            if (rb.gravityScale() != b.gravityScale) {
                b.gravityScale = rb.gravityScale();
                b.body->SetGravityScale(b.gravityScale);
            }
        }
        // Simulate records the version after its own writes, so this runs only for moves made
        // elsewhere. The body is teleported and woken, since a sleeping one would otherwise hang
        // at its new place. Colliders sharing the body find the version already updated.
        if (t->version() != b.version) {
            Vector3 p = t->position();
            b.body->SetTransform(b2Vec2(p.x, p.y), ZAngle(t));
            b.body->SetAwake(true);
            b.version = t->version();
        }
    }
}

// Kind 0 is enter, 1 stay and 2 exit, and picks both the callback and its name in kNames. Each
// side's listeners receive the other collider.
void Dispatch(const Pair& pair, int kind, bool bothSides = true) {
    for (int side = 0; side < (bothSides ? 2 : 1); ++side) {
        Collider2D* self = (side == 0 ? pair.a : pair.b).get();
        Collider2D* other = (side == 0 ? pair.b : pair.a).get();
        // Tested anew for the second side, because the first side's callbacks may have destroyed
        // or deactivated objects. An inactive object hears nothing, but its partner still gets the
        // exit.
        if (!self || !other || !self->gameObject() || !self->gameObject()->activeInHierarchy()) continue;
        auto comps = self->gameObject()->components();
        for (auto& c : comps) {
            auto* l = dynamic_cast<Contact2DListener*>(c.get());
            if (!l || c->IsDestroyed() || !other->gameObject()) continue;
            static constexpr const char* kNames[2][3] = {
                {"OnCollisionEnter2D", "OnCollisionStay2D", "OnCollisionExit2D"},
                {"OnTriggerEnter2D", "OnTriggerStay2D", "OnTriggerExit2D"}};
            Guard(GuardPlace{kNames[pair.trigger ? 1 : 0][kind], c.get()}, [&] {
                if (pair.trigger) {
                    if (kind == 0) l->OnTriggerEnter2D(other);
                    if (kind == 1) l->OnTriggerStay2D(other);
                    if (kind == 2) l->OnTriggerExit2D(other);
                } else {
                    if (kind == 0) l->OnCollisionEnter2D(other);
                    if (kind == 1) l->OnCollisionStay2D(other);
                    if (kind == 2) l->OnCollisionExit2D(other);
                }
            });
        }
    }
}

} // namespace

Collider2D::~Collider2D() {
    if (proxy_) OnDisable();
}

// Makes no Box2D objects; the next Sync does, reading the transform and settings as they are then.
void Collider2D::OnEnable() {
    if (proxy_ || !gameObject()) return;
    World2D& w = EnsureWorld();
    auto p = std::make_unique<Collider2DProxy>();
    p->collider = this;
    p->ref = Ref<Collider2D>(this);
    p->id = GetInstanceID();
    proxy_ = p.get();
    w.colliders.push_back(std::move(p));
}

// Takes the fixture off a body that other colliders may share, destroys the own body, and moves
// this collider's pairs to pendingExits. The proxy is freed after that, since the earlier steps
// read it.
void Collider2D::OnDisable() {
    auto& w = W();
    if (!proxy_ || !w) return;
    Collider2DProxy* p = proxy_;
    if (p->fixture && p->body && p->body->body) p->body->body->DestroyFixture(p->fixture);
    DestroyBody(*w, p->own);
    for (auto it = w->pairs.begin(); it != w->pairs.end();) {
        if (it->first.a == p->id || it->first.b == p->id) {
            w->pendingExits.push_back(it->second);
            it = w->pairs.erase(it);
        } else {
            ++it;
        }
    }
    proxy_ = nullptr;
    std::erase_if(w->colliders, [p](auto& u) { return u.get() == p; });
    DropIfEmpty();
}

void Collider2D::Fields(FieldVisitor& v) {
    v("isTrigger", isTrigger_);
    v("offset", offset_);
}
void BoxCollider2D::Describe(ComponentTypeInfo& info) { info.Inherits<Collider2D>(); }
void BoxCollider2D::Fields(FieldVisitor& v) {
    Collider2D::Fields(v);
    v("size", size_);
}
void CircleCollider2D::Describe(ComponentTypeInfo& info) { info.Inherits<Collider2D>(); }
void CircleCollider2D::Fields(FieldVisitor& v) {
    Collider2D::Fields(v);
    v("radius", radius_);
}

void Rigidbody2D::Describe(ComponentTypeInfo&) {}
Rigidbody2D::~Rigidbody2D() {
    if (proxy_) OnDisable();
}
// Colliders already standing on their own static bodies move to this one in the next Sync.
void Rigidbody2D::OnEnable() {
    if (proxy_ || !gameObject()) return;
    World2D& w = EnsureWorld();
    proxy_ = new Body2DProxy;
    proxy_->rb = this;
    w.bodies.push_back(this);
}
void Rigidbody2D::OnDisable() {
    auto& w = W();
    if (!proxy_ || !w) return;
    // Saved before the body is destroyed, so that enabling again resumes the motion.
    if (proxy_->body) velocity_ = {proxy_->body->GetLinearVelocity().x, proxy_->body->GetLinearVelocity().y};
    DestroyBody(*w, *proxy_);
    // Cleared before the proxy is deleted, as these pointers would dangle. The next Sync gives the
    // colliders their own static bodies.
    for (auto& c : w->colliders)
        if (c->body == proxy_) {
            c->body = nullptr;
            c->fixture = nullptr;
        }
    delete proxy_;
    proxy_ = nullptr;
    std::erase(w->bodies, this);
    DropIfEmpty();
}
Vector2 Rigidbody2D::velocity() const {
    if (proxy_ && proxy_->body) return {proxy_->body->GetLinearVelocity().x, proxy_->body->GetLinearVelocity().y};
    return velocity_;
}
void Rigidbody2D::setVelocity(const Vector2& v) {
    // Stored as well as applied, because BuildBody starts a new body from this value.
    velocity_ = v;
    if (proxy_ && proxy_->body) proxy_->body->SetLinearVelocity(b2Vec2(v.x, v.y));
}
void Rigidbody2D::AddForce(const Vector2& f, bool impulse) {
    // Builds the body early, so a force added right after enabling isn't lost.
    if (W() && proxy_ && !proxy_->body) Sync(*W());
    if (!proxy_ || !proxy_->body) {
        // With no body yet, an impulse goes into the stored velocity: 6 on mass 2 adds 3. A plain
        // force needs a step to act over and is dropped.
        if (impulse) velocity_ = velocity_ + Vector2(f.x / mass_, f.y / mass_);
        return;
    }
    if (impulse)
        proxy_->body->ApplyLinearImpulseToCenter(b2Vec2(f.x, f.y), true);
    else
        proxy_->body->ApplyForceToCenter(b2Vec2(f.x, f.y), true);
}
void Rigidbody2D::Fields(FieldVisitor& v) {
    v("bodyType", bodyType_);
    v("mass", mass_);
    v("gravityScale", gravityScale_);
}

Vector2 Physics2D::gravity() { return Gravity(); }
void Physics2D::setGravity(const Vector2& g) {
    Gravity() = g;
    if (W()) W()->world.SetGravity(b2Vec2(g.x, g.y));
}

void Physics2D::Simulate(float step) {
    auto& wp = W();
    // Refuses a call from inside a callback, and a step that is zero, negative or NaN.
    if (!wp || wp->stepping || !(step > 0)) return;
    World2D& w = *wp;
    Sync(w);
    w.world.Step(step, 8, 3);
    for (Rigidbody2D* rb : w.bodies) {
        b2Body* b = rb->proxy_->body;
        // The Box2D body is null until Sync meets an enabled collider on the object.
        if (!b || !b->IsAwake() || rb->bodyType() == RigidbodyType2D::Static) continue;
        Transform* t = rb->transform();
        // Box2D knows only x, y and the angle about z, so depth and the other two angles are kept
        // from the transform.
        Vector3 e = t->eulerAngles();
        t->SetPositionAndRotation({b->GetPosition().x, b->GetPosition().y, t->position().z},
                                  Quaternion::Euler(e.x, e.y, b->GetAngle() * Mathf::Rad2Deg));
        // Without this, Sync would take the step's own write for a move by hand and wake the body
        // each time.
        rb->proxy_->version = t->version();
    }
    std::map<PairKey, Pair> now;
    for (b2Contact* c = w.world.GetContactList(); c; c = c->GetNext()) {
        // Box2D lists a contact as soon as the bounding boxes overlap, before the shapes touch.
        if (!c->IsTouching()) continue;
        auto* pa = reinterpret_cast<Collider2DProxy*>(c->GetFixtureA()->GetUserData().pointer);
        auto* pb = reinterpret_cast<Collider2DProxy*>(c->GetFixtureB()->GetUserData().pointer);
        if (!pa || !pb) continue;
        if (pa->id > pb->id) std::swap(pa, pb);
        now[{pa->id, pb->id}] = Pair{pa->ref, pb->ref, pa->trigger || pb->trigger};
    }
    // Collected in a local list because callbacks may disable colliders, which changes pairs and
    // pendingExits.
    std::vector<std::pair<int, Pair>> events;
    for (auto& p : w.pendingExits) events.emplace_back(2, p);
    w.pendingExits.clear();
    // If A-B touched before and only B-C does now, B-C gets an enter and A-B an exit; a pair in
    // both maps gets a stay.
    for (auto& [k, p] : now) events.emplace_back(w.pairs.count(k) ? 1 : 0, p);
    for (auto& [k, p] : w.pairs)
        if (!now.count(k)) events.emplace_back(2, p);
    // Replaced before the callbacks, so a collider disabled in one finds its current pairs and
    // queues their exits.
    w.pairs = std::move(now);
    w.stepping = true;
    for (auto& [kind, p] : events) Dispatch(p, kind);
    w.stepping = false;
    // Does the drop held back during the callbacks; w may be gone after this.
    DropIfEmpty();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(const Vector2& point) {
    std::vector<Collider2D*> out;
    auto& w = W();
    if (!w) return out;
    // Lets the query see colliders enabled, moved or resized since the last step. Triggers are
    // included.
    Sync(*w);
    for (auto& p : w->colliders)
        if (p->fixture && p->fixture->TestPoint(b2Vec2(point.x, point.y))) out.push_back(p->collider);
    return out;
}

// Called for each new world, so registering a type again must be harmless.
void Physics2D::RegisterComponentTypes() {
    ComponentRegistry::Ensure<Collider2D>();
    ComponentRegistry::Ensure<BoxCollider2D>();
    ComponentRegistry::Ensure<CircleCollider2D>();
    ComponentRegistry::Ensure<Rigidbody2D>();
}

} // namespace engine
