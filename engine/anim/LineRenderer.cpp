/*
 * Stores line points set by callers and grows trails from an object's movement. Enabled trails sit
 * in one FrameList, which calls Step on each of them once a frame with the frame's delta time.
 * Both renderers work out their bounds in world space from their current points.
 */
#include "engine/anim/LineRenderer.h"

#include "engine/anim/FrameList.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {
FrameList<TrailRenderer>& Trails() {
    static FrameList<TrailRenderer> list(FramePhase::PostUpdate, 30,
                                         [](TrailRenderer& t) { t.Step(Time::deltaTime()); });
    return list;
}
} // namespace

void LineRenderer::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    v("positions", positions);
    v("useWorldSpace", useWorldSpace);
    v("loop", loop);
    v("startWidth", startWidth);
    v("endWidth", endWidth);
    v("startColor", startColor);
    v("endColor", endColor);
    v("textureMode", textureMode);
}

void LineRenderer::Describe(ComponentTypeInfo& info) { info.Inherits<Renderer>(); }

// Never grows the line: with 3 points, index 3 is ignored until setPositionCount makes room.
void LineRenderer::SetPosition(int index, const Vector3& p) {
    if (index >= 0 && index < positionCount()) positions[index] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions[index] : Vector3();
}

Bounds LineRenderer::bounds() const {
    std::vector<Vector3> world = positions;
    // Local points go to world space before the box is built, so rotation and scale are counted.
    if (!useWorldSpace)
        for (auto& p : world) p = transform()->TransformPoint(p);
    Bounds b = BoundsOfPoints(world.data(), world.size(), transform()->position());
    b.Expand(std::max(startWidth, endWidth));
    return b;
}

void TrailRenderer::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    v("time", time);
    v("minVertexDistance", minVertexDistance);
    v("startWidth", startWidth);
    v("endWidth", endWidth);
    v("startColor", startColor);
    v("endColor", endColor);
    v("emitting", emitting);
    v("autodestruct", autodestruct);
}

void TrailRenderer::Describe(ComponentTypeInfo& info) { info.Inherits<Renderer>(); }

// Index 0 is the oldest point left, as new ones join at the back.
Vector3 TrailRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? points_[index].position : Vector3();
}

void TrailRenderer::AddPosition(const Vector3& p) { points_.push_back({p, 0}); }

void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    Trails().Add(this);
}

// The points stay while disabled and do not age, since Step is no longer called.
void TrailRenderer::OnDisable() {
    Trails().Remove(this);
    Renderer::OnDisable();
}

void TrailRenderer::Step(float dt) {
    for (auto& p : points_) p.age += dt;
    // Expired points go before a new one is added. With time 1 and steps of 0.25, a point is
    // dropped on the fourth step after it was laid.
    std::erase_if(points_, [this](const Point& p) { return p.age >= time; });
    if (emitting) {
        // Distance is measured from the last stored point, not the last frame: moving 0.04 a step
        // with a minimum of 0.1 adds a point on every third step.
        const Vector3 here = transform()->position();
        if (points_.empty() || Vector3::Distance(points_.back().position, here) >= minVertexDistance) AddPosition(here);
    }
    if (!points_.empty()) hadPoints_ = true;
    // An emitting trail has just added a point if it was empty, so this happens only once emitting
    // is off. hadPoints_ spares a trail that has not had any points yet.
    if (autodestruct && hadPoints_ && points_.empty() && gameObject()) Object::Destroy(gameObject());
}

Bounds TrailRenderer::bounds() const {
    std::vector<Vector3> ps;
    for (auto& p : points_) ps.push_back(p.position);
    Bounds b = BoundsOfPoints(ps.data(), ps.size(), transform()->position());
    b.Expand(std::max(startWidth, endWidth));
    return b;
}

} // namespace engine
