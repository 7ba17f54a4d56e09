/*
 * Holds the shape of an obstacle and tells the shared nav world when it changes. Enabling and
 * disabling register and unregister it; setters only mark the world dirty, so several edits in a
 * row do not each run a build here.
 */
#include "engine/nav/NavMeshObstacle.h"

#include "engine/core/FieldVisitor.h"
#include "engine/nav/NavWorld.h"

namespace engine {

NavMeshObstacle::NavMeshObstacle() = default;
NavMeshObstacle::~NavMeshObstacle() = default;

void NavMeshObstacle::Changed() {
    // A disabled obstacle has no part in the mesh, so editing it need not cost a rebuild.
    if (isActiveAndEnabled()) NavWorld::Get().MarkDirty();
}

void NavMeshObstacle::setShape(NavMeshObstacleShape s) {
    shape_ = s;
    Changed();
}
void NavMeshObstacle::setCenter(const Vector3& c) {
    center_ = c;
    Changed();
}
void NavMeshObstacle::setSize(const Vector3& s) {
    size_ = s;
    Changed();
}
void NavMeshObstacle::setRadius(float r) {
    radius_ = r;
    Changed();
}
void NavMeshObstacle::setHeight(float h) {
    height_ = h;
    Changed();
}

void NavMeshObstacle::Fields(FieldVisitor& v) {
    v("shape", shape_);
    v("center", center_);
    v("size", size_);
    v("radius", radius_);
    v("height", height_);
}

void NavMeshObstacle::OnEnable() { NavWorld::Get().AddObstacle(*this); }
void NavMeshObstacle::OnDisable() { NavWorld::Get().RemoveObstacle(*this); }

} // namespace engine
