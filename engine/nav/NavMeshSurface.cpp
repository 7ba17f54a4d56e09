/*
 * Gathers the geometry under a surface's object and hands the surface to the shared nav world for
 * building. Collectors registered per component type turn components into build sources. The
 * result is a snapshot, taken on enabling and on BuildNavMesh, and later changes to the objects
 * wait for the next one.
 */
#include "engine/nav/NavMeshSurface.h"

#include <unordered_map>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavWorld.h"

namespace engine {

namespace {
std::unordered_map<const ComponentTypeInfo*, NavMeshSurface::Collector>& Collectors() {
    // Never deleted, so the map stays usable during static construction and destruction.
    static auto* m = new std::unordered_map<const ComponentTypeInfo*, NavMeshSurface::Collector>;
    return *m;
}
} // namespace

NavMeshSurface::NavMeshSurface() = default;
NavMeshSurface::~NavMeshSurface() = default;

void NavMeshSurface::RegisterCollector(const ComponentTypeInfo& type, Collector collector) {
    // Keyed by address, so the type info must outlive the map. Registering a type again replaces
    // its collector.
    Collectors()[&type] = std::move(collector);
}

void NavMeshSurface::Collect() {
    // Starts over from the extra sources, so collecting twice does not double the geometry.
    collected_ = extra_;
    if (!gameObject() || Collectors().empty()) return;
    gameObject()->WalkTree(false, [&](const GameObject& go) {
        for (auto& c : go.components()) {
            if (!c->enabled()) continue;
            // Climbs from the component's own type to its bases and stops at the first collector,
            // so a derived type's collector replaces its base's.
            for (const ComponentTypeInfo* t = c->typeInfo(); t; t = t->base) {
                auto it = Collectors().find(t);
                if (it == Collectors().end()) continue;
                it->second(*c, collected_);
                break;
            }
        }
        return true;
    });
}

bool NavMeshSurface::BuildNavMesh() {
    Collect();
    auto& w = NavWorld::Get();
    if (!isActiveAndEnabled()) return false;
    // The surface must be registered before the rebuild that is to include it.
    w.AddSurface(*this);
    return w.Rebuild();
}

void NavMeshSurface::Fields(FieldVisitor& v) {
    v("agentRadius", settings_.agentRadius);
    v("agentHeight", settings_.agentHeight);
    v("agentSlope", settings_.agentSlope);
    v("agentClimb", settings_.agentClimb);
    v("voxelSize", settings_.voxelSize);
    v("minRegionArea", settings_.minRegionArea);
}

void NavMeshSurface::OnEnable() {
    Collect();
    NavWorld::Get().AddSurface(*this);
}
void NavMeshSurface::OnDisable() { NavWorld::Get().RemoveSurface(*this); }

} // namespace engine
