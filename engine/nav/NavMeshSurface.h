#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/nav/NavMeshBuildSource.h"

namespace engine {

struct ComponentTypeInfo;

// Where the navigation mesh comes from: the geometry of its object's tree (through the source
// collectors registered per component type) and the sources added from code, in world space.
// Every enabled surface adds to the one world mesh; the first one's settings shape it.
class NavMeshSurface : public Component {
public:
    static constexpr const char* kTypeName = "NavMeshSurface";
    using Collector = std::function<void(Component&, std::vector<NavMeshBuildSource>&)>;

    NavMeshSurface();
    ~NavMeshSurface() override;

    NavMeshBuildSettings& settings() { return settings_; }

    // Collects the tree's geometry again and rebuilds the world mesh now. False (with a logged
    // message) when no mesh could be built.
    bool BuildNavMesh();
    void AddSource(const NavMeshBuildSource& source) { extra_.push_back(source); }
    void ClearSources() { extra_.clear(); }
    // What the last build used from this surface.
    const std::vector<NavMeshBuildSource>& collected() const { return collected_; }

    // Turns components of a type into geometry (colliders, meshes). Active objects and enabled
    // components under a surface are collected; a type's collector also serves its subtypes.
    static void RegisterCollector(const ComponentTypeInfo& type, Collector collector);
    template <class T> static void RegisterCollector(std::function<void(T&, std::vector<NavMeshBuildSource>&)> fn);

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavWorld;
    NavMeshBuildSettings settings_;
    std::vector<NavMeshBuildSource> extra_;
    std::vector<NavMeshBuildSource> collected_;
    void Collect();
};

} // namespace engine

#include "engine/core/ComponentRegistry.h"

namespace engine {
template <class T>
void NavMeshSurface::RegisterCollector(std::function<void(T&, std::vector<NavMeshBuildSource>&)> fn) {
    RegisterCollector(ComponentRegistry::Ensure<T>(),
                      [fn = std::move(fn)](Component& c, auto& out) { fn(static_cast<T&>(c), out); });
}
} // namespace engine
